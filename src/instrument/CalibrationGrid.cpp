/*
 * Shows gas 0 in the calibration grid and copies gas values between models, the settings and the
 * gas table. Fill rebuilds the grid, ShowReading adds the live reading afterwards, and
 * Gas0Selected reads the check box back. Colours carry meaning: CalGasGridEditor opens no editor
 * on a cell in the fixed colour, so the order of the colour calls matters.
 */
#include "instrument/CalibrationGrid.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/GasTable.h"
#include "common/MessageCatalog.h"
#include "instrument/InstrumentGrids.h"
#include "model/clsInstrument.h"

#include <cmath>

using namespace UiTexts;

namespace CalibrationGrid {

namespace {

} // namespace

void Fill(FlexGridModel& grid, const clsInstrument& model, const clsInstrument& defaults, const FillInput& input)
{
    // The counts include the caption row: with data there is just gas 0's row, without it four
    // more rows that get no text here.
    InstrumentGrids::Reset(grid, input.dataPresent ? 2 : 6, 4);
    grid.setFormatString(
        modMain::LoadResText(input.factory ? TextFactoryCalibrationHeadings : TextCalibrationHeadings));
    // Comes from the live model even without instrument data, when the caption is taken from the
    // defaults.
    const int decimals = model.GasPoint(0);

    if (input.dataPresent) {
        grid.setTextMatrix(GasRow, 0, InstrumentGrids::Gas0Caption(model));
        const bool enabled = model.GasEnabled(0);
        grid.setCellCheckedAt(GasRow, UseColumn, enabled ? FlexGridModel::Checked : FlexGridModel::Unchecked);
        if (!enabled)
            grid.setCellBackColorAt(GasRow, UseColumn, FlexGridModel::FixedBackColor);
        if (input.factory) {
            grid.setTextMatrix(GasRow, AutoCalColumn, modGasCommon::ValueText(input.factAutoCal, decimals));
            grid.setCellBackColorAt(GasRow, UseColumn, FactoryColour);
        } else {
            grid.setTextMatrix(GasRow, AutoCalColumn, modGasCommon::ValueText(model.AutoCalib(0), decimals));
        }
    } else {
        grid.setTextMatrix(GasRow, 0, InstrumentGrids::Gas0Caption(defaults));
        grid.setCellCheckedAt(GasRow, UseColumn,
                              model.GasEnabled(0) ? FlexGridModel::Checked : FlexGridModel::Unchecked);
        grid.setCellBackColorAt(GasRow, UseColumn, FlexGridModel::FixedBackColor);
        grid.setCellBackColorAt(GasRow, AutoCalColumn, FlexGridModel::FixedBackColor);
        if (input.factory) {
            grid.setTextMatrix(GasRow, AutoCalColumn, modGasCommon::ValueText(input.factAutoCal, decimals));
            // Must follow the fixed colour set above and replace it; otherwise the factory value
            // would show but refuse editing.
            grid.setCellBackColorAt(GasRow, AutoCalColumn, FactoryColour);
        } else {
            grid.setTextMatrix(GasRow, AutoCalColumn, InstrumentGrids::Dashes);
        }
    }
    if (input.widthTwips > 0) {
        // A width of 5000 gives columns of 1500, 500 and 1500, which leaves 0.3 of the control for
        // the reading column. A width of 0 leaves the columns as they are.
        grid.setColWidth(0, int(std::lround(input.widthTwips * 0.3)));
        grid.setColWidth(UseColumn, int(std::lround(input.widthTwips * 0.1)));
        grid.setColWidth(AutoCalColumn, int(std::lround(input.widthTwips * 0.3)));
    }
}

void ShowReading(FlexGridModel& grid, const clsInstrument& model, float reading)
{
    grid.setTextMatrix(GasRow, ReadingColumn, modGasCommon::ValueText(reading, model.GasPoint(0)));
}

bool Gas0Selected(const FlexGridModel& grid)
{
    // A cell with no check box also counts as chosen, since only the cleared state is tested for.
    return grid.CellCheckedAt(GasRow, UseColumn) != FlexGridModel::Unchecked;
}

} // namespace CalibrationGrid

namespace GasTableFunctions {

void CopyAutoCalValues(const clsInstrument& model, const clsInstrument& defaults, float& factAutoCal)
{
    factAutoCal = model.AutoCalib(0);
    // If the default model has no value either, the setting ends as "no data".
    if (factAutoCal == clsInstrument::NoData)
        factAutoCal = defaults.AutoCalib(0);
}

bool ApplyGasTableEntry(clsInstrument& model, int gas, int entry)
{
    // Looked up before the first setter, so a refused entry leaves the model untouched. A found
    // entry also enables the gas.
    const GasTableEntry* candidate = GasTable().entry(gas, entry);
    if (!candidate)
        return false;
    model.setGasName(gas, candidate->Name);
    model.setGasEnabled(gas, true);
    model.setGasPoint(gas, candidate->Points);
    model.setGasUnit(gas, candidate->Unit);
    model.setWarning(gas, candidate->Warning);
    model.setAlarm(gas, candidate->Alarm);
    model.setStel(gas, candidate->Stel);
    model.setTwa(gas, candidate->Twa);
    model.setGasDesit(gas, candidate->Digit);
    model.setGasFullScale(gas, candidate->FullScale);
    model.setAutoCalib(gas, candidate->AutoCal);
    model.setRatio(gas, candidate->Ratio);
    model.setZero(gas, candidate->Zero);
    return true;
}

} // namespace GasTableFunctions
