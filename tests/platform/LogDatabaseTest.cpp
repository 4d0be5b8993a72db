// The database layer over a real SQLite file in a temporary folder.
#include "platform/LogDatabase.h"

#include "platform/OleDate.h"
#include "platform/Rows.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each test a new database with one empty table. The table is made as Log_head and used as
// Log_Head or in other spellings, which works because SQLite ignores the case of table and column
// names.
class LogDatabaseTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests may use db without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.file("MV4820.mdb");
        db = LogDatabase::create(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("CREATE TABLE Log_head (SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY, "
                             "Names VARCHAR(40) COLLATE NOCASE, Types INTEGER, Dates DATETIME, "
                             "Gas1Full REAL, Gas1Enable BOOLEAN)"));
    }

    // Declared before db and so destroyed after it: the connection is closed before the folder
    // goes.
    TempFolder folder;
    QString path;
    std::unique_ptr<LogDatabase> db;
};

// SQLite can create a missing file on opening, which would turn a wrong path into a new empty
// database. Open has to report it instead.
TEST(LogDatabaseOpen, MissingFileIsReportedAndNotCreated)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    QString error;
    EXPECT_FALSE(LogDatabase::open(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Create and open each refuse the same file for their own reason, one because it exists, the other
// because it is no database. The error is cleared in between so that the second text cannot be
// left over from the first.
TEST(LogDatabaseOpen, CreateRefusesAnExistingFileAndOpenRefusesNonDatabase)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    QString error;
    EXPECT_FALSE(LogDatabase::create(path, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(LogDatabase::open(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 4096);
}

// An assertion that fails here ends only this helper; the test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so compare with content that is not empty where its
// presence matters.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first bytes of an Access 97 (Jet 3) and an Access 2007 (ACE) file.
QByteArray accessHeader(const char* engine)
{
    // The length is given because the text holds zero bytes; without it the array would end before
    // the first one and be empty.
    QByteArray bytes("\x00\x01\x00\x00", 4);
    bytes += engine;
    // The engine name starts at offset 4 and zeros fill the rest: for "Standard Jet DB", 4 + 15
    // bytes and 2029 zeros make 2048.
    bytes += QByteArray(2048 - bytes.size(), '\x00');
    return bytes;
}

TEST(LogDatabaseOpen, FilesOfAnotherFormatAreToldApartAndNeverTouched)
{
    struct Case {
        const char* name;
        QByteArray content;
        LogDatabase::FileKind kind;
        bool opens;
    };
    // The six bytes "SQLite" are only the beginning of SQLite's 16-byte file header, so they count
    // as another format. A file of no bytes is a valid database without tables and opens.
    const Case cases[] = {
        {"Jet 3", accessHeader("Standard Jet DB"), LogDatabase::FileKind::Jet, false},
        {"ACE", accessHeader("Standard ACE DB"), LogDatabase::FileKind::Jet, false},
        {"garbage", QByteArray(4096, 'x'), LogDatabase::FileKind::Other, false},
        {"short garbage", QByteArray("SQLite"), LogDatabase::FileKind::Other, false},
        {"empty: the engine's database without tables", QByteArray(), LogDatabase::FileKind::Empty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.file("MV4820.mdb");
        writeFile(path, c.content);
        EXPECT_EQ(LogDatabase::fileKind(path), c.kind);
        QString error;
        // The connection is a temporary and closes at the end of this statement, before the
        // content and the folder are looked at.
        EXPECT_EQ(LogDatabase::open(path, &error) != nullptr, c.opens);
        // The path is in the error exactly when opening fails; a successful open leaves the text
        // without it.
        EXPECT_EQ(error.contains(path), !c.opens) << error.toStdString();
        // Holds for the empty file too: opening it must not write a header.
        EXPECT_EQ(readFile(path), c.content);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"MV4820.mdb"}); // no journal left
    }
    // A folder under the given path counts as missing, just as no entry at all does.
    TempFolder folder;
    EXPECT_EQ(LogDatabase::fileKind(folder.file("none.mdb")), LogDatabase::FileKind::Missing);
    EXPECT_EQ(LogDatabase::fileKind(folder.path()), LogDatabase::FileKind::Missing);
}

// A link at the database's own entry is never followed, dangling or not, by
// any way of opening; a data folder reached through a link is the
// operator's choice and works.
TEST(LogDatabaseOpen, ALinkAtTheFileIsNeverFollowedALinkedFolderIsUsed)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(folder.file("real"), folder.file("linked")));
    const QString throughFolder = folder.file("linked/MV4820.mdb");
    {
        // The block closes the connection, so the bytes read below are the finished file.
        auto created = LogDatabase::create(throughFolder);
        ASSERT_TRUE(created);
        ASSERT_TRUE(created->exec("CREATE TABLE Power_Event (SeqNo INTEGER PRIMARY KEY)"));
    }
    EXPECT_TRUE(LogDatabase::open(throughFolder));
    EXPECT_TRUE(LogDatabase::openReadOnly(throughFolder));
    // Kept to show that no attempt through the link changes the real database.
    const QByteArray content = readFile(folder.file("real/MV4820.mdb"));

    const struct {
        const char* name;
        QString target;
    } cases[] = {{"to a database", folder.file("real/MV4820.mdb")}, {"dangling", folder.file("gone.mdb")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = folder.file("MV4820.mdb");
        // Removes the link of the previous round, not the file it names. In the first round there
        // is nothing to remove, so the result is not checked.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.target, link));
        EXPECT_EQ(LogDatabase::fileKind(link), LogDatabase::FileKind::Link);
        QString error;
        EXPECT_FALSE(LogDatabase::open(link, &error));
        EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
        EXPECT_FALSE(LogDatabase::openReadOnly(link));
        EXPECT_FALSE(LogDatabase::create(link));
        // For the dangling link, a create that followed it would make this file.
        EXPECT_FALSE(QFileInfo::exists(folder.file("gone.mdb")));
        EXPECT_EQ(readFile(folder.file("real/MV4820.mdb")), content);
        // SQLite puts its journal beside the database, so one next to the target would show that
        // the link had been followed.
        EXPECT_FALSE(QFileInfo::exists(c.target + "-journal"));
    }
}

// The rollback journal with full syncs, whatever mode the file was left in,
// and the folder synced at each commit (the journal's removal is the commit):
// the data root may be a network folder, and a cut must not corrupt the file.
TEST(LogDatabaseOpen, ConnectionUsesTheRollbackJournalWithFullSync)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.mdb");
    // Gives an empty text when the query fails or has no row, which matches none of the expected
    // settings.
    auto pragma = [](LogDatabase& db, const char* name) {
        auto rows = db.query(QStringLiteral("PRAGMA %1").arg(name));
        return rows && rows->next() ? rows->value(0).toString() : QString();
    };
    {
        auto created = LogDatabase::create(path);
        ASSERT_TRUE(created);
        ASSERT_TRUE(created->exec("CREATE TABLE Power_Event (SeqNo INTEGER PRIMARY KEY)"));
        EXPECT_EQ(LogDatabase::fileKind(path), LogDatabase::FileKind::SQLite);
        EXPECT_EQ(pragma(*created, "journal_mode"), "delete");
        // 3 is SQLite's EXTRA level. It adds to FULL a sync of the folder after the journal is
        // deleted.
        EXPECT_EQ(pragma(*created, "synchronous"), "3");
        // Another program may leave the file in WAL mode.
        ASSERT_TRUE(created->exec("PRAGMA journal_mode=WAL"));
        // The two settings last differently: WAL mode is recorded in the file and meets the next
        // opener, while synchronous belongs to the connection and has to be set on each new one.
        ASSERT_TRUE(created->exec("PRAGMA synchronous=OFF"));
        EXPECT_EQ(pragma(*created, "journal_mode"), "wal");
    }
    // The first connection is closed by now. SQLite cannot leave WAL mode while another connection
    // has the file open.
    auto opened = LogDatabase::open(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(pragma(*opened, "journal_mode"), "delete");
    EXPECT_EQ(pragma(*opened, "synchronous"), "3");
}

// A file that would grow past the size the system allows the program
// (ulimit -f): the engine says "disk I/O error", which reads like a failing
// disk. Its words stay, and the cause is told with them.
TEST(LogDatabaseOpen, AWritePastTheFileSizeLimitIsToldAsAFileTooLarge)
{
    TempFolder folder;
    auto db = LogDatabase::create(folder.file("MV4820.mdb"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("CREATE TABLE Samples (Data BLOB)"));
    QString error;
    {
        // The limit covers only this block, so the checks below run without it. The table is made
        // before it starts.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        bool written = true;
        // The loop stops at the first failure, so error keeps the text of that insert. Four blobs
        // of 16384 bytes alone fill the 65536 allowed, so with the other pages of the file the
        // fourth insert fails at the latest; 64 rounds are only an upper bound.
        for (int i = 0; i < 64 && written; ++i)
            written = db->exec("INSERT INTO Samples VALUES (zeroblob(16384))", {}, &error);
        EXPECT_FALSE(written);
    }
    // Either of the engine's wordings will do, but the added cause must be there, and lastError
    // must hold the same full text.
    EXPECT_TRUE(error.contains("disk I/O error") || error.contains("full")) << error.toStdString();
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    EXPECT_EQ(db->lastError(), error);
}

TEST_F(LogDatabaseTest, ValuesRoundTripWithTheirStoredForms)
{
    const double date = *OleDate::make(2015, 1, 2, 3, 4, 5);
    // The bound value and the one read back are listed apart because some change on the way: true
    // comes back as 1, a date as text, and a not-a-number as null.
    struct Case {
        const char* name;
        QVariant bound;
        QVariant expected;
    };
    const Case cases[] = {
        {"bool true as 1", true, qlonglong(1)},
        {"bool false as 0", false, qlonglong(0)},
        {"int", -101, qlonglong(-101)},
        {"64-bit", qlonglong(1) << 40, qlonglong(1) << 40},
        {"double", 12.5, 12.5},
        {"text", QString("CH4 ~ %LEL 'quoted' \"x\" ü"), QString("CH4 ~ %LEL 'quoted' \"x\" ü")},
        {"empty text stays text", QString(""), QString("")},
        {"null", QVariant(), QVariant()},
        {"date as text", LogDatabase::dateParam(date), QString("2015-01-02 03:04:05")},
        {"not-a-number as null", std::nan(""), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table so that SeqNo 1, the primary key, is free for the next case.
        ASSERT_TRUE(db->exec("DELETE FROM Log_Head"));
        ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Names) VALUES (?, ?)", {1, c.bound}));
        auto rows = db->query("SELECT Names FROM Log_Head");
        ASSERT_TRUE(rows);
        ASSERT_TRUE(rows->next());
        EXPECT_EQ(rows->value("names"), c.expected);
        // Asked separately from the value so that empty text and null cannot be mistaken for each
        // other.
        EXPECT_EQ(rows->isNull("Names"), c.expected.isNull());
    }
}

TEST_F(LogDatabaseTest, DatesAreStoredAsTextAndReadBack)
{
    // Two seconds before the end of a year, a time rounded the wrong way would show in the date as
    // well.
    const double date = *OleDate::make(2023, 12, 31, 23, 59, 58);
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Dates) VALUES (?, ?)", {1, LogDatabase::dateParam(date)}));
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Dates) VALUES (?, ?)", {2, QVariant()}));
    // The condition binds the same text form that was stored, so equality finds the row without
    // any tolerance for fractions of a day.
    auto rows = db->query("SELECT Dates FROM Log_Head WHERE Dates = ?", {LogDatabase::dateParam(date)});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->count(), 1);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value("Dates").toString(), "2023-12-31 23:59:58");
    ASSERT_TRUE(rows->date("Dates"));
    EXPECT_DOUBLE_EQ(*rows->date("Dates"), date);

    rows = db->query("SELECT Dates FROM Log_Head WHERE SeqNo = 2");
    ASSERT_TRUE(rows && rows->next());
    // A null date gives no value rather than day zero.
    EXPECT_FALSE(rows->date("Dates"));
}

