#pragma once
// The questions the pages ask of the stored logs, each one statement with its
// values bound. The pages only format what these answer. Every query answers
// nullopt (with the engine's reason in *error) when its statement failed.
#include "logbook/LogGroup.h"
#include "platform/Rows.h"

#include <QString>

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

namespace LogQueries {

// The log database at `path` for one view or operation; null (with the
// reason) when it is missing or cannot be opened.
LogbookHandle Open(const QString& path, QString* error = nullptr);

// Every distinct identity, month folder and kind: the rows the tree is built
// from, in no particular order.
std::optional<std::vector<TreeRow>> TreeRows(LogDatabase& database, QString* error = nullptr);

// The stored logs a group condition selects; an empty condition selects
// nothing (an empty answer), never everything.
std::optional<std::vector<ListRow>> NodeListRows(LogDatabase& database, const NodeClause& clause,
                                                 QString* error = nullptr);

// The Log_Head row of a stored log, every column; no row when there is none.
std::optional<Rows> Head(LogDatabase& database, qint64 seqNo, QString* error = nullptr);

// Whether the kind's one detail table is in the file (the sensor history
// table is made by another program and may be missing).
bool HasDetailTable(LogDatabase& database, int kind);

// The detail rows of a log of a kind with one detail table, newest first.
std::optional<Rows> DetailRows(LogDatabase& database, int kind, qint64 relNo, QString* error = nullptr);

// The SeqNo of the alarm trend (kind 2) of the same serial number, other
// than `seqNo`, whose moment lies nearest to eventTime within
// [eventTime + beforeSeconds, eventTime + afterSeconds] and less than
// `toleranceSeconds` away; -1 when there is none or the query failed. Between
// two equally near trends the earlier wins.
qint64 AlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime, int beforeSeconds,
                      int afterSeconds, int toleranceSeconds, QString* error = nullptr);

// The latest calibration (cLatestHist) or bump test (cLatestBumpHist) of
// every instrument, newest download first.
enum class History { Calibration, Bump };
std::optional<Rows> LatestHistories(LogDatabase& database, History history, QString* error = nullptr);

// Deletes the latest-calibration rows of one instrument (serial number and
// user ID as stored). The rows removed, or nullopt when the statement was
// refused.
std::optional<qint64> DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                                              QString* error = nullptr);

} // namespace LogQueries
