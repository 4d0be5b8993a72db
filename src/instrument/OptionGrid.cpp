/*
 * Lays out the option page's set-point grid for gas 0 and marks values that break a rule. Fill
 * rebuilds the grid from the model, or from the default instrument's caption and dashes when no
 * data is present; Color only renews the marks on a grid already laid out. Factory mode inserts an
 * enable column after the gas, so both find their value columns through ValueColumn and must be
 * given the same mode for the same grid.
 */
#include "instrument/OptionGrid.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "download/SetPointRules.h"
#include "instrument/DueDates.h"
#include "instrument/InstrumentGrids.h"
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"

using namespace UiTexts;

namespace OptionGrid {

namespace {

using InstrumentGrids::Dashes;
using InstrumentGrids::WriteRow;

constexpr int StandardCols = 6;
constexpr int FactoryCols = 7;
// Kinds run from 1 to 5, and in the standard layout a kind is also its column number.
constexpr int AutoCalKind = 5;

QString res(int id)
{
    return modMain::LoadResText(id);
}

QStringList captions(bool factory)
{
    QStringList texts{res(TextSensorGas)};
    // This extra heading causes the shift by one that ValueColumn adds; the two must change
    // together.
    if (factory)
        texts << res(TextEnable);
    texts << res(TextSensorWarning) << res(TextSensorAlarm) << res(TextSensorStel) << res(TextSensorTwa)
          << res(TextSensorAutoCalibration);
    return texts;
}

void markStelTwaReadOnly(FlexGridModel& grid, bool factory)
{
    // Must run after Reset, which would bring the hidden columns back.
    for (int kind : {OptionChecks::StelKind, OptionChecks::TwaKind}) {
        const int column = ValueColumn(kind, factory);
        grid.setCellBackColorAt(GasRow, column, FlexGridModel::FixedBackColor);
        grid.setColHidden(column, true);
    }
}

// A cell that fails a check is red and says which rule it breaks; one that
// passes takes the grid's own colour and says nothing.
void mark(FlexGridModel& grid, int row, int column, const QString& rule)
{
    // An empty rule means the check passed. Colour and note are written in both cases, so a
    // corrected value loses its earlier mark.
    grid.setCellBackColorAt(row, column, rule.isEmpty() ? std::nullopt : std::optional<std::uint32_t>(DueDates::Red));
    grid.setCellNoteAt(row, column, rule);
}

void markOrder(FlexGridModel& grid, const clsInstrument& model, int row, bool factory)
{
    // The rules read the model, not the cell's text: an edited value has to be in the model before
    // the marks are renewed.
    const int gas = GasOfRow(row);
    mark(grid, row, ValueColumn(OptionChecks::WarningKind, factory), SetPointRules::WarningCellRule(model, gas));
    mark(grid, row, ValueColumn(OptionChecks::AlarmKind, factory), SetPointRules::AlarmCellRule(model, gas));
}

} // namespace

int ValueColumn(int setPoint, bool factory)
{
    // Auto-calibration, kind 5, is column 5 in the standard layout and column 6 in factory mode.
    return setPoint + (factory ? 1 : 0);
}

void Fill(FlexGridModel& grid, const clsInstrument& model, const clsInstrument& defaults, const FillInput& input)
{
    const bool factory = input.factory;
    const int cols = factory ? FactoryCols : StandardCols;
    InstrumentGrids::Reset(grid, 3, cols);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    grid.setMergeRow(0, true);
    const int first = ValueColumn(OptionChecks::WarningKind, factory);
    const int autoCal = ValueColumn(AutoCalKind, factory);

    if (!input.dataPresent) {
        // The set-point columns under one caption; the auto-calibration
        // column stays apart.
        grid.setTextMatrix(0, 0, QString());
        // The same caption in neighbouring cells lets them merge: columns 1 to 4 in the standard
        // layout, 1 to 5 in factory mode, where the enable column falls under it too.
        for (int column = 1; column < autoCal; ++column)
            grid.setTextMatrix(0, column, res(TextWarningAndAlarmPoint));
        grid.setTextMatrix(0, autoCal, QString());
        grid.Cell(FlexGridModel::SettingAlignment, 0, 1, 0, 1, FlexGridModel::AlignCenterCenter);
    } else {
        WriteRow(grid, 0, 0, {QString(), res(TextSensor)}, true);
    }
    WriteRow(grid, 1, 0, captions(factory));

    if (!input.dataPresent) {
        grid.setTextMatrix(GasRow, 0, InstrumentGrids::Gas0Caption(defaults));
        // Starts at the warning column, so in factory mode the enable column gets its check box
        // and no dashes.
        for (int column = first; column <= autoCal; ++column)
            grid.setTextMatrix(GasRow, column, Dashes);
    } else {
        grid.setTextMatrix(GasRow, 0, InstrumentGrids::Gas0Caption(model));
        // The order must follow the kinds, since kind k takes entry k - 1: warning first,
        // auto-calibration last.
        const float values[] = {model.Warning(0), model.Alarm(0), model.Stel(0), model.Twa(0), model.AutoCalib(0)};
        for (int kind = 1; kind <= AutoCalKind; ++kind)
            grid.setTextMatrix(GasRow, ValueColumn(kind, factory), InstrumentGrids::Gas0Value(model, values[kind - 1]));
    }
    markStelTwaReadOnly(grid, factory);

    if (factory) {
        // Without data the box is unticked, whatever the model says.
        const bool ticked = input.dataPresent && model.GasEnabled(0);
        grid.setCellCheckedAt(GasRow, EnableColumn, ticked ? FlexGridModel::Checked : FlexGridModel::Unchecked);
        if (input.gas0Locked)
            grid.setCellBackColorAt(GasRow, EnableColumn, FlexGridModel::FixedBackColor);
    }
    // Dashes are not judged. Only warning and alarm are marked here; the auto-calibration value is
    // checked in Color.
    if (input.dataPresent)
        markOrder(grid, model, GasRow, factory);
    grid.Cell(FlexGridModel::SettingAlignment, 1, 1, grid.Rows() - 1, grid.Cols() - 1,
              FlexGridModel::AlignCenterCenter);
}

void Color(FlexGridModel& grid, const clsInstrument& model, bool factory)
{
    const int autoCal = ValueColumn(AutoCalKind, factory);
    // Runs to the last row of the grid, so further gas rows would be marked as well.
    for (int row = GasRow; row < grid.Rows(); ++row) {
        const int gas = GasOfRow(row);
        markOrder(grid, model, row, factory);
        mark(grid, row, autoCal, SetPointRules::AutoCalCellRule(model, gas));
        // Leaves the current cell on the auto-calibration column of the last row.
        grid.setRow(row);
        grid.setCol(autoCal);
    }
}

} // namespace OptionGrid
