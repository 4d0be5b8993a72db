/*
 * Works out what the instrument page shows and writes it into grid models without touching a
 * widget. ChooseState yields the state that Caption, Identity and, inside a FillContext, the three
 * fills go by. A fill clears its grid, writes the title in row 0 and the headings in row 1, then
 * puts gas 0 in row 2. Without a connection that row holds the default instrument's caption and
 * dashes; otherwise its values come from the model. The calibration and bump fills add a due cell,
 * but only for a connected, enabled gas with a date to show.
 */
#include "instrument/InstrumentInfoPage.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "instrument/InstrumentGrids.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"

using namespace UiTexts;

namespace InstrumentInfoPage {

namespace {

using InstrumentGrids::Dashes;
using InstrumentGrids::Gas0Caption;
using InstrumentGrids::Gas0Value;
using InstrumentGrids::WriteRow;

constexpr int GasRow = 2;
// Dates here count in days, so two hours are 2/24, about 0.083.
constexpr double TwoHours = 2.0 / 24.0;

QString res(int id)
{
    return modMain::LoadResText(id);
}

QStringList headings(std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << res(id);
    return texts;
}

// Clear, size, title row, heading row and the centred title cell (steps
// 1 to 4 of every grid of the page).
void frame(FlexGridModel& grid, int rows, int cols, int titleId, const QStringList& heads, bool centreHeading)
{
    InstrumentGrids::Reset(grid, rows, cols);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    // The empty first text keeps column 0 out of the title; the padding repeats the title from
    // column 1 to the right edge, where the row merges it.
    WriteRow(grid, 0, 0, {QString(), res(titleId)}, true);
    WriteRow(grid, 1, 0, heads);
    grid.Cell(FlexGridModel::SettingAlignment, 0, 1, 0, 1, FlexGridModel::AlignCenterCenter);
    if (centreHeading)
        grid.Cell(FlexGridModel::SettingAlignment, 1, 0, 1, 0, FlexGridModel::AlignCenterCenter);
}

const clsInstrument& defaultsOf(const FillContext& context, const clsInstrument& fallback)
{
    // Hands back a reference to one of the two arguments, not a copy. The shown model stands in
    // when the context carries no default instrument.
    return context.defaults ? *context.defaults : fallback;
}

// The due cell of a connected gas: "Now" on red, "Remaining n Day" on
// orange, or the plain count on the grid's own background.
void fillDueCell(FlexGridModel& grid, int column, double date, qint16 limit, const FillContext& context)
{
    // The state picks wording and colour, while the day count is worked out separately. Both start
    // from the same date, limit and clock, so text and colour belong to the same moment.
    const DueDates::DueState state = DueDates::GetDueState(date, limit, context.clock);
    const qint32 remaining = DueDates::RemainingDays(DueDates::DueDate(date, limit), context.clock.now);
    switch (state) {
    case DueDates::Overdue:
        grid.setTextMatrix(GasRow, column, res(TextDueNow));
        grid.setCellBackColorAt(GasRow, column, DueDates::Red);
        break;
    case DueDates::DueSoon:
        grid.setTextMatrix(GasRow, column, modMain::LoadResText(TextRemainingDays, {remaining}));
        grid.setCellBackColorAt(GasRow, column, DueDates::Orange);
        break;
    case DueDates::NotDue:
        grid.setTextMatrix(GasRow, column, QString::number(remaining));
        // The colour has to be taken off explicitly: after a failed span the whole row, this cell
        // included, has just been painted red.
        grid.setCellBackColorAt(GasRow, column, std::nullopt);
        break;
    }
    // Leaves the grid's current cell on the due cell.
    grid.setRow(GasRow);
    grid.setCol(column);
}

void finish(FlexGridModel& grid)
{
    InstrumentGrids::MergeTitleRowOnly(grid);
}

} // namespace

State ChooseState(int linkStatus, bool commFlags, bool sampleLoaded)
{
    // A loaded sample wins over whatever the link reports: status 1 with a sample gives
    // SampleData, without one NotConnected.
    if (sampleLoaded)
        return State::SampleData;
    // A busy link alone is not enough. Until commFlags is set the page stays in NotConnected, even
    // with a status other than the two idle ones.
    const bool idle = linkStatus == 1 || linkStatus == uclHlif::StatusIdle || !commFlags;
    return idle ? State::NotConnected : State::Connected;
}

QString Caption(State state)
{
    switch (state) {
    case State::NotConnected:
        return res(TextInstrumentNotConnected);
    case State::SampleData:
        return res(TextInstrumentSampleData);
    // Connected leaves the switch and shares the last return, so the function yields a text for
    // any value.
    case State::Connected:
        break;
    }
    return res(TextInstrumentConnected);
}

IdentityTexts Identity(State state, const clsInstrument& model)
{
    if (state == State::NotConnected)
        return {};
    // The ROM number is padded with zeros but never cut: 42 becomes "00042", 123456 stays as it
    // is.
    return {model.SerialNo(), model.StationID(), model.UserID(),
            QStringLiteral("%1").arg(model.RomNumber(), 5, 10, QLatin1Char('0')), model.SUM()};
}

bool SpanTook(double calibDate, double now)
{
    // With now at 100.5 the window opens just after 100.4167: a date of 100.45 passes, 100.40 is
    // too old, and 100.51 lies in the future and fails too.
    return calibDate > now - TwoHours && calibDate <= now;
}

void FillCalibrationGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context)
{
    const bool sample = context.state == State::SampleData;
    QStringList heads =
        headings({TextGas, TextCalibrationDateColumn, TextBefore, TextAfter, TextAutoCalibrationColumn});
    // Sample data gets no due column. Its grid has five columns, so CalibrationDueColumn (5)
    // exists only in the other two states and must not be written for a sample.
    if (!sample)
        heads << res(TextCalibrationDueDays);
    // Sample data also gets six rows, of which this fill writes the first three; rows 3 to 5 stay
    // blank.
    frame(grid, sample ? 6 : 3, sample ? 5 : 6, TextInstrumentCalibration, heads, !sample);

    switch (context.state) {
    case State::NotConnected: {
        const clsInstrument& defaults = defaultsOf(context, model);
        // The padding runs the dashes from column 2 to the right edge, over the due column as
        // well, which is why that cell is blanked right after.
        WriteRow(grid, GasRow, 0, {Gas0Caption(defaults), QString(), Dashes}, true);
        grid.setTextMatrix(GasRow, CalibrationDueColumn, QString());
        grid.setCellBackColorAt(grid.Row(), grid.Col(), std::nullopt);
        break;
    }
    case State::SampleData:
        WriteRow(grid, GasRow, 0,
                 {Gas0Caption(model), DueDates::FormatValidDate(model.CalibDate(0)),
                  Gas0Value(model, model.CalibBefore(0)), Gas0Value(model, model.CalibAfter(0)),
                  Gas0Value(model, model.AutoCalib(0))});
        break;
    case State::Connected: {
        // A gas that is switched off gets dashes in every column after its caption, the due column
        // included, and no due date is worked out for it.
        if (!model.GasEnabled(0)) {
            WriteRow(grid, GasRow, 0, {Gas0Caption(model), Dashes}, true);
            break;
        }
        const QString date = DueDates::FormatValidDate(model.CalibDate(0));
        WriteRow(grid, GasRow, 0,
                 {Gas0Caption(model), date, Gas0Value(model, model.CalibBefore(0)),
                  Gas0Value(model, model.CalibAfter(0)), Gas0Value(model, model.AutoCalib(0))});
        // A span is judged by the date the model holds, not by a result code. On failure the row
        // is written a second time: the old date stays, the value before reads zero in the gas's
        // decimals and the value after reads FAIL. Five texts end at column 4, so the due column
        // is not overwritten.
        if (context.spanOfGas0 && !SpanTook(model.CalibDate(0), context.clock.now)) {
            // The instrument kept its old calibration date: the span failed.
            for (int column = 1; column < grid.Cols(); ++column)
                grid.setCellBackColorAt(GasRow, column, DueDates::Red);
            WriteRow(grid, GasRow, 0,
                     {Gas0Caption(model), date, Gas0Value(model, 0.0f), QStringLiteral("FAIL"),
                      Gas0Value(model, model.AutoCalib(0))});
        }
        // Has to follow the failure marking, because the due cell sets its own colour over the
        // red. Without a date the cell keeps no text.
        if (!date.isEmpty())
            fillDueCell(grid, CalibrationDueColumn, model.CalibDate(0), model.CalLimit(), context);
        break;
    }
    }

    finish(grid);
    // The value columns are centred; the gas label and the date keep the
    // grid's alignment.
    grid.Cell(FlexGridModel::SettingAlignment, 0, 0, 1, grid.Cols() - 1, FlexGridModel::AlignCenterCenter);
    // Starts at row 2, column 2, which leaves out the gas label and the date, and runs to the last
    // row whatever the grid's height.
    grid.Cell(FlexGridModel::SettingAlignment, 2, 2, grid.Rows() - 1, grid.Cols() - 1,
              FlexGridModel::AlignCenterCenter);
}

void FillBumpGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context)
{
    const bool sample = context.state == State::SampleData;
    // All three states use the same five columns here, unlike the calibration grid.
    frame(grid, 3, 5, TextLastBumpTest,
          headings({TextGas, TextBumpTestDate, TextTestResult, TextConcentration, TextBumpTestDueDays}), !sample);

    switch (context.state) {
    case State::NotConnected: {
        const clsInstrument& defaults = defaultsOf(context, model);
        WriteRow(grid, GasRow, 0, {Gas0Caption(defaults), QString(), Dashes}, true);
        grid.setTextMatrix(GasRow, BumpDueColumn, QString());
        grid.setCellBackColorAt(grid.Row(), grid.Col(), std::nullopt);
        break;
    }
    case State::SampleData:
        // Four texts for five columns: the due cell of a sample stays blank.
        WriteRow(grid, GasRow, 0,
                 {Gas0Caption(model), DueDates::FormatValidDate(model.BumpDates(0)),
                  Gas0Value(model, model.BumpResult(0)), Gas0Value(model, model.BumpConcentration(0))});
        break;
    case State::Connected: {
        if (!model.GasEnabled(0)) {
            WriteRow(grid, GasRow, 0, {Gas0Caption(model), Dashes}, true);
            break;
        }
        const QString date = DueDates::FormatValidDate(model.BumpDates(0));
        WriteRow(grid, GasRow, 0,
                 {Gas0Caption(model), date, Gas0Value(model, model.BumpResult(0)),
                  Gas0Value(model, model.BumpConcentration(0))});
        // An empty text means there is no date to count from, so the due cell is left blank
        // instead of showing a day count.
        if (!date.isEmpty())
            fillDueCell(grid, BumpDueColumn, model.BumpDates(0), model.BumpLimit(), context);
        break;
    }
    }
    finish(grid);
}

void FillSensorGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context)
{
    InstrumentGrids::Reset(grid, 3, 5);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    grid.setMergeRow(0, true);
    // STEL and TWA are never shown on this page.
    grid.setColHidden(3, true);
    // Hidden columns still exist: headings and values are written to columns 3 and 4 below, so the
    // column numbers match the order of the texts.
    grid.setColHidden(4, true);
    WriteRow(grid, 0, 0, {QString(), res(TextWarningAndAlarmPoint)}, true);
    WriteRow(grid, 1, 0, headings({TextAlarmPointGas, TextWarning, TextAlarm, TextStel, TextTwa}));
    grid.Cell(FlexGridModel::SettingAlignment, 0, 1, 0, 1, FlexGridModel::AlignCenterCenter);
    if (context.state != State::NotConnected)
        grid.Cell(FlexGridModel::SettingAlignment, 1, 0, 1, 0, FlexGridModel::AlignCenterCenter);

    if (context.state == State::NotConnected) {
        grid.setTextMatrix(GasRow, 0, Gas0Caption(defaultsOf(context, model)));
        WriteRow(grid, GasRow, 1, {Dashes, Dashes, Dashes, Dashes});
    } else {
        // Whether the gas is enabled is not asked here, so its points appear either way, for a
        // connected instrument and for a sample alike.
        grid.setTextMatrix(GasRow, 0, Gas0Caption(model));
        WriteRow(grid, GasRow, 1,
                 {Gas0Value(model, model.Warning(0)), Gas0Value(model, model.Alarm(0)), Gas0Value(model, model.Stel(0)),
                  Gas0Value(model, model.Twa(0))});
    }
    // Begins at row 1, column 1: the title row and the gas captions keep the alignment set above.
    grid.Cell(FlexGridModel::SettingAlignment, 1, 1, grid.Rows() - 1, grid.Cols() - 1,
              FlexGridModel::AlignCenterCenter);
}

} // namespace InstrumentInfoPage
