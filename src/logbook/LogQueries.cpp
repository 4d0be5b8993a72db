#include "logbook/LogQueries.h"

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
    return rows.value(QLatin1String(column)).toString();
}

} // namespace

LogbookHandle Open(const QString& path, QString* error)
{
    return LogbookHandle(LogDatabase::open(path, error).release());
}

std::optional<std::vector<TreeRow>> TreeRows(LogDatabase& database, QString* error)
{
    auto rows = database.query(
        QStringLiteral("SELECT DISTINCT SerialNo, StationID, UserID, FolderID, Types FROM Log_Head"), {}, error);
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
    std::vector<ListRow> result;
    result.reserve(size_t(rows->count()));
    while (rows->next()) {
        ListRow row;
        bool number = false;
        const qint64 seqNo = rows->value(QStringLiteral("SeqNo")).toLongLong(&number);
        if (number)
            row.seqNo = seqNo;
        row.names = text(*rows, "Names");
        row.serialNo = text(*rows, "SerialNo");
        row.stationId = text(*rows, "StationID");
        row.userId = text(*rows, "UserID");
        row.dates = rows->date(QStringLiteral("Dates"));
        row.sampling = rows->value(QStringLiteral("Sampling")).toLongLong();
        result.push_back(std::move(row));
    }
    return result;
}

std::optional<Rows> Head(LogDatabase& database, qint64 seqNo, QString* error)
{
    return database.query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"), {seqNo}, error);
}

bool HasDetailTable(LogDatabase& database, int kind)
{
    const QString table = LogKinds::DetailTable(kind);
    return !table.isEmpty() && database.tableExists(table);
}

std::optional<Rows> DetailRows(LogDatabase& database, int kind, qint64 relNo, QString* error)
{
    // The table name comes from the fixed list of kinds, never from outside.
    const QString table = LogKinds::DetailTable(kind);
    if (table.isEmpty()) {
        if (error)
            *error = QStringLiteral("no detail table of kind %1").arg(kind);
        return std::nullopt;
    }
    return database.query(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC").arg(table), {relNo},
                          error);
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

std::optional<Rows> LatestHistories(LogDatabase& database, History history, QString* error)
{
    return database.query(history == History::Calibration
                              ? QStringLiteral("SELECT * FROM cLatestHist ORDER BY WriteDates DESC")
                              : QStringLiteral("SELECT * FROM cLatestBumpHist ORDER BY WriteDates DESC"),
                          {}, error);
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
