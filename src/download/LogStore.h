#pragma once
// Turns the memory image of a download into stored logs, one family after
// the other: interval trend, snapshots, alarm trend, alarm events, trouble
// events, history, power events. The image is read from its file once, at
// the first step; each step hands that buffer to a new collection through
// the link, stores every readable record with the live instrument model and
// reports in the log box and the serial log.
//
// The logs of one step are written in one transaction (each log a savepoint
// of it, whole or not at all) and made durable together at the end of the
// step; a step whose final commit fails has stored nothing and has failed.
//
// A step that could not read its area, met an unreadable record or could not
// store a record is a failed step: it is shown in red, the serial log of the
// download is kept in "ErrorLogs", and the next family still runs. Only a
// run without any failed step counts as safely stored, which is what decides
// whether the instrument's memory may be cleared afterwards. A failed step
// whose data folder cannot be written says so, and where, once a download.
#include "logbook/StoredLogCheck.h"
#include "records/BinaryLogReader.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class DownloadReport;
class LinkOperations;
class SharedDatabase;
class clsInstrument;

enum class StoreOutcome {
    Stored,   // records were read and every one stored
    NoData,   // the area holds no log
    Failed,   // the area or a record could not be read, or a store failed
    Canceled, // the operator cancelled
};

enum class LogFamily { IntervalTrend, SnapShots, AlarmTrend, AlarmEvents, TroubleEvents, History, PowerEvents };
constexpr int LogFamilyCount = 7;

class LogStore {
public:
    // `startFolder` holds the serial log that is kept after failures.
    // `database` is the connection to store through; by default the store
    // opens its own at the first log. A caller that stores into the same file
    // again and again hands one over (see SharedDatabase: a step is a step,
    // whoever held the connection before).
    LogStore(LinkOperations& link, DownloadReport& report, const clsInstrument& instrument, QString dumpPath,
             QString startFolder, std::shared_ptr<SharedDatabase> database = {});

    StoreOutcome StoreIntervalTrend();
    StoreOutcome StoreSnapShots();
    StoreOutcome StoreAlarmTrend();
    StoreOutcome StoreAlarmEvents();
    StoreOutcome StoreTroubleEvents();
    StoreOutcome StoreHistory();
    StoreOutcome StorePowerEvents();
    StoreOutcome Store(LogFamily family);

    // All seven in their order; true when none failed or was cancelled.
    bool StoreAll();
    // All seven as StoreAll runs them, with every step rolled back at its end
    // and nothing told: what the copy's logs are (CopyLogs, EveryLogKnown),
    // to be held against the database, and nothing written to it or to the
    // data folder. True when no step failed.
    bool Rehearse();

    // Stores from an image already in memory: the file at the dump path is
    // then never read.
    void setImage(ImageBuffer image) { image_ = LoadedImage::of(std::move(image)); }
    // Stores the bytes a memory copy wrote. None (a copy that kept no image)
    // fails every step: the file under the image's name is never read in
    // their place, whatever may have been put there since the copy.
    void setCopiedImage(const QByteArray& bytes);

    // The outcome of each family's last run (NoData before it ran).
    StoreOutcome Outcome(LogFamily family) const { return outcomes_[static_cast<size_t>(family)]; }
    // Set by every step: the stored-data tree must be rebuilt.
    bool TreeDirty() const { return treeDirty_; }
    // How often the serial log was moved into "ErrorLogs".
    int KeptLogs() const { return keptLogs_; }
    // The trend folders met as a link or no folder, which no later download
    // gets past until the link is moved away.
    const std::set<QString>& RefusedFolders() const { return toldRefused_; }
    // Every log a step reported stored (or stored already) and committed:
    // read back before the instrument's memory is erased.
    const std::vector<StoredLogKey>& StoredLogs() const;
    // Every log of the copy the steps met, stored or not, in their order.
    const std::vector<StoredLogKey>& CopyLogs() const;
    // Whether CopyLogs holds every log of the copy: false when an area or a
    // record could not be read, a step was cancelled, or a log failed before
    // it was known for what it is.
    bool EveryLogKnown() const { return everyLogKnown_; }

private:
    struct Texts;
    template <class Collection>
    StoreOutcome storeFamily(LogFamily family, const Texts& texts);
    // The memory image, read from the dump path at the first call.
    const LoadedImage& image();
    void keepSerialLog();
    // A line in the log box, and in the serial log; neither in a rehearsal.
    void box(const QString& line, std::uint32_t color);
    void serial(const QString& line);
    // After a failed step: says once per download which data folder cannot
    // be written, the usual reason why nothing could be stored.
    void tellUnwritableFolder();
    // After a failed step: names each trend folder that its logs met as a
    // link or no folder (the records' results), once a download.
    template <class Collection>
    void tellRefusedFolders(const Collection& collection);
    // After a failed step: names each trend file it could not store, why,
    // and what to do, once a download.
    template <class Collection>
    void tellTrendFileFailures(const Collection& collection);
    void tellTrendFileFailure(const FileFailure& failure);
    // After a step's commit: names each log it found stored already whose
    // content on file is not what the copy gives, and what to do.
    void tellDifferingOnFile();
    // After a step's commit: names each log that kept a later record of a
    // moment with other values than the first apart from it, one line a log
    // with the first such moment and how many.
    void tellSecondsKept();

    LinkOperations& link_;
    DownloadReport& report_;
    const clsInstrument& instrument_;
    QString dumpPath_;
    QString startFolder_;
    std::optional<LoadedImage> image_;
    // One connection for every step: each step still commits (and syncs) on
    // its own, but the schema is read once per store, not once per family.
    std::shared_ptr<SharedDatabase> database_;
    std::array<StoreOutcome, LogFamilyCount> outcomes_{};
    bool treeDirty_ = false;
    int keptLogs_ = 0;
    bool toldUnwritable_ = false;
    bool toldNotKept_ = false;
    std::set<QString> toldRefused_;
    std::set<QString> toldTrendFiles_;
    // The stored logs looked at by tellDifferingOnFile so far.
    size_t toldStoredLogs_ = 0;
    // The later records kept looked at by tellSecondsKept so far.
    size_t toldSeconds_ = 0;
    bool everyLogKnown_ = true;
    bool rehearsal_ = false;
};
