// The database file: its schema, creation, upgrade of older files, and the
// lock taken at start-up.
#include "common/DatabaseFile.h"
#include "common/FolderAccess.h"

#include "common/MessageCatalog.h"
#include "platform/FileLock.h"
#include "platform/LogDatabase.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include "logbook/LogHeadRow.h"
#include "logbook/LogQueries.h"
#include "logbook/StoredHead.h"
#include "support/BoundedChild.h"
#include "support/DamagedDatabase.h"
#include "support/FileContent.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList storedColumns(LogDatabase& db, const QString& table)
{
    QStringList names;
    auto rows = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (rows && rows->next())
        names << rows->value("name").toString();
    return names;
}

QStringList descriptorColumns(const TableDescriptor& table)
{
    QStringList names;
    for (const ColumnDescriptor& c : table.columns)
        names << c.name;
    return names;
}

TEST(DatabaseSchema, TablesInCreationOrderWithTheirColumnCounts)
{
    struct Expected {
        const char* name;
        int columns;
    };
    const Expected expected[] = {
        {"Log_Head", 101},    {"Interval_Data", 14}, {"Interval_Event", 9}, {"Alarm_Data", 8},       {"SnapShot", 47},
        {"Bump", 47},         {"cHistory", 42},      {"cLatestHist", 51},   {"cLatestBumpHist", 46}, {"Alarm_Event", 6},
        {"Trouble_Event", 6}, {"Power_Event", 5},    {"Second_Record", 10}, {"SensorHistory", 6},
    };
    const auto& tables = DatabaseSchema::Tables();
    ASSERT_EQ(tables.size(), std::size(expected));
    for (size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tables[i].name, expected[i].name);
        EXPECT_EQ(static_cast<int>(tables[i].columns.size()), expected[i].columns);
        ASSERT_FALSE(tables[i].columns.empty());
        EXPECT_EQ(tables[i].columns.front().name, "SeqNo");
        EXPECT_EQ(tables[i].createdByProgram, std::string(expected[i].name) != "SensorHistory");
        EXPECT_EQ(tables[i].addedLater,
                  std::string(expected[i].name) == "cLatestBumpHist"
                      || std::string(expected[i].name) == "Second_Record");
    }
}

TEST(DatabaseSchema, PerGasGroupsRepeatInOrder)
{
    struct Case {
        const char* table;
        const char* column;
        int index;
        ColumnType type;
        int length;
    };
    const Case cases[] = {
        {"Log_Head", "vol_hi", 20, ColumnType::Integer, 0},
        {"Log_Head", "Gas1Name", 21, ColumnType::Varchar, 20},
        {"Log_Head", "Gas1Ratio", 36, ColumnType::Float, 0},
        {"Log_Head", "Gas2Name", 37, ColumnType::Varchar, 20},
        {"Log_Head", "Gas5Ratio", 100, ColumnType::Float, 0},
        {"Log_Head", "Gas3STEL", 21 + 2 * 16 + 12, ColumnType::Float, 0},
        {"Interval_Data", "Gas1cnt", 5, ColumnType::Integer, 0},
        {"Interval_Data", "Gas5cnt", 13, ColumnType::Integer, 0},
        {"Interval_Event", "Gas5Event", 8, ColumnType::Integer, 0},
        {"cLatestHist", "Gas1CalDate", 12, ColumnType::Date, 0},
        {"cLatestBumpHist", "Gas5Result", 45, ColumnType::Float, 0},
        {"Bump", "Gas2Judge", 22, ColumnType::Integer, 0},
        {"Power_Event", "LogCnt", 2, ColumnType::Long, 0},
        {"Power_Event", "Power_Type", 4, ColumnType::YesNo, 0},
        {"SnapShot", "Gas1Unit", 11, ColumnType::Varchar, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const TableDescriptor* table = DatabaseSchema::Find(QString(c.table).toUpper());
        ASSERT_TRUE(table);
        ASSERT_LT(c.index, static_cast<int>(table->columns.size()));
        const ColumnDescriptor& column = table->columns[static_cast<size_t>(c.index)];
        EXPECT_EQ(column.name, c.column);
        EXPECT_EQ(column.type, c.type);
        EXPECT_EQ(column.length, c.length);
        EXPECT_EQ(table->column(QString(c.column).toLower()), &column);
    }
    EXPECT_FALSE(DatabaseSchema::Find("NoSuchTable"));
}

TEST(CreateDatabase, MakesTheTwelveTablesEmptyAndLeavesAnExistingFileAlone)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    ASSERT_TRUE(modMain::CreateDatabase(path));
    auto db = LogDatabase::open(path);
    ASSERT_TRUE(db);
    for (const TableDescriptor& table : DatabaseSchema::Tables()) {
        SCOPED_TRACE(table.name.toStdString());
        if (!table.createdByProgram) {
            EXPECT_FALSE(db->tableExists(table.name));
            continue;
        }
        EXPECT_EQ(storedColumns(*db, table.name), descriptorColumns(table));
        EXPECT_EQ(db->nextSeqNo(table.name), 1);
        auto indexes = db->query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL",
                                 {table.name});
        ASSERT_TRUE(indexes);
        EXPECT_EQ(indexes->count(), static_cast<int>(table.indexedColumns.size()));
    }
    // Identity texts compare without case, as the views' look-ups expect.
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, SerialNo) VALUES (?, ?)", {1, "AbC123"}));
    auto rows = db->query("SELECT SeqNo FROM Log_Head WHERE SerialNo = ?", {"ABC123"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 1);
    db.reset();

    ASSERT_TRUE(modMain::CreateDatabase(path));
    db = LogDatabase::open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->nextSeqNo("Log_Head"), 2);
}

