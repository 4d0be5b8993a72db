/*
 * Stores the logs of one memory copy, one log family after another, into a shared database and
 * tells the log box and the serial log how each step went. A family's step names its collection
 * type and text ids; storeFamily then has the link scan the image into that collection, stores the
 * records in one commit and settles the outcome. The image is loaded once and serves every family.
 * What was already told (folders, trend files, logs and seconds) is remembered between the steps,
 * so later families do not repeat it. Rehearse sends the same steps through the database in its
 * rehearsal mode.
 */
#include "download/LogStore.h"

#include "common/DatabaseFile.h"
#include "common/FolderAccess.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/ErrorSerialLog.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "logbook/SharedDatabase.h"
#include "logbook/StoreKeys.h"
#include "platform/OleDate.h"
#include "records/UiPacer.h"
#include "records/events/clsAlarmEvents.h"
#include "records/events/clsHistorys.h"
#include "records/events/clsPowerEvents.h"
#include "records/events/clsTroubleEvents.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QHash>

#include <utility>

// Numbers of the string table; 0 where a family has no such line.
// The text ids of one family's lines; those a family does not write stay 0.
struct LogStore::Texts {
    int boxStart = 0, boxStoring = 0, boxComplete = 0, boxFailed = 0, boxNoData = 0;
    int serialStart = 0, serialFinished = 0, serialFailLine = 0, serialFailed = 0;
    // The snapshot family writes fixed serial texts, the history family none
    // of its own but its failure lines.
    enum class Serial { Numbered, SnapShot, History } serial;
};

namespace {

using DownloadTexts::BoxCanceled;
using DownloadTexts::SerialCanceled;
// The history family's failure line in the log box.
constexpr int HistoryFailed = 5472;

// An id of 0 gives an empty string without asking the string table. The callers must still skip
// the call where no line is wanted, since an empty string handed to box() would be appended like
// any other.
QString res(int id, const QVariantList& args = {})
{
    return id == 0 ? QString() : modMain::LoadResText(id, args);
}

// Each record stores itself with its own call; history records have their own.
template <class Record>
bool storeRecord(Record& record, QString* error)
{
    return record.Update(error);
}
// This specialization has to stand before storeFamily is instantiated for the history collection;
// otherwise the general version would be chosen first and the program would be ill-formed.
template <>
bool storeRecord<clsHistory>(clsHistory& record, QString* error)
{
    return record.HistoryUpdate(error);
}

} // namespace

// The image is not loaded here, so a bad dump path shows up in the first step rather than at
// construction. Without a database from the caller the store makes its own, so database_ is never
// null afterwards.
LogStore::LogStore(LinkOperations& link, DownloadReport& report, const clsInstrument& instrument, QString dumpPath,
                   QString startFolder, std::shared_ptr<SharedDatabase> database)
    : link_(link)
    , report_(report)
    , instrument_(instrument)
    , dumpPath_(std::move(dumpPath))
    , startFolder_(std::move(startFolder))
    , database_(database ? std::move(database) : std::make_shared<SharedDatabase>())
{
    // A family whose step has not run yet reads as having no data, not as failed.
    outcomes_.fill(StoreOutcome::NoData);
    // What the check before an erase reads back, and what a record met again
    // is held against, is this copy's alone.
    database_->beginCopy();
}

void LogStore::setCopiedImage(const QByteArray& bytes)
{
    // An empty copy still sets image_, with a reason in place of the bytes. Left unset, image()
    // would load whatever file stands at dumpPath_ and store logs that are not this copy's.
    if (bytes.isEmpty())
        image_ = LoadedImage{std::nullopt, QStringLiteral("the memory copy kept no image")};
    else
        setImage(ImageBuffer::fromBytes(bytes));
}

const LoadedImage& LogStore::image()
{
    // Loaded at the first call and then kept, a failed load too: the file is not tried again for
    // the next family, so all steps work from the same bytes.
    if (!image_)
        image_ = LoadedImage::load(dumpPath_);
    return *image_;
}

void LogStore::box(const QString& line, std::uint32_t color)
{
    if (!rehearsal_)
        report_.AppendLogLine(line, color);
}

void LogStore::serial(const QString& line)
{
    if (!rehearsal_)
        link_.AddLog(line);
}

