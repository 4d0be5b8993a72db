#include "common/DatabaseFile.h"

#include "common/DatabaseCatalogue.h"
#include "common/DatabaseDefinitions.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "platform/LogDatabase.h"
#include "platform/NoFollowFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

QString& dataFolderValue()
{
    static QString value;
    return value;
}

QString& databasePathValue()
{
    static QString value;
    return value;
}

QString inRoot(const QString& dataRoot, const QString& name)
{
    if (dataRoot.isEmpty())
        return name;
    return dataRoot.endsWith(QLatin1Char('/')) ? dataRoot + name : dataRoot + QLatin1Char('/') + name;
}

// Something that is no folder where the trend folder should be (a file, a
// FIFO): ~1 is its path.
constexpr int NotAFolderMessage = 21462;
// A link at the trend folder: ~1 is its path.
constexpr int LinkedDataFolderMessage = 21463;
// A trend folder the system does not let be made or opened: ~1 its path, ~2
// why.
constexpr int UnusableDataFolderMessage = 21604;
// What a database of another program holds, in the operator's words (~1 the
// listed parts, the table, the column "table.column", the trigger or view;
// ListedMore: ~1 the parts shown, ~2 how many more).
constexpr int LacksText = 21623;
constexpr int DiffersText = 21624;
constexpr int HoldsText = 21625;
constexpr int ForeignTableText = 21626;
constexpr int ForeignTriggerText = 21627;
constexpr int ForeignViewText = 21628;
constexpr int MissingTableText = 21629;
constexpr int MissingColumnText = 21630;
constexpr int ListedMoreText = 21631;

// The trend folder "Data" is the program's own, so it is looked at and made
// without following a link. A link there (to a folder or dangling) is told
// in `refusal` and the start goes on: the database lies beside it, and the
// trend files refuse it at every use. An entry of another kind is the
// operator's to move away: making the folder cannot succeed, and "cannot
// create" would send them after rights.
bool ensureDataFolder(const QString& dataRoot, QString* refusal, QString* error)
{
    const QString folder = modMain::DataFolderFor(dataRoot);
    const NoFollowFolder data = NoFollowFolder::openWithoutLinks(folder, {}, true);
    if (data.isOpen())
        return true;
    const QString nativePath = QDir::toNativeSeparators(folder);
    if (data.status() != NoFollowFolder::Status::Linked) {
        qWarning().noquote() << "Trend files:" << data.error();
        *error =
            modMain::LoadResText(UnusableDataFolderMessage, {nativePath, modMain::FileFailureText(data.failure())});
        return false;
    }
    if (QFileInfo(folder).isSymLink()) {
        qWarning().noquote() << "Trend files:" << nativePath << "is a symbolic link; it is not followed";
        *refusal = modMain::LoadResText(LinkedDataFolderMessage, {nativePath});
        return true;
    }
    *error = modMain::LoadResText(NotAFolderMessage, {nativePath});
    return false;
}

// Operator messages for a file at the database path that is no database of
// this program: ~1 is the path.
constexpr int AccessFileMessage = 302;
constexpr int ForeignFileMessage = 303;
// A link at the database path: ~1 the path, ~2 why it is not used.
constexpr int LinkedFileMessage = 308;

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Anything at the path, a dangling link included: QFileInfo::exists follows
// a link and says no for one that leads nowhere.
bool entryExists(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// The operator's message for a link at the database path. Like the lock
// file's, it is never followed: in a shared data folder it could lead the
// downloads to any file of whoever runs the program.
QString linkMessage(const QString& path)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    const FileFailure link(FileFailure::Kind::Link, nativePath);
    const QString why = modMain::FileFailureClause(link);
    qWarning().noquote() << "Log database:" << link.logText();
    const QString text = modMain::LoadResText(LinkedFileMessage, {nativePath, why});
    return text.isEmpty() ? QStringLiteral("The database file %1 cannot be used: %2.").arg(nativePath, why) : text;
}

