// The operator's handlers of the instrument pages, and the accessible names
// of their controls. Every handler here runs only on the operator's own
// action (a list entry chosen, a box left), never on the program's fills.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "instrument/CalGasGrid.h"
#include "instrument/HistoryCommands.h"
#include "instrument/IdentityKeyFilter.h"
#include "instrument/OptionDisplayButtons.h"
#include "instrument/OptionGrid.h"
#include "instrument/OptionGridEdit.h"
#include "instrument/OptionSensorSwitch.h"
#include "instrument/frmFsDialog.h"
#include "instrument/frmGasSel.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

using namespace UiTexts;

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

void name(QWidget* widget, const QString& text)
{
    if (widget)
        widget->setAccessibleName(text);
}

} // namespace

void frmMain::ConnectInstrumentHandlers()
{
    // The ID outside the list that the description carried is gone once an
    // entry is chosen.
    for (QComboBox* list : {cmbStation, cmbUser})
        connect(list, &QComboBox::currentIndexChanged, list, [list](int index) {
            if (index >= 0)
                list->setAccessibleDescription(QString());
        });
    connect(cmbStation, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= clsInstrument::ListEntries)
            return;
        clsInstrument& model = Instrument();
        model.setStationID(model.StationList(index));
        const QSignalBlocker blocker(txtOption[1]);
        txtOption[1]->setText(model.StationID());
    });
    connect(cmbInterval, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int seconds = cmbInterval->itemText(index).toInt(&ok);
        if (ok && seconds > 0 && seconds <= 32767)
            Instrument().setIntervals(qint16(seconds));
    });

    // Identity boxes: the key filter, and the text into the model when the
    // operator leaves the box (the setter trims it and flags it).
    const int widths[] = {modMain::SerialNoWidth, modMain::StationIdWidth, modMain::UserIdWidth};
    for (int i = 0; i < int(txtOption.size()); ++i) {
        IdentityKeyFilter::install(txtOption[i], widths[i]);
        connect(txtOption[i], &QLineEdit::editingFinished, this, [this, i] {
            if (!txtOption[i]->isModified())
                return;
            txtOption[i]->setModified(false);
            clsInstrument& model = Instrument();
            const QString text = txtOption[i]->text();
            switch (i) {
            case 0:
                model.setSerialNo(text);
                break;
            case 1:
                model.setStationID(text);
                break;
            default:
                model.setUserID(text);
                break;
            }
        });
    }

    // The set-point grid: the operator types values in place. The busy flag
    // keeps the program's own rebuilding of the grid out of these hooks.
    FlexGridModel::EditHooks hooks;
    hooks.beforeEdit = [this](int row, int col) {
        return !OptionGridBusy && OptionGridEdit::MayEdit(vfgOption->model(), row, col);
    };
    hooks.validateEdit = [this](int row, int col, QString& text) {
        if (OptionGridBusy)
            return true;
        OptionGridBusy = true;
        const bool factory = Globals::FactoryMode || Globals::SensorSwitchMode;
        const OptionGridEdit::Outcome outcome = OptionGridEdit::validateEdit(Instrument(), row, col, text, factory);
        text = outcome.text;
        OptionGridBusy = false;
        ColorOptionGrid();
        // A refused entry is told by the cell, with what the cell takes.
        vfgOption->setToolTip(outcome.accepted ? QString() : outcome.accepts);
        if (!outcome.accepted && !outcome.accepts.isEmpty()) {
            const QRect cell = vfgOption->visualRect(vfgOption->model().index(row, col));
            QToolTip::showText(vfgOption->viewport()->mapToGlobal(cell.bottomLeft()), outcome.accepts,
                               vfgOption->viewport());
        }
        return outcome.accepted;
    };
    vfgOption->model().setEditHooks(std::move(hooks));
    // The factory layout's Enable box: a sensor switched on or off.
    connect(&vfgOption->model(), &FlexGridModel::cellCheckToggled, this, [this](int row, int col) {
        if (OptionGridBusy || !Globals::FactoryMode || !uclHL6130().Connected() || col != OptionGrid::EnableColumn)
            return;
        OptionSensorSwitch::AfterToggle(*this, row);
    });
    vfgOption->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);

    // Font, colour, factory settings and memory list buttons.
    auto* displayButtons = new OptionDisplayButtons(*this);
    for (int i = 0; i < int(cmdOptionDisp.size()); ++i)
        connect(cmdOptionDisp[i], &QPushButton::clicked, displayButtons,
                [displayButtons, i] { displayButtons->Click(i); });

    // Accessible names: a value box or field is named by its caption.
    // Value boxes of the Instruments page and the caption each stands under.
    for (auto [value, caption] : {std::pair{3, TextInstrumentSerialNo},
                                  {4, TextInstrumentStationId},
                                  {5, TextInstrumentUserId},
                                  {7, TextRomNumber},
                                  {9, TextSum}})
        name(lblInst[value], res(caption));
    name(vfgInst, res(TextInstrumentCalibration));
    name(vfgBump, res(TextLastBumpTest));
    name(vfgInstSensor, res(TextWarningAndAlarmPoint));
    name(vfgHistory, res(TextLastCalibrationHistory));
    name(vfgBumpHistory, res(TextLastBumpTestHistory));
    name(vfgOption, res(TextWarningAndAlarmPoint));
    name(vfgCal, res(TextCalibration));
    for (int i = 0; i < int(txtOption.size()); ++i) {
        UiShared::setBuddy(lblOption[i], txtOption[i]);
        name(txtOption[i], res(TextOptionSerialNo + i));
    }
    // The station caption leads to the list the operator sees.
    UiShared::setBuddy(lblOption[1], cmbStation);
    name(cmbStation, res(TextOptionStationId));
    name(cmbUser, res(TextOptionUserId));
    UiShared::setBuddy(lblOption[7], cmbInterval);
    name(cmbInterval, res(TextIntervalTrendTime));
    name(cmbIntermittence, res(TextIntermittenceTime));
    name(cmdOptionDisp[1], res(TextGraphColor));
    name(lblOption[5], res(TextPcDateTime));
    name(lblOption[6], res(TextInstrumentDateTime));

    // The dialogs hook into the buttons connected above.
    HistoryCommands::attach(*this);
    frmFsDialog::attach(*this);
    CalGasGridEditor::attach(*this);
    frmGasSel::attach(*this);
}
