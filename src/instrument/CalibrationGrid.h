#pragma once
// The option page's calibration grid (vfgCal) without its widget: row 0 the
// captions, row 1 gas 0 with its caption, its "Use" check box, its
// auto-calibration value and its live reading.
#include <cstdint>

class FlexGridModel;
class clsInstrument;

namespace CalibrationGrid {

constexpr int GasRow = 1;
constexpr int UseColumn = 1;
constexpr int AutoCalColumn = 2;
constexpr int ReadingColumn = 3;
// Background of the factory's own columns.
constexpr std::uint32_t FactoryColour = 0xFFFFC0; // RGB(192, 255, 255)

struct FillInput {
    bool dataPresent = false;
    bool factory = false;
    // The settings' factory auto-calibration value of gas 0.
    float factAutoCal = -101;
    // Width of the grid control in twips (column widths follow it).
    double widthTwips = 0;
};

// Rebuilds the grid from the live model (with instrument data) or from the
// default gas of the settings.
void Fill(FlexGridModel& grid, const clsInstrument& model, const clsInstrument& defaults, const FillInput& input);
// The live reading of gas 0 into the reading column.
void ShowReading(FlexGridModel& grid, const clsInstrument& model, float reading);
// Whether gas 0 is chosen for a span: true unless its box is cleared.
bool Gas0Selected(const FlexGridModel& grid);

} // namespace CalibrationGrid

namespace GasTableFunctions {

// The model's auto-calibration value of gas 0 becomes the settings' factory
// value; a not-set value (-101) takes the default model's instead.
void CopyAutoCalValues(const clsInstrument& model, const clsInstrument& defaults, float& factAutoCal);
// Candidate `entry` of channel `gas` of the gas table into that gas slot,
// through the setters (so every value is flagged for upload). False, and
// nothing changed, for an entry outside the table.
bool ApplyGasTableEntry(clsInstrument& model, int gas, int entry);

} // namespace GasTableFunctions