// Two rules meet here. Table and column names ignore case in SQLite itself, while the stored text
// does so only because Names was declared with COLLATE NOCASE.
TEST_F(LogDatabaseTest, NamesAndVarcharTextsCompareWithoutCase)
{
    ASSERT_TRUE(db->exec("INSERT INTO log_head (seqno, names) VALUES (?, ?)", {1, "iv01020304_ABC"}));
    auto rows = db->query("SELECT * FROM LOG_HEAD WHERE NAMES = ?", {"IV01020304_abc"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 1);
    EXPECT_TRUE(db->tableExists("LOG_HEAD"));
    EXPECT_TRUE(db->tableExists("Log_Head"));
    EXPECT_FALSE(db->tableExists("SensorHistory"));
}

// SQLite tells no total before a result has been stepped to its end, yet count must be right at
// once. A result starts before its first row, so next comes before any value is read.
TEST_F(LogDatabaseTest, RowsCountIsExactBeforeTheFirstMove)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Types) VALUES (?, ?)", {i, i * 10}));
    auto rows = db->query("SELECT SeqNo, Types FROM Log_Head ORDER BY SeqNo DESC");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 3);
    EXPECT_FALSE(rows->value("Types").isValid()); // no current row yet
    QList<int> seen;
    while (rows->next())
        seen << rows->value("TYPES").toInt();
    EXPECT_EQ(seen, QList<int>({30, 20, 10}));
    // Past the end, next stays false and a value is invalid, as it is for an unknown column.
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(rows->value("Types").isValid());
    EXPECT_FALSE(rows->value("NoSuchColumn").isValid());
    // Goes back to before the first row, not onto it, so next is needed again. The descending
    // order makes that row SeqNo 3.
    rows->rewind();
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toInt(), 3);

    auto empty = db->query("SELECT * FROM Log_Head WHERE Types = ?", {99});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_FALSE(empty->next());
}