void LogStore::keepSerialLog()
{
    // A rehearsal writes no step lines, so its failures give no reason to move the serial log
    // away. keptLogs_ counts the logs really moved, not the attempts.
    if (rehearsal_)
        return;
    if (ErrorSerialLog::KeepAndTell(startFolder_, report_, link_, &toldNotKept_) == ErrorSerialLog::KeepResult::Moved)
        ++keptLogs_;
}

void LogStore::tellUnwritableFolder()
{
    // Told once for the whole store. The flag is set after a folder was found, so as long as none
    // is unwritable each failed step looks again.
    if (toldUnwritable_)
        return;
    const QString folder = FolderAccess::UnwritableDataFolder();
    if (folder.isEmpty())
        return;
    toldUnwritable_ = true;
    const QString line = StepTexts::UnwritableFolder(folder);
    box(line, LogBoxColor::Failure);
    serial(line);
}

template <class Collection>
void LogStore::tellRefusedFolders(const Collection& collection)
{
    // Collections count from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= collection.Count(); ++i) {
        const QString folder = collection.Item(i)->RefusedTrendFolder();
        // Many records can share one refused folder: insert() answers false for a path already in
        // the set, which keeps it to one line over all families.
        if (folder.isEmpty() || !toldRefused_.insert(folder).second)
            continue;
        const QString line = StepTexts::RefusedFolder(folder);
        box(line, LogBoxColor::Failure);
        serial(line);
    }
}

void LogStore::tellTrendFileFailure(const FileFailure& failure)
{
    // A folder on the way that is a link or no folder has its own line
    // already (tellRefusedFolders): the same folder is not told twice.
    if (failure.kind == FileFailure::Kind::LinkedFolder && toldRefused_.count(failure.path) > 0)
        return;
    // failed() is asked first, so the path of a record without a failure never enters the set. The
    // path alone is the key: a second failure of the same file is not told, even when its kind
    // differs.
    if (!failure.failed() || !toldTrendFiles_.insert(failure.path).second)
        return;
    const QString line = StepTexts::TrendFileNotStored(failure);
    box(line, LogBoxColor::Failure);
    serial(line);
}

template <class Collection>
void LogStore::tellTrendFileFailures(const Collection& collection)
{
    for (int i = 1; i <= collection.Count(); ++i)
        tellTrendFileFailure(collection.Item(i)->TrendFileFailure());
    // The database keeps a trend file failure of its own beside those of the records; it is asked
    // once after the loop, also when the collection is empty.
    tellTrendFileFailure(database_->trendFileFailure());
}