// A file the engine keeps beside the database that cannot be used: ~1 the
// file, ~2 what it is.
constexpr int SideFileMessage = 309;
// The database file with another name: ~1 the file.
constexpr int HardLinkedDatabaseMessage = 21461;

// The engine writes the database in place: a file that has another name (a
// hard link, which may lie outside the data folder and belong to anyone)
// would be written under that name too.
std::optional<QString> hardLinkedDatabaseRefusal(const QString& databasePath)
{
    const QFileInfo database(databasePath);
    const NoFollowFolder folder = NoFollowFolder::open(database.path(), {}, false);
    const NoFollowFolder::Entry entry = folder.entry(database.fileName());
    if (entry.kind != NoFollowFolder::Entry::Kind::File || entry.links <= 1)
        return std::nullopt;
    const QString nativePath = QDir::toNativeSeparators(databasePath);
    qWarning().noquote() << "Log database:" << nativePath << "has another name (a hard link); it is not opened";
    const QString text = modMain::LoadResText(HardLinkedDatabaseMessage, {nativePath});
    return text.isEmpty()
        ? QStringLiteral("The database file %1 has another name (a hard link); it is left as it is.").arg(nativePath)
        : text;
}

// What keeps a file beside the database from being the engine's own; nullopt
// for none there or a plain file with no other name.
std::optional<FileFailure::Kind> sideFileUnfitness(const NoFollowFolder::Entry& entry)
{
    using Kind = NoFollowFolder::Entry::Kind;
    if (entry.kind == Kind::Link)
        return FileFailure::Kind::Link;
    if (entry.kind == Kind::Folder)
        return FileFailure::Kind::Folder;
    if (entry.kind == Kind::Other)
        return FileFailure::Kind::NotPlainFile;
    if (entry.kind == Kind::File && entry.links > 1)
        return FileFailure::Kind::OtherNames;
    return std::nullopt;
}

// The files the engine opens by itself: the database, and beside it the
// journal (and, in other journal modes, the write-ahead log and its index).
// It follows a link there and waits on a FIFO for good, and writes into a
// hard-linked file in place. Each is looked at without being opened before
// the engine opens the database: a database with another name, or anything
// beside it but a plain file of its own, refuses the database, and is left
// as it is.
std::optional<QString> engineFilesRefusal(const QString& databasePath)
{
    if (auto refusal = hardLinkedDatabaseRefusal(databasePath))
        return refusal;
    const QFileInfo database(databasePath);
    const NoFollowFolder folder = NoFollowFolder::open(database.path(), {}, false);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString name = database.fileName() + QLatin1String(suffix);
        const NoFollowFolder::Entry entry = folder.entry(name);
        const std::optional<FileFailure::Kind> unfit = sideFileUnfitness(entry);
        if (!unfit)
            continue;
        const QString nativePath = QDir::toNativeSeparators(folder.filePath(name));
        const FileFailure failure(*unfit, nativePath);
        const QString why = modMain::FileFailureClause(failure);
        qWarning().noquote() << "Log database:" << failure.logText() << "; the database is not opened";
        const QString text = modMain::LoadResText(SideFileMessage, {nativePath, why});
        return text.isEmpty()
            ? QStringLiteral("The file %1 beside the database cannot be used: %2.").arg(nativePath, why)
            : text;
    }
    return std::nullopt;
}

// The operator's message when the database path holds something else than
// a database of this program; nullopt when it holds one or nothing.
std::optional<QString> foreignFileMessage(const QString& path)
{
    int message = ForeignFileMessage;
    QString kind;
    switch (LogDatabase::fileKind(path)) {
    case LogDatabase::FileKind::SQLite:
    case LogDatabase::FileKind::Empty: // a database not yet made
        return std::nullopt;
    case LogDatabase::FileKind::Link:
        // Put in place during the run (the start refuses a link and ends).
        kind = QStringLiteral("a symbolic link, which is never followed");
        break;
    case LogDatabase::FileKind::Missing:
        if (!QFileInfo::exists(path))
            return std::nullopt;
        kind = QStringLiteral("not a plain file");
        break;
    case LogDatabase::FileKind::Jet:
        message = AccessFileMessage;
        kind = QStringLiteral("an Access (Jet) database");
        break;
    case LogDatabase::FileKind::Other:
        kind = QStringLiteral("of an unknown format");
        break;
    }
    const QString nativePath = QDir::toNativeSeparators(path);
    qWarning().noquote() << "Log database:" << nativePath << "is" << kind << "and is left as it is";
    const QString text = modMain::LoadResText(message, {nativePath});
    return text.isEmpty()
        ? QStringLiteral("%1 is %2, not a database of this program; it is left as it is.").arg(nativePath, kind)
        : text;
}

