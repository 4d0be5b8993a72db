/*
 * Carries out what the download sequences and the link's event handler ask of the main window, by
 * changing its controls directly or calling its methods. Both callers can share one view, and with
 * it one progress window, which is built when first needed and lives as long as the view. A Cancel
 * offered there holds for one step: a new title or an ordinary progress text withdraws it. Control
 * indexes from the callers are mostly checked against the window's arrays, so an index without a
 * control is passed over.
 */
#include "app/DownloadWindowView.h"

#include "app/FlexGrid.h"
#include "app/LampShape.h"
#include "app/MessageBoxNotifier.h"
#include "app/frmMain.h"
#include "app/frmUpload.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "download/FactoryRecords.h"
#include "platform/OleDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
constexpr int OptionSideButton = 4;
constexpr int ExitSideButton = 5;

template <class Array>
auto* at(const Array& controls, int index)
{
    // Null for an index outside the array, so with six controls -1 and 6 both give null; the
    // callers then do nothing or answer false.
    return index >= 0 && index < int(controls.size()) ? controls[size_t(index)] : nullptr;
}
} // namespace

DownloadWindowView::DownloadWindowView(frmMain& window, uclHlif* link) : window_(window), link_(link) {}

frmUpload& DownloadWindowView::progress() const
{
    // Made on first use: the check boxes' click needs no progress window.
    if (!progress_) {
        progress_ = std::make_unique<frmUpload>();
        // The link is handed over once, at creation, before any caller can open the window or
        // offer its Cancel.
        progress_->setLink(link_);
    }
    return *progress_;
}

// Defined here because the header only declares frmUpload, and the unique_ptr needs the complete
// type to delete it.
DownloadWindowView::~DownloadWindowView() = default;

void DownloadWindowView::WriteLogLine(const QString& text, std::uint32_t colour)
{
    window_.AppendLogLine(text, colour);
}

void DownloadWindowView::setBusy(bool busy)
{
    // Qt stacks override cursors, so each true needs its own false: after two trues and one false
    // the wait cursor still shows. A false with no override cursor set does nothing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// A new title or line of another step ends the step that offered the
// Cancel (the proof of a copy): the clear after it, for one, is not ended by
// a Cancel.
void DownloadWindowView::OpenProgress(const QString& title)
{
    progress().Open();
    progress().WithdrawCancel();
    progress().setWindowTitle(title);
}

void DownloadWindowView::ShowProgressText(const QString& text)
{
    progress().WithdrawCancel();
    progress().ShowProgressText(text);
}

void DownloadWindowView::ShowCancelableProgressText(const QString& text)
{
    // Goes straight to the progress window, since this class's own ShowProgressText would withdraw
    // the Cancel.
    progress().ShowProgressText(text);
    progress().OfferCancel();
}

void DownloadWindowView::CloseProgress()
{
    // Asking for the window builds it if there is none yet; a new one that was never opened is
    // simply not closed.
    if (progress().IsOpen())
        progress().Close();
}

void DownloadWindowView::RefreshInstrumentViews()
{
    window_.RefreshInstrumentViews();
}

bool DownloadWindowView::DownEnabled(int index) const
{
    auto* button = at(window_.cmdDown, index);
    // A missing button counts as disabled, just as a missing box below counts as unchecked.
    return button && button->isEnabled();
}

void DownloadWindowView::setDownEnabled(int index, bool enabled)
{
    if (auto* button = at(window_.cmdDown, index))
        button->setEnabled(enabled);
}

bool DownloadWindowView::OptionEnabled() const
{
    return window_.cmdInst[OptionSideButton]->isEnabled();
}

void DownloadWindowView::setOptionEnabled(bool enabled)
{
    window_.cmdInst[OptionSideButton]->setEnabled(enabled);
}

bool DownloadWindowView::AutoLoadChecked(int index) const
{
    auto* box = at(window_.chkAutoLoad, index);
    return box && box->isChecked();
}

void DownloadWindowView::setAutoLoadEnabled(int index, bool enabled)
{
    if (auto* box = at(window_.chkAutoLoad, index))
        box->setEnabled(enabled);
}

void DownloadWindowView::setAutoLoadChecked(int index, bool checked)
{
    if (auto* box = at(window_.chkAutoLoad, index))
        box->setChecked(checked);
}

bool DownloadWindowView::ProgressCanceled() const
{
    return progress().Canceled();
}

void DownloadWindowView::setExitEnabled(bool enabled)
{
    window_.cmdInst[ExitSideButton]->setEnabled(enabled);
}

void DownloadWindowView::FinishPowerOff()
{
    window_.FinishPowerOff();
}

void DownloadWindowView::AppendSettingsRecord(clsInstrument& model)
{
    // The path is built for each record, so a suffix changed in the settings applies from the next
    // record on.
    const QString path = FactoryRecords::SettingsRecordPath(Globals::StartFolder, AppSettings().FactoryRecordSuffix);
    FactoryRecords::AppendSettingsRecord(path, model, OleDate::now());
}

void DownloadWindowView::setLamp(int index, LampKind kind)
{
    auto* lamp = at(window_.shpStatus, index);
    // Leaves before the colours and the description are touched when the index has no lamp.
    if (!lamp)
        return;
    // Any kind other than Ok and Error takes the off colours.
    const LampColor& colour = kind == LampKind::Ok ? window_.LampOk
        : kind == LampKind::Error                  ? window_.LampError
                                                   : window_.LampOff;
    lamp->setBackColor(colour.Back);
    lamp->setBorderColor(colour.Border);
    window_.DescribeLamp(index);
}

void DownloadWindowView::setCalibrationLampsVisible(bool visible)
{
    // Two lamps and two labels switch together, so no lamp stands without its label.
    window_.shpStatus[2]->setVisible(visible);
    window_.shpStatus[3]->setVisible(visible);
    window_.lblStatus[8]->setVisible(visible);
    window_.lblStatus[9]->setVisible(visible);
}

void DownloadWindowView::setOptionCommandEnabled(int index, bool enabled)
{
    if (auto* button = at(window_.cmdOption, index))
        button->setEnabled(enabled);
}

bool DownloadWindowView::CalibrationOpen() const
{
    return window_.CalibrationOpen;
}

void DownloadWindowView::ShowCalibrationReading(const QString& text)
{
    // The reading goes into row 1, column 3 of the grid; without a grid it is dropped.
    if (window_.vfgCal) {
        window_.vfgCal->setTextMatrix(1, 3, text);
        window_.vfgCal->update();
    }
}

void DownloadWindowView::ReadingsChanged(const std::array<float, 4>& readings)
{
    // Only stores the four values; nothing is repainted from here.
    window_.CurrentReadings = readings;
}

void DownloadWindowView::ShowPortError(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, &window_);
    // The text names the port and the system's reason.
    MessageBoxNotifier::run(box);
}