TEST(RowsTest, ColumnsAreFoundWithoutCaseAndTheFirstOfTwoNamesWins)
{
    // Narrow results are searched column by column, wide ones through an
    // index: both must answer alike.
    for (const int width : {3, 16, 17, 120}) {
        SCOPED_TRACE(width);
        QStringList columns;
        QVariantList row;
        // Fills all but two columns, leaving room for the pair that differs only in case. At width
        // 3 there is just Col0 before SeqNo and SEQNO.
        for (int i = 0; i < width - 2; ++i) {
            columns << QStringLiteral("Col%1").arg(i);
            row << i;
        }
        columns << QStringLiteral("SeqNo") << QStringLiteral("SEQNO");
        row << QStringLiteral("first") << QStringLiteral("second");
        Rows rows(columns, {row});
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(QStringLiteral("seqno")).toString(), "first");
        EXPECT_EQ(rows.value(QStringLiteral("SeqNo")).toString(), "first");
        EXPECT_EQ(rows.value(QStringLiteral("COL0")).toInt(), 0);
        // The last filler column is numbered width - 3: at width 17 Col14 exists and Col15 does
        // not.
        EXPECT_TRUE(rows.hasColumn(QStringLiteral("col%1").arg(width - 3)));
        EXPECT_FALSE(rows.hasColumn(QStringLiteral("Col%1").arg(width - 2)));
        // The start of a column name is no match.
        EXPECT_FALSE(rows.hasColumn(QStringLiteral("SeqN")));
        EXPECT_FALSE(rows.value(QStringLiteral("NoSuchColumn")).isValid());
    }
}

