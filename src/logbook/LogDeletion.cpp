#include "logbook/LogDeletion.h"

#include "logbook/LogKind.h"
#include "logbook/PendingRemoval.h"
#include "logbook/SecondRecords.h"
#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/NoFollowFolder.h"

#include <QDebug>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace LogDeletion {

namespace {

std::function<bool(const QString&)>& hook()
{
    static std::function<bool(const QString&)> h;
    return h;
}

struct TrendFileRef {
    QString folderId;
    QString names;
};

void breatheWith(const Breather& breathe)
{
    if (breathe)
        breathe();
}

// A single statement over tens of thousands of logs runs for a second or
// more: the caller breathes inside it too.
class BreathingStatements {
public:
    BreathingStatements(LogDatabase& database, const Breather& breathe) : database_(database)
    {
        if (breathe)
            database_.setProgressHandler(breathe);
    }
    ~BreathingStatements() { database_.setProgressHandler({}); }
    BreathingStatements(const BreathingStatements&) = delete;
    BreathingStatements& operator=(const BreathingStatements&) = delete;

private:
    LogDatabase& database_;
};

// One statement of a deletion; false (with the reason) ends it.
bool run(LogDatabase& database, const QString& sql, const QVariantList& values, DeletionResult& result,
         const Breather& breathe = {})
{
    breatheWith(breathe);
    if (hook() && !hook()(sql)) {
        result.error = QStringLiteral("refused: ") + sql;
        return false;
    }
    QString error;
    if (!database.exec(sql, values, &error)) {
        result.error = error;
        return false;
    }
    return true;
}

// The trend files of the rows a condition selects, read inside the
// transaction so they match exactly the rows deleted.
bool collectTrendFiles(LogDatabase& database, const NodeClause& clause, std::vector<TrendFileRef>& files,
                       DeletionResult& result)
{
    QString error;
    const NodeClause withFile = LogGroup::WithTrendFile();
    auto rows = database.query(QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head WHERE ") + withFile.sql
                                   + QStringLiteral(" And ") + clause.sql,
                               withFile.values + clause.values, &error);
    if (!rows) {
        result.error = error;
        return false;
    }
    while (rows->next()) {
        files.push_back(
            {rows->value(QStringLiteral("FolderID")).toString(), rows->value(QStringLiteral("Names")).toString()});
    }
    return true;
}

void removeTrendFiles(const std::vector<TrendFileRef>& files, const QString& dataFolder, DeletionResult& result,
                      const Breather& breathe = {})
{
    for (const TrendFileRef& f : files) {
        breatheWith(breathe);
        // A FolderID that is no month names no file of ours.
        if (!modTrendFile::IsMonthFolderId(f.folderId) || f.names.isEmpty())
            continue;
        if (!modTrendFile::DeleteTrendFile(dataFolder, f.folderId, f.names)) {
            const auto where = modTrendFile::Locate(dataFolder, f.folderId, f.names);
            const QString path = where ? where->filePath : f.names;
            qWarning() << "Deletion: the trend file" << path << "could not be removed and is left";
            result.filesLeft << path;
        }
    }
}

// The relative names of the trend files of these logs.
QStringList plannedFiles(const std::vector<TrendFileRef>& files, const QString& dataFolder)
{
    QStringList names;
    for (const TrendFileRef& f : files) {
        if (!modTrendFile::IsMonthFolderId(f.folderId) || f.names.isEmpty())
            continue;
        if (const auto where = modTrendFile::Locate(dataFolder, f.folderId, f.names)) {
            if (const QString name = PendingRemoval::RelativeName(dataFolder, where->filePath); !name.isEmpty())
                names << name;
        }
    }
    return names;
}

// Written down before the commit: should the removal of the files after it
// be cut off, the next start or deletion finishes it. Files an earlier
// removal could not take stay on the list. A list that cannot be written (a
// full disk, a folder under its name) ends the deletion before its commit:
// no file goes whose removal is not written down, and the caller is told.
// Answers what was listed before; nullopt, with the reason in `result`, when
// the list could not be written.
std::optional<QStringList> planRemoval(const QString& dataFolder, const QStringList& names, DeletionResult& result)
{
    const QStringList before = PendingRemoval::Read(dataFolder);
    if (names.isEmpty())
        return before;
    QString error;
    if (!PendingRemoval::Write(dataFolder, before + names, &error)) {
        result.error = QStringLiteral("the list of trend files to remove cannot be written: %1").arg(error);
        qWarning().noquote() << "Deletion:" << result.error << "- nothing is deleted";
        result.logsDeleted = 0;
        return std::nullopt;
    }
    return before;
}

// The commit failed: no file of this deletion may go.
void dropPlan(const QString& dataFolder, const QStringList& before)
{
    if (before.isEmpty() || !PendingRemoval::Write(dataFolder, before))
        PendingRemoval::Clear(dataFolder);
}

// The removal is over: the list goes, or keeps only the files that could not
// be removed, to be tried again (still never one a stored log names).
void endRemoval(LogDatabase& database, const QString& dataFolder, const DeletionResult& result,
                const QStringList& before)
{
    if (result.filesLeft.isEmpty() && before.isEmpty())
        PendingRemoval::Clear(dataFolder);
    else
        PendingRemoval::Finish(database, dataFolder);
}

// The detail tables, and the later records the store kept beside the logs
// (SecondRecords), which go with their logs.
bool existingDetailTables(LogDatabase& database, QStringList& tables)
{
    for (const QString& t : DetailTables() + QStringList{SecondRecords::Table()}) {
        if (database.tableExists(t))
            tables << t;
    }
    return true;
}

// The names of the two-digit folders of `folder`.
QStringList twoDigitFolders(const NoFollowFolder& folder)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    QStringList names;
    for (const QString& name : folder.entryNames()) {
        if (twoDigits.match(name).hasMatch())
            names << name;
    }
    names.sort();
    return names;
}

