/*
 * Carries out a change of a sensor's Enable box and keeps the model, the option page and the
 * calibration grid in step. AfterToggle reads the box as the operator left it, then ticks it again
 * for a locked gas, or runs switchOff after a question or switchOn for a gas choice. Both of these
 * have the page shown again once the model is written. At the end the calibration grid's boxes are
 * brought in line, whichever way the toggle went.
 */
#include "instrument/OptionSensorSwitch.h"

#include "app/FlexGrid.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "instrument/CalibrationGrid.h"
#include "instrument/InstrumentGrids.h"
#include "instrument/OptionGrid.h"
#include "model/clsInstrument.h"

using namespace UiTexts;

namespace OptionSensorSwitch {

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

bool boxTicked(const FlexGridModel& grid, int row)
{
    return grid.CellCheckedAt(row, OptionGrid::EnableColumn) == FlexGridModel::Checked;
}

void setBox(FlexGridModel& grid, int row, bool ticked)
{
    grid.setCellCheckedAt(row, OptionGrid::EnableColumn, ticked ? FlexGridModel::Checked : FlexGridModel::Unchecked);
}

bool locked(int gas)
{
    const auto& flags = AppSettings().GasLocked;
    return gas >= 0 && gas < int(flags.size()) && flags[size_t(gas)];
}

void switchOff(frmMain& window, int gas)
{
    clsInstrument& model = window.Instrument();
    FlexGridModel& grid = window.vfgOption->model();
    // The boxes of all gas rows go into the model before the page is shown again from it; a tick
    // held only by the grid would be lost in the rebuild.
    for (int row = OptionGrid::GasRow; row < grid.Rows(); ++row)
        model.setGasEnabled(OptionGrid::GasOfRow(row), boxTicked(grid, row));
    model.setWarning(gas, clsInstrument::NoData);
    model.setAlarm(gas, clsInstrument::NoData);
    model.setStel(gas, clsInstrument::NoData);
    model.setTwa(gas, clsInstrument::NoData);
    model.setAutoCalib(gas, clsInstrument::NoData);
    window.ShowOptionPage();
}

void switchOn(frmMain& window, int gas, int row)
{
    const std::optional<int> chosen = SelectGas ? SelectGas(gas) : std::nullopt;
    clsInstrument& model = window.Instrument();
    if (chosen && *chosen >= 0 && GasTableFunctions::ApplyGasTableEntry(model, gas, *chosen)) {
        // Built after the table entry is applied, so the test for oxygen sees the newly chosen
        // gas.
        const QString caption = modGasCommon::GasCaptionOf(model.GasName(gas), model.GasUnit(gas),
                                                           model.GasFullScale(gas), model.GasPoint(gas));
        if (caption.startsWith(QLatin1String("O2")) || caption.startsWith(QLatin1String("OXY")))
            model.setAlarmO2(1);
        auto& factAutoCal = AppSettings().FactAutoCal;
        if (gas >= 0 && gas < int(factAutoCal.size()))
            factAutoCal[size_t(gas)] = model.AutoCalib(gas);
        model.setOverScale(gas, 1);
    } else {
        // Cancelled or not applied: the tick is taken back.
        setBox(window.vfgOption->model(), row, false);
    }
    window.ShowOptionPage();
}

// The calibration grid's "Use" boxes follow the sensors.
void followInCalibrationGrid(frmMain& window)
{
    const FlexGridModel& options = window.vfgOption->model();
    FlexGridModel& cal = window.vfgCal->model();
    for (int row = OptionGrid::GasRow; row < options.Rows(); ++row) {
        const int gas = OptionGrid::GasOfRow(row);
        const int calRow = gas + CalibrationGrid::GasRow;
        if (calRow >= cal.Rows() || cal.CellCheckedAt(calRow, CalibrationGrid::UseColumn) == FlexGridModel::NoCheckBox)
            continue;
        // Boxes are only cleared here: a sensor switched on does not tick its Use box.
        if (!(boxTicked(options, row) && window.Instrument().GasEnabled(gas)))
            cal.setCellCheckedAt(calRow, CalibrationGrid::UseColumn, FlexGridModel::Unchecked);
    }
}

} // namespace

void AfterToggle(frmMain& window, int row)
{
    FlexGridModel& grid = window.vfgOption->model();
    const int gas = OptionGrid::GasOfRow(row);
    if (gas < 0 || row >= grid.Rows())
        return;
    // Set across the box changes and the page rebuild; an added return before the end would leave
    // it set.
    window.OptionGridBusy = true;
    // A locked sensor's box ends ticked, whichever way it was toggled.
    if (locked(gas)) {
        Notifier::current().inform(res(TextSensorNotRemoved), res(TextSensorOnOffTitle), NoticeIcon::Information);
        setBox(grid, row, true);
    } else if (!boxTicked(grid, row)) {
        if (Notifier::current().askYesNo(res(TextGasSensorDisable), res(TextSensorDisableTitle)))
            switchOff(window, gas);
        else
            setBox(grid, row, true);
    } else {
        switchOn(window, gas, row);
    }
    followInCalibrationGrid(window);
    window.OptionGridBusy = false;
}

} // namespace OptionSensorSwitch
