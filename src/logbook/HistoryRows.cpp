#include "logbook/HistoryRows.h"

#include "logbook/LogHeadRow.h"
#include "logbook/StoreKeys.h"
#include "logbook/StoredContent.h"
#include "platform/LogDatabase.h"
#include "platform/RowValues.h"

#include <QStringList>

namespace HistoryRows {

namespace {

// The kind's table from the fixed list of kinds, never from outside; empty
// for a kind that keeps no history.
QString tableOf(LogKind kind, QString* error)
{
    if (kind == KindCalHistory || kind == KindBumpTest)
        return LogKinds::DetailTable(kind);
    if (error)
        *error = QStringLiteral("kind %1 keeps no history rows").arg(int(kind));
    return {};
}

QStringList valueColumnsOf(LogKind kind)
{
    const bool bump = kind == KindBumpTest;
    QStringList columns{QStringLiteral("UserID"), QStringLiteral("StationID"), QStringLiteral("SerialNo"),
                        QStringLiteral("Dates")};
    for (int g = 1; g <= 5; ++g) {
        for (const char* c : {"Name", "Desit", "Point", "Unit", "Enable", "Before", "After"})
            columns << QStringLiteral("Gas%1").arg(g) + QLatin1String(c);
        if (bump)
            columns << QStringLiteral("Gas%1Judge").arg(g);
    }
    return columns;
}

QString insertText(LogKind kind)
{
    const QStringList columns =
        QStringList{QStringLiteral("SeqNo"), QStringLiteral("RelNo"), QStringLiteral("WriteDates")}
        + valueColumns(kind);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(LogKinds::DetailTable(kind), columns.join(QLatin1Char(',')),
             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

} // namespace

std::optional<bool> isStored(LogDatabase& db, LogKind kind, qint64 head, double date, QString* error)
{
    if (tableOf(kind, error).isEmpty())
        return std::nullopt;
    static const QString calibrations = StoreKeys::RowLookup(KindCalHistory);
    static const QString bumps = StoreKeys::RowLookup(KindBumpTest);
    return db.hasRow(kind == KindBumpTest ? bumps : calibrations,
                     QVariantList{head} + StoreKeys::RowKeyValues(kind, date, 0, 0), error);
}

bool insert(LogDatabase& db, LogKind kind, const HistoryInsert& row, QString* error)
{
    const QString table = tableOf(kind, error);
    if (table.isEmpty())
        return false;
    const std::optional<qint64> seq = db.nextSeqNo(table);
    if (!seq) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const bool bump = kind == KindBumpTest;
    const QVariantList values = QVariantList{*seq, row.head, LogDatabase::dateParam(row.written)} + valuesOf(kind, row);
    static const QString calibrationInsert = insertText(KindCalHistory);
    static const QString bumpInsert = insertText(KindBumpTest);
    return db.exec(bump ? bumpInsert : calibrationInsert, values, error);
}

const QStringList& valueColumns(LogKind kind)
{
    static const QStringList calibration = valueColumnsOf(KindCalHistory);
    static const QStringList bump = valueColumnsOf(KindBumpTest);
    return kind == KindBumpTest ? bump : calibration;
}

QVariantList valuesOf(LogKind kind, const HistoryInsert& row)
{
    const bool bump = kind == KindBumpTest;
    QVariantList values{row.userID, row.stationID, row.serialNo, LogDatabase::dateParam(row.date)};
    static const LogGasSlots undescribed{};
    const LogGasSlots& gases = row.gases ? *row.gases : undescribed;
    for (size_t g = 0; g < row.cells.size(); ++g) {
        const LogGasSlot& gas = gases[g];
        const HistoryInsert::Cell& c = row.cells[g];
        values << gas.Name << LogHeadRow::single(gas.Desit) << int(gas.Point) << gas.Unit << gas.Enable
               << LogHeadRow::single(c.before) << LogHeadRow::single(c.after);
        if (bump)
            values << c.judge;
    }
    return values;
}

StoredMoment momentOf(LogKind kind, const HistoryInsert& row)
{
    return StoredMoment{
        .dates = row.date, .gasNo = 0, .alarmType = 0, .values = StoredContent::OfRowValues(valuesOf(kind, row))};
}

std::optional<std::vector<StoredRow>> rows(LogDatabase& db, LogKind kind, qint64 head, QString* error)
{
    const QString table = tableOf(kind, error);
    if (table.isEmpty())
        return std::nullopt;
    auto found = db.query(QStringLiteral("SELECT * FROM %1 WHERE RelNo=? ORDER BY Dates DESC, SeqNo DESC").arg(table),
                          {head}, error);
    if (!found)
        return std::nullopt;
    std::vector<StoredRow> result;
    result.reserve(size_t(found->count()));
    while (found->next()) {
        const Rows& r = *found;
        StoredRow row;
        row.seqNo = RowValues::whole(r, QStringLiteral("SeqNo")).value_or(0);
        row.date = RowValues::date(r, QStringLiteral("Dates"));
        row.gasName = RowValues::text(r, QStringLiteral("Gas1Name"));
        row.gasUnit = RowValues::text(r, QStringLiteral("Gas1Unit"));
        row.gasPoint = RowValues::whole(r, QStringLiteral("Gas1Point"));
        row.before = RowValues::single(r, QStringLiteral("Gas1Before"));
        row.after = RowValues::single(r, QStringLiteral("Gas1After"));
        if (kind == KindBumpTest)
            row.judge = RowValues::whole(r, QStringLiteral("Gas1Judge"));
        result.push_back(std::move(row));
    }
    return result;
}

} // namespace HistoryRows
