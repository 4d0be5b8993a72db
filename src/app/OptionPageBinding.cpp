/*
 * Routes clicks on the option page's two button arrays to the instrument commands and switches the
 * page between its settings and calibration frames. A click passes its array index to a handler,
 * whose switch either calls the option or calibration command object or changes the frames here.
 * The opening and leaving steps mirror each other and must be changed together, or controls stay
 * hidden or disabled after calibration.
 */
#include "app/OptionPageBinding.h"

#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "download/LinkOperations.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// The values are positions in the window's button arrays, used both to dispatch clicks and to
// index cmdOption, so they must follow the order of those arrays.
enum OptionButton : int { Update = 0, DateTimeSet = 1, OpenCalibration = 2, DefaultSet = 3 };
enum CalButton : int { Zero = 0, Span = 1, ExitCalibration = 2 };

constexpr int SettingsFrame = 1;
constexpr int CalibrationFrame = 2;
constexpr int GasRow = 1;
constexpr int SelectColumn = 1;

} // namespace

OptionPageBinding::OptionPageBinding(frmMain& window, LinkOperations& link, DownloadPageView& view, QObject* parent)
    : QObject(parent)
    , window_(window)
    , link_(link)
    , options_(link, view, window.Instrument())
    , calibration_(link, view, window.Instrument(), window.CurrentReadings)
{
    // Lets the calibration commands switch the calibration buttons without knowing the window.
    calibration_.setButtonsEnabled = [this](bool enabled) { setCalButtonsEnabled(enabled); };
    for (int i = 0; i < int(window.cmdOption.size()); ++i)
        connect(window.cmdOption[size_t(i)], &QPushButton::clicked, this, [this, i, &window] {
            // The index is captured by value, since the loop variable is gone when the click
            // comes. BeginWork and EndWork bracket the handler, so a direct call of
            // cmdOption_Click runs without them.
            window.BeginWork();
            cmdOption_Click(i);
            window.EndWork();
        });
    for (int i = 0; i < int(window.cmdCal.size()); ++i)
        connect(window.cmdCal[size_t(i)], &QPushButton::clicked, this, [this, i, &window] {
            window.BeginWork();
            cmdCal_Click(i);
            window.EndWork();
        });
}

void OptionPageBinding::cmdOption_Click(int index)
{
    switch (index) {
    case Update:
        options_.Update();
        break;
    case DateTimeSet:
        options_.DateTimeSet();
        break;
    case OpenCalibration:
        openCalibration();
        break;
    case DefaultSet:
    default:
        break;
    }
}

void OptionPageBinding::cmdCal_Click(int index)
{
    switch (index) {
    case Zero:
        calibration_.Zero();
        break;
    case Span: {
        // The tick is read at the click, so a change made in the grid since it was filled counts.
        const bool selected = Gas0Selected(window_);
        window_.SpanSelected[0] = selected;
        calibration_.Span(selected);
        break;
    }
    case ExitCalibration:
        exitCalibration();
        break;
    default:
        break;
    }
}

void OptionPageBinding::openCalibration()
{
    FillCalibrationGrid(window_);
    window_.fraOption[SettingsFrame]->setVisible(false);
    for (QPushButton* button : window_.cmdOption)
        button->setVisible(false);
    for (QPushButton* button : window_.cmdInst)
        button->setEnabled(false);
    window_.fraOption[CalibrationFrame]->setVisible(true);
    window_.ArrangeControls();
    window_.CalibrationOpen = true;
    link_.setRunDensty(true);
}

void OptionPageBinding::exitCalibration()
{
    link_.setRunDensty(false);
    window_.fraOption[SettingsFrame]->setVisible(true);
    for (QPushButton* button : window_.cmdOption)
        button->setVisible(true);
    // The loop above has just shown every option button, so this one must be hidden again after
    // it.
    window_.cmdOption[DefaultSet]->setVisible(false);
    for (QPushButton* button : window_.cmdInst)
        button->setEnabled(true);
    window_.fraOption[CalibrationFrame]->setVisible(false);
    window_.ArrangeControls();
}

void OptionPageBinding::setCalButtonsEnabled(bool enabled)
{
    for (QPushButton* button : window_.cmdCal)
        button->setEnabled(enabled);
}

void OptionPageBinding::FillCalibrationGrid(frmMain& window)
{
    window.FillCalibrationGrid();
}

// Without a grid the test stops at the null pointer and the gas counts as selected.
bool OptionPageBinding::Gas0Selected(const frmMain& window)
{
    // Unticked only when the grid holds the box and it is cleared.
    return !window.vfgCal || window.vfgCal->model().CellCheckedAt(GasRow, SelectColumn) != FlexGridModel::Unchecked;
}