TEST(CreateDatabase, FailureLeavesNoFile)
{
    TempFolder folder;
    const QString path = folder.file("missing/MV4820.mdb");
    QString error;
    EXPECT_FALSE(modMain::CreateDatabase(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(DataPaths, RootWithOrWithoutTrailingSeparatorGivesTheSamePaths)
{
    for (const QString& root : {QStringLiteral("/data/logs"), QStringLiteral("/data/logs/")}) {
        SCOPED_TRACE(root.toStdString());
        modMain::SetDataRoot(root);
        EXPECT_EQ(modMain::DataFolder(), "/data/logs/Data");
        EXPECT_EQ(modMain::TrendFolder(), "/data/logs/Data");
        EXPECT_EQ(modMain::DatabasePath(), "/data/logs/MV4820.mdb");
        EXPECT_EQ(DatabaseLock::LockPathFor(modMain::DatabasePath()), "/data/logs/MV4820.LCK");
    }
}

class OpenLogDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString databasePath() const { return folder.file("MV4820.mdb"); }
    QString lockPath() const { return folder.file("MV4820.LCK"); }

    // A fresh database of the program's with `statements` run on it is
    // refused as a foreign file (told with `says`, left byte for byte) or
    // opened, by the check and by the start alike.
    void expectRefusedUntouchedOrOpened(const QStringList& statements, bool refused, const QString& says);

    TempFolder folder;
    DatabaseLock lock;
};

TEST_F(OpenLogDatabaseTest, FirstStartCreatesFolderAndDatabaseAndHoldsTheLock)
{
    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
    EXPECT_TRUE(result.created);
    EXPECT_FALSE(result.upgraded);
    EXPECT_TRUE(result.lockHeld);
    EXPECT_TRUE(QFileInfo(folder.file("Data")).isDir());
    EXPECT_EQ(modMain::DatabasePath(), databasePath());
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    EXPECT_TRUE(lock.isHeld());

    const auto holder = DatabaseLock::ReadHolder(lockPath());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->computer, DatabaseLock::ComputerName());
    EXPECT_EQ(holder->user, DatabaseLock::UserName());
    EXPECT_TRUE(FileLock::readContent(lockPath())->endsWith("\r\n"));

    lock.release();
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST_F(OpenLogDatabaseTest, CopyHoldingTheLockIsNamedAndTheDatabaseIsNotTouched)
{
    FileLock other;
    ASSERT_EQ(other.acquire(lockPath(), "FIELD-PC\r\nyamada\r\n"), FileLock::Outcome::Acquired);

    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::LockedBy);
    EXPECT_EQ(result.computer, "FIELD-PC");
    EXPECT_EQ(result.user, "yamada");
    EXPECT_FALSE(result.lockHeld);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
    EXPECT_EQ(*FileLock::readContent(lockPath()), "FIELD-PC\r\nyamada\r\n");
}

// A copy that does not get the lock, or finds no usable lock file, keeps no
// path into the data root and makes nothing there: no later writer of its run
// can reach the database of the copy that holds it.
TEST_F(OpenLogDatabaseTest, WithoutTheLockNothingIsMadeAndNoPathIsKept)
{
    TempFolder outside;
    const QString target = outside.file("notes.txt");
    ASSERT_TRUE(WriteFileContent(target, "keep me\n"));
    FileLock other;
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        OpenLogDatabaseResult::Status status;
        const char* why;
    };
    const Case cases[] = {
        {"held by another copy",
         [&] { return other.acquire(lockPath(), "FIELD-PC\r\nyamada\r\n") == FileLock::Outcome::Acquired; },
         OpenLogDatabaseResult::Status::LockedBy, ""},
        {"lock file is a folder", [&] { return QDir(folder.path()).mkdir("MV4820.LCK"); },
         OpenLogDatabaseResult::Status::LockRefused, "folder"},
        {"lock file is a link out of the folder", [&] { return QFile::link(target, lockPath()); },
         OpenLogDatabaseResult::Status::LockRefused, "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange());
        const auto result = modMain::OpenLogDatabase(folder.path(), lock);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.error.contains(c.why)) << result.error.toStdString();
        EXPECT_FALSE(result.lockHeld);
        EXPECT_FALSE(lock.isHeld());
        EXPECT_TRUE(modMain::DatabasePath().isEmpty());
        EXPECT_TRUE(modMain::DataFolder().isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{"MV4820.LCK"});
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "keep me\n");

        other.release(false);
        ASSERT_TRUE(QFile::remove(lockPath()) || QDir(folder.path()).rmdir("MV4820.LCK"));
    }
}

// What stands at a refused path is said in the operator's language, inside
// the message of that language: no English clause glued into a Japanese one.
TEST_F(OpenLogDatabaseTest, ARefusedEntryIsToldInTheOperatorsLanguage)
{
    TempFolder outside;
    const QString target = outside.file("notes.txt");
    ASSERT_TRUE(WriteFileContent(target, "keep me\n"));
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        std::function<void()> undo;
        OpenLogDatabaseResult::Status status;
        QString english, japanese;
    };
    const QString journal = databasePath() + QStringLiteral("-journal");
    const Case cases[] = {
        {"lock file is a folder", [&] { return QDir(folder.path()).mkdir("MV4820.LCK"); },
         [&] { QDir(folder.path()).rmdir("MV4820.LCK"); }, OpenLogDatabaseResult::Status::LockRefused, "it is a folder",
         QStringLiteral("フォルダーです")},
        {"lock file is a link", [&] { return QFile::link(target, lockPath()); }, [&] { QFile::remove(lockPath()); },
         OpenLogDatabaseResult::Status::LockRefused, "it is a symbolic link", QStringLiteral("シンボリックリンクです")},
        {"database is a link", [&] { return QFile::link(target, databasePath()); },
         [&] { QFile::remove(databasePath()); }, OpenLogDatabaseResult::Status::DatabaseRefused,
         "it is a symbolic link", QStringLiteral("シンボリックリンクです")},
        {"journal is a hard link",
         [&] {
             return modMain::CreateDatabase(databasePath())
                 && ::link(QFile::encodeName(target).constData(), QFile::encodeName(journal).constData()) == 0;
         },
         [&] {
             QFile::remove(journal);
             QFile::remove(databasePath());
         },
         OpenLogDatabaseResult::Status::DatabaseRefused, "it has another name (a hard link)",
         QStringLiteral("別の名前 (ハードリンク) があります")},
    };
    for (const Case& c : cases) {
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            const bool japanese = language == MessageCatalog::Language::Japanese;
            SCOPED_TRACE(std::string(c.name) + (japanese ? ", Japanese" : ", English"));
            MessageCatalog::setLanguage(language);
            ASSERT_TRUE(c.arrange());
            DatabaseLock caseLock;
            const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
            c.undo();
            EXPECT_EQ(result.status, c.status);
            EXPECT_TRUE(result.error.contains(japanese ? c.japanese : c.english)) << result.error.toStdString();
            if (japanese) {
                EXPECT_FALSE(result.error.contains(c.english)) << result.error.toStdString();
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(OpenLogDatabaseTest, LockFileLeftByACrashDoesNotStopTheStart)
{
    QFile stale(lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("CRASHED-PC\r\nnobody\r\n");
    stale.close();

    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_EQ(DatabaseLock::ReadHolder(lockPath())->computer, DatabaseLock::ComputerName());
}

// A file of an older version lacks the tables added since (the latest bump
// tests, the later records a store keeps beside their logs).
TEST_F(OpenLogDatabaseTest, OlderFileGainsTheTablesAddedLaterAndKeepsItsRows)
{
    const char* later[] = {"cLatestBumpHist", "Second_Record"};
    ASSERT_TRUE(modMain::CreateDatabase(databasePath()));
    {
        auto db = LogDatabase::open(databasePath());
        ASSERT_TRUE(db);
        for (const char* table : later)
            ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))));
        ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Names, Types) VALUES (?, ?, ?)", {7, "iv01", 1}));
    }
    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(result.upgraded);

    auto db = LogDatabase::open(databasePath());
    ASSERT_TRUE(db);
    for (const char* table : later)
        EXPECT_EQ(storedColumns(*db, table), descriptorColumns(*DatabaseSchema::Find(QLatin1String(table)))) << table;
    auto rows = db->query("SELECT Names FROM Log_Head WHERE SeqNo = ?", {7});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value("Names").toString(), "iv01");

    lock.release();
    const auto again = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(again.status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_FALSE(again.upgraded);
}