constexpr int DamagedFileMessage = 304;
// ~1 the database path, ~2 what the engine said.
constexpr int BusyFileMessage = 306;
constexpr int UncheckedFileMessage = 307;

QString& refusedPath()
{
    static QString value;
    return value;
}

QString& refusalText()
{
    static QString value;
    return value;
}

QString pathKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void refuse(const QString& path, const QString& why)
{
    refusedPath() = pathKey(path);
    refusalText() = why;
}

// The case-folded names of each table's columns, in the order of
// DatabaseSchema::Tables(): made once, not at every check.
const std::vector<QStringList>& foldedColumnNames()
{
    static const std::vector<QStringList> names = [] {
        std::vector<QStringList> tables;
        for (const TableDescriptor& table : DatabaseSchema::Tables()) {
            QStringList folded;
            folded.reserve(qsizetype(table.columns.size()));
            for (const ColumnDescriptor& column : table.columns)
                folded << column.name.toCaseFolded();
            tables.push_back(std::move(folded));
        }
        return tables;
    }();
    return names;
}

// The program's tables or columns that the file lacks; empty when it has all
// (tables that older versions lacked are added at the upgrade, not required).
// A finding of the check: in English for the program's log, and in the
// operator's words for the message.
struct Findings {
    QStringList log;
    QStringList text;
    bool isEmpty() const { return log.isEmpty(); }
    void add(const QString& english, int textId, const QVariantList& args)
    {
        log << english;
        const QString words = modMain::LoadResText(textId, args);
        text << (words.isEmpty() ? english : words);
    }
};

Findings missingParts(LogDatabase& db, QString* error)
{
    Findings missing;
    const std::vector<TableDescriptor>& tables = DatabaseSchema::Tables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableDescriptor& table = tables[t];
        if (!table.createdByProgram || table.addedLater)
            continue;
        auto rows = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.name}, error);
        if (!rows)
            return {};
        QSet<QString> present;
        present.reserve(qsizetype(table.columns.size()));
        while (rows->next())
            present.insert(rows->value(0).toString().toCaseFolded());
        if (present.isEmpty()) {
            missing.add(QStringLiteral("table %1").arg(table.name), MissingTableText, {table.name});
            continue;
        }
        const QStringList& folded = foldedColumnNames()[t];
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (present.contains(folded[qsizetype(c)]))
                continue;
            const QString column = QStringLiteral("%1.%2").arg(table.name, table.columns[c].name);
            missing.add(QStringLiteral("column ") + column, MissingColumnText, {column});
        }
    }
    return missing;
}

// What the file holds beside this program's tables and their indexes: a
// trigger or a view (a database of this program holds neither; a trigger
// can make a stored row vanish while its insert reports success), or a table
// this program never makes. Files of every earlier version hold only the
// program's tables (cLatestBumpHist perhaps not yet) and indexes on them;
// SensorHistory, which the views read, may have been added by hand, and the
// engine's own statistics tables (sqlite_stat1, ...) only guide its planner.
Findings foreignObjects(const DatabaseCatalogue::Entries& catalogue)
{
    Findings found;
    for (const DatabaseCatalogue::Entry& object : catalogue) {
        if (object.type == QLatin1String("index"))
            continue;
        if (object.type == QLatin1String("table")) {
            if (DatabaseSchema::Find(object.name)
                || object.name.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive))
                continue;
            found.add(QStringLiteral("the table %1, which this program does not make").arg(object.name),
                      ForeignTableText, {object.name});
        } else {
            // The catalogue holds tables, indexes, views and triggers only.
            const int text = object.type == QLatin1String("view") ? ForeignViewText : ForeignTriggerText;
            found.add(QStringLiteral("the %1 %2").arg(object.type, object.name), text, {object.name});
        }
    }
    return found;
}

