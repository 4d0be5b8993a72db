#pragma once
// The option page's grid of gas set points (vfgOption) without its widget:
// the blank layout shown before any download, the data layout of the live
// model, the factory layout with its Enable column, and the colours of the
// checks. Row 2 is gas 0; rows 0 and 1 are captions.
#include <cstdint>

class FlexGridModel;
class clsInstrument;

namespace OptionGrid {

constexpr int GasRow = 2;
constexpr int EnableColumn = 1; // factory layout only

// Column of a value in the layout: kind 1 warning, 2 alarm, 3 STEL, 4 TWA,
// 5 auto calibration; one place to the right in the factory layout.
int ValueColumn(int setPoint, bool factory);
// The gas shown in a row (row 2 is gas 0); -1 for a caption row.
inline int GasOfRow(int row)
{
    return row >= GasRow ? row - GasRow : -1;
}

struct FillInput {
    // Instrument data present (link not idle and settings read).
    bool dataPresent = false;
    // FactoryMode or SensorSwitchMode: the Enable column.
    bool factory = false;
    // The sensor of gas 0 may not be switched off.
    bool gas0Locked = false;
};

// Clears and rebuilds the grid from the model (data) or the default gas of
// the settings (blank); read-only cells get the fixed-cell colour.
void Fill(FlexGridModel& grid, const clsInstrument& model, const clsInstrument& defaults, const FillInput& input);
// Warning and alarm cells red when their order fails, the auto-calibration
// cell red when its value fails; the grid's own colour otherwise. Leaves the
// current cell on the auto-calibration cell.
void Color(FlexGridModel& grid, const clsInstrument& model, bool factory);

} // namespace OptionGrid
