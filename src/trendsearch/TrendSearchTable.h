#pragma once
// The two grids of the trend search window, filled from its alarm trend:
// the summary (a Property/Value list of the record's header and gas 0) and
// the table (one row per sample, the alarm moment in red). Both are filled
// into display-free grid models; the window's grids only show them.
#include <QString>
#include <QStringList>

#include <cstdint>

class FlexGridModel;
class clsAlarm;

namespace TrendSearchTable {

// The table row of the alarm moment (sample 360).
constexpr int MomentRow = 361;
constexpr std::uint32_t MomentColour = 0x0000FF; // RGB(255, 0, 0)
constexpr std::uint32_t GasRowColour = 0xE0E0E0; // RGB(224, 224, 224)

// Writes the values into one row from firstCol, dropping those past the
// last column; with fillRest the last text written repeats to the end of
// the row (empty text when nothing was written).
void SetGridRow(FlexGridModel& grid, int row, int firstCol, bool fillRest, const QStringList& values);

// The cell text of gas 0 at one sample: the value text checked against the
// full scale, with the unit (or " %LEL" for a gas with a ratio) when it is a
// number.
QString SampleText(const clsAlarm& record, int sample);
// The warning or alarm point of gas 0 as the summary shows it: "-----" for a
// disabled gas, a number followed by a blank and the unit.
QString PointText(const clsAlarm& record, int gasField);

void FillSummary(const clsAlarm& record, FlexGridModel& summary);
void FillTable(const clsAlarm& record, FlexGridModel& table);

// The first row to show so that the alarm moment sits in the middle, given
// the last row in view while row 1 is the first (a half to the even row).
int CentredTopRow(int bottomRowFromTop);

} // namespace TrendSearchTable