// An empty table begins at 1. Gaps are not filled: after 5 comes 6, although 1 to 4 are free.
TEST_F(LogDatabaseTest, NextSeqNoIsHighestPlusOne)
{
    EXPECT_EQ(db->nextSeqNo("Log_Head"), 1);
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (?)", {5}));
    EXPECT_EQ(db->nextSeqNo("log_head"), 6);
    // 1099511627783, far beyond 32 bits, so a number narrowed on the way would come back wrong.
    const qlonglong big = (qlonglong(1) << 40) + 7;
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (?)", {big}));
    EXPECT_EQ(db->nextSeqNo("Log_Head"), big + 1);

    // SQL cannot bind a table name as a parameter, so it has to be checked before it goes into the
    // statement. The first name is well formed but has no table; the others are not plain
    // identifiers.
    for (const char* bad : {"Missing_Table", "Log_Head; DROP TABLE Log_Head", "", "1abc", "Log Head"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(db->nextSeqNo(bad));
    }
    EXPECT_TRUE(db->tableExists("Log_Head"));
}

TEST_F(LogDatabaseTest, RefusedStatementsReportTheEngineText)
{
    struct Case {
        const char* name;
        const char* sql;
        QVariantList params;
    };
    // SQLite would accept some of these. It takes a missing value as null, compiles only the first
    // of two statements, and reports no error for blank text, so the refusal and its message must
    // come from the layer above it.
    const Case cases[] = {
        {"too few values", "INSERT INTO Log_Head (SeqNo, Names) VALUES (?, ?)", {1}},
        {"too many values", "INSERT INTO Log_Head (SeqNo) VALUES (?)", {1, 2}},
        {"two statements", "DELETE FROM Log_Head; DROP TABLE Log_Head", {}},
        {"missing table", "SELECT count(*) FROM SensorHistory", {}},
        {"syntax", "SELEC * FROM Log_Head", {}},
        {"empty", "   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(db->exec(c.sql, c.params, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(db->lastError(), error);
        // Query must refuse whatever exec refuses.
        EXPECT_FALSE(db->query(c.sql, c.params));
    }
    EXPECT_TRUE(db->tableExists("Log_Head"));
    // Text after the statement is allowed when it is only a comment, and exec also takes a
    // statement that returns rows.
    EXPECT_TRUE(db->exec("SELECT 1 -- a trailing comment"));
}

// A long statement calls the progress handler while it runs; once taken
// away, the handler is called no more.
TEST_F(LogDatabaseTest, ALongStatementCallsTheProgressHandler)
{
    // Counts to 200000 inside one statement, enough work for several calls of the handler without
    // needing a large table.
    const QString count = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "200000) SELECT count(*) FROM n");
    int calls = 0;
    // The handler holds a reference to a local variable, while db belongs to the fixture and
    // outlives it. It must be taken away before the test returns.
    db->setProgressHandler([&calls] { ++calls; });
    auto rows = db->query(count);
    ASSERT_TRUE(rows && rows->next());
    // The full count shows that being called did not interrupt the statement.
    EXPECT_EQ(rows->value(0).toInt(), 200000);
    EXPECT_GT(calls, 1);

    db->setProgressHandler({});
    const int before = calls;
    rows = db->query(count);
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(calls, before);
}

TEST_F(LogDatabaseTest, BoundTextNeverBecomesSql)
{
    // Put into the statement as text, this would close the value list and drop the table. Bound,
    // it is stored, compared and read back as it stands.
    const QString hostile = "x'); DROP TABLE Log_Head; --";
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo, Names) VALUES (?, ?)", {1, hostile}));
    auto rows = db->query("SELECT Names FROM Log_Head WHERE Names = ?", {hostile});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value("Names").toString(), hostile);
    EXPECT_TRUE(db->tableExists("Log_Head"));
}

