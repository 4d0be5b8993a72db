/*
 * Holds one database connection and, during a step, one outer transaction on it, and keeps account
 * of what the logs written through it left behind. beginStep() merely marks the step; the next
 * open() begins the transaction, each log then stages its file and is noted, and commitStep() ends
 * it. Notes move up as they become certain: later records from the log to the step to the copy,
 * stored logs from the step to the copy. The first failure inside a step is remembered and makes
 * commitStep() return false, even when later logs were committed.
 */
#include "logbook/SharedDatabase.h"

#include "logbook/LogHeadRow.h"
#include "logbook/StoreKeys.h"
#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/Transaction.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

SharedDatabase::SharedDatabase() = default;

SharedDatabase::~SharedDatabase()
{
    // Destroying the members would roll the transaction back but leave the staged files lying in
    // their folders; close() removes them too.
    close();
}

void SharedDatabase::close()
{
    // Must come before the connection goes, since the transaction runs on it. The step stays
    // wanted, so a later open() begins a new transaction, but the failure noted here still reaches
    // commitStep().
    endStepTransaction(false);
    db_.reset();
    path_.clear();
}

LogDatabase* SharedDatabase::open(const QString& path, QString* error)
{
    if (db_ && (path != path_ || !QFileInfo(path_).isFile())) {
        // What the step stored in a file that is still there is kept; in a
        // file that has gone it is lost, and the step must say so.
        endStepTransaction(QFileInfo(path_).isFile());
        db_.reset();
        path_.clear();
    }
    if (!db_) {
        db_ = LogHeadRow::openExisting(path, error);
        if (!db_)
            return nullptr;
        path_ = path;
    }
    // Also reached after the connection was changed in mid-step: the rest of the step then gets a
    // transaction of its own on the new connection.
    if (stepWanted_ && !step_) {
        // A database that stayed busy for the whole wait once will not be
        // free for the next log either: the rest of the step is refused at once.
        if (beginFailure_.isEmpty()) {
            auto step = std::make_unique<Transaction>(*db_);
            if (step->isActive())
                step_ = std::move(step);
            else
                beginFailure_ =
                    QStringLiteral("the store step could not begin its transaction: %1").arg(db_->lastError());
        }
        // Taken by the log whose begin failed and by the later ones of the step, which find
        // beginFailure_ set and do not try again.
        if (!step_) {
            qWarning().noquote() << beginFailure_;
            if (stepFailure_.isEmpty())
                stepFailure_ = beginFailure_;
            if (error)
                *error = beginFailure_;
            return nullptr;
        }
    }
    return db_.get();
}

LogDatabase* SharedDatabase::connect(SharedDatabase* shared, const QString& path, std::unique_ptr<LogDatabase>& own,
                                     QString* error)
{
    if (shared)
        return shared->open(path, error);
    // The pointer returned belongs to `own`, so the caller must keep `own` as long as it writes.
    // With a shared connection `own` is left untouched.
    own = LogHeadRow::openExisting(path, error);
    return own.get();
}

void SharedDatabase::beginStep()
{
    if (stepWanted_)
        return;
    stepWanted_ = true;
    stepFailure_.clear();
    beginFailure_.clear();
    stagedFiles_.clear();
    placedFiles_.clear();
}

bool SharedDatabase::commitStep(QString* error)
{
    if (!stepWanted_)
        return true;
    if (rehearsal_)
        rollBackRehearsal();
    else
        endStepTransaction(true);
    stepWanted_ = false;
    // May stem from an earlier part of the step. If the database file vanished after three logs
    // and two more were then committed to a reopened one, those two count as stored, yet the step
    // reports the loss of the three.
    const QString failure = stepFailure_;
    stepFailure_.clear();
    beginFailure_.clear();
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    return false;
}

void SharedDatabase::stageFile(const StagedTrendFile& file)
{
    // An empty path means a log without samples: there is nothing to place or remove.
    if (file.partPath.isEmpty())
        return;
    if (step_)
        stagedFiles_ << file;
    else
        PendingTrendFiles::dropStaged(file);
}

bool SharedDatabase::placeStagedFiles(QString* why)
{
    trendFileFailure_ = {};
    QString error;
    // Files placed move from one list to the other, so after a failure the two lists together
    // still name every file to take back.
    if (PendingTrendFiles::placeStaged(stagedFiles_, placedFiles_, &error, &trendFileFailure_)
        && syncPlacedFolders(&error))
        return true;
    *why = QStringLiteral("the trend files of the store step could not be made durable: %1").arg(error);
    return false;
}

bool SharedDatabase::syncPlacedFolders(QString* why)
{
    QSet<QString> synced;
    for (const QString& file : placedFiles_) {
        const QString folder = QFileInfo(file).absolutePath();
        // A folder needs one sync however many files were renamed into it: five files in two
        // folders cost two syncs.
        if (synced.contains(folder))
            continue;
        if (FileFailure failure; !modTrendFile::OpenFolder(folder).sync(&failure)) {
            *why = failure.logText();
            trendFileFailure_ = failure;
            return false;
        }
        synced.insert(folder);
    }
    return true;
}

