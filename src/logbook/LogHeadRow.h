#pragma once
// The Log_Head row of a stored log: the insert that every record writer
// shares, and the reading of a head row back into a record's fields.
#include "logbook/LogRecordFields.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class LogDatabase;
class Rows;

struct LogHeadInsert {
    qint64 SeqNo = 0;
    QString Names;
    double Dates = 2.0;
    bool withLogNo = true; // trouble and power events store no LogNo
    int Types = 0;
    qint64 RomNum = 0;
    // Identity as stored (already through modMain::BlankToDashes).
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString FolderID = QStringLiteral("-----");
};

namespace LogHeadRow {

// Opens the database a record reads and writes; a missing file is a failure
// with its reason (the records never create the database).
std::unique_ptr<LogDatabase> openExisting(const QString& path, QString* error);

// A single-precision value as the database keeps it: the float's shortest
// text of up to seven significant digits, so 0.1f is stored as 0.1.
QVariant single(float value);

// The head row of a downloaded trend log (alarm, interval, snapshot): names,
// date, identity and folder come from its header; an empty name or folder is
// stored as one blank.
LogHeadInsert trendRow(qint64 seqNo, int types, qint64 romNum, const LogHeaderFields& header);

// The head row an event or history log shares per identity: its fixed name,
// the time of the download and the identity as stored.
LogHeadInsert identityRow(qint64 seqNo, const QString& names, double dates, int types, qint64 romNum,
                          const QString& userID, const QString& stationID, const QString& serialNo);

// Inserts the head row: the fixed columns from `row`, Interval, Sampling,
// Dcount, LunchBreak and the six range words from `header`, and gases 1 to 5
// from slots 0 to 4 (an empty name or unit is stored as one blank).
bool insert(LogDatabase& db, const LogHeadInsert& row, const LogHeaderFields& header, const LogGasSlots& gases,
            QString* error);

// The first head row of an identity and kind, lowest SeqNo first; -1 when
// there is none, nullopt when the query failed.
std::optional<qint64> find(LogDatabase& db, const QString& userID, const QString& stationID, const QString& serialNo,
                           int types, QString* error);

// Reading columns of the current row with the value a Null gives.
QString text(const Rows& rows, const QString& column, const QString& whenNull);
float single(const Rows& rows, const QString& column, float whenNull);
qint32 whole(const Rows& rows, const QString& column, qint32 whenNull);
double date(const Rows& rows, const QString& column, double whenNull);
bool flag(const Rows& rows, const QString& column, bool whenNull);

// UserID, StationID and SerialNo of the current row into `header` (a Null
// reads as one blank).
void readIdentity(const Rows& rows, LogHeaderFields& header);
// The six range words (LEL_lo ... vol_hi) of the current row; a Null reads
// as -101.
void readRanges(const Rows& rows, LogHeaderFields& header);
// What every trend log's head row holds: Names, Dates, the identity,
// Interval, Sampling and FolderID of the current row into `header` (a Null
// name reads as "Name None", date as now, folder as "00/00", number as 0).
void readTrendHead(const Rows& rows, LogHeaderFields& header);
// The columns of gas `number` (1 to 5: Gas1Name ... Gas1Ratio) of the current
// row into `gas`; a Null number reads as NoData, a Null decimals or date as
// -101, a Null enable as true, a Null text as empty.
void readGas(const Rows& rows, int number, LogGasSlot& gas);

} // namespace LogHeadRow
