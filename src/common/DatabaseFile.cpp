#include "common/DatabaseFile.h"

#include "common/MessageCatalog.h"
#include "platform/LogDatabase.h"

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

bool ensureDataFolder(const QString& dataRoot, QString* error)
{
    const QString folder = modMain::DataFolderFor(dataRoot);
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir(dataRoot).mkdir(QStringLiteral("Data"))) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    return true;
}

// Operator messages for a file at the database path that is no database of
// this program: ~1 is the path.
constexpr int AccessFileMessage = 302;
constexpr int ForeignFileMessage = 303;

// The operator's message when the database path holds something else than
// a database of this program; nullopt when it holds one or nothing.
std::optional<QString> foreignFileMessage(const QString& path)
{
    int message = ForeignFileMessage;
    QString kind;
    switch (LogDatabase::fileKind(path)) {
    case LogDatabase::FileKind::SQLite:
        return std::nullopt;
    case LogDatabase::FileKind::Missing:
        if (!QFileInfo::exists(path))
            return std::nullopt;
        kind = QStringLiteral("not a plain file");
        break;
    case LogDatabase::FileKind::Jet:
        message = AccessFileMessage;
        kind = QStringLiteral("an Access (Jet) database");
        break;
    case LogDatabase::FileKind::Empty:
        kind = QStringLiteral("an empty file");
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
QStringList missingParts(LogDatabase& db, QString* error)
{
    QStringList missing;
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
            missing << QStringLiteral("table %1").arg(table.name);
            continue;
        }
        const QStringList& folded = foldedColumnNames()[t];
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (!present.contains(folded[qsizetype(c)]))
                missing << QStringLiteral("column %1.%2").arg(table.name, table.columns[c].name);
        }
    }
    return missing;
}

QString listed(const QStringList& items)
{
    constexpr int Shown = 6;
    QString text = QStringList(items.mid(0, Shown)).join(QStringLiteral(", "));
    if (items.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(items.size() - Shown);
    return text;
}

// A first start cut off while it made the database (killed, a file size
// limit) leaves a file of no bytes, with or without the journal of the
// transaction that was to fill it: a database not yet made. The engine
// itself takes a journal beside a file of no pages for a remnant, never for
// content to restore. Only such a plain file is cleared away for a new one;
// a file with any content is checked as it is.
bool clearUnmadeDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != 0
        || LogDatabase::fileKind(path) != LogDatabase::FileKind::Empty)
        return false;
    const QString journal = path + QStringLiteral("-journal");
    const QFileInfo journalInfo(journal);
    if ((journalInfo.exists() || journalInfo.isSymLink()) && (journalInfo.isDir() || !QFile::remove(journal)))
        return false;
    if (!QFile::remove(path))
        return false;
    qWarning().noquote() << "Log database:" << QDir::toNativeSeparators(path)
                         << "was empty, left by a first start that was cut off; it is made anew";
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
    if (!QFileInfo::exists(path)) {
        check.status = Status::Missing;
        return check;
    }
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
    const QStringList missing = missingParts(*db, &unreadable);
    if (!unreadable.isEmpty())
        return db->lastErrorIsBusy() ? busy(unreadable) : damaged(unreadable);
    if (!missing.isEmpty()) {
        check.status = Status::Foreign;
        check.findings = QStringLiteral("it lacks %1").arg(listed(missing));
        qWarning().noquote() << "Log database:" << nativePath << check.findings << "; it is left as it is";
        check.message =
            LoadResText(ForeignFileMessage, {nativePath}) + QStringLiteral("\n(") + check.findings + QLatin1Char(')');
        return check;
    }
    check.status = Status::Ok;
    return check;
}

QString DataRootFor(const QString& dataLocation, const QString& startFolder)
{
    if (dataLocation.isEmpty())
        return startFolder;
    bool fit = QDir::isAbsolutePath(dataLocation) && !QFile::encodeName(dataLocation).contains('\0');
    for (const QChar c : dataLocation)
        fit = fit && c.unicode() >= 32 && c.unicode() != 127;
    if (fit && (QFileInfo(dataLocation).isDir() || QDir().mkpath(dataLocation)))
        return dataLocation;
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
    return LogDatabase::open(path, error);
}

bool CreateDatabase(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    QString reason;
    bool ok = false;
    {
        auto database = LogDatabase::create(path, &reason);
        if (database) {
            Transaction transaction(*database);
            ok = transaction.isActive();
            for (const TableDescriptor& table : DatabaseSchema::Tables()) {
                if (!table.createdByProgram)
                    continue;
                if (ok)
                    ok = database->exec(DatabaseSchema::CreateStatement(table), {}, &reason);
                for (const QString& index : DatabaseSchema::IndexStatements(table)) {
                    if (ok)
                        ok = database->exec(index, {}, &reason);
                }
            }
            ok = ok && transaction.commit();
            if (!ok && reason.isEmpty())
                reason = database->lastError();
        }
    }
    if (!ok) {
        // A half-made file would pass for a database at the next start.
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
    result.lockHeld = true;
    QString error;
    if (!ensureDataFolder(dataRoot, &error))
        return failed(result, error);

    // Whatever else lies there is the operator's: report it, never replace it.
    // The file is checked read-only before anything may write to it.
    refuse(QString(), QString());
    clearUnmadeDatabase(DatabasePath());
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
    case DatabaseCheck::Status::Ok:
    case DatabaseCheck::Status::Missing:
        break;
    }
    if (!QFileInfo::exists(DatabasePath())) {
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
