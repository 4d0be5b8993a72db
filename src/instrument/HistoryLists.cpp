#include "instrument/HistoryLists.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "instrument/InstrumentGrids.h"
#include "logbook/LogQueries.h"

#include <algorithm>

using namespace UiTexts;

namespace HistoryLists {

namespace {

using InstrumentGrids::Dashes;

constexpr int ListCols = 6;
constexpr int DateColumn = 4;
constexpr int WrittenColumn = 5;

struct Columns {
    const char* limit;
    const char* date;
    QStringList values; // the value columns of the full record
};

Columns columnsOf(Kind kind)
{
    if (kind == Kind::Calibration)
        return {"CalLimit",
                "Gas1CalDate",
                {QStringLiteral("Gas1Before"), QStringLiteral("Gas1After"), QStringLiteral("Gas1AutoCal")}};
    return {"BumpLimit", "Gas1BumpDate", {QStringLiteral("Gas1Result"), QStringLiteral("Gas1Concentration")}};
}

QString text(const Rows& rows, const char* column)
{
    const QVariant value = rows.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

double dateOf(const Rows& rows, const char* column)
{
    return rows.date(QLatin1String(column)).value_or(0.0);
}

float valueOf(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    bool ok = false;
    const float number = value.isNull() ? 0.0f : value.toFloat(&ok);
    return ok ? number : -101.0f;
}

qint16 limitOf(const Rows& rows, const char* column)
{
    bool ok = false;
    const int days = rows.value(QLatin1String(column)).toInt(&ok);
    return ok ? qint16(std::clamp(days, -32768, 32767)) : qint16(0);
}

// The header row from a "|"-separated message.
void header(FlexGridModel& grid, const QString& format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    grid.setCols(int(parts.size()));
    for (int column = 0; column < parts.size(); ++column)
        grid.setTextMatrix(0, column, parts[column]);
}

} // namespace

bool FlagValue(const QVariant& value)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    return value.toBool();
}

int Fill(FlexGridModel& grid, Kind kind, int view, Rows& rows, const DueDates::DueClock& clock)
{
    const bool full = view == FullRecord;
    InstrumentGrids::Reset(grid, 1, full ? 1 : ListCols);
    grid.setFixedRows(1);
    if (full)
        header(grid, modMain::LoadResText(TextCalibrationListHeadings));

    const int count = rows.count();
    if (count == 0)
        return 0;

    rows.rewind();
    rows.next();
    if (full)
        header(grid,
               modMain::LoadResText(kind == Kind::Calibration ? TextCalibrationListHeadings : TextBumpListHeadings));
    else
        header(grid, modMain::LoadResText(TextLastListHeadings, {text(rows, "Gas1Name")}));
    grid.setRows(count + 1);

    const Columns columns = columnsOf(kind);
    const int lastColumn = grid.Cols() - 1;
    int shown = 0;
    int position = 0;
    rows.rewind();
    while (rows.next()) {
        ++position;
        const bool enabled = FlagValue(rows.value(QStringLiteral("Gas1Enable")));
        const double date = dateOf(rows, columns.date);
        const qint16 limit = limitOf(rows, columns.limit);
        const std::uint32_t due = DueDates::GetDueColor(date, limit, enabled, clock);
        if (view == NeedAttention && due == 0)
            continue;
        const int row = view == NeedAttention ? ++shown : position;

        const QStringList identity{QString::number(position),
                                   modMain::BlankToDashes(text(rows, "SerialNo"), modMain::SerialNoKind),
                                   modMain::BlankToDashes(text(rows, "UserID"), modMain::UserIdKind),
                                   modMain::BlankToDashes(text(rows, "StationID"), modMain::StationIdKind)};
        InstrumentGrids::WriteRow(grid, row, 0, identity);

        if (!full) {
            grid.setTextMatrix(row, DateColumn, enabled ? DueDates::FormatValidDate(date) : Dashes);
            const double written = dateOf(rows, "WriteDates");
            grid.setTextMatrix(row, WrittenColumn, DueDates::FormatValidDate(written));
            if (enabled && due != 0)
                grid.setCellBackColorAt(row, DateColumn, due);
            if (DueDates::GetDueColor(written, DueDates::StaleRowDays, true, clock) != 0)
                grid.setCellBackColorAt(row, WrittenColumn, DueDates::StaleMagenta);
            continue;
        }

        grid.setTextMatrix(row, DateColumn, text(rows, "Gas1Name"));
        if (!enabled) {
            for (int column = DateColumn + 1; column <= lastColumn; ++column)
                grid.setTextMatrix(row, column, Dashes);
            continue;
        }
        bool pointOk = false;
        const int decimals = rows.value(QStringLiteral("Gas1Point")).toInt(&pointOk);
        int column = DateColumn + 1;
        for (const QString& valueColumn : columns.values)
            grid.setTextMatrix(row, column++,
                               modGasCommon::ValueText(valueOf(rows, valueColumn), pointOk ? decimals : 0));
        grid.setTextMatrix(row, lastColumn, DueDates::GetRemainingDaysText(date, limit, clock));
        if (due != 0)
            grid.setCellBackColorAt(row, lastColumn, due);
    }
    if (view == NeedAttention)
        grid.setRows(shown + 1);
    return count;
}

bool DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId, QString* error)
{
    return LogQueries::DeleteLatestCalibration(database, serialNo, userId, error).has_value();
}

} // namespace HistoryLists