TEST_F(LogDatabaseTest, TransactionCommitsOrRollsBack)
{
    // -1 stands for a failed query, so a failure cannot pass for an empty table.
    auto count = [&] {
        auto rows = db->query("SELECT count(*) AS n FROM Log_Head");
        return rows && rows->next() ? rows->value("n").toInt() : -1;
    };
    {
        Transaction transaction(*db);
        ASSERT_TRUE(transaction.isActive());
        ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (1)"));
    } // no commit: rolled back
    EXPECT_EQ(count(), 0);
    {
        Transaction outer(*db);
        ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (1)"));
        {
            // Left without a commit, the inner transaction takes back row 2 alone; row 1 of the
            // outer one stays pending.
            Transaction inner(*db);
            ASSERT_TRUE(inner.isActive());
            ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (2)"));
        } // the inner part alone is undone
        {
            Transaction inner(*db);
            ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (3)"));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
        // A transaction commits once; a further commit reports false.
        EXPECT_FALSE(outer.commit());
    }
    auto rows = db->query("SELECT SeqNo FROM Log_Head ORDER BY SeqNo");
    ASSERT_TRUE(rows);
    QList<int> seqs;
    while (rows->next())
        seqs << rows->value("SeqNo").toInt();
    EXPECT_EQ(seqs, QList<int>({1, 3}));

    // The committed rows are in the file for the next opener.
    db.reset();
    // The fixture's connection is closed first, so the rows come from the file. The highest stored
    // number is 3, which makes 4 the next.
    auto reopened = LogDatabase::open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->nextSeqNo("Log_Head"), 4);
}