TEST_F(OpenLogDatabaseTest, FailuresAreReportedWithText)
{
    struct Case {
        const char* name;
        QString root;
        bool lockHeld;
    };
    QFile garbage(databasePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(2048, '\x5a'));
    garbage.close();

    const Case cases[] = {
        {"no data root", QString(), false},
        {"data root missing", folder.file("gone"), false},
        {"file is no database", folder.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(c.root, caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(result.lockHeld, c.lockHeld);
        EXPECT_EQ(caseLock.isHeld(), c.lockHeld);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file("gone")));
    EXPECT_EQ(QFileInfo(databasePath()).size(), 2048);
}

// A file or a FIFO where the trend folder should be is told as no folder,
// the operator's to move away, and is left as it is.
TEST_F(OpenLogDatabaseTest, AnEntryThatIsNoFolderAtTheTrendFolderIsToldAsSuch)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const QString data = folder.file("Data");
    const struct {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        {"a plain file",
         [&] {
             QFile file(data);
             return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
         }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(data).constData(), 0600) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.plant());
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_TRUE(result.error.startsWith(QDir::toNativeSeparators(data) + " is not a folder"))
            << result.error.toStdString();
        EXPECT_FALSE(QFileInfo(data).isDir());
        caseLock.release();
        ASSERT_TRUE(QFile::remove(data));
    }
}

// A link at the trend folder (to a folder elsewhere, or dangling) is never
// followed: the start opens the database beside it, makes nothing where the
// link leads, and gives the operator's message for the log box.
TEST_F(OpenLogDatabaseTest, ALinkAtTheTrendFolderIsToldAndNotFollowed)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const QString data = folder.file("Data");
    TempFolder outside;
    const struct {
        const char* name;
        QString target;
    } cases[] = {{"a link to a folder outside", outside.path()},
                 {"a link to a file outside", outside.file("file")},
                 {"a dangling link", outside.file("gone")}};
    ASSERT_TRUE(WriteFileContent(outside.file("file"), "the operator's"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::link(c.target, data));
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
        EXPECT_EQ(result.dataFolderRefusal, modMain::LoadResText(21463, {QDir::toNativeSeparators(data)}));
        EXPECT_TRUE(QFileInfo(data).isSymLink());
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QFileInfo::exists(outside.file("file")) ? QStringList{"file"} : QStringList{});
        EXPECT_FALSE(QFileInfo::exists(outside.file("gone")));
        // The check of the folders the data goes to does not look through
        // the link either: the link is told as a link, not as a folder that
        // cannot be written.
        EXPECT_TRUE(FolderAccess::UnwritableDataFolder().isEmpty());
        caseLock.release();
        ASSERT_TRUE(QFile::remove(data));
    }
    // A folder again: nothing to tell.
    DatabaseLock caseLock;
    const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_TRUE(result.dataFolderRefusal.isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
}

// A file left at the database path by the Windows program, or anything else
// that is no database of ours, is reported and kept exactly as it was.
TEST_F(OpenLogDatabaseTest, FileOfAnotherFormatIsReportedAndKept)
{
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB", 19);
    jet += QByteArray(4096 - jet.size(), '\x01');
    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    const Case cases[] = {
        {"Access file", jet, "Access"},
        {"garbage", QByteArray(3000, '\x5a'), "not a database"},
        {"one byte", QByteArray(1, '\0'), "not a database"},
    };
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(databasePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
        }
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_TRUE(result.foreignFile);
        EXPECT_TRUE(result.error.contains(databasePath())) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.says)) << result.error.toStdString();
        EXPECT_FALSE(result.created);
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
        EXPECT_FALSE(QFileInfo::exists(databasePath() + "-journal"));
    }
    // A folder under the database's name is not replaced either.
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QDir(folder.path()).mkdir("MV4820.mdb"));
    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
    EXPECT_TRUE(result.foreignFile);
    EXPECT_TRUE(QFileInfo(databasePath()).isDir());
}

TEST(DatabaseLockNames, WindowsVariablesWinOverHostAndLoginName)
{
    {
        ScopedEnvironment computer("COMPUTERNAME", "FIELD-PC");
        ScopedEnvironment user("USERNAME", "yamada");
        EXPECT_EQ(DatabaseLock::ComputerName(), "FIELD-PC");
        EXPECT_EQ(DatabaseLock::UserName(), "yamada");
    }
    ScopedEnvironment computer("COMPUTERNAME", nullptr);
    ScopedEnvironment user("USERNAME", nullptr);
    ScopedEnvironment login("USER", "not-the-login");
    EXPECT_EQ(DatabaseLock::ComputerName(), QSysInfo::machineHostName().trimmed());
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(DatabaseLock::UserName(), QString::fromLocal8Bit(entry->pw_name));
    // Blank variables count as unset.
    ScopedEnvironment blank("USERNAME", "  ");
    EXPECT_EQ(DatabaseLock::UserName(), QString::fromLocal8Bit(entry->pw_name));
}