// One family's whole step: scan, cancel check, store, commit, then the lines and the outcome.
// Every return also writes the outcome into outcomes_ under the family's index, so the stored
// value and the answer cannot differ.
template <class Collection>
StoreOutcome LogStore::storeFamily(LogFamily family, const Texts& texts)
{
    using Serial = Texts::Serial;
    const bool lines = texts.serial != Serial::History;
    if (lines)
        box(res(texts.boxStart), LogBoxColor::Step);
    if (texts.serial == Serial::Numbered)
        serial(res(texts.serialStart, {StepTexts::Now()}));
    else if (texts.serial == Serial::SnapShot)
        serial(res(DownloadTexts::SerialSnapShotStart, {StepTexts::Now()}));
    const QDateTime started = QDateTime::currentDateTime();

    // The collection lives for this step alone. What later families and the caller need, such as
    // the keys of the logs, stays in database_, which is therefore handed over before the scan.
    Collection collection;
    collection.setSharedDatabase(database_);
    // Starts as Failed, so a link that leaves `scan` untouched counts as a failed area and not as
    // an empty one. The call's own answer says nothing about the scan and is not used.
    ScanResult scan = ScanResult::Failed;
    link_.ReadBinDump(image(), collection, &scan);
    treeDirty_ = true;

    // Checked before anything is stored: a canceled scan may have found a part of the logs, and
    // none of them goes into the database. For the same reason the list of the copy's logs can no
    // longer be called complete.
    if (link_.Cancel()) {
        everyLogKnown_ = false;
        box(res(BoxCanceled), LogBoxColor::Failure);
        serial(res(SerialCanceled, {StepTexts::Now()}));
        return outcomes_[static_cast<size_t>(family)] = StoreOutcome::Canceled;
    }

    // From here on `failed` is only ever raised. One bad record makes the whole family Failed,
    // while the loop goes on and the good ones are still stored.
    bool failed = scan == ScanResult::Failed;
    if (failed)
        everyLogKnown_ = false;
    QStringList problems = collection.ScanProblems();
    if (collection.Count() >= 1) {
        if (lines)
            box(res(texts.boxStoring), LogBoxColor::Step);
        // One sync of the disk for the whole step rather than one per log;
        // each log is still stored whole or not at all.
        collection.BeginStoreStep();
        for (int i = 1; i <= collection.Count(); ++i) {
            UiPacer::breathe();
            auto* record = collection.Item(i);
            record->setInstrument(&instrument_);
            // A record the parser could not read is not stored: what was
            // read of it would go into the database as if it were whole.
            if (record->Error()) {
                failed = true;
                everyLogKnown_ = false;
                continue;
            }
            QString error;
            // Whether a failed log is at least known is seen from the list's length. With 12 keys
            // before the call and 13 after it, the log was noted though not stored; with 12 and 12
            // its key is missing, so the list does not cover the copy.
            const size_t noted = database_->copyLogs().size();
            if (!storeRecord(*record, &error)) {
                failed = true;
                problems << QStringLiteral("%1: not stored: %2").arg(record->Key(), error);
                if (database_->copyLogs().size() == noted)
                    everyLogKnown_ = false;
            }
            // Asked a second time because storing can itself mark the record as faulty, even when
            // the call answered true.
            if (record->Error()) {
                failed = true;
                everyLogKnown_ = false;
            }
        }
        // Committed even when some records failed, so that the others are kept. A failed commit
        // makes the step fail although every single record had been accepted.
        QString error;
        if (!collection.CommitStoreStep(&error)) {
            failed = true;
            problems << error;
        }
        // Both read lists that the records' storing has just extended, so they come after the
        // loop, and they run whether or not the step failed.
        tellDifferingOnFile();
        tellSecondsKept();
    }

    StoreOutcome outcome = StoreOutcome::Stored;
    if (failed) {
        outcome = StoreOutcome::Failed;
        if (texts.serial == Serial::History)
            box(res(HistoryFailed), LogBoxColor::Failure);
        else
            box(res(texts.boxFailed), LogBoxColor::Failure);
        // The collection's own line goes in front of the problems gathered per record.
        QString failLine = collection.FailLine();
        if (!failLine.isEmpty())
            problems.prepend(failLine);
        // The numbered families write a heading, then one problem per line, then the closing line
        // with the time taken. The other two put everything into one line, joined by semicolons.
        if (texts.serial == Serial::Numbered) {
            serial(res(texts.serialFailLine));
            serial(problems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
            serial(res(texts.serialFailed, {StepTexts::Now(), StepTexts::Elapsed(started)}));
        } else {
            const int failedLine = texts.serial == Serial::SnapShot ? DownloadTexts::SerialSnapShotFailed
                                                                    : DownloadTexts::SerialHistoryFailed;
            serial(res(failedLine, {problems.join(QStringLiteral("; "))}));
        }
        qWarning().noquote() << "Store step failed:" << problems.join(QStringLiteral("; "));
        // The refused folders go first: they fill toldRefused_, which the trend file lines then
        // check to leave out a folder already named.
        tellRefusedFolders(collection);
        tellTrendFileFailures(collection);
        tellUnwritableFolder();
    } else if (collection.Count() < 1) {
        // Reached only without a failure, so an empty collection here really means that the area
        // held no logs.
        outcome = StoreOutcome::NoData;
        if (lines)
            box(res(texts.boxNoData), LogBoxColor::NoData);
    } else if (lines) {
        box(res(texts.boxComplete), LogBoxColor::Step);
    }

    // The closing serial line is written for a family without data too; only the history family
    // has none.
    if (!failed) {
        if (texts.serial == Serial::Numbered)
            serial(res(texts.serialFinished, {StepTexts::Now(), StepTexts::Elapsed(started)}));
        else if (texts.serial == Serial::SnapShot)
            serial(res(DownloadTexts::SerialSnapShotFinished, {StepTexts::Elapsed(started)}));
    }
    // Comes last, so that this family's failure lines are already written when the serial log is
    // put aside.
    if (failed)
        keepSerialLog();
    return outcomes_[static_cast<size_t>(family)] = outcome;
}

StoreOutcome LogStore::StoreIntervalTrend()
{
    static const Texts t{.boxStart = 5418,
                         .boxStoring = 5419,
                         .boxComplete = 5420,
                         .boxFailed = 5421,
                         .boxNoData = 5443,
                         .serialStart = DownloadTexts::SerialIntervalTrendStart,
                         .serialFinished = 5525,
                         .serialFailLine = 5526,
                         .serialFailed = 5527,
                         .serial = Texts::Serial::Numbered};
    return storeFamily<clsIntervals>(LogFamily::IntervalTrend, t);
}

StoreOutcome LogStore::StoreSnapShots()
{
    // The serial ids stay 0 because storeFamily takes this family's serial texts from
    // DownloadTexts.
    static const Texts t{.boxStart = 5467,
                         .boxStoring = 5468,
                         .boxComplete = 5469,
                         .boxFailed = 5470,
                         .boxNoData = 5471,
                         .serial = Texts::Serial::SnapShot};
    return storeFamily<clsSnapShots>(LogFamily::SnapShots, t);
}

StoreOutcome LogStore::StoreAlarmTrend()
{
    static const Texts t{.boxStart = 5423,
                         .boxStoring = 5424,
                         .boxComplete = 5425,
                         .boxFailed = 5426,
                         .boxNoData = 5444,
                         .serialStart = 5530,
                         .serialFinished = 5531,
                         .serialFailLine = 5532,
                         .serialFailed = 5533,
                         .serial = Texts::Serial::Numbered};
    return storeFamily<clsAlarms>(LogFamily::AlarmTrend, t);
}

StoreOutcome LogStore::StoreAlarmEvents()
{
    static const Texts t{.boxStart = 5447,
                         .boxStoring = 5448,
                         .boxComplete = 5449,
                         .boxFailed = 5450,
                         .boxNoData = 5451,
                         .serialStart = 5571,
                         .serialFinished = 5573,
                         .serialFailLine = 5574,
                         .serialFailed = 5575,
                         .serial = Texts::Serial::Numbered};
    return storeFamily<clsAlarmEvents>(LogFamily::AlarmEvents, t);
}

StoreOutcome LogStore::StoreTroubleEvents()
{
    static const Texts t{.boxStart = 5452,
                         .boxStoring = 5453,
                         .boxComplete = 5454,
                         .boxFailed = 5455,
                         .boxNoData = 5456,
                         .serialStart = 5577,
                         .serialFinished = 5579,
                         .serialFailLine = 5580,
                         .serialFailed = 5581,
                         .serial = Texts::Serial::Numbered};
    return storeFamily<clsTroubleEvents>(LogFamily::TroubleEvents, t);
}

StoreOutcome LogStore::StoreHistory()
{
    // With every id at 0 the step is silent in the log box unless it is canceled or fails; the
    // failure line then comes from HistoryFailed.
    static const Texts t{.serial = Texts::Serial::History};
    return storeFamily<clsHistorys>(LogFamily::History, t);
}

StoreOutcome LogStore::StorePowerEvents()
{
    static const Texts t{.boxStart = 5457,
                         .boxStoring = 5458,
                         .boxComplete = 5459,
                         .boxFailed = 5460,
                         .boxNoData = 5461,
                         .serialStart = 5583,
                         .serialFinished = 5585,
                         .serialFailLine = 5586,
                         .serialFailed = 5587,
                         .serial = Texts::Serial::Numbered};
    return storeFamily<clsPowerEvents>(LogFamily::PowerEvents, t);
}

StoreOutcome LogStore::Store(LogFamily family)
{
    switch (family) {
    case LogFamily::IntervalTrend:
        return StoreIntervalTrend();
    case LogFamily::SnapShots:
        return StoreSnapShots();
    case LogFamily::AlarmTrend:
        return StoreAlarmTrend();
    case LogFamily::AlarmEvents:
        return StoreAlarmEvents();
    case LogFamily::TroubleEvents:
        return StoreTroubleEvents();
    case LogFamily::History:
        return StoreHistory();
    case LogFamily::PowerEvents:
        return StorePowerEvents();
    }
    // Reached only by a value outside the enumeration. Nothing is stored or noted in outcomes_,
    // and Failed keeps StoreAll from calling the run clean.
    return StoreOutcome::Failed;
}

void LogStore::tellDifferingOnFile()
{
    const std::vector<StoredLogKey>& logs = database_->storedLogs();
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    // toldStoredLogs_ is kept between steps, so each entry is looked at once: with 5 seen and 8 in
    // the list, this call takes entries 5, 6 and 7. That holds as long as the list only grows at
    // its end.
    for (; toldStoredLogs_ < logs.size(); ++toldStoredLogs_) {
        const StoredLogKey& log = logs[toldStoredLogs_];
        if (!log.differsOnFile)
            continue;
        const QVariantList naming = StepTexts::StoredLogNaming(log);
        const QVariantList listed = StepTexts::ListedLogNaming(modMain::TrimBlanks(log.names), log.dates, log);
        box(res(DownloadTexts::BoxStoredLogDiffers, listed + QVariantList{database}), LogBoxColor::Failure);
        serial(res(DownloadTexts::SerialStoredLogDiffers, naming + QVariantList{StepTexts::Now()}));
    }
}

void LogStore::tellSecondsKept()
{
    const std::vector<SharedDatabase::SecondKept>& kept = database_->keptSeconds();
    if (toldSeconds_ >= kept.size())
        return;
    // The logs in the order their first later record was met, each with the
    // moments kept.
    std::vector<std::pair<const StoredLogKey*, std::vector<double>>> logs;
    // Maps a log's key to its place in `logs`, since the hash alone would lose the order. Kept
    // seconds of logs A, B, A become two entries: A with two moments, B with one.
    QHash<QByteArray, size_t> logOf;
    for (; toldSeconds_ < kept.size(); ++toldSeconds_) {
        const SharedDatabase::SecondKept& second = kept[toldSeconds_];
        const QByteArray key = StoreKeys::LogKey(second.log).value_or(QByteArray());
        auto found = logOf.constFind(key);
        if (found == logOf.constEnd()) {
            // The size is taken before the push_back below, so it is exactly the index the new
            // entry gets. The entry points into the database's list, which must not change until
            // the lines are written.
            found = logOf.insert(key, logs.size());
            logs.push_back({&second.log, {}});
        }
        logs[*found].second.push_back(second.moment);
    }
    for (const auto& entry : logs) {
        const StoredLogKey* log = entry.first;
        const std::vector<double>& moments = entry.second;
        // The first such moment, and how many more there are.
        const auto momentsText = [&moments](const QString& first) {
            // One moment stands alone; with three, the text gives the first and the number 2 for
            // the rest.
            return moments.size() == 1
                ? first
                : res(DownloadTexts::SecondRecordsMore, {first, QString::number(moments.size() - 1)});
        };
        const QVariantList listed = StepTexts::ListedLogNaming(modMain::TrimBlanks(log->names), log->dates, *log);
        report_.AppendLogLine(res(DownloadTexts::BoxSecondRecordKept,
                                  listed + QVariantList{momentsText(modMain::GeneralDateText(moments.front()))}),
                              LogBoxColor::Notice);
        link_.AddLog(res(
            DownloadTexts::SerialSecondRecordsKept,
            StepTexts::StoredLogNaming(*log)
                + QVariantList{momentsText(OleDate::format(moments.front(), QStringLiteral("yyyy/MM/dd HH:mm:ss")))}));
    }
}

const std::vector<StoredLogKey>& LogStore::StoredLogs() const
{
    // A reference to the database's own list, not a copy: later steps can add to it, so a caller
    // who needs a fixed state has to copy it.
    return database_->storedLogs();
}

const std::vector<StoredLogKey>& LogStore::CopyLogs() const
{
    return database_->copyLogs();
}

bool LogStore::Rehearse()
{
    // Both switches belong together: this one mutes box(), serial() and the keeping of the serial
    // log, the other changes what the database does. They are set back before returning, so the
    // next StoreAll is a real one. outcomes_ and everyLogKnown_ are written during a rehearsal as
    // well.
    rehearsal_ = true;
    database_->setRehearsal(true);
    const bool clean = StoreAll();
    database_->setRehearsal(false);
    rehearsal_ = false;
    return clean;
}

bool LogStore::StoreAll()
{
    bool clean = true;
    // The index is cast to the family, so the enumeration must run from 0 without gaps. A failure
    // does not end the loop: the remaining families still get their step.
    for (int i = 0; i < LogFamilyCount; ++i) {
        const StoreOutcome outcome = Store(static_cast<LogFamily>(i));
        // NoData counts as clean, since an instrument need not hold logs of every family.
        if (outcome == StoreOutcome::Failed || outcome == StoreOutcome::Canceled)
            clean = false;
    }
    return clean;
}