// A trend file as the listing of everything finds it: a visible *.Dat, the
// case of the suffix not minded.
bool isTrendFileName(const QString& name)
{
    return !name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".Dat"), Qt::CaseInsensitive);
}

// A month folder of the trend files as the deletion of everything finds it,
// with its *.Dat files.
struct TrendMonth {
    QString year;
    QString month;
    QStringList files;
};

// The year and month folders of the trend files, read once before the
// commit: the files listed are the ones written down for removal, and the
// ones removed after the commit.
struct TrendFolders {
    QStringList years;
    std::vector<TrendMonth> months;

    // "yy/mm/<name>.Dat", as the list of files to remove names them.
    QStringList relativeNames() const
    {
        QStringList names;
        for (const TrendMonth& m : months) {
            for (const QString& file : m.files)
                names << m.year + QLatin1Char('/') + m.month + QLatin1Char('/') + file;
        }
        return names;
    }
};

// Read as the removal reads them, never through a link; nullopt, with the
// reason in `result`, when the data folder is a link or no folder: nothing
// there is this program's to remove.
std::optional<TrendFolders> findTrendFolders(const QString& dataFolder, DeletionResult& result)
{
    const NoFollowFolder data = NoFollowFolder::openWithoutLinks(dataFolder, {}, false);
    if (data.status() == NoFollowFolder::Status::Linked) {
        result.error = data.error();
        qWarning().noquote() << "Deletion:" << result.error << "- nothing is deleted";
        return std::nullopt;
    }
    TrendFolders found;
    for (const QString& year : twoDigitFolders(data)) {
        found.years << year;
        const NoFollowFolder yearDir = NoFollowFolder::openWithoutLinks(dataFolder, {year}, false);
        for (const QString& month : twoDigitFolders(yearDir)) {
            const NoFollowFolder monthDir = NoFollowFolder::openWithoutLinks(dataFolder, {year, month}, false);
            TrendMonth listed{year, month, {}};
            for (const QString& file : monthDir.entryNames()) {
                if (isTrendFileName(file) && monthDir.isFile(file))
                    listed.files << file;
            }
            found.months.push_back(std::move(listed));
        }
    }
    return found;
}

// The trend files found, then whatever year and month folders that leaves
// empty; anything else stays. Each folder, the data folder too, is opened
// without following a link and its files are removed relative to it, so a
// link put in a folder's place never leads the removal elsewhere. The data
// folder exists afterwards (unless something else stands under its name).
void clearTrendFolders(const QString& dataFolder, const TrendFolders& found, DeletionResult& result,
                       const Breather& breathe)
{
    const NoFollowFolder data = NoFollowFolder::openWithoutLinks(dataFolder, {}, true);
    for (const TrendMonth& m : found.months) {
        const NoFollowFolder monthDir = NoFollowFolder::openWithoutLinks(dataFolder, {m.year, m.month}, false);
        for (const QString& file : m.files) {
            breatheWith(breathe);
            if (!monthDir.removeFile(file)) {
                qWarning() << "Deletion: the trend file" << monthDir.filePath(file) << "could not be removed";
                result.filesLeft << monthDir.filePath(file);
            }
        }
        NoFollowFolder::openWithoutLinks(dataFolder, {m.year}, false).removeFolder(m.month);
    }
    for (const QString& year : found.years)
        data.removeFolder(year);
}

} // namespace

const QStringList& DetailTables()
{
    return LogKinds::WrittenDetailTables();
}

void SetStatementHook(std::function<bool(const QString&)> h)
{
    hook() = std::move(h);
}

