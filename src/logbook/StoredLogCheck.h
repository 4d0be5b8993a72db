#pragma once
// Reading back what a download stored, before the instrument's memory is
// erased: every log a store reported stored (or found stored already) must
// have its head row in the log database, found by its identity and kind (and
// its start, for a trend log), and hold every value the copy gave it: a trend
// log or snapshot its head and detail rows and its trend file's samples, an
// event or history log each of its rows, found by its own key and equal in
// every value. A trigger, another program, a clause of a table, a lost write
// or a log stored earlier from a wrong copy could leave a store's success
// without the instrument's values; the erase would then lose them. What
// cannot be read cannot be held against the copy, and keeps the erase back
// as well.
#include "logbook/LogKind.h"
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A row of an event or history log as the image gave it: its moment, and
// for an alarm or trouble event its gas and code too (the row's key), and
// every value a store writes for it (StoredContent::OfRowValues, in the
// order of its kind's row columns: EventLogStore, HistoryRows).
struct StoredMoment {
    double dates = 0.0;
    int gasNo = 0;
    int alarmType = 0;
    QByteArray values;
};

// Filled by the names of its fields (designated initializers): nine fields of
// like types given by position are easily given in the wrong order.
struct StoredLogKey {
    LogKind types = KindNone;
    // The start of a trend log; none for the event and history logs, whose
    // one head row per identity and kind is dated with the last download.
    std::optional<double> dates;
    // Identity as stored (through modMain::BlankToDashes).
    QString userID;
    QString stationID;
    QString serialNo;
    // The log's name as the Data page lists it (a trend log's found stored
    // already keeps the name it was stored under), for the message.
    QString names;
    // Samples its trend file must hold at least; 0 for a log without one.
    qint64 samples = 0;
    // Rows its head must hold at least in each of its kind's detail tables,
    // in the order of LogKinds::DetailTables: a trend log's samples and
    // events, a snapshot's reading.
    std::vector<qint64> detailRows;
    // The rows of an event or history log, each of which its head must hold
    // in its kind's detail table, or beside it as a later record of its key
    // that the store kept apart (SecondRecords).
    std::vector<StoredMoment> moments;
    // What a trend log or snapshot holds as the copy gave it (StoredContent):
    // its head and detail rows, and its samples; empty where nothing is
    // compared (an event or history log, whose one head gathers the rows of
    // every download).
    QByteArray content;
    QByteArray samplesContent;
    // Found stored already, and what is on file is not what the copy gave.
    bool differsOnFile = false;
    // The copy gave samples that could not be read back to be fingerprinted
    // (its pending trend file failed): they cannot be held against the file.
    bool samplesUnread = false;
};

// The key of an event or history log: one head per identity and kind, no
// start, no trend file, the rows it must hold.
StoredLogKey EventLogKey(LogKind kind, const QString& userID, const QString& stationID, const QString& serialNo,
                         const QString& names, std::vector<StoredMoment> moments);

// What keeps one log of a copy from being taken as on file, as it is found
// just before the instrument's memory is erased.
struct StoredLogFinding {
    enum class Why {
        NotStored,   // no head row: the log is not in the database at all
        RowsMissing, // rows or samples the copy gives are not on file
        Differs,     // a value on file is not the copy's
        Unreadable,  // its trend file, or the copy's samples, could not be read
    };
    StoredLogKey log;
    Why why = Why::NotStored;
    // The log as the Data page lists it: its name and date (the head's as on
    // file; the copy's where no head was found).
    QString listedName;
    std::optional<double> listedDate;
    // About the trend file's samples rather than the database's rows.
    bool samples = false;
    // The table(s) or the trend file the finding is about; empty for a trend
    // file when the head names none.
    QString where;
    // Why the trend file could not be read (Unreadable): the system's answer;
    // none when the head names no file, or the copy's samples were unread.
    FileFailure fileFailure;
    // Rows (or samples) missing or differing, of how many the copy gives;
    // 0 of 0 where the finding is about a fingerprint of the whole.
    qint64 count = 0;
    qint64 of = 0;
};

namespace StoredLogCheck {

// The moments of an event or history log's `count` rows, row i's given by
// `momentOf(i)`: what the read-back looks for.
template <class MomentOf>
std::vector<StoredMoment> Moments(int count, MomentOf momentOf)
{
    std::vector<StoredMoment> moments;
    moments.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        moments.push_back(momentOf(i));
    return moments;
}

// Holds every log of `keys` against the database at `path` and the data
// folder: its head, each detail row the copy gives with every value of it
// (a trend log's or snapshot's by the fingerprint of its head and rows, an
// event or history log's row by row under its key), and its trend values.
// `keys` are in the order the store met them. Each record of the copy, the
// first of a log or row key and any later one (StoreKeys), is on file when
// it equals the record on file or a later record of its key that the store
// kept apart (SecondRecords): once the instrument's ring has moved past the
// first record, the later one is all the copy holds. The keys of one event
// or history log are one log. One finding per log that is
// not on file as the copy gives it; empty when all are. nullopt, with the
// reason, when the database could not be read.
std::optional<std::vector<StoredLogFinding>> Check(const QString& path, const std::vector<StoredLogKey>& keys,
                                                   QString* error);

} // namespace StoredLogCheck