TEST(ProgramLock, CloseLogDatabaseDeletesTheLockFile)
{
    TempFolder folder;
    const auto result = modMain::OpenLogDatabase(folder.path());
    ASSERT_EQ(result.status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_TRUE(modMain::ProgramLock().isHeld());
    EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.LCK")));
    modMain::CloseLogDatabase();
    EXPECT_FALSE(modMain::ProgramLock().isHeld());
    EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
}

} // namespace

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// A damaged file, or a sound database file of another program, is refused at
// start-up with a message that names the file and what is wrong; it is not
// written to, then or later in the run.
TEST_F(OpenLogDatabaseTest, DamagedOrForeignDatabaseIsRefusedAndNeverWritten)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        bool damaged;
        const char* says;
    };
    const Case cases[] = {
        {"damaged file", [](const QString& path) { return modMain::CreateDatabase(path) && DamageDatabase(path); },
         true, "damaged"},
        {"another program's database",
         [](const QString& path) {
             auto db = LogDatabase::create(path);
             return db && db->exec("CREATE TABLE Customers (Id INTEGER, Name TEXT)")
                 && db->exec("INSERT INTO Customers VALUES (1, 'x')");
         },
         false, "table Log_Head"},
        {"our tables without a column",
         [](const QString& path) {
             if (!modMain::CreateDatabase(path))
                 return false;
             auto db = LogDatabase::open(path);
             return db && db->exec("ALTER TABLE Log_Head DROP COLUMN LunchBreak");
         },
         false, "Log_Head.LunchBreak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databasePath());
        ASSERT_TRUE(c.make(databasePath()));
        const QByteArray before = contentOf(databasePath());

        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_EQ(result.damaged, c.damaged);
        EXPECT_EQ(result.foreignFile, !c.damaged);
        EXPECT_TRUE(result.error.contains(databasePath())) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.damaged ? "damaged" : "not a database")) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.says) || c.damaged) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.damaged ? "Nothing has been written" : "left unchanged"))
            << result.error.toStdString();

        // Later writers of the run are refused too.
        QString why;
        EXPECT_FALSE(LogHeadRow::openExisting(databasePath(), &why));
        EXPECT_EQ(why, result.error);
        EXPECT_EQ(contentOf(databasePath()), before);
        EXPECT_FALSE(QFileInfo::exists(databasePath() + "-journal"));
    }

    // A sound file of ours opens again, and is no longer refused.
    QFile::remove(databasePath());
    lock.release();
    EXPECT_EQ(modMain::OpenLogDatabase(folder.path(), lock).status, OpenLogDatabaseResult::Status::Ok);
    EXPECT_TRUE(LogHeadRow::openExisting(databasePath(), nullptr));
}