constexpr int ListedShown = 6;

QString listed(const QStringList& items)
{
    QString text = QStringList(items.mid(0, ListedShown)).join(QStringLiteral(", "));
    if (items.size() > ListedShown)
        text += QStringLiteral(" and %1 more").arg(items.size() - ListedShown);
    return text;
}

QString listedText(const QStringList& items)
{
    const QString shown = QStringList(items.mid(0, ListedShown)).join(QStringLiteral(", "));
    if (items.size() <= ListedShown)
        return shown;
    return modMain::LoadResText(ListedMoreText, {shown, QString::number(items.size() - ListedShown)});
}

// Whether the file holds nothing but what a first start cut off inside its
// creating commit can leave once the journal is rolled back: no table, or
// some of this program's tables defined as it defines them, each without a
// row (and indexes on them). A row, or a table, view or trigger this program
// does not make, is someone's data: nullopt when the file could not be read.
std::optional<bool> holdsOnlyEmptyProgramTables(LogDatabase& db, const DatabaseCatalogue::Entries& catalogue,
                                                const QStringList& differences, QString* error)
{
    // A table of another definition was made by someone else: the missing
    // tables made beside it would store into it.
    if (!differences.isEmpty())
        return false;
    const std::vector<TableDescriptor>& tables = DatabaseSchema::Tables();
    for (const DatabaseCatalogue::Entry& object : catalogue) {
        const QString& type = object.type;
        const TableDescriptor* table = DatabaseSchema::Find(object.table);
        if (!table || !table->createdByProgram)
            return false;
        if (type == QLatin1String("index"))
            continue; // it only mirrors its table's rows
        if (type != QLatin1String("table"))
            return false;
        auto columns = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table->name}, error);
        if (!columns)
            return std::nullopt;
        QStringList present;
        while (columns->next())
            present << columns->value(0).toString().toCaseFolded();
        QStringList expected = foldedColumnNames()[size_t(table - tables.data())];
        present.sort();
        expected.sort();
        if (present != expected)
            return false;
        // The name is the schema's own, a plain identifier.
        auto rows = db.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table->name), {}, error);
        if (!rows)
            return std::nullopt;
        if (rows->count() > 0)
            return false;
    }
    return true;
}

