/*
 * Shows a modal choice of up to eight gas table entries for one channel and hands back the chosen
 * index. Choose() is the way in: it builds the dialog, sets the channel, blocks in exec() and then
 * reads flags_ and selNum_, which the click handlers left behind. ShowGasChoices() decides which
 * options are shown and in how many columns. ArrangeControls() turns that column count and the
 * current size into positions, working in twips and converting to pixels only when it places a
 * widget.
 */
#include "instrument/frmGasSel.h"

#include "instrument/OptionSensorSwitch.h"

#include "app/DialogSupport.h"
#include "app/TitledFrameStyle.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/GasCommon.h"
#include "common/GasTable.h"
#include "common/MessageCatalog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

using namespace UiTexts;

namespace {

} // namespace

frmGasSel::frmGasSel(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmGasSel"));
    setWindowTitle(modMain::LoadResText(TextGasSelectTitle));
    fraGasSel = new QGroupBox(this);
    UiShared::setCaption(fraGasSel, modMain::LoadResText(TextGasSelectList));
    fraGasSel->setObjectName(QStringLiteral("fraGasSel"));
    auto* group = new QButtonGroup(this);
    for (int j = 0; j < Choices; ++j) {
        auto* option = new QRadioButton(fraGasSel);
        option->setObjectName(QStringLiteral("optGasList(%1)").arg(j));
        group->addButton(option, j);
        connect(option, &QRadioButton::clicked, this, [this, j] { optGasList_Click(j); });
        optGasList[size_t(j)] = option;
    }
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        UiShared::setCaption(button, modMain::LoadResText(i == 0 ? TextOk : TextCancel));
        button->setObjectName(QStringLiteral("cmdGasSel(%1)").arg(i));
        // Keeps Enter from pressing a button that QDialog would otherwise pick as its default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdGasSel_Click(i); });
        cmdGasSel[size_t(i)] = button;
    }
    // The frame as the main window draws it: its title across the top line,
    // the choices right below the title.
    TitledFrameStyle::applyTo(this);
    // At the dialog's opening size.
    DialogSupport::applyOperatorsFont(this, {DesignWidth, std::max(DesignHeight, MinimumHeight)},
                                      WindowPlacement::TwipSize::Client);
    flags_ = false;
    selNum_ = -1;
    // Fills for channel 0 until setGasNo() names another. It sets the minimum size, so a minimum
    // wider than DesignWidth overrides the resize below.
    ShowGasChoices();
    resize(DialogSupport::toPixels(DesignWidth, this),
           DialogSupport::toPixels(std::max(DesignHeight, MinimumHeight), this));
    WindowPlacement::place(this);
}

std::optional<int> frmGasSel::Choose(int gasNo, QWidget* parent)
{
    frmGasSel dialog(parent);
    dialog.setGasNo(qint16(gasNo));
    dialog.exec();
    // Index 0 is a valid choice, so "nothing chosen" needs nullopt rather than a number.
    if (!dialog.Flags())
        return std::nullopt;
    return dialog.SelNum();
}

void frmGasSel::attach(frmMain& window)
{
    // Switching a sensor on in the factory layout chooses its gas here.
    // It outlives any one window, so it finds its parent when it runs.
    OptionSensorSwitch::SelectGas = [](int gas) { return Choose(gas, QApplication::activeWindow()); };
    if (qEnvironmentVariable("MV4820_SHOW_DIALOG").trimmed() != QLatin1String("gassel"))
        return;
    // With the window as context object, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(4000, &window, [&window] { Choose(0, &window); });
}

// An index chosen earlier survives the change if the new channel offers that entry too.
void frmGasSel::setGasNo(qint16 gasNo)
{
    gasNo_ = gasNo;
    ShowGasChoices();
}

