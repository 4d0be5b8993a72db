#include "common/DatabaseFile.h"

#include "platform/LogDatabase.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