// Makes every table (and look-up index) of the program that the file lacks,
// in one commit: a file cut off inside it is rolled back to what it was. The
// file is looked at again under the write lock, so nothing that holds data
// is ever taken for a database not yet made.
bool makeDatabaseTables(LogDatabase& db, QString* error)
{
    Transaction transaction(db);
    if (!transaction.isActive()) {
        *error = db.lastError();
        return false;
    }
    const std::optional<DatabaseCatalogue::Entries> catalogue = DatabaseCatalogue::Read(db, error);
    if (!catalogue)
        return false;
    const std::optional<QStringList> differences = DatabaseDefinitions::Differences(db, *catalogue, error);
    if (!differences)
        return false;
    const std::optional<bool> unmade = holdsOnlyEmptyProgramTables(db, *catalogue, *differences, error);
    if (!unmade)
        return false;
    if (!*unmade) {
        *error = QStringLiteral("%1 holds data; no table is made in it").arg(db.path());
        return false;
    }
    for (const TableDescriptor& table : DatabaseSchema::Tables()) {
        if (!table.createdByProgram)
            continue;
        const bool exists = db.tableExists(table.name);
        if (!exists && !db.lastError().isEmpty()) {
            *error = db.lastError();
            return false;
        }
        if (!exists && !db.exec(DatabaseSchema::CreateStatement(table), {}, error))
            return false;
        for (const QString& index : DatabaseSchema::IndexStatements(table)) {
            if (!db.exec(index, {}, error))
                return false;
        }
    }
    if (!transaction.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

OpenLogDatabaseResult failed(OpenLogDatabaseResult result, const QString& error)
{
    qWarning().noquote() << "Log database:" << error;
    result.status = OpenLogDatabaseResult::Status::Failed;
    result.error = error;
    return result;
}

} // namespace

namespace modMain {

QString DataFolder()
{
    return dataFolderValue();
}

QString TrendFolder()
{
    return dataFolderValue();
}

QString DatabasePath()
{
    return databasePathValue();
}

QString DataFolderFor(const QString& dataRoot)
{
    return inRoot(dataRoot, QStringLiteral("Data"));
}

QString DatabasePathFor(const QString& dataRoot)
{
    return inRoot(dataRoot, QStringLiteral("MV4820.mdb"));
}

void SetDataRoot(const QString& dataRoot)
{
    dataFolderValue() = DataFolderFor(dataRoot);
    databasePathValue() = DatabasePathFor(dataRoot);
}

void ForgetDataRoot()
{
    dataFolderValue().clear();
    databasePathValue().clear();
}

DatabaseCheck CheckDatabase(const QString& path, int timeoutMs, int busyWaitMs)
{
    using Status = DatabaseCheck::Status;
    DatabaseCheck check;
    const QString nativePath = QDir::toNativeSeparators(path);
    if (!entryExists(path)) {
        check.status = Status::Missing;
        return check;
    }
    auto unmade = [&](const QString& findings) {
        check.status = Status::Unmade;
        check.findings = findings;
        return check;
    };
    if (const auto refusal = engineFilesRefusal(path)) {
        check.status = Status::Foreign;
        check.findings = QStringLiteral("it has another name, or a file beside it is no plain file of its own");
        check.message = *refusal;
        return check;
    }
    // A file of no bytes: the engine's form of a database without tables. A
    // journal beside it is a remnant, never content to restore.
    if (LogDatabase::fileKind(path) == LogDatabase::FileKind::Empty)
        return unmade(QStringLiteral("an empty file"));
    if (const auto foreign = foreignFileMessage(path)) {
        check.status = Status::Foreign;
        check.findings = QStringLiteral("not a database of this program's engine");
        check.message = *foreign;
        return check;
    }
    auto damaged = [&](const QString& findings) {
        check.status = Status::Damaged;
        check.findings = findings;
        check.message = LoadResText(DamagedFileMessage, {nativePath, findings});
        if (check.message.isEmpty())
            check.message =
                QStringLiteral("%1 is damaged: %2. Nothing has been changed in it.").arg(nativePath, findings);
        return check;
    };
    // The file is told with what makes it another program's, and left as it is.
    auto foreign = [&](const QString& findings, const QString& findingsText) {
        check.status = Status::Foreign;
        check.findings = findings;
        check.findingsText = findingsText.isEmpty() ? findings : findingsText;
        check.altered = true;
        qWarning().noquote() << "Log database:" << nativePath << findings << "; it is left as it is";
        check.message = LoadResText(ForeignFileMessage, {nativePath}) + QStringLiteral("\n(") + check.findingsText
            + QLatin1Char(')');
        return check;
    };
    auto busy = [&](const QString& findings) {
        check.status = Status::Busy;
        check.findings = findings;
        check.message = LoadResText(BusyFileMessage, {nativePath, findings});
        return check;
    };
    auto unchecked = [&](const QString& findings) {
        check.status = Status::Unchecked;
        check.findings = findings;
        check.message = LoadResText(UncheckedFileMessage, {nativePath, findings});
        return check;
    };
    // Waiting for another program that holds the file is part of the bound.
    const int busyWait = qMin(timeoutMs, busyWaitMs);
    QString error;
    LogDatabase::OpenFailure failure = LogDatabase::OpenFailure::None;
    auto db = LogDatabase::openReadOnly(path, &error, &failure, busyWait);
    if (!db && failure == LogDatabase::OpenFailure::HotJournal) {
        // A run cut off inside a store step (killed, power lost) left the
        // journal of its transaction. The first connection that may write
        // rolls it back, as the engine is made to; the file is then as it
        // was before that step and the check goes on.
        qWarning().noquote() << "Log database:" << nativePath
                             << "has the journal of a write that was cut off; it is rolled back";
        if (!LogDatabase::open(path, &error))
            return unchecked(error);
        // A first start cut off inside its creating commit is rolled back
        // to the empty file it began with.
        if (LogDatabase::fileKind(path) == LogDatabase::FileKind::Empty)
            return unmade(QStringLiteral("an empty file, once a cut-off write was rolled back"));
        db = LogDatabase::openReadOnly(path, &error, &failure, busyWait);
    }
    if (!db) {
        // Only what the engine finds malformed is damage; a file it may not
        // or cannot read says nothing of its state.
        if (failure == LogDatabase::OpenFailure::Damaged)
            return damaged(error);
        if (failure == LogDatabase::OpenFailure::Busy)
            return busy(error);
        return unchecked(error);
    }
    QString findings;
    switch (db->quickCheck(timeoutMs, &findings)) {
    case LogDatabase::Integrity::Ok:
        break;
    case LogDatabase::Integrity::Damaged:
        return damaged(findings);
    case LogDatabase::Integrity::Busy:
        return busy(findings);
    case LogDatabase::Integrity::Unchecked:
        return unchecked(findings);
    }
    QString unreadable;
    const Findings missing = missingParts(*db, &unreadable);
    if (!unreadable.isEmpty())
        return db->lastErrorIsBusy() ? busy(unreadable) : damaged(unreadable);
    // The catalogue is read once for every part of the check below.
    const std::optional<DatabaseCatalogue::Entries> catalogue = DatabaseCatalogue::Read(*db, &unreadable);
    if (!catalogue)
        return db->lastErrorIsBusy() ? busy(unreadable) : damaged(unreadable);
    // A table of the program's name with a clause of its own can drop or
    // replace the rows a store reports stored.
    const std::optional<QStringList> differences = DatabaseDefinitions::Differences(*db, *catalogue, &unreadable);
    if (!differences)
        return db->lastErrorIsBusy() ? busy(unreadable) : damaged(unreadable);
    Findings wrong;
    if (!missing.isEmpty())
        wrong.add(QStringLiteral("it lacks %1").arg(listed(missing.log)), LacksText, {listedText(missing.text)});
    // The differences quote the definitions as found, which stay as they are.
    if (!differences->isEmpty())
        wrong.add(QStringLiteral("its tables differ from this program's: %1").arg(listed(*differences)), DiffersText,
                  {listedText(*differences)});
    if (!missing.isEmpty() && differences->isEmpty()) {
        const std::optional<bool> onlyEmptyTables =
            holdsOnlyEmptyProgramTables(*db, *catalogue, *differences, &unreadable);
        if (!onlyEmptyTables)
            return db->lastErrorIsBusy() ? busy(unreadable) : damaged(unreadable);
        if (*onlyEmptyTables)
            return unmade(QStringLiteral("it holds no row and lacks %1").arg(listed(missing.log)));
    }
    if (!wrong.isEmpty())
        return foreign(wrong.log.join(QStringLiteral("; ")), wrong.text.join(QStringLiteral("; ")));
    const Findings others = foreignObjects(*catalogue);
    if (!others.isEmpty())
        return foreign(QStringLiteral("it holds %1").arg(listed(others.log)),
                       modMain::LoadResText(HoldsText, {listedText(others.text)}));
    check.status = Status::Ok;
    return check;
}

QString DataRootFor(const QString& dataLocation, const QString& startFolder, bool* made)
{
    if (made)
        *made = false;
    if (dataLocation.isEmpty())
        return startFolder;
    bool fit = QDir::isAbsolutePath(dataLocation) && !QFile::encodeName(dataLocation).contains('\0');
    for (const QChar c : dataLocation)
        fit = fit && c.unicode() >= 32 && c.unicode() != 127;
    if (fit && QFileInfo(dataLocation).isDir())
        return dataLocation;
    if (fit && QDir().mkpath(dataLocation)) {
        qWarning().noquote() << "Data location" << dataLocation << "did not exist; it was made";
        if (made)
            *made = true;
        return dataLocation;
    }
    qWarning().noquote() << "Data location" << dataLocation
                         << "is no folder that exists or can be made; the start folder" << startFolder << "is used";
    return startFolder;
}

QString DatabaseRefusal(const QString& path)
{
    if (refusedPath().isEmpty() || path.isEmpty() || pathKey(path) != refusedPath())
        return {};
    return refusalText();
}

std::unique_ptr<LogDatabase> OpenExistingDatabase(const QString& path, QString* error)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("log database %1 does not exist").arg(path);
        return nullptr;
    }
    if (const QString refusal = DatabaseRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return nullptr;
    }
    if (const auto refusal = engineFilesRefusal(path)) {
        if (error)
            *error = *refusal;
        return nullptr;
    }
    return LogDatabase::open(path, error);
}