void frmGasSel::ShowGasChoices()
{
    int count = 0;
    for (int j = 0; j < Choices; ++j) {
        const GasTableEntry* entry = GasTable().entry(gasNo_, j);
        QRadioButton* option = optGasList[size_t(j)];
        const bool present = entry && entry->Enabled;
        option->setVisible(present);
        if (!present) {
            // A choice that is no longer offered is no choice.
            if (selNum_ == j)
                selNum_ = -1;
            option->setText(QString());
            continue;
        }
        const QString caption = modGasCommon::GasCaptionOf(entry->Name, entry->Unit, entry->FullScale, entry->Points);
        UiShared::setCaption(option, caption);
        option->setAccessibleName(caption);
        ++count;
    }
    // Up to four choices share one row; more are split over two, the odd one widening the columns:
    // 5 gives 3 columns, 8 gives 4.
    if (count < 5) {
        choiceColumns_ = count;
        choiceRows_ = 1;
    } else {
        choiceColumns_ = count / 2 + count % 2;
        choiceRows_ = 2;
    }
    // Needs the captions and the column count set above. The explicit arranging that follows
    // covers the case where the new minimum leaves the size unchanged and no resize event comes.
    setMinimumSize(DialogSupport::toPixels(MinimumWidthForChoices(), this),
                   DialogSupport::toPixels(MinimumHeight, this));
    ArrangeControls();
}

// With a widest option of 1500 twips in 4 columns the result is about 1500 * 4.1 = 6150.
// isHidden() is asked because isVisible() would be false for every option until the dialog itself
// is shown.
double frmGasSel::MinimumWidthForChoices() const
{
    double widest = 0;
    for (const QRadioButton* option : optGasList) {
        if (!option->isHidden())
            widest = std::max(widest, DialogSupport::toTwips(option->sizeHint().width(), this));
    }
    // Each place is the width over (columns + 0.1), as ArrangeFor divides it.
    return std::max(MinimumWidth, std::ceil(widest * (std::max(choiceColumns_, 1) + 0.1)));
}

void frmGasSel::optGasList_Click(int index)
{
    if (index < 0 || index >= Choices || !optGasList[size_t(index)]->isVisibleTo(this))
        return;
    selNum_ = qint16(index);
}

// Escape ends the dialog without coming through here, so flags_ then keeps its initial false.
void frmGasSel::cmdGasSel_Click(int index)
{
    // OK without a gas chosen copies nothing, so it answers like Cancel.
    flags_ = index == 0 && selNum_ >= 0;
    if (index == 0 && flags_)
        accept();
    else
        reject();
}

frmGasSel::Layout frmGasSel::ArrangeFor(double width, double height, int columns)
{
    Layout layout;
    // At the minimum height of 2500 the frame gets 2500 - 375 - 180 = 1945; the buttons start at
    // 2035 and leave 90 below.
    const double frameHeight = std::max(0.0, height - ButtonHeight - 180);
    layout.frame = {0, 0, width, frameHeight};
    // Two equal buttons with gaps of 90: a width of 6690 gives b = 3210, with left edges at 90 and
    // 3390.
    const double b = std::round((width - 90) / 2 - 90);
    for (int i = 0; i < 2; ++i)
        layout.buttons[size_t(i)] = {(b + 90) * i + 90, frameHeight + 90, b, ButtonHeight};
    // No choices means 0 columns, which would divide by zero below.
    const int cols = std::max(columns, 1);
    // The extra tenth of a place leaves room at the right for the 60 twips each option is shifted
    // by.
    const double optionWidth = width / (cols + 0.1);
    for (int k = 0; k < Choices; ++k) {
        const int row = k / cols;
        const int col = k % cols;
        // Relative to the frame, the options' parent; 240 keeps the first row below its title.
        layout.options[size_t(k)] = {optionWidth * col + 60, frameHeight / 3 * row + 240, optionWidth, OptionHeight};
    }
    return layout;
}

void frmGasSel::ArrangeControls()
{
    // The flag stops a nested call while widgets are being placed.
    if (arranging_ || isMinimized())
        return;
    arranging_ = true;
    const double width = DialogSupport::toTwips(this->width(), this);
    const double height = DialogSupport::toTwips(this->height(), this);
    const Layout layout = ArrangeFor(width, height, choiceColumns_);
    const auto place = [this](QWidget* widget, const TwipRect& r) {
        widget->setGeometry(DialogSupport::toPixels(r.Left, this), DialogSupport::toPixels(r.Top, this),
                            DialogSupport::toPixels(r.Width, this), DialogSupport::toPixels(r.Height, this));
    };
    place(fraGasSel, layout.frame);
    for (int i = 0; i < 2; ++i)
        place(cmdGasSel[size_t(i)], layout.buttons[size_t(i)]);
    for (int k = 0; k < Choices; ++k)
        place(optGasList[size_t(k)], layout.options[size_t(k)]);
    arranging_ = false;
}

void frmGasSel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frmGasSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ArrangeControls();
}
