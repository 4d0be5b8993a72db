#pragma once
// The Log_Head row of a stored log as the records write it: the insert that
// every record writer shares, and finding, dating and removing a head by its
// identity and kind. Reading one back is StoredHeads and HeadFields.
#include "logbook/LogKind.h"
#include "logbook/LogRecordFields.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class LogDatabase;

struct LogHeadInsert {
    qint64 SeqNo = 0;
    QString Names;
    double Dates = 2.0;
    bool withLogNo = true; // trouble and power events store no LogNo
    LogKind Types = KindNone;
    qint64 RomNum = 0;
    // Identity as stored (already through modMain::BlankToDashes).
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString FolderID = QStringLiteral("-----");
    // The moment of a trend log's last sample, where the log has one.
    std::optional<double> Last;
};

namespace LogHeadRow {

// Opens the database a record reads and writes (modMain::OpenExistingDatabase);
// a missing file is a failure with its reason (the records never create the
// database).
std::unique_ptr<LogDatabase> openExisting(const QString& path, QString* error);

// A single-precision value as the database keeps it: the float's shortest
// text of up to seven significant digits, so 0.1f is stored as 0.1.
QVariant single(float value);

// The head row of a downloaded trend log (alarm, interval, snapshot): names,
// date, identity and folder come from its header; an empty name or folder is
// stored as one blank.
LogHeadInsert trendRow(qint64 seqNo, LogKind types, qint64 romNum, const LogHeaderFields& header);

// The head row an event or history log shares per identity: its fixed name,
// the time of the download and the identity as stored.
LogHeadInsert identityRow(qint64 seqNo, const QString& names, double dates, LogKind types, qint64 romNum,
                          const QString& userID, const QString& stationID, const QString& serialNo);

// Inserts the head row: the fixed columns from `row`, Interval, Sampling,
// Dcount, LunchBreak and the six range words from `header`, and gases 1 to 5
// from slots 0 to 4 (an empty name or unit is stored as one blank).
bool insert(LogDatabase& db, const LogHeadInsert& row, const LogHeaderFields& header, const LogGasSlots& gases,
            QString* error);

// The first head row of an identity and kind, lowest SeqNo first; -1 when
// there is none, nullopt when the query failed.
std::optional<qint64> find(LogDatabase& db, const QString& userID, const QString& stationID, const QString& serialNo,
                           LogKind types, QString* error);

// Deletes the head row numbered `seqNo`; its detail rows stay.
bool remove(LogDatabase& db, qint64 seqNo, QString* error);

// Dates every head row of the identity and kind of `row` with row.Dates.
bool redate(LogDatabase& db, const LogHeadInsert& row, QString* error);

} // namespace LogHeadRow