bool CreateDatabase(const QString& path, QString* error)
{
    if (entryExists(path))
        return true;
    QString reason;
    bool made = false;
    bool ok = false;
    {
        auto database = LogDatabase::create(path, &reason);
        made = database != nullptr;
        ok = made && makeDatabaseTables(*database, &reason);
    }
    if (!ok) {
        // A half-made file would pass for a database at the next start; what
        // this call did not make is not its to remove.
        if (made)
            QFile::remove(path);
        qWarning().noquote() << "Log database: cannot create" << path << reason;
        if (error)
            *error = reason;
    }
    return ok;
}

bool UpgradeDatabase(LogDatabase& database, bool* changed, QString* error)
{
    if (changed)
        *changed = false;
    for (const TableDescriptor& table : DatabaseSchema::Tables()) {
        if (!table.createdByProgram)
            continue;
        const bool exists = database.tableExists(table.name);
        // tableExists also says no when the catalogue could not be read.
        if (!exists && !database.lastError().isEmpty()) {
            if (error)
                *error = database.lastError();
            return false;
        }
        if (!exists && table.addedLater) {
            if (!database.exec(DatabaseSchema::CreateStatement(table), {}, error))
                return false;
            if (changed)
                *changed = true;
        }
        // Files made before the look-up indexes existed get them now.
        if (exists || table.addedLater) {
            for (const QString& index : DatabaseSchema::IndexStatements(table)) {
                if (!database.exec(index, {}, error))
                    return false;
            }
        }
    }
    return true;
}

