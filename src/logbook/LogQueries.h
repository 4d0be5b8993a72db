#pragma once
// The questions the pages ask of the stored logs, each one statement with its
// values bound. The pages only format what these answer. Every query answers
// nullopt (with the engine's reason in *error) when its statement failed.
#include "logbook/LogGroup.h"
#include "logbook/LogKind.h"
#include "platform/Rows.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class LogDatabase;

// The open log database of one view or operation; closed when it goes.
struct LogDatabaseCloser {
    void operator()(LogDatabase* database) const;
};
using LogbookHandle = std::unique_ptr<LogDatabase, LogDatabaseCloser>;

// One distinct identity, month folder and kind of the stored logs.
struct TreeRow {
    QString serialNo;
    QString stationId;
    QString userId;
    QString folderId;
    std::optional<int> kind; // nullopt when Types holds no number
    const QString& value(LogGroup::Column column) const;
};

// One stored log of a node's list.
struct ListRow {
    std::optional<qint64> seqNo; // nullopt when SeqNo holds no number
    QString names;
    QString serialNo;
    QString stationId;
    QString userId;
    std::optional<double> dates;
    qint64 sampling = 0;
};

// Gas 1 to 5 of a stored log's head. A number is nullopt when Null or no
// number: the pages differ in what they show in its place.
struct HeadGas {
    QString name; // a Null as empty, as are all texts here
    QString unit;
    std::optional<float> full;
    qint64 point = 0; // 0 when Null or no number
    bool enabled = false;
    std::optional<float> avr;
    std::optional<float> max;
    std::optional<double> maxDate;
    std::optional<float> warning;
    std::optional<float> alarm;
};

// The head of a stored log (its Log_Head row).
struct LogHead {
    qint64 seqNo = 0;
    LogKind kind = KindNone; // Types; KindNone when Null or no number
    QString names;
    std::optional<double> dates;
    std::optional<double> last;
    // Identity and month folder as stored.
    QString serialNo;
    QString stationId;
    QString userId;
    QString folderId;
    // 0 when Null or no number.
    qint64 interval = 0;
    qint64 sampling = 0;
    qint64 dcount = 0;
    std::array<HeadGas, 5> gases;
};

// Gas 1 of a calibration (3), a bump test (10) or a snapshot (11) record.
struct DetailGas {
    QString name;
    QString unit;
    qint64 point = 0;            // 0 when Null or no number
    std::optional<float> full;   // snapshots
    std::optional<float> value;  // snapshots: the reading
    std::optional<float> before; // histories
    std::optional<float> after;  // histories
    qint64 judge = 0;            // bump tests: 2 pass, 1 fail
};

// One detail row of a log; each kind fills the fields of its own columns.
struct DetailRow {
    std::optional<double> dates;
    QString gasName;                 // alarm and trouble events, sensor history
    std::optional<qint64> alarmType; // alarm and trouble events; nullopt for a Null
    std::optional<bool> powerOn;     // power events; nullopt for a Null
    QString sensorNo;                // sensor history, as stored
    QString fullScale;               // sensor history, as stored
    DetailGas gas;
};

// The latest calibration or bump test of one instrument.
struct LatestHistory {
    // Identity as stored.
    QString serialNo;
    QString userId;
    QString stationId;
    std::optional<double> written; // WriteDates
    qint64 limitDays = 0;          // CalLimit or BumpLimit; 0 when Null or no number
    // Gas 1.
    QString gasName;
    qint64 point = 0; // 0 when Null or no number
    bool enabled = false;
    std::optional<double> date;         // of the calibration or bump test
    std::optional<float> before;        // calibrations
    std::optional<float> after;         // calibrations
    std::optional<float> autoCal;       // calibrations
    std::optional<float> result;        // bump tests
    std::optional<float> concentration; // bump tests
};

namespace LogQueries {

// The latest calibrations or bump tests of every instrument.
enum class History { Calibration, Bump };

// The log database at `path` for one view or operation; null (with the
// reason) when it is missing or cannot be opened.
LogbookHandle Open(const QString& path, QString* error = nullptr);

// Every distinct identity, month folder and kind: the rows the tree is built
// from. Rows that differ only in case are one, spelled as the first stored;
// ordered by serial number (without case) and kind, then as first stored.
std::optional<std::vector<TreeRow>> TreeRows(LogDatabase& database, QString* error = nullptr);

// The stored logs a group condition selects; an empty condition selects
// nothing (an empty answer), never everything.
std::optional<std::vector<ListRow>> NodeListRows(LogDatabase& database, const NodeClause& clause,
                                                 QString* error = nullptr);

// How many stored logs a group condition selects (0 for an empty one).
std::optional<qint64> CountLogs(LogDatabase& database, const NodeClause& clause, QString* error = nullptr);

// Whether the log numbered shown.seqNo still is the log of that kind the list
// showed: the same name, serial number and start, as the list read them.
// Another database copied into the file's place, or another program's change,
// puts another instrument's log under the same number. nullopt (with the
// reason) when it cannot be read.
std::optional<bool> IsShownLog(LogDatabase& database, LogKind kind, const ListRow& shown, QString* error = nullptr);

// The head of the stored log numbered `seqNo`: nullopt when the statement
// failed, an answer without a head when no log has that number.
std::optional<std::optional<LogHead>> Head(LogDatabase& database, qint64 seqNo, QString* error = nullptr);

// Whether the kind's one detail table is in the file (the sensor history
// table is made by another program and may be missing).
bool HasDetailTable(LogDatabase& database, LogKind kind);

// The detail rows of a log of a kind with one detail table, newest first.
std::optional<std::vector<DetailRow>> DetailRows(LogDatabase& database, LogKind kind, qint64 relNo,
                                                 QString* error = nullptr);

// The SeqNo of the alarm trend (kind 2) of the same serial number, other
// than `seqNo`, whose moment lies nearest to eventTime within
// [eventTime + beforeSeconds, eventTime + afterSeconds] and less than
// `toleranceSeconds` away; -1 when there is none or the query failed. Between
// two equally near trends the earlier wins.
qint64 AlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime, int beforeSeconds,
                      int afterSeconds, int toleranceSeconds, QString* error = nullptr);

// The latest calibration (cLatestHist) or bump test (cLatestBumpHist) of
// every instrument, newest download first.
std::optional<std::vector<LatestHistory>> LatestHistories(LogDatabase& database, History history,
                                                          QString* error = nullptr);
// The same read from every row of such a query's answer, first to last.
std::vector<LatestHistory> LatestHistoriesOf(Rows& rows, History history);

// Deletes the latest-calibration rows of one instrument (serial number and
// user ID as stored). The rows removed, or nullopt when the statement was
// refused.
std::optional<qint64> DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                                              QString* error = nullptr);

} // namespace LogQueries