void SharedDatabase::beginCopy()
{
    // The lists of a running step are not touched, so its logs would count for the new copy once
    // it commits.
    storedLogs_.clear();
    storedLogKeys_.clear();
    copyLogs_.clear();
    rowsMet_.clear();
    logSeconds_.clear();
    keptSeconds_.clear();
}

void SharedDatabase::noteNotStored(StoredLogKey key)
{
    // What the log kept is rolled back with it.
    logSeconds_.clear();
    // The key goes into copyLogs_ alone: storedInThisCopy() does not find the log, so another
    // record of it can still be stored.
    copyLogs_.push_back(std::move(key));
}

void SharedDatabase::noteSecondKept(const StoredLogKey& log, double moment)
{
    StoredLogKey named;
    named.types = log.types;
    named.dates = log.dates;
    named.userID = log.userID;
    named.stationID = log.stationID;
    named.serialNo = log.serialNo;
    named.names = log.names;
    logSeconds_.push_back(SecondKept{std::move(named), moment});
}

void SharedDatabase::noteStored(StoredLogKey key)
{
    copyLogs_.push_back(key);
    const std::optional<QByteArray> log = StoreKeys::LogKey(key);
    std::vector<SecondKept>& seconds = step_ ? stepSeconds_ : keptSeconds_;
    // Records noted for a different log are dropped here, not credited to this one.
    for (SecondKept& kept : logSeconds_) {
        if (StoreKeys::LogKey(kept.log) == log)
            seconds.push_back(std::move(kept));
    }
    logSeconds_.clear();
    if (step_) {
        if (log)
            stepLogKeys_.insert(*log);
        stepLogs_.push_back(std::move(key));
    } else {
        if (log)
            storedLogKeys_.insert(*log);
        storedLogs_.push_back(std::move(key));
    }
}

bool SharedDatabase::storedInThisCopy(const StoredLogKey& key) const
{
    const std::optional<QByteArray> log = StoreKeys::LogKey(key);
    // A log for which no key can be made is not reported as a duplicate.
    return log && (storedLogKeys_.count(*log) > 0 || stepLogKeys_.count(*log) > 0);
}

SharedDatabase::EventKeys* SharedDatabase::newHeadEvents(qint64 head)
{
    const auto found = newHeads_.find(head);
    return found == newHeads_.end() ? nullptr : &found->second;
}

SharedDatabase::EventKeys* SharedDatabase::noteNewHead(qint64 head)
{
    if (!step_)
        return nullptr;
    // The number may have belonged to a head that was rolled back; its old keys must not pass for
    // events of the new one.
    EventKeys& keys = newHeads_[head];
    keys.clear();
    return &keys;
}

void SharedDatabase::rollBackRehearsal()
{
    newHeads_.clear();
    step_.reset(); // rolls back every log of the step
    stepLogs_.clear();
    stepLogKeys_.clear();
    for (const StagedTrendFile& file : std::as_const(stagedFiles_))
        PendingTrendFiles::dropStaged(file);
    stagedFiles_.clear();
    placedFiles_.clear();
}

bool SharedDatabase::endStepTransaction(bool keep)
{
    newHeads_.clear();
    if (!step_)
        return true;
    bool committed = false;
    QString why;
    if (keep) {
        // Files go first, so that no committed row names a file not yet in place. A failed
        // placement fills `why` and skips the commit; an empty `why` below thus means the commit
        // itself was refused.
        committed = placeStagedFiles(&why) && step_->commit();
        if (!committed && why.isEmpty())
            why = QStringLiteral("the logs of the store step could not be committed: %1").arg(db_->lastError());
    } else {
        why = QStringLiteral("the store step ended before its logs were committed");
    }
    step_.reset(); // rolls back what was not committed
    if (committed) {
        storedLogs_.insert(storedLogs_.end(), stepLogs_.begin(), stepLogs_.end());
        // merge() leaves keys the target already has in the source, hence the clear() below.
        storedLogKeys_.merge(stepLogKeys_);
        keptSeconds_.insert(keptSeconds_.end(), stepSeconds_.begin(), stepSeconds_.end());
    }
    stepLogs_.clear();
    stepLogKeys_.clear();
    stepSeconds_.clear();
    logSeconds_.clear();
    if (!committed) {
        // If the third of five files cannot be placed, two are removed here and three dropped
        // below, and the warning counts five.
        for (const QString& file : std::as_const(placedFiles_)) {
            if (!modTrendFile::RemoveFile(file))
                qWarning().noquote() << "trend file" << file << "of a log that was rolled back could not be removed";
        }
        for (const StagedTrendFile& file : std::as_const(stagedFiles_))
            PendingTrendFiles::dropStaged(file);
        qWarning().noquote()
            << why << QStringLiteral("(%1 trend files taken back)").arg(placedFiles_.size() + stagedFiles_.size());
        if (stepFailure_.isEmpty())
            stepFailure_ = why;
    }
    stagedFiles_.clear();
    // After a commit these files belong to stored logs. Left in the list, they would be removed if
    // a later part of the same step failed.
    placedFiles_.clear();
    return committed;
}
