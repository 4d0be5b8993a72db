#include "logbook/LogQueries.h"

#include "logbook/LogColumns.h"
#include "logbook/LogKind.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <cmath>

void LogDatabaseCloser::operator()(LogDatabase* database) const
{
    delete database;
}

const QString& TreeRow::value(LogGroup::Column column) const
{
    switch (column) {
    case LogGroup::Column::SerialNo:
        return serialNo;
    case LogGroup::Column::StationID:
        return stationId;
    case LogGroup::Column::UserID:
        return userId;
    case LogGroup::Column::FolderID:
        break;
    }
    return folderId;
}

namespace LogQueries {

namespace {

QString text(const Rows& rows, const char* column)
{
    return LogColumns::text(rows, QLatin1String(column));
}

HeadGas headGasOf(const Rows& rows, int number)
{
    const auto c = [number](const char* field) {
        return QStringLiteral("Gas%1%2").arg(number).arg(QLatin1String(field));
    };
    HeadGas gas;
    gas.name = LogColumns::text(rows, c("Name"));
    gas.unit = LogColumns::text(rows, c("Unit"));
    gas.full = LogColumns::number(rows, c("Full"));
    gas.point = LogColumns::whole(rows, c("Point"));
    gas.enabled = LogColumns::flag(rows, c("Enable"));
    gas.avr = LogColumns::number(rows, c("Avr"));
    gas.max = LogColumns::number(rows, c("Max"));
    gas.maxDate = LogColumns::date(rows, c("MaxDate"));
    gas.warning = LogColumns::number(rows, c("Warning"));
    gas.alarm = LogColumns::number(rows, c("Alarm"));
    return gas;
}

LogHead headOf(const Rows& rows)
{
    LogHead head;
    head.seqNo = LogColumns::whole(rows, QStringLiteral("SeqNo"));
    head.kind = int(LogColumns::whole(rows, QStringLiteral("Types"), KindNone));
    head.names = LogColumns::text(rows, QStringLiteral("Names"));
    head.dates = LogColumns::date(rows, QStringLiteral("Dates"));
    head.last = LogColumns::date(rows, QStringLiteral("Last"));
    head.serialNo = LogColumns::text(rows, QStringLiteral("SerialNo"));
    head.stationId = LogColumns::text(rows, QStringLiteral("StationID"));
    head.userId = LogColumns::text(rows, QStringLiteral("UserID"));
    head.folderId = LogColumns::text(rows, QStringLiteral("FolderID"));
    head.interval = LogColumns::whole(rows, QStringLiteral("Interval"));
    head.sampling = LogColumns::whole(rows, QStringLiteral("Sampling"));
    head.dcount = LogColumns::whole(rows, QStringLiteral("Dcount"));
    for (int g = 0; g < int(head.gases.size()); ++g)
        head.gases[size_t(g)] = headGasOf(rows, g + 1);
    return head;
}

// Only the columns the kind's table has are read.
DetailRow detailOf(const Rows& rows, int kind)
{
    DetailRow row;
    row.dates = LogColumns::date(rows, QStringLiteral("Dates"));
    switch (kind) {
    case KindAlarmEvents:
    case KindTroubleEvents:
        row.gasName = LogColumns::text(rows, QStringLiteral("GasName"));
        row.alarmType = LogColumns::wholeOrNull(rows, QStringLiteral("Alarm_Type"));
        break;
    case KindPowerEvents:
        row.powerOn = LogColumns::flagOrNull(rows, QStringLiteral("Power_Type"));
        break;
    case KindSensorHistory:
        row.sensorNo = LogColumns::text(rows, QStringLiteral("SensorNo"));
        row.gasName = LogColumns::text(rows, QStringLiteral("GasName"));
        row.fullScale = LogColumns::text(rows, QStringLiteral("FullScale"));
        break;
    case KindCalHistory:
    case KindBumpTest:
    case KindSnapShot:
        row.gas.name = LogColumns::text(rows, QStringLiteral("Gas1Name"));
        row.gas.unit = LogColumns::text(rows, QStringLiteral("Gas1Unit"));
        row.gas.point = LogColumns::whole(rows, QStringLiteral("Gas1Point"));
        if (kind == KindSnapShot) {
            row.gas.full = LogColumns::number(rows, QStringLiteral("Gas1Full"));
            row.gas.value = LogColumns::number(rows, QStringLiteral("Gas1val"));
            break;
        }
        row.gas.before = LogColumns::number(rows, QStringLiteral("Gas1Before"));
        row.gas.after = LogColumns::number(rows, QStringLiteral("Gas1After"));
        if (kind == KindBumpTest)
            row.gas.judge = LogColumns::whole(rows, QStringLiteral("Gas1Judge"));
        break;
    default:
        break;
    }
    return row;
}

LatestHistory latestHistoryOf(const Rows& rows, History history)
{
    const bool calibration = history == History::Calibration;
    LatestHistory row;
    row.serialNo = LogColumns::text(rows, QStringLiteral("SerialNo"));
    row.userId = LogColumns::text(rows, QStringLiteral("UserID"));
    row.stationId = LogColumns::text(rows, QStringLiteral("StationID"));
    row.written = LogColumns::date(rows, QStringLiteral("WriteDates"));
    row.limitDays = LogColumns::whole(rows, calibration ? QStringLiteral("CalLimit") : QStringLiteral("BumpLimit"));
    row.gasName = LogColumns::text(rows, QStringLiteral("Gas1Name"));
    row.point = LogColumns::whole(rows, QStringLiteral("Gas1Point"));
    row.enabled = LogColumns::flag(rows, QStringLiteral("Gas1Enable"));
    row.date = LogColumns::date(rows, calibration ? QStringLiteral("Gas1CalDate") : QStringLiteral("Gas1BumpDate"));
    if (calibration) {
        row.before = LogColumns::number(rows, QStringLiteral("Gas1Before"));
        row.after = LogColumns::number(rows, QStringLiteral("Gas1After"));
        row.autoCal = LogColumns::number(rows, QStringLiteral("Gas1AutoCal"));
    } else {
        row.result = LogColumns::number(rows, QStringLiteral("Gas1Result"));
        row.concentration = LogColumns::number(rows, QStringLiteral("Gas1Concentration"));
    }
    return row;
}

} // namespace

LogbookHandle Open(const QString& path, QString* error)
{
    return LogbookHandle(LogDatabase::open(path, error).release());
}

std::optional<std::vector<TreeRow>> TreeRows(LogDatabase& database, QString* error)
{
    // The same rows in the same order as a plain SELECT DISTINCT walking the
    // (SerialNo, Types) index, which seeks the table once per log and so grows
    // faster than the logs once the table outgrows the page cache. One scan
    // in stored order instead: GROUP BY merges the rows DISTINCT merges (by
    // the columns' own collation), and with MIN(rowid) the bare columns come
    // from the group's first row, the spelling the index walk met first.
    // Ordered as that walk met the groups: by the index key, then by the
    // group's first row.
    auto rows =
        database.query(QStringLiteral("SELECT SerialNo, StationID, UserID, FolderID, Types, MIN(rowid) AS FirstRow "
                                      "FROM Log_Head NOT INDEXED "
                                      "GROUP BY SerialNo, StationID, UserID, FolderID, Types "
                                      "ORDER BY SerialNo, Types, FirstRow"),
                       {}, error);
    if (!rows)
        return std::nullopt;
    std::vector<TreeRow> result;
    result.reserve(size_t(rows->count()));
    while (rows->next()) {
        TreeRow row;
        row.serialNo = text(*rows, "SerialNo");
        row.stationId = text(*rows, "StationID");
        row.userId = text(*rows, "UserID");
        row.folderId = text(*rows, "FolderID");
        bool number = false;
        const int kind = rows->value(QStringLiteral("Types")).toInt(&number);
        if (number)
            row.kind = kind;
        result.push_back(std::move(row));
    }
    return result;
}

std::optional<std::vector<ListRow>> NodeListRows(LogDatabase& database, const NodeClause& clause, QString* error)
{
    if (clause.isEmpty())
        return std::vector<ListRow>{};
    auto rows = database.query(
        QStringLiteral("SELECT SeqNo, Names, SerialNo, StationID, UserID, Dates, Sampling FROM Log_Head WHERE ")
            + clause.sql,
        clause.values, error);
    if (!rows)
        return std::nullopt;
    // By position, in the order selected: a folder lists tens of thousands.
    enum Field { SeqNo, Names, SerialNo, StationID, UserID, Dates, Sampling };
    const auto textAt = [](const Rows& from, Field field) {
        const QVariant value = from.value(field);
        return value.isNull() ? QString() : value.toString();
    };
    std::vector<ListRow> result;
    result.reserve(size_t(rows->count()));
    while (rows->next()) {
        ListRow row;
        bool number = false;
        const qint64 seqNo = rows->value(SeqNo).toLongLong(&number);
        if (number)
            row.seqNo = seqNo;
        row.names = textAt(*rows, Names);
        row.serialNo = textAt(*rows, SerialNo);
        row.stationId = textAt(*rows, StationID);
        row.userId = textAt(*rows, UserID);
        row.dates = rows->date(Dates);
        row.sampling = rows->value(Sampling).toLongLong();
        result.push_back(std::move(row));
    }
    return result;
}

std::optional<std::optional<LogHead>> Head(LogDatabase& database, qint64 seqNo, QString* error)
{
    auto rows = database.query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"), {seqNo}, error);
    if (!rows)
        return std::nullopt;
    if (!rows->next())
        return std::optional<LogHead>();
    return headOf(*rows);
}

bool HasDetailTable(LogDatabase& database, int kind)
{
    const QString table = LogKinds::DetailTable(kind);
    return !table.isEmpty() && database.tableExists(table);
}

std::optional<std::vector<DetailRow>> DetailRows(LogDatabase& database, int kind, qint64 relNo, QString* error)
{
    // The table name comes from the fixed list of kinds, never from outside.
    const QString table = LogKinds::DetailTable(kind);
    if (table.isEmpty()) {
        if (error)
            *error = QStringLiteral("no detail table of kind %1").arg(kind);
        return std::nullopt;
    }
    auto rows = database.query(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC").arg(table),
                               {relNo}, error);
    if (!rows)
        return std::nullopt;
    std::vector<DetailRow> result;
    result.reserve(size_t(rows->count()));
    while (rows->next())
        result.push_back(detailOf(*rows, kind));
    return result;
}

qint64 AlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime, int beforeSeconds,
                      int afterSeconds, int toleranceSeconds, QString* error)
{
    const QVariant start = LogDatabase::dateParam(OleDate::addSeconds(eventTime, beforeSeconds));
    const QVariant end = LogDatabase::dateParam(OleDate::addSeconds(eventTime, afterSeconds));
    auto rows = database.query(QStringLiteral("SELECT SeqNo, Dates FROM Log_Head WHERE Types=? AND SerialNo=? "
                                              "AND SeqNo<>? AND Dates>=? AND Dates<=? ORDER BY Dates"),
                               {int(KindAlarmTrend), serialNo, seqNo, start, end}, error);
    if (!rows)
        return -1;
    qint64 result = -1;
    double best = toleranceSeconds;
    while (rows->next()) {
        const auto date = rows->date(QStringLiteral("Dates"));
        if (!date)
            continue;
        const double distance = std::fabs(std::nearbyint((*date - eventTime) * 86400.0));
        if (distance < best) {
            best = distance;
            result = rows->value(QStringLiteral("SeqNo")).toLongLong();
        }
    }
    return result;
}

std::optional<std::vector<LatestHistory>> LatestHistories(LogDatabase& database, History history, QString* error)
{
    auto rows = database.query(history == History::Calibration
                                   ? QStringLiteral("SELECT * FROM cLatestHist ORDER BY WriteDates DESC")
                                   : QStringLiteral("SELECT * FROM cLatestBumpHist ORDER BY WriteDates DESC"),
                               {}, error);
    if (!rows)
        return std::nullopt;
    return LatestHistoriesOf(*rows, history);
}

std::vector<LatestHistory> LatestHistoriesOf(Rows& rows, History history)
{
    std::vector<LatestHistory> result;
    result.reserve(size_t(rows.count()));
    rows.rewind();
    while (rows.next())
        result.push_back(latestHistoryOf(rows, history));
    return result;
}

std::optional<qint64> DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                                              QString* error)
{
    if (!database.exec(QStringLiteral("DELETE FROM cLatestHist WHERE SerialNo = ? AND UserID = ?"), {serialNo, userId},
                       error))
        return std::nullopt;
    return database.changes();
}

} // namespace LogQueries
