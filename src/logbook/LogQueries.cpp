/*
 * Runs the statements on the log database and copies their rows into plain structs. Open yields
 * the handle whose database the other queries borrow, and group conditions arrive as a NodeClause
 * of SQL text and bound values. A query that fails returns before any row is touched; otherwise
 * small readers in the unnamed namespace copy each row and settle what a Null becomes. An empty
 * result is an answer of its own, distinct from nullopt, while AlarmTrendNear folds both cases
 * into -1.
 */
#include "logbook/LogQueries.h"

#include "common/DatabaseFile.h"
#include "logbook/LogColumns.h"
#include "logbook/LogKind.h"
#include "logbook/StoredHead.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <cmath>

// Defined here, where LogDatabase is a complete type; the header only declares the class, and
// deleting through an incomplete type would not run its destructor properly.
void LogDatabaseCloser::operator()(LogDatabase* database) const
{
    delete database;
}

// The reference points into this row and lasts no longer than the row does. FolderID leaves the
// switch for the final return, which also gives the function a result on every path.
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

// The page's reading of a stored head: a missing text is empty, a missing
// whole number 0, a missing enable off.
HeadGas headGasOf(const StoredGas& stored)
{
    HeadGas gas;
    gas.name = stored.name.value_or(QString());
    gas.unit = stored.unit.value_or(QString());
    gas.full = stored.full;
    gas.point = stored.point.value_or(0);
    gas.enabled = stored.enable.value_or(false);
    gas.avr = stored.avr;
    gas.max = stored.max;
    gas.maxDate = stored.maxDate;
    gas.warning = stored.warning;
    gas.alarm = stored.alarm;
    return gas;
}

LogHead headOf(const StoredHead& stored)
{
    LogHead head;
    head.seqNo = stored.seqNo.value_or(0);
    // A Types number that is no kind, such as 4, passes through unchanged, so head.kind may match
    // no enumerator; IsLogKind tells. Only a missing number or one beyond int becomes KindNone.
    head.kind = LogKinds::FromTypes(stored.types.value_or(KindNone));
    head.names = stored.names.value_or(QString());
    head.dates = stored.dates;
    head.last = stored.last;
    head.serialNo = stored.serialNo.value_or(QString());
    head.stationId = stored.stationID.value_or(QString());
    head.userId = stored.userID.value_or(QString());
    head.folderId = stored.folderID.value_or(QString());
    head.interval = stored.interval.value_or(0);
    head.sampling = stored.sampling.value_or(0);
    head.dcount = stored.dcount.value_or(0);
    for (size_t g = 0; g < head.gases.size(); ++g)
        head.gases[g] = headGasOf(stored.gases[g]);
    return head;
}

// Only the columns the kind's table has are read.
DetailRow detailOf(const Rows& rows, LogKind kind)
{
    DetailRow row;
    row.dates = LogColumns::date(rows, QStringLiteral("Dates"));
    // The kinds have different columns, so a new kind with a detail table of its own needs a case
    // here; without one its rows carry nothing but their date.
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
        // Snapshots leave here because they hold one reading, while the two histories go on to the
        // readings before and after.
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
    // Picks the column names that differ between the two tables. The fields of the other history
    // stay nullopt, so a bump test has no before, after or autoCal.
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
    // Ownership moves from the pointer OpenExistingDatabase returns to one with this module's
    // deleter. A null passes through as a null handle, so the caller must test it before use.
    return LogbookHandle(modMain::OpenExistingDatabase(path, error).release());
}

// Types is part of the grouping, so one instrument with alarm trends and snapshots in the same
// folder gives two rows. FirstRow serves the ordering alone and is not copied into the result.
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
        // The flag separates a Types that holds no number from a stored 0: the first leaves kind
        // at nullopt, the second sets it to 0.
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
    // Returned before any SQL is built, since an empty clause would leave a statement ending in
    // WHERE.
    if (clause.isEmpty())
        return std::vector<ListRow>{};
    // The clause's text becomes part of the statement, while its values are bound; the
    // placeholders in clause.sql must match clause.values in number and order. The column list
    // here must also keep the order of the Field enum below, because the rows are read by
    // position: a column added to one but not the other shifts the fields after it.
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
        // A number that cannot be read leaves seqNo at nullopt rather than 0, and IsShownLog then
        // answers false for that row.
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

