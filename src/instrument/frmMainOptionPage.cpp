// The option page: identity boxes, station and interval lists, the gas
// set-point grid, the calibration grid and the two clocks, all from the
// live instrument model. Showing the page never changes the model: only
// the operator's own choices assign a value (and flag it for upload).
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/SharedFunctions.h"
#include "instrument/CalibrationGrid.h"
#include "instrument/OptionGrid.h"
#include "instrument/OptionLists.h"
#include "link/uclHlif.h"
#include "model/DefaultInstrument.h"
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr int DumpButton = 6;
constexpr int CalibrationButton = 2;
constexpr int PcClock = 5;
constexpr int InstrumentClock = 6;
const char* const ClockTag = "Tag";

bool factoryLayout()
{
    return Globals::FactoryMode || Globals::SensorSwitchMode;
}

// Fills an identity list without running its handler; an ID the list lacks
// selects nothing and stays readable as the list's placeholder. A screen
// reader reads no placeholder, so such an ID is also the list's description.
void fillIdentityList(QComboBox* list, const QStringList& entries, const QString& id)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(entries);
    const int match = OptionLists::MatchingEntry(entries, id);
    list->setPlaceholderText(id);
    list->setCurrentIndex(match);
    list->setAccessibleDescription(match < 0 ? id : QString());
}

void selectInterval(QComboBox* list, int seconds)
{
    const QSignalBlocker blocker(list);
    const OptionLists::IntervalChoice choice = OptionLists::IntervalsFor(seconds);
    list->clear();
    list->addItems(choice.entries);
    list->setCurrentIndex(choice.selected);
}

} // namespace

void frmMain::ShowOptionPage()
{
    OptionGridBusy = true;
    clsInstrument& model = Instrument();
    const clsInstrument defaults = DefaultInstrument(AppSettings().DefaultModel);

    QStringList stations;
    QStringList users;
    for (int i = 0; i < clsInstrument::ListEntries; ++i) {
        stations << model.StationList(i);
        users << model.UserList(i);
    }
    fillIdentityList(cmbStation, stations, model.StationID());
    fillIdentityList(cmbUser, users, model.UserID());

    vfgOption->setVisible(true);
    cmdOptionDisp[DumpButton]->setVisible(Globals::FactoryMode);
    cmdOption[CalibrationButton]->setVisible(Globals::FactoryMode);
    const bool connected = uclHL6130().Connected();
    for (QPushButton* button : cmdOption)
        button->setEnabled(connected);

    const int status = uclHL6130().Status();
    const bool dataPresent = status != uclHlif::StatusIdle && status != 1 && model.CommFlags();
    if (!dataPresent) {
        for (QLineEdit* box : txtOption) {
            const QSignalBlocker blocker(box);
            box->clear();
        }
        selectInterval(cmbInterval, 0);
        const QSignalBlocker blocker(cmbIntermittence);
        cmbIntermittence->setCurrentIndex(OptionLists::DefaultIntervalIndex);
    } else {
        cmdOptionDisp[DumpButton]->setEnabled(true);
        const QString texts[] = {model.SerialNo(), model.StationID(), model.UserID()};
        for (int i = 0; i < int(txtOption.size()); ++i) {
            const QSignalBlocker blocker(txtOption[i]);
            txtOption[i]->setText(texts[i]);
        }
        selectInterval(cmbInterval, model.Intervals());
    }

    OptionGrid::FillInput input;
    input.dataPresent = dataPresent;
    input.factory = factoryLayout();
    input.gas0Locked = AppSettings().GasLocked[0];
    if (input.factory)
        GasTableFunctions::CopyAutoCalValues(model, defaults, AppSettings().FactAutoCal[0]);
    OptionGrid::Fill(vfgOption->model(), model, defaults, input);
    // The fill starts the grid over at default widths; the page is shown
    // again without a new layout pass (after the detail settings dialog, a
    // sensor switched), so the columns are fitted here too.
    fitOptionGridColumns();

    FillCalibrationGrid();
    OptionGridBusy = false;
}

void frmMain::FillCalibrationGrid()
{
    if (!vfgCal)
        return;
    const clsInstrument& model = Instrument();
    const int status = uclHL6130().Status();
    CalibrationGrid::FillInput input;
    input.dataPresent = status != uclHlif::StatusIdle && status != 1 && model.CommFlags();
    input.factory = Globals::FactoryMode;
    input.factAutoCal = AppSettings().FactAutoCal[0];
    input.widthTwips = twips().Width(vfgCal);
    CalibrationGrid::Fill(vfgCal->model(), model, DefaultInstrument(AppSettings().DefaultModel), input);
    vfgCal->viewport()->update();
}

void frmMain::ColorOptionGrid()
{
    OptionGrid::Color(vfgOption->model(), Instrument(), factoryLayout());
}

void frmMain::UpdateOptionClocks()
{
    if (fraMenu[PageOption]->isHidden())
        return;
    const double now = OleDate::now();
    if (uclHL6130().Status() == uclHlif::StatusIdle) {
        lblOption[PcClock]->setText(modMain::GeneralDateText(now));
        lblOption[InstrumentClock]->clear();
        return;
    }
    // Redrawn once a second: the tag keeps the second last shown.
    const qint64 second = qint64(std::floor(now * 86400.0 + 1e-6));
    if (lblOption[PcClock]->property(ClockTag).toLongLong() == second)
        return;
    lblOption[PcClock]->setProperty(ClockTag, second);
    lblOption[PcClock]->setText(modMain::GeneralDateText(now));
    lblOption[InstrumentClock]->setText(modMain::GeneralDateText(now - Instrument().SysDateOffset()));
}

bool frmMain::CheckAutoCalRange(int gas, float value)
{
    return OptionChecks::CheckAutoCalRange(Instrument(), gas, value);
}
