/*
 * Turns the stored latest-calibration or bump-test rows into a grid, in one of three views. Both
 * Fill forms end in the one that takes a vector: it resets the grid, writes the headings, then
 * walks the rows once, with DueDates giving each its colour against the caller's clock. The two
 * short views share one column layout, while the full record takes its column count from the
 * headings text.
 */
#include "instrument/HistoryLists.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "instrument/InstrumentGrids.h"
#include "logbook/LogQueries.h"

#include <algorithm>
#include <vector>

using namespace UiTexts;

namespace HistoryLists {

namespace {

using InstrumentGrids::Dashes;

constexpr int ListCols = 6;
constexpr int SerialColumn = 1;
constexpr int StationColumn = 3;
constexpr int DateColumn = 4;
constexpr int WrittenColumn = 5;

// The values of the full record, in the order of its columns.
std::vector<float> valuesOf(Kind kind, const LatestHistory& row)
{
    // A missing value becomes -101, which keeps it apart from a stored 0.
    const auto shown = [](const std::optional<float>& value) { return value.value_or(-101.0f); };
    if (kind == Kind::Calibration)
        return {shown(row.before), shown(row.after), shown(row.autoCal)};
    return {shown(row.result), shown(row.concentration)};
}

qint16 limitOf(const LatestHistory& row)
{
    // Clamped before the cast: 40000 days becomes 32767, where the bare cast would wrap to -25536.
    return qint16(std::clamp<qint64>(row.limitDays, -32768, 32767));
}

// The header row from a "|"-separated message.
void header(FlexGridModel& grid, const QString& format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    // The text alone sets the width: "a|b|c" makes three columns.
    grid.setCols(int(parts.size()));
    for (int column = 0; column < parts.size(); ++column)
        grid.setTextMatrix(0, column, parts[column]);
}

} // namespace

int Fill(FlexGridModel& grid, Kind kind, int view, Rows& rows, const DueDates::DueClock& clock)
{
    // The query is read to its end first, because the row count and the first gas name are needed
    // before any row is written.
    return Fill(grid, kind, view, LogQueries::LatestHistoriesOf(rows, kind), clock);
}

int Fill(FlexGridModel& grid, Kind kind, int view, const std::vector<LatestHistory>& rows,
         const DueDates::DueClock& clock)
{
    const bool full = view == FullRecord;
    InstrumentGrids::Reset(grid, 1, full ? 1 : ListCols);
    grid.setFixedRows(1);
    // Written ahead of the count, since an empty list returns just below and keeps this header.
    // The short views have none by then: their headings need the gas name of the first row.
    if (full)
        header(grid, modMain::LoadResText(TextCalibrationListHeadings));

    const int count = int(rows.size());
    if (count == 0)
        return 0;

    if (full)
        header(grid,
               modMain::LoadResText(kind == Kind::Calibration ? TextCalibrationListHeadings : TextBumpListHeadings));
    else
        header(grid, modMain::LoadResText(TextLastListHeadings, {rows.front().gasName}));
    grid.setRows(count + 1);
    // Serial number, user and station ID: an identity is never broken.
    for (int column = SerialColumn; column <= StationColumn; ++column)
        grid.setColBreak(column, CellBreak::Never);

    const int lastColumn = grid.Cols() - 1;
    int shown = 0;
    // position counts every stored row, shown only those written. If the first and third of three
    // rows are due, NeedAttention puts them in grid rows 1 and 2, numbered 1 and 3.
    int position = 0;
    for (const LatestHistory& stored : rows) {
        ++position;
        const bool enabled = stored.enabled;
        // A missing date is passed on as 0.
        const double date = stored.date.value_or(0.0);
        const qint16 limit = limitOf(stored);
        const std::uint32_t due = DueDates::GetDueColor(date, limit, enabled, clock);
        if (view == NeedAttention && due == 0)
            continue;
        const int row = view == NeedAttention ? ++shown : position;

        const QStringList identity{QString::number(position),
                                   modMain::BlankToDashes(stored.serialNo, modMain::SerialNoKind),
                                   modMain::BlankToDashes(stored.userId, modMain::UserIdKind),
                                   modMain::BlankToDashes(stored.stationId, modMain::StationIdKind)};
        InstrumentGrids::WriteRow(grid, row, 0, identity);

        if (!full) {
            grid.setTextMatrix(row, DateColumn, enabled ? DueDates::FormatValidDate(date) : Dashes);
            const double written = stored.written.value_or(0.0);
            grid.setTextMatrix(row, WrittenColumn, DueDates::FormatValidDate(written));
            if (enabled && due != 0)
                grid.setCellBackColorAt(row, DateColumn, due);
            // Judged with true in place of enabled, so a disabled row can be marked stale as well.
            // The colour returned serves only as a yes or no.
            if (DueDates::GetDueColor(written, DueDates::StaleRowDays, true, clock) != 0)
                grid.setCellBackColorAt(row, WrittenColumn, DueDates::StaleMagenta);
            continue;
        }

        grid.setTextMatrix(row, DateColumn, stored.gasName);
        // A disabled row shows its gas name, then dashes to the last column, and gets no colour.
        if (!enabled) {
            for (int column = DateColumn + 1; column <= lastColumn; ++column)
                grid.setTextMatrix(row, column, Dashes);
            continue;
        }
        int column = DateColumn + 1;
        // Values fill the columns from 5 on and the days left go into the last one, so the
        // headings must leave that column free after the values.
        for (float value : valuesOf(kind, stored))
            grid.setTextMatrix(row, column++, modGasCommon::ValueText(value, int(stored.point)));
        grid.setTextMatrix(row, lastColumn, DueDates::GetRemainingDaysText(date, limit, clock));
        if (due != 0)
            grid.setCellBackColorAt(row, lastColumn, due);
    }
    // The grid was sized for all rows; the unused ones at the end are cut off. With nothing due
    // only the header remains.
    if (view == NeedAttention)
        grid.setRows(shown + 1);
    // Counts the stored rows, not the shown ones, so a caller can tell an empty table from one
    // where nothing needs attention.
    return count;
}

bool DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId, QString* error)
{
    // True means the statement ran, even if it removed no row.
    return LogQueries::DeleteLatestCalibration(database, serialNo, userId, error).has_value();
}

} // namespace HistoryLists