// Runs through the combinations of inner and outer commit. A committed inner part still depends on
// the outer one: with true and false, neither row is stored.
TEST_F(LogDatabaseTest, NestedTransactionLandsOnlyWithItsOuterOne)
{
    struct Case {
        bool innerCommits;
        bool outerCommits;
        QList<int> stored; // what another connection finds afterwards
    };
    const Case cases[] = {
        {true, true, {1, 2}},
        {true, false, {}},
        {false, true, {1}},
        {false, false, {}},
    };
    // A second connection sees only what has been committed, unlike db, which sees its own pending
    // rows.
    auto other = LogDatabase::open(path);
    ASSERT_TRUE(other);
    // The result is local and gone on return. A read left open on this connection would hold a
    // shared lock and keep db from committing. A failed query gives an empty list.
    auto storedSeqs = [](LogDatabase& database) {
        QList<int> seqs;
        auto rows = database.query("SELECT SeqNo FROM Log_Head ORDER BY SeqNo");
        while (rows && rows->next())
            seqs << rows->value(0).toInt();
        return seqs;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "inner commits " << c.innerCommits << ", outer commits " << c.outerCommits);
        ASSERT_TRUE(db->exec("DELETE FROM Log_Head"));
        {
            Transaction outer(*db);
            ASSERT_TRUE(outer.isActive());
            EXPECT_FALSE(outer.isNested());
            ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (1)"));
            {
                Transaction inner(*db);
                ASSERT_TRUE(inner.isActive());
                EXPECT_TRUE(inner.isNested());
                ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (2)"));
                if (c.innerCommits) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            // Checked after the inner transaction has ended, committed or not, and while the outer
            // one is still open.
            EXPECT_EQ(storedSeqs(*other), QList<int>()) << "nothing is durable before the outer commit";
            if (c.outerCommits) {
                EXPECT_TRUE(outer.commit());
            }
        }
        // By now the outer transaction has left its block, so one without a commit has been rolled
        // back.
        EXPECT_EQ(storedSeqs(*other), c.stored);
    }
}

// The direct ROLLBACK ends the transaction in the engine without the outer object being told, so
// the objects have to ask the engine instead of trusting their own count.
TEST_F(LogDatabaseTest, NestedTransactionRefusesWhenTheEngineEndedItsOuterOne)
{
    Transaction outer(*db);
    ASSERT_TRUE(outer.isActive());
    ASSERT_TRUE(db->exec("INSERT INTO Log_Head (SeqNo) VALUES (1)"));
    // What the engine does by itself after an I/O error or a full disk.
    ASSERT_TRUE(db->exec("ROLLBACK"));
    {
        // In SQLite a savepoint outside a transaction starts one of its own, and releasing it
        // commits. Work meant as part of the lost outer transaction would then be stored alone.
        Transaction inner(*db);
        EXPECT_FALSE(inner.isActive()) << "a savepoint now would commit on its own";
        EXPECT_FALSE(inner.commit());
        EXPECT_FALSE(db->lastError().isEmpty());
    }
    // Reports false because row 1 is already gone; a true here would claim a row that was never
    // stored.
    EXPECT_FALSE(outer.commit());
    auto rows = db->query("SELECT COUNT(*) FROM Log_Head");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(0).toInt(), 0);
    // The connection is usable again afterwards.
    Transaction next(*db);
    // The outer object is still in scope, but its transaction is over, so the new one must count
    // as outermost and not as nested.
    EXPECT_TRUE(next.isActive());
    EXPECT_FALSE(next.isNested());
}

} // namespace