namespace {

// A first start killed while it makes the database: the file is there with
// no bytes, beside the journal of the transaction that was to fill it.
bool LeaveADatabaseCutOffWhileMade(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ::_exit(2);
        for (const char* step : {"PRAGMA journal_mode=DELETE", "BEGIN", "CREATE TABLE Log_Head (SeqNo INTEGER)"}) {
            if (sqlite3_exec(db, step, nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(3);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

// An empty database file is a database not yet made: the start makes it, as
// a first start does, with or without the journal of the cut-off first
// start, and later starts find it sound. One that is only a link to an empty
// file is not the program's to clear and stays refused.
TEST_F(OpenLogDatabaseTest, AnEmptyFileIsADatabaseNotYetMade)
{
    const QString journal = databasePath() + "-journal";
    struct Case {
        const char* name;
        std::function<bool()> arrange;
    };
    const Case cases[] = {
        {"empty file", [&] { return WriteFileContent(databasePath(), {}); }},
        {"cut off while made",
         [&] {
             return LeaveADatabaseCutOffWhileMade(databasePath()) && QFileInfo(databasePath()).size() == 0
                 && QFileInfo(journal).size() > 0;
         }},
        {"empty file and an empty journal",
         [&] { return WriteFileContent(databasePath(), {}) && WriteFileContent(journal, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange());
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
        EXPECT_TRUE(result.created);
        EXPECT_FALSE(result.foreignFile);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(modMain::CheckDatabase(databasePath(), 1000).status, DatabaseCheck::Status::Ok);
        EXPECT_TRUE(LogHeadRow::openExisting(databasePath(), nullptr));
        caseLock.release();
        EXPECT_EQ(modMain::OpenLogDatabase(folder.path(), caseLock).status, OpenLogDatabaseResult::Status::Ok);
        caseLock.release();
        ASSERT_TRUE(QFile::remove(databasePath()));
    }

    TempFolder outside;
    const QString target = outside.file("empty");
    ASSERT_TRUE(WriteFileContent(target, {}));
    ASSERT_TRUE(QFile::link(target, databasePath()));
    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::DatabaseRefused);
    EXPECT_TRUE(QFileInfo(databasePath()).isSymLink());
    EXPECT_EQ(QFileInfo(target).size(), 0);
    EXPECT_FALSE(LogHeadRow::openExisting(databasePath(), nullptr));
}

// A link at the database path, dangling or leading to a database elsewhere,
// is refused as a link at the lock file is: the copy gives the lock back,
// keeps no path, makes nothing, and nothing opens the database through it.
TEST_F(OpenLogDatabaseTest, ALinkAtTheDatabasePathIsRefusedAndNeverFollowed)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    TempFolder outside;
    const QString theirs = outside.file("theirs.mdb");
    ASSERT_TRUE(modMain::CreateDatabase(theirs));
    const QByteArray theirContent = contentOf(theirs);
    const QString gone = outside.file("gone.mdb");
    const struct {
        const char* name;
        QString target;
    } cases[] = {{"dangling", gone}, {"to a database elsewhere", theirs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databasePath());
        ASSERT_TRUE(QFile::link(c.target, databasePath()));
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::DatabaseRefused);
        EXPECT_TRUE(
            result.error.startsWith("The database file " + databasePath() + " cannot be used: it is a symbolic link."))
            << result.error.toStdString();
        EXPECT_FALSE(result.lockHeld);
        EXPECT_FALSE(caseLock.isHeld());
        EXPECT_TRUE(modMain::DatabasePath().isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{"MV4820.mdb"});

        QString why;
        EXPECT_FALSE(modMain::OpenExistingDatabase(databasePath(), &why));
        EXPECT_FALSE(LogDatabase::open(databasePath()));
        EXPECT_FALSE(LogDatabase::create(databasePath()));
        EXPECT_TRUE(modMain::CreateDatabase(databasePath())); // something is there: left alone
        EXPECT_TRUE(QFileInfo(databasePath()).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_FALSE(QFileInfo::exists(c.target + "-journal"));
        EXPECT_EQ(contentOf(theirs), theirContent);
    }
}

namespace {

// While it is installed, the engine's deletion of a journal (the moment a
// commit in the rollback-journal mode becomes final) first copies the
// database and its journal, as they stand, into `folder`: what a process
// killed inside that commit leaves. The first commit only.
class CommitSnapshot {
public:
    explicit CommitSnapshot(QString folder) : folder_(std::move(folder))
    {
        base_ = sqlite3_vfs_find(nullptr);
        shim_ = *base_;
        shim_.zName = "commit_snapshot";
        shim_.xDelete = &CommitSnapshot::deleteFile;
        current_ = this;
        sqlite3_vfs_register(&shim_, 1);
    }
    ~CommitSnapshot()
    {
        sqlite3_vfs_unregister(&shim_);
        sqlite3_vfs_register(base_, 1);
        current_ = nullptr;
    }
    CommitSnapshot(const CommitSnapshot&) = delete;
    CommitSnapshot& operator=(const CommitSnapshot&) = delete;

    bool taken() const { return taken_; }

private:
    static int deleteFile(sqlite3_vfs*, const char* name, int syncFolder)
    {
        const QString journal = QString::fromUtf8(name);
        CommitSnapshot* self = current_;
        if (self && !self->taken_ && journal.endsWith("-journal")) {
            const QString database = journal.chopped(8);
            self->taken_ = QFile::copy(database, self->folder_ + "/MV4820.mdb")
                && QFile::copy(journal, self->folder_ + "/MV4820.mdb-journal");
        }
        return self->base_->xDelete(self->base_, name, syncFolder);
    }

    static inline CommitSnapshot* current_ = nullptr;
    QString folder_;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs shim_{};
    bool taken_ = false;
};

// A first start killed inside the database's creating commit: the whole
// file is written, its journal not yet deleted.
bool LeaveADatabaseKilledInsideItsCreatingCommit(const QString& folder)
{
    TempFolder making;
    CommitSnapshot snapshot(folder);
    return modMain::CreateDatabase(making.file("MV4820.mdb")) && snapshot.taken();
}

bool MakeTables(const QString& path, const QStringList& statements)
{
    auto db = LogDatabase::create(path);
    if (!db)
        return false;
    for (const QString& statement : statements) {
        if (!db->exec(statement))
            return false;
    }
    return true;
}

QString createStatementOf(const char* table)
{
    return DatabaseSchema::CreateStatement(*DatabaseSchema::Find(table));
}

} // namespace

// The database is made in one commit: a file cut off inside it is rolled
// back to the empty file it began with, never left half made.
TEST(CreateDatabase, TheWholeSchemaIsOneCommit)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    ASSERT_TRUE(modMain::CreateDatabase(path));
    // The engine counts the commits of a file in its header (bytes 24 to 27).
    const QByteArray header = contentOf(path).left(28);
    ASSERT_EQ(header.size(), 28);
    EXPECT_EQ(qFromBigEndian<quint32>(header.constData() + 24), 1u);
}

// What a first start cut off inside the creating commit leaves is, once the
// engine has rolled its journal back, a database not yet made: the start
// makes it as a first start does, and the next one finds it sound.
TEST_F(OpenLogDatabaseTest, ADatabaseCutOffInsideItsCreationIsMadeAtTheNextStart)
{
    const QString journal = databasePath() + "-journal";
    struct Case {
        const char* name;
        std::function<bool()> arrange;
    };
    const Case cases[] = {
        {"killed inside the creating commit",
         [&] {
             return LeaveADatabaseKilledInsideItsCreatingCommit(folder.path())
                 && QFileInfo(databasePath()).size() > 100000 && QFileInfo(journal).size() > 0;
         }},
        // What an earlier version made of it: the rolled-back file with the
        // one table its upgrade added.
        {"rolled back and then upgraded",
         [&] {
             const TableDescriptor& bump = *DatabaseSchema::Find("cLatestBumpHist");
             QStringList statements{DatabaseSchema::CreateStatement(bump)};
             for (const QString& index : DatabaseSchema::IndexStatements(bump))
                 statements << index;
             return MakeTables(databasePath(), statements);
         }},
        {"no table left",
         [&] {
             return MakeTables(databasePath(), {"CREATE TABLE t (a)", "DROP TABLE t"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange());
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
        EXPECT_TRUE(result.created);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(modMain::CheckDatabase(databasePath(), 5000).status, DatabaseCheck::Status::Ok);
        QString why;
        auto db = LogHeadRow::openExisting(databasePath(), &why);
        ASSERT_TRUE(db) << why.toStdString();
        EXPECT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Names, Types) VALUES (?, ?, ?)", {1, "iv01", 1}));
        db.reset();
        caseLock.release();
        EXPECT_EQ(modMain::OpenLogDatabase(folder.path(), caseLock).status, OpenLogDatabaseResult::Status::Ok);
        caseLock.release();
        ASSERT_TRUE(QFile::remove(databasePath()));
    }
}

// Only a file with nothing in it is taken for one not yet made: a row, or a
// table this program does not make, keeps the file refused and untouched.
TEST_F(OpenLogDatabaseTest, AFileWithAnyDataIsNeverTakenForOneNotYetMade)
{
    const QString logHead = createStatementOf("Log_Head");
    const struct {
        const char* name;
        QStringList statements;
    } cases[] = {
        {"one of our tables with a row", {logHead, "INSERT INTO Log_Head (SeqNo, Names) VALUES (1, 'iv01')"}},
        {"our empty table beside another program's", {logHead, "CREATE TABLE Customers (Id INTEGER)"}},
        {"our table's name with other columns", {"CREATE TABLE Log_Head (SeqNo INTEGER, Notes TEXT)"}},
        {"a view on our empty table", {logHead, "CREATE VIEW Heads AS SELECT SeqNo FROM Log_Head"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databasePath());
        ASSERT_TRUE(MakeTables(databasePath(), c.statements));
        const QByteArray before = contentOf(databasePath());
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_TRUE(result.foreignFile);
        EXPECT_FALSE(result.created);
        EXPECT_EQ(contentOf(databasePath()), before);
        EXPECT_FALSE(QFileInfo::exists(databasePath() + "-journal"));
    }
}

// A file of our engine that start-up refused (a table without a column) is
// refused by every way the program opens the log database, the pages'
// included, and stays exactly as it was.
TEST_F(OpenLogDatabaseTest, EveryWayOfOpeningRefusesAFileRefusedAtStart)
{
    ASSERT_TRUE(modMain::CreateDatabase(databasePath()));
    {
        auto db = LogDatabase::open(databasePath());
        ASSERT_TRUE(db && db->exec("ALTER TABLE Log_Head DROP COLUMN LunchBreak"));
    }
    const QByteArray before = contentOf(databasePath());
    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    ASSERT_TRUE(result.foreignFile);

    const struct {
        const char* way;
        std::function<bool(const QString&, QString*)> opens;
    } ways[] = {
        {"the one open", [](const QString& p, QString* why) { return bool(modMain::OpenExistingDatabase(p, why)); }},
        {"a record's store", [](const QString& p, QString* why) { return bool(LogHeadRow::openExisting(p, why)); }},
        {"a page's view", [](const QString& p, QString* why) { return bool(LogQueries::Open(p, why)); }},
        {"a record's load", [](const QString& p, QString* why) { return bool(StoredHeads::ReadFrom(p, 1, why)); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QString why;
        EXPECT_FALSE(w.opens(databasePath(), &why));
        EXPECT_EQ(why, result.error);
    }
    EXPECT_EQ(contentOf(databasePath()), before);
}

TEST(CheckDatabase, TellsWholeDamagedMissingAndForeignApart)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    EXPECT_EQ(modMain::CheckDatabase(path, 1000).status, DatabaseCheck::Status::Missing);
    ASSERT_TRUE(modMain::CreateDatabase(path));
    EXPECT_EQ(modMain::CheckDatabase(path, 1000).status, DatabaseCheck::Status::Ok);
    ASSERT_TRUE(DamageDatabase(path));
    const auto check = modMain::CheckDatabase(path, 1000);
    EXPECT_EQ(check.status, DatabaseCheck::Status::Damaged);
    EXPECT_FALSE(check.findings.isEmpty());
}

namespace {

constexpr int KeptRows = 400;

// The state a run killed inside a store step leaves: a child process writes
// enough in one transaction for the engine to move changed pages into the
// database file, then dies without committing. Its journal (with the
// original pages) stays beside the file.
bool LeaveAJournalOfAKilledWriter(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The engine's own calls only, between fork and the end.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ::_exit(2);
        const char* const steps[] = {
            "PRAGMA cache_size = 2",
            "BEGIN",
            "UPDATE Power_Event SET LogCnt = LogCnt + 1000000",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
            "SELECT 1000 + i, 2, i, '2015-06-23 10:20:30', 0 FROM n",
        };
        for (const char* step : steps) {
            if (sqlite3_exec(db, step, nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(3);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool MakeStoredRows(const QString& path)
{
    if (!modMain::CreateDatabase(path))
        return false;
    auto db = LogDatabase::open(path);
    if (!db)
        return false;
    Transaction transaction(*db);
    for (int i = 1; i <= KeptRows; ++i) {
        if (!db->exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, ?, ?, ?)",
                      {i, 1, i, QStringLiteral("2015-06-23 10:20:30"), 1}))
            return false;
    }
    return transaction.commit();
}

} // namespace

// A run killed (or a power cut) inside a store step leaves the file whole
// with the journal of the cut-off step: that step is rolled back, the file is
// taken as it was before it, and the next download stores.
TEST_F(OpenLogDatabaseTest, AJournalLeftByAKilledWriterIsRolledBackAndTheStoreGoesOn)
{
    ASSERT_TRUE(MakeStoredRows(databasePath()));
    const QByteArray committed = contentOf(databasePath());
    ASSERT_TRUE(LeaveAJournalOfAKilledWriter(databasePath()));
    const QString journal = databasePath() + "-journal";
    ASSERT_GT(QFileInfo(journal).size(), 0);
    ASSERT_NE(contentOf(databasePath()), committed) << "the writer did not reach the database file";

    const auto result = modMain::OpenLogDatabase(folder.path(), lock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
    EXPECT_FALSE(result.damaged);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(modMain::CheckDatabase(databasePath(), 5000).status, DatabaseCheck::Status::Ok);

    QString why;
    auto db = LogHeadRow::openExisting(databasePath(), &why);
    ASSERT_TRUE(db) << why.toStdString();
    auto rows = db->query("SELECT count(*), max(LogCnt) FROM Power_Event");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(0).toInt(), KeptRows);
    EXPECT_EQ(rows->value(1).toInt(), KeptRows);
    EXPECT_TRUE(db->exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, ?, ?, ?)",
                         {KeptRows + 1, 3, 1, QStringLiteral("2015-06-24 08:00:00"), 1}));
}

// A file that another program holds locked is told as such: it is no sign
// of damage, and the operator is not sent to move it away.
TEST(CheckDatabase, AFileHeldByAnotherProgramIsBusyNotDamaged)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* name;
        const char* holding; // the other program's statement, or none
        bool damage;
        DatabaseCheck::Status status;
        const char* says;
    };
    const Case cases[] = {
        {"written by another program", "BEGIN EXCLUSIVE", false, DatabaseCheck::Status::Busy,
         "in use by another program"},
        {"damaged", nullptr, true, DatabaseCheck::Status::Damaged, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.file("MV4820.mdb");
        ASSERT_TRUE(modMain::CreateDatabase(path));
        std::unique_ptr<LogDatabase> other;
        if (c.holding) {
            other = LogDatabase::open(path);
            ASSERT_TRUE(other && other->exec(c.holding));
        }
        if (c.damage) {
            ASSERT_TRUE(DamageDatabase(path));
        }
        const DatabaseCheck check = modMain::CheckDatabase(path, 300);
        EXPECT_EQ(check.status, c.status);
        EXPECT_TRUE(check.message.contains(c.says)) << check.message.toStdString();
        EXPECT_TRUE(check.message.contains(path)) << check.message.toStdString();
        EXPECT_EQ(check.message.contains("damaged"), c.damage) << check.message.toStdString();
        EXPECT_EQ(check.message.contains("move the file away"), c.damage) << check.message.toStdString();
    }
}

// Another program holds the file through the whole start: the start fails
// with the message that names the file as in use, never with the engine's
// bare words, whether the opening or the upgrade ran into the hold.
TEST_F(OpenLogDatabaseTest, AFileHeldThroughTheStartIsToldAsInUse)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* name;
        bool older; // lacks a table the start adds
        const char* holding;
    } const cases[] = {
        {"held from before the check", false, "BEGIN EXCLUSIVE"},
        {"written while an older file is upgraded", true, "BEGIN IMMEDIATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databasePath());
        ASSERT_TRUE(modMain::CreateDatabase(databasePath()));
        auto other = LogDatabase::open(databasePath());
        ASSERT_TRUE(other);
        if (c.older) {
            ASSERT_TRUE(other->exec("DROP TABLE cLatestBumpHist"));
        }
        ASSERT_TRUE(other->exec(c.holding));
        DatabaseLock caseLock;
        const auto result = modMain::OpenLogDatabase(folder.path(), caseLock, 200);
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_TRUE(result.lockHeld);
        EXPECT_TRUE(result.error.startsWith(QDir::toNativeSeparators(databasePath()) + " is in use by another program"))
            << result.error.toStdString();
        EXPECT_FALSE(result.damaged);
        ASSERT_TRUE(other->exec("ROLLBACK"));
    }
}

TEST(DataRootFor, OnlyAnAbsoluteFolderThatExistsOrCanBeMade)
{
    TempFolder folder;
    const QString start = folder.file("start");
    {
        QFile(folder.file("afile")).open(QIODevice::WriteOnly);
    }
    const struct {
        const char* name;
        QString location;
        bool taken;
        bool made; // the folder did not exist and was made: the start says so
    } cases[] = {
        {"empty", QString(), false, false},
        {"existing", folder.path(), true, false},
        {"made", folder.file("new/logs"), true, true},
        {"under a file", folder.file("afile/logs"), false, false},
        {"relative", QStringLiteral("logs"), false, false},
        {"NUL inside", folder.path() + QChar(0) + QStringLiteral("/x"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool made = !c.made;
        EXPECT_EQ(modMain::DataRootFor(c.location, start, &made), c.taken ? c.location : start);
        EXPECT_EQ(made, c.made);
    }
    EXPECT_TRUE(QFileInfo(folder.file("new/logs")).isDir());
}

void OpenLogDatabaseTest::expectRefusedUntouchedOrOpened(const QStringList& statements, bool refused,
                                                         const QString& says)
{
    QFile::remove(databasePath());
    ASSERT_TRUE(modMain::CreateDatabase(databasePath()));
    {
        auto db = LogDatabase::open(databasePath());
        ASSERT_TRUE(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << db->lastError().toStdString();
    }
    const QByteArray before = contentOf(databasePath());
    const DatabaseCheck check = modMain::CheckDatabase(databasePath(), 5000);
    EXPECT_EQ(check.status, refused ? DatabaseCheck::Status::Foreign : DatabaseCheck::Status::Ok)
        << check.findings.toStdString();
    DatabaseLock caseLock;
    const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
    if (refused) {
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Failed);
        EXPECT_TRUE(result.foreignFile);
        EXPECT_TRUE(result.error.startsWith(modMain::LoadResText(303, {QDir::toNativeSeparators(databasePath())})))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains("not a database")) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(says)) << result.error.toStdString();
        EXPECT_EQ(contentOf(databasePath()), before);
        EXPECT_FALSE(modMain::DatabaseRefusal(databasePath()).isEmpty());
    } else {
        EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::Ok) << result.error.toStdString();
        // Brought up to date, the file passes again.
        EXPECT_EQ(modMain::CheckDatabase(databasePath(), 5000).status, DatabaseCheck::Status::Ok);
    }
    caseLock.release();
}

// A whole database of this program holds no trigger and no view: a trigger
// can take a head row out again inside the insert that reports it stored.
// Such a file, or one with a table this program never makes, is refused as
// a foreign file and left exactly as it was. What files of earlier versions
// and the operator's own tools may hold beside the tables passes.
TEST_F(OpenLogDatabaseTest, ATriggerAViewOrAnotherTableBesideOurTablesIsRefusedUntouched)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const struct {
        const char* name;
        const char* statement;
        bool refused;
        const char* says;
    } cases[] = {
        {"a trigger that takes the new head out",
         "CREATE TRIGGER T AFTER INSERT ON Log_Head BEGIN DELETE FROM Log_Head WHERE SeqNo=NEW.SeqNo; END", true,
         "trigger T"},
        {"a view", "CREATE VIEW Heads AS SELECT SeqNo FROM Log_Head", true, "view Heads"},
        {"another program's table", "CREATE TABLE Customers (Id INTEGER)", true, "table Customers"},
        {"the sensor history the views read",
         "CREATE TABLE SensorHistory (SeqNo INTEGER, RelNo INTEGER, SensorNo INTEGER, GasName TEXT, "
         "FullScale REAL, Dates TEXT)",
         false, ""},
        {"the engine's statistics", "ANALYZE", false, ""},
        {"an index of another name on our table", "CREATE INDEX Mine ON Log_Head (Names)", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedUntouchedOrOpened({QString::fromLatin1(c.statement)}, c.refused, QString::fromLatin1(c.says));
    }
}

namespace {

// A FIFO at the journal beside a good database held the start in the
// engine's open for good, the lock file left behind. The journal (and the
// write-ahead files) are looked at without being opened: anything there but
// a plain file of its own refuses the database as a link at its path does,
// the lock given back and the entry kept. Run in a child, so that a hang
// fails the test instead of holding it.
TEST_F(OpenLogDatabaseTest, AJournalThatIsNoPlainFileRefusesTheDatabaseWithoutWaiting)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    TempFolder outside;
    const QString theirs = outside.file("theirs");
    ASSERT_TRUE(WriteFileContent(theirs, "keep me"));
    const struct {
        const char* name;
        const char* suffix;
        std::function<bool(const QString&)> plant;
        const char* why;
    } cases[] = {
        {"a FIFO at the journal", "-journal",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, "no plain file"},
        {"a FIFO at the write-ahead log", "-wal",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, "no plain file"},
        {"a link at the journal", "-journal", [&](const QString& p) { return QFile::link(theirs, p); },
         "symbolic link"},
        {"a hard link at the journal", "-journal",
         [&](const QString& p) {
             return ::link(QFile::encodeName(theirs).constData(), QFile::encodeName(p).constData()) == 0;
         },
         "hard link"},
    };
    ASSERT_TRUE(modMain::CreateDatabase(databasePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString side = databasePath() + QLatin1String(c.suffix);
        ASSERT_TRUE(c.plant(side));
        const std::optional<int> ended = RunInChildWithin([&] {
            DatabaseLock caseLock;
            const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
            const bool refused = result.status == OpenLogDatabaseResult::Status::DatabaseRefused
                && result.error.startsWith("The file " + side + " beside the database cannot be used: ")
                && result.error.contains(QLatin1String(c.why)) && !caseLock.isHeld() && !QFileInfo::exists(lockPath())
                && modMain::DatabasePath().isEmpty();
            QString why;
            const bool neverOpened = !modMain::OpenExistingDatabase(databasePath(), &why)
                && modMain::CheckDatabase(databasePath(), 1000).status == DatabaseCheck::Status::Foreign;
            return refused && neverOpened ? 0 : 1;
        });
        ASSERT_TRUE(ended) << "the start waited on the entry";
        EXPECT_EQ(*ended, 0);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(side).constData(), &info), 0) << "the entry is kept";
        EXPECT_EQ(contentOf(theirs), QByteArray("keep me"));
        ASSERT_TRUE(QFile::remove(side));
    }
    DatabaseLock caseLock;
    EXPECT_EQ(modMain::OpenLogDatabase(folder.path(), caseLock).status, OpenLogDatabaseResult::Status::Ok);
}

// A database file that has another name (a hard link to a file elsewhere)
// was opened and written in place, and so the file under its other name.
// It is refused at the start, the lock given back, and by every later open,
// and is left as it is.
TEST_F(OpenLogDatabaseTest, AHardLinkedDatabaseIsRefusedAndLeftAsItIs)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    TempFolder outside;
    const QString theirs = outside.file("victim.mdb");
    ASSERT_TRUE(modMain::CreateDatabase(theirs));
    const QByteArray theirContent = contentOf(theirs);
    ASSERT_EQ(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(databasePath()).constData()), 0);

    DatabaseLock caseLock;
    const auto result = modMain::OpenLogDatabase(folder.path(), caseLock);
    EXPECT_EQ(result.status, OpenLogDatabaseResult::Status::DatabaseRefused);
    EXPECT_TRUE(result.error.startsWith("The database file " + databasePath() + " has another name (a hard link)"))
        << result.error.toStdString();
    EXPECT_FALSE(caseLock.isHeld());
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_TRUE(modMain::DatabasePath().isEmpty());
    QString why;
    EXPECT_FALSE(modMain::OpenExistingDatabase(databasePath(), &why));
    EXPECT_EQ(modMain::CheckDatabase(databasePath(), 1000).status, DatabaseCheck::Status::Foreign);
    EXPECT_EQ(contentOf(theirs), theirContent);
    EXPECT_EQ(QFileInfo(databasePath()).size(), theirContent.size());
}

} // namespace

namespace {

// The statements that make `table` again as the program makes it, but with
// `from` in its definition changed to `to`.
QStringList remade(const char* table, const char* from, const char* to)
{
    const TableDescriptor* descriptor = DatabaseSchema::Find(QString::fromLatin1(table));
    QString statement = DatabaseSchema::CreateStatement(*descriptor);
    const QString before = statement;
    statement.replace(QString::fromLatin1(from), QString::fromLatin1(to));
    EXPECT_NE(statement, before) << from;
    return {QStringLiteral("DROP TABLE %1").arg(table), statement};
}

// The indexes an earlier version made: one per column looked up by, the
// event and history keys not yet among them, cLatestBumpHist not yet made.
QStringList earlierVersion()
{
    QStringList statements{QStringLiteral("DROP TABLE cLatestBumpHist")};
    for (const TableDescriptor& table : DatabaseSchema::Tables()) {
        if (!table.createdByProgram || table.addedLater)
            continue;
        for (const QStringList& columns : table.indexedColumns)
            statements << QStringLiteral("DROP INDEX %1_%2").arg(table.name, columns.join(QLatin1Char('_')));
        if (table.name == QLatin1String("Log_Head"))
            statements << QStringLiteral("CREATE INDEX Log_Head_Dates ON Log_Head (Dates)");
        else if (table.column(QStringLiteral("RelNo")))
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_RelNo ON %1 (RelNo)").arg(table.name);
    }
    return statements;
}

} // namespace

// A table of the program's name whose definition holds a clause of its own
// drops or replaces rows while every insert reports success, and the erase
// after the download then loses them. Such a file is refused as another
// program's, told with what differs, and left exactly as it was. The
// program's own files, of this version and earlier ones, pass, however their
// definitions are spaced, cased or quoted.
TEST_F(OpenLogDatabaseTest, ATableOrIndexDefinedOtherwiseIsRefusedUntouched)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const struct {
        const char* name;
        QStringList statements;
        bool refused;
        const char* says;
    } cases[] = {
        {"power events made with a RelNo that ignores a second row",
         remade("Power_Event", "RelNo INTEGER", "RelNo INTEGER UNIQUE ON CONFLICT IGNORE"), true,
         "Power_Event.RelNo as \"RelNo INTEGER UNIQUE ON CONFLICT IGNORE\", not \"RelNo INTEGER\""},
        {"alarm events whose key replaces a row",
         remade("Alarm_Event", "PRIMARY KEY", "PRIMARY KEY ON CONFLICT REPLACE"), true, "ON CONFLICT REPLACE"},
        {"a value column of another type", remade("Alarm_Data", "Gas3Value REAL", "Gas3Value TEXT"), true,
         "Alarm_Data.Gas3Value"},
        {"a key dropped", remade("Trouble_Event", "SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY", "SeqNo INTEGER"),
         true, "Trouble_Event.SeqNo"},
        {"a NOT NULL that drops a row without a date",
         remade("Interval_Event", "Datetimes DATETIME", "Datetimes DATETIME NOT NULL ON CONFLICT IGNORE"), true,
         "Interval_Event.Datetimes"},
        {"a default", remade("Log_Head", "Gas2Enable BOOLEAN", "Gas2Enable BOOLEAN DEFAULT 1"), true,
         "Log_Head.Gas2Enable"},
        {"a table constraint", remade("Bump", "Gas5Judge INTEGER", "Gas5Judge INTEGER, UNIQUE (RelNo, Dates)"), true,
         "Bump with \"UNIQUE(RelNo, Dates)\""},
        {"a table without row ids", remade("cHistory", "Gas5After REAL)", "Gas5After REAL) WITHOUT ROWID"), true,
         "WITHOUT ROWID"},
        {"a column this program does not make",
         {QStringLiteral("ALTER TABLE SnapShot ADD COLUMN Note TEXT")},
         true,
         "SnapShot with \"Note TEXT\""},
        {"a UNIQUE index",
         {QStringLiteral("CREATE UNIQUE INDEX Once ON Alarm_Event (RelNo, GasNo)")},
         true,
         "UNIQUE index Once"},
        {"the program's index on other columns",
         {QStringLiteral("DROP INDEX Power_Event_RelNo_Dates"),
          QStringLiteral("CREATE INDEX Power_Event_RelNo_Dates ON Power_Event (Dates)")},
         true,
         "the index Power_Event_RelNo_Dates"},
        {"an altered table alone, every other table not yet made",
         QStringList{QStringLiteral("DROP TABLE Log_Head"), QStringLiteral("DROP TABLE Interval_Data")}
             + remade("Power_Event", "RelNo INTEGER", "RelNo INTEGER UNIQUE ON CONFLICT IGNORE"),
         true, "Power_Event.RelNo"},
        {"the program's own fresh file", {}, false, ""},
        {"a file of an earlier version", earlierVersion(), false, ""},
        {"a table written with other spacing, case, quotes and comments",
         {QStringLiteral("DROP TABLE Power_Event"),
          QStringLiteral("create table \"power_event\" ( [SEQNO] integer constraint \"SeqNoKey\" primary key,\n"
                         "  relno Integer, -- the head\n  `LogCnt` INTEGER, /* when */ Dates  datetime,"
                         " Power_Type BOOLEAN )")},
         false,
         ""},
        {"columns in another order",
         {QStringLiteral("DROP TABLE Power_Event"),
          QStringLiteral("CREATE TABLE Power_Event (RelNo INTEGER, SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY, "
                         "Power_Type BOOLEAN, Dates DATETIME, LogCnt INTEGER)")},
         false,
         ""},
        {"a UNIQUE index that holds the key",
         {QStringLiteral("CREATE UNIQUE INDEX ByKey ON Bump (RelNo, SeqNo)")},
         false,
         ""},
        {"an index of another name", {QStringLiteral("CREATE INDEX Mine ON Alarm_Event (GasName, Dates)")}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedUntouchedOrOpened(c.statements, c.refused, QString::fromLatin1(c.says));
    }
}