DeletionResult DeleteEverything(LogDatabase& database, const QString& dataFolder, const Breather& breathe)
{
    DeletionResult result;
    PendingRemoval::Finish(database, dataFolder);
    QStringList before;
    TrendFolders trendFolders;
    {
        const BreathingStatements breathing(database, breathe);
        Transaction transaction(database);
        if (!transaction.isActive()) {
            result.error = database.lastError();
            return result;
        }
        QString error;
        auto count = database.query(QStringLiteral("SELECT COUNT(*) AS N FROM Log_Head"), {}, &error);
        if (!count || !count->next()) {
            result.error = error;
            return result;
        }
        result.logsDeleted = count->value(QStringLiteral("N")).toLongLong();
        if (!run(database, QStringLiteral("DELETE FROM Log_Head"), {}, result, breathe))
            return result;
        QStringList tables;
        existingDetailTables(database, tables);
        for (const QString& t : tables) {
            if (!run(database, QStringLiteral("DELETE FROM %1").arg(t), {}, result, breathe))
                return result;
        }
        const std::optional<TrendFolders> found = findTrendFolders(dataFolder, result);
        if (!found) {
            result.logsDeleted = 0;
            return result;
        }
        trendFolders = *found;
        const auto planned = planRemoval(dataFolder, trendFolders.relativeNames(), result);
        if (!planned)
            return result;
        before = *planned;
        if (!transaction.commit()) {
            result.error = database.lastError();
            dropPlan(dataFolder, before);
            return result;
        }
    }
    result.outcome = DeletionOutcome::Deleted;
    clearTrendFolders(dataFolder, trendFolders, result, breathe);
    endRemoval(database, dataFolder, result, before);
    return result;
}

DeletionResult DeleteGroup(LogDatabase& database, const NodeClause& clause, const QString& dataFolder,
                           const Breather& breathe)
{
    DeletionResult result;
    if (clause.isEmpty()) {
        result.error = QStringLiteral("no group");
        return result;
    }
    PendingRemoval::Finish(database, dataFolder);
    QStringList before;
    std::vector<TrendFileRef> files;
    {
        const BreathingStatements breathing(database, breathe);
        Transaction transaction(database);
        if (!transaction.isActive()) {
            result.error = database.lastError();
            return result;
        }
        if (!collectTrendFiles(database, clause, files, result))
            return result;
        QStringList tables;
        existingDetailTables(database, tables);
        // One statement per table for the whole group.
        const QString owners = QStringLiteral("SELECT SeqNo FROM Log_Head WHERE ") + clause.sql;
        for (const QString& t : tables) {
            if (!run(database, QStringLiteral("DELETE FROM %1 WHERE RelNo IN (%2)").arg(t, owners), clause.values,
                     result, breathe))
                return result;
        }
        if (!run(database, QStringLiteral("DELETE FROM Log_Head WHERE ") + clause.sql, clause.values, result, breathe))
            return result;
        result.logsDeleted = database.changes();
        const auto planned = planRemoval(dataFolder, plannedFiles(files, dataFolder), result);
        if (!planned)
            return result;
        before = *planned;
        if (!transaction.commit()) {
            result.error = database.lastError();
            dropPlan(dataFolder, before);
            return result;
        }
    }
    result.outcome = DeletionOutcome::Deleted;
    removeTrendFiles(files, dataFolder, result, breathe);
    endRemoval(database, dataFolder, result, before);
    return result;
}

DeletionResult DeleteOne(LogDatabase& database, LogKind logKind, const ListRow& shown, const QString& dataFolder)
{
    DeletionResult result;
    if (!LogKinds::IsLogKind(logKind) || !shown.seqNo) {
        result.error = QStringLiteral("no stored log");
        return result;
    }
    PendingRemoval::Finish(database, dataFolder);
    QStringList before;
    const qint64 seqNo = *shown.seqNo;
    const NodeClause own = LogGroup::OneLog(logKind, seqNo);
    std::vector<TrendFileRef> files;
    {
        Transaction transaction(database);
        if (!transaction.isActive()) {
            result.error = database.lastError();
            return result;
        }
        const std::optional<bool> same = LogQueries::IsShownLog(database, logKind, shown, &result.error);
        if (!same)
            return result;
        if (!*same) {
            qWarning().noquote() << QStringLiteral(
                                        "Deletion: log %1 is no longer '%2' of %3 as listed; nothing is deleted")
                                        .arg(seqNo)
                                        .arg(shown.names, shown.serialNo);
            result.outcome = DeletionOutcome::Replaced;
            return result;
        }
        if (LogKinds::HasTrendFile(logKind) && !collectTrendFiles(database, own, files, result))
            return result;
        if (!run(database, QStringLiteral("DELETE FROM Log_Head WHERE ") + own.sql, own.values, result))
            return result;
        result.logsDeleted = database.changes();
        // Detail rows go with their own log only: a stale key of another
        // kind finds no header and takes nothing.
        if (result.logsDeleted > 0) {
            for (const QString& t : LogKinds::DetailTables(logKind)) {
                if (!database.tableExists(t))
                    continue;
                if (!run(database, QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(t), {seqNo}, result))
                    return result;
            }
            if (database.tableExists(SecondRecords::Table())
                && !run(database, QStringLiteral("DELETE FROM Second_Record WHERE RelNo = ? AND Types = ?"),
                        {seqNo, int(logKind)}, result))
                return result;
        }
        if (result.logsDeleted > 0) {
            const auto planned = planRemoval(dataFolder, plannedFiles(files, dataFolder), result);
            if (!planned)
                return result;
            before = *planned;
        }
        if (!transaction.commit()) {
            result.error = database.lastError();
            dropPlan(dataFolder, before);
            return result;
        }
    }
    result.outcome = DeletionOutcome::Deleted;
    removeTrendFiles(files, dataFolder, result);
    endRemoval(database, dataFolder, result, before);
    return result;
}

} // namespace LogDeletion
