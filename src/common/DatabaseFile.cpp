#include "common/DatabaseFile.h"

#include "common/MessageCatalog.h"
#include "platform/LogDatabase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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
    const QFileInfo root(dataRoot);
    if (!root.isDir()) {
        *error = QStringLiteral("the data folder %1 does not exist").arg(dataRoot);
        return false;
    }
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
    return text.isEmpty() ? QStringLiteral("%1 is %2, not a database of this program; it is left as it is.")
                                .arg(nativePath, kind)
                          : text;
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

OpenLogDatabaseResult OpenLogDatabase(const QString& dataRoot, DatabaseLock& lock)
{
    OpenLogDatabaseResult result;
    SetDataRoot(dataRoot);
    if (dataRoot.isEmpty())
        return failed(result, QStringLiteral("no data folder is set"));
    QString error;
    if (!ensureDataFolder(dataRoot, &error))
        return failed(result, error);

    // The lock comes before the database is made or changed, so two copies
    // starting together never work on the file at the same time.
    const QString lockPath = DatabaseLock::LockPathFor(DatabasePath());
    if (lock.isHeld() && lock.lockPath() != lockPath)
        lock.release();
    if (!lock.isHeld()) {
        const DatabaseLock::Result taken = lock.take(DatabasePath());
        if (taken.status == DatabaseLock::Status::HeldElsewhere) {
            result.status = OpenLogDatabaseResult::Status::LockedBy;
            result.computer = taken.holder.computer;
            result.user = taken.holder.user;
            return result;
        }
        if (taken.status == DatabaseLock::Status::Failed)
            return failed(result, taken.error);
    }
    result.lockHeld = true;

    // Whatever else lies there is the operator's: report it, never replace it.
    if (const auto foreign = foreignFileMessage(DatabasePath())) {
        result.foreignFile = true;
        return failed(result, *foreign);
    }
    if (!QFileInfo::exists(DatabasePath())) {
        if (!CreateDatabase(DatabasePath(), &error))
            return failed(result, error);
        result.created = true;
    }
    auto database = LogDatabase::open(DatabasePath(), &error);
    if (!database)
        return failed(result, error);
    if (!UpgradeDatabase(*database, &result.upgraded, &error))
        return failed(result, error);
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