std::optional<qint64> CountLogs(LogDatabase& database, const NodeClause& clause, QString* error)
{
    // Zero without asking the database, in step with the empty list NodeListRows gives for the
    // same clause.
    if (clause.isEmpty())
        return 0;
    auto rows =
        database.query(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE ") + clause.sql, clause.values, error);
    if (!rows)
        return std::nullopt;
    return rows->next() ? rows->value(0).toLongLong() : 0;
}

std::optional<bool> IsShownLog(LogDatabase& database, LogKind kind, const ListRow& shown, QString* error)
{
    // A row listed without a number cannot be looked up again, so it is never confirmed as the
    // shown log.
    if (!shown.seqNo)
        return false;
    const NodeClause own = LogGroup::OneLog(kind, *shown.seqNo);
    auto rows = database.query(QStringLiteral("SELECT Names, SerialNo, Dates FROM Log_Head WHERE ") + own.sql,
                               own.values, error);
    if (!rows)
        return std::nullopt;
    // No row under that kind and number is a plain false, the log is gone; nullopt is kept for a
    // statement that failed.
    if (!rows->next())
        return false;
    const auto textAt = [&rows](const QString& column) {
        const QVariant value = rows->value(column);
        return value.isNull() ? QString() : value.toString();
    };
    // The texts are read as NodeListRows reads them, with a Null as empty, so an unchanged row
    // compares equal. The dates are compared exactly, without a tolerance, and two missing dates
    // count as equal.
    return textAt(QStringLiteral("Names")) == shown.names && textAt(QStringLiteral("SerialNo")) == shown.serialNo
        && rows->date(QStringLiteral("Dates")) == shown.dates;
}

std::optional<std::optional<LogHead>> Head(LogDatabase& database, qint64 seqNo, QString* error)
{
    const auto stored = StoredHeads::Read(database, seqNo, error);
    if (!stored)
        return std::nullopt;
    // The result has two layers: the outer one says whether the read worked, the inner one whether
    // a log was found. A bare nullopt here would report a missing log as a failed read.
    if (!*stored)
        return std::optional<LogHead>();
    return std::optional<LogHead>(headOf(**stored));
}

bool HasDetailTable(LogDatabase& database, LogKind kind)
{
    // Interval and bar-hole logs have two detail tables, so DetailTable gives an empty name and
    // the answer is false even when both tables are in the file.
    const QString table = LogKinds::DetailTable(kind);
    return !table.isEmpty() && database.tableExists(table);
}

std::optional<std::vector<DetailRow>> DetailRows(LogDatabase& database, LogKind kind, qint64 relNo, QString* error)
{
    // The table name comes from the fixed list of kinds, never from outside.
    const QString table = LogKinds::DetailTable(kind);
    // No statement runs on this path, so the reason is written here; the caller may pass a null
    // error.
    if (table.isEmpty()) {
        if (error)
            *error = QStringLiteral("no detail table of kind %1").arg(int(kind));
        return std::nullopt;
    }
    // A table name cannot be bound as a value, so it is inserted as text, while relNo is bound.
    // All columns are selected because they differ by kind; detailOf picks those it needs.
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
    // Both offsets are added to the event's time, so the one that reaches back must be negative:
    // -60 and 120 search from one minute before the event to two minutes after it.
    const QVariant start = LogDatabase::dateParam(OleDate::addSeconds(eventTime, beforeSeconds));
    const QVariant end = LogDatabase::dateParam(OleDate::addSeconds(eventTime, afterSeconds));
    // The ascending order matters beyond the window: with the strict comparison below it lets the
    // earlier of two equally near trends win.
    auto rows = database.query(QStringLiteral("SELECT SeqNo, Dates FROM Log_Head WHERE Types=? AND SerialNo=? "
                                              "AND SeqNo<>? AND Dates>=? AND Dates<=? ORDER BY Dates"),
                               {int(KindAlarmTrend), serialNo, seqNo, start, end}, error);
    if (!rows)
        return -1;
    qint64 result = -1;
    // Starting at the tolerance makes it an exclusive limit: with 30, a trend 29 seconds away is
    // taken and one 30 seconds away is not.
    double best = toleranceSeconds;
    while (rows->next()) {
        const auto date = rows->date(QStringLiteral("Dates"));
        if (!date)
            continue;
        // Dates count days, so the difference times 86400 gives seconds. Rounding to whole seconds
        // removes the noise of binary fractions, so trends 10 seconds before and 10 seconds after
        // the event both measure exactly 10; the second is then not less than best, and the first
        // stays.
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
    // Both tables have WriteDates, but their other columns differ, so the same history value must
    // go on to LatestHistoriesOf, which picks the column names by it.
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
    // Starts again from the first row, so an answer the caller has already walked through is still
    // read whole. The rows are left at their end afterwards.
    rows.rewind();
    while (rows.next())
        result.push_back(latestHistoryOf(rows, history));
    return result;
}

std::optional<qint64> DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                                              QString* error)
{
    // Both texts must match as stored, so a blank user ID has to be passed in its stored form.
    if (!database.exec(QStringLiteral("DELETE FROM cLatestHist WHERE SerialNo = ? AND UserID = ?"), {serialNo, userId},
                       error))
        return std::nullopt;
    // Asked straight after the DELETE, before another statement can replace the count. Zero means
    // that nothing matched, which is not a failure.
    return database.changes();
}

} // namespace LogQueries