OpenLogDatabaseResult OpenLogDatabase(const QString& dataRoot, DatabaseLock& lock, int busyWaitMs)
{
    OpenLogDatabaseResult result;
    SetDataRoot(dataRoot);
    if (dataRoot.isEmpty())
        return failed(result, QStringLiteral("no data folder is set"));
    if (!QFileInfo(dataRoot).isDir())
        return failed(result, QStringLiteral("the data folder %1 does not exist").arg(dataRoot));

    // The lock comes before anything is made or changed in the data root, so
    // two copies starting together never work on the files at the same time.
    const QString lockPath = DatabaseLock::LockPathFor(DatabasePath());
    if (lock.isHeld() && lock.lockPath() != lockPath)
        lock.release();
    if (!lock.isHeld()) {
        const DatabaseLock::Result taken = lock.take(DatabasePath());
        switch (taken.status) {
        case DatabaseLock::Status::Held:
            break;
        case DatabaseLock::Status::HeldElsewhere:
            // Not ours: no writer of this copy may find the other's database.
            ForgetDataRoot();
            result.status = OpenLogDatabaseResult::Status::LockedBy;
            result.computer = taken.holder.computer;
            result.user = taken.holder.user;
            return result;
        case DatabaseLock::Status::Refused:
            ForgetDataRoot();
            qWarning().noquote() << "Log database: the lock file" << lockPath << "cannot be used:" << taken.error;
            result.status = OpenLogDatabaseResult::Status::LockRefused;
            result.error = taken.error;
            return result;
        case DatabaseLock::Status::Failed:
            // Nothing can be made in the data root: the run goes on without
            // a lock, and nothing it does can write the database there.
            return failed(result, taken.error);
        }
    }
    // A link at the database path is refused as one at the lock file is:
    // this copy ends, and nothing is made in the data root. So is a journal
    // that is no plain file of its own: the engine would wait on a FIFO
    // there for good, holding the lock.
    const std::optional<QString> engineRefusal = engineFilesRefusal(DatabasePath());
    if (isLink(DatabasePath()) || engineRefusal) {
        const QString message = engineRefusal && !isLink(DatabasePath()) ? *engineRefusal : linkMessage(DatabasePath());
        lock.release();
        ForgetDataRoot();
        result.status = OpenLogDatabaseResult::Status::DatabaseRefused;
        result.error = message;
        return result;
    }
    result.lockHeld = true;
    QString error;
    if (!ensureDataFolder(dataRoot, &result.dataFolderRefusal, &error))
        return failed(result, error);

    // Whatever else lies there is the operator's: report it, never replace it.
    // The file is checked read-only before anything may write to it.
    refuse(QString(), QString());
    const DatabaseCheck check = CheckDatabase(DatabasePath(), OpenCheckMilliseconds, busyWaitMs);
    switch (check.status) {
    case DatabaseCheck::Status::Foreign:
        result.foreignFile = true;
        refuse(DatabasePath(), check.message);
        return failed(result, check.message);
    case DatabaseCheck::Status::Damaged:
        result.damaged = true;
        refuse(DatabasePath(), check.message);
        return failed(result, check.message);
    case DatabaseCheck::Status::Busy:
    case DatabaseCheck::Status::Unchecked:
        // A slow share or a busy file: the start goes on; the check before
        // any clearing of an instrument's memory is made again.
        qWarning().noquote() << "Log database:" << check.message;
        break;
    case DatabaseCheck::Status::Unmade:
        qWarning().noquote() << "Log database:" << QDir::toNativeSeparators(DatabasePath()) << "is" << check.findings
                             << "- a database not yet made (a first start was cut off); its tables are made now";
        break;
    case DatabaseCheck::Status::Ok:
    case DatabaseCheck::Status::Missing:
        break;
    }
    if (!entryExists(DatabasePath())) {
        if (!CreateDatabase(DatabasePath(), &error))
            return failed(result, error);
        result.created = true;
    }
    // A file still held when the start gives up waiting is told as held,
    // with what to do, never with the engine's bare "database is locked".
    auto busyFailure = [&](const QString& engineError) {
        const QString text = LoadResText(BusyFileMessage, {QDir::toNativeSeparators(DatabasePath()), engineError});
        return failed(result, text.isEmpty() ? engineError : text);
    };
    LogDatabase::OpenFailure openFailure = LogDatabase::OpenFailure::None;
    auto database = LogDatabase::open(DatabasePath(), &error, &openFailure, busyWaitMs);
    if (!database)
        return openFailure == LogDatabase::OpenFailure::Busy ? busyFailure(error) : failed(result, error);
    if (check.status == DatabaseCheck::Status::Unmade) {
        if (!makeDatabaseTables(*database, &error))
            return database->lastErrorIsBusy() ? busyFailure(error) : failed(result, error);
        result.created = true;
    }
    if (!UpgradeDatabase(*database, &result.upgraded, &error))
        return database->lastErrorIsBusy() ? busyFailure(error) : failed(result, error);
    result.status = OpenLogDatabaseResult::Status::Ok;
    return result;
}

DatabaseLock& ProgramLock()
{
    static DatabaseLock lock;
    return lock;
}

OpenLogDatabaseResult OpenLogDatabase(const QString& dataRoot)
{
    return OpenLogDatabase(dataRoot, ProgramLock());
}

void CloseLogDatabase()
{
    ProgramLock().release();
}

} // namespace modMain
