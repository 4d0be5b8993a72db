// The close question, the unload of the main window and the return to the
// start-up state after the instrument was switched off.
#include "app/frmMain.h"

#include "app/ClosingDialogs.h"
#include "app/LogBox.h"
#include "app/UiShared.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/LongRgb.h"
#include "graph/uclZetGraph.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"

#include "app/UiTexts.h"
#include "app/frmUpload.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>

using namespace UiTexts;

namespace {
// The family to store for a font. The name the settings hold stays as the
// operator wrote it, installed here or not: a file carried over from another
// desktop names faces ("Tahoma", "MS UI Gothic") this one draws with a
// stand-in, and the stand-in's name would replace the operator's choice.
// So does a family the program maps to a stand-in face ("Arial"), so the file
// and the Font button go on naming the face the layouts were drawn for; any
// other alias ("Sans Serif") is stored as the family it really is, or it
// would come back as another face.
QString storedFamily(const QFont& font, const QString& setting)
{
    if (font.family() == setting || !QFont::substitutes(font.family()).isEmpty())
        return font.family();
    return QFontInfo(font).family();
}

// The operator's line for a settings file that was not written.
QString settingsNotWrittenLine(const SettingsWriteResult& written)
{
    const QString why =
        written.keptUnread ? modMain::LoadResText(TextSettingsKeptUnread) : modMain::FileFailureText(written.failure);
    return modMain::LoadResText(TextTheSettingsFileCouldNot,
                                {QDir::toNativeSeparators(modMain::SettingsFilePath()), why});
}
} // namespace

bool frmMain::Form_QueryUnload()
{
    // A power-off or a tree rebuild is running, or the calibration frame
    // holds the window; the main timer goes on.
    if (!cmdInst[5]->isEnabled()) {
        tellCloseMustWait();
        return false;
    }
    const bool yes = Notifier::current().askYesNo(modMain::LoadResText(TextEndQuestion), QStringLiteral("MV-4820"));
    // A stop request (logout, `kill`, Ctrl-C) that came while the question
    // was open closed it and began the shutdown: the window closes as on Yes.
    const bool stopRequested = unloaded_ || shutdownPending_;
    if (!yes && !stopRequested)
        return false;
    tmrInter->stop();
    return true;
}

void frmMain::tellCloseMustWait()
{
    // A refused close is never silent, or the operator takes it for lost.
    // Only the idle calibration frame may answer with a message box: under
    // running work a modal box would hold the work's waits until it closed.
    const bool calibrationFrame = CalibrationOpen && !fraOption[2]->isHidden();
    if (calibrationFrame && !WorkRunning()) {
        Notifier::current().inform(modMain::LoadResText(TextCloseAfterCalibration), QStringLiteral("MV-4820"),
                                   NoticeIcon::Information);
        return;
    }
    AppendLogLine(modMain::LoadResText(TextCloseWhenWorkEnds), LongRgb::make(255, 0, 0));
}

void frmMain::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    link_->setTimerEnabled(false);
    const SettingsWriteResult written = SaveDisplaySettings();
    if (!written.ok) {
        qWarning().noquote() << "Settings file not written at shutdown:" << written.error;
        link_->AddLog(settingsNotWrittenLine(written));
    } else {
        tellSettingsLink(written.replacedLink);
    }
    // The lock goes whatever happened to the settings, so the next start (or
    // another computer) finds the database free.
    modMain::CloseLogDatabase();
}

void frmMain::ShutDown()
{
    if (unloaded_ || shutdownPending_)
        return;
    // A stop request may come while a box or dialog waits for its answer
    // ("End ?", a notice of the running work, the port error box inside a
    // copy's wait, the password): its event loop holds up the code below it,
    // so every one is closed first, as its Escape would, and so is any that
    // the unwinding work opens.
    ClosingDialogs::closeAllWhile(this);
    tmrInter->stop();
    if (!WorkRunning()) {
        finishShutdown();
        return;
    }
    shutdownPending_ = true;
    cancelRunningWork();
    // Work that does not unwind in time must not keep the program alive: the
    // settings and the lock are given back and the process ends at once, so
    // nothing writes the database after its lock has gone.
    QTimer::singleShot(ShutdownWaitMs, this, [this] {
        if (unloaded_ || !WorkRunning())
            return;
        link_->AddLog(QStringLiteral("= Running work did not end within the shutdown wait; program ended ="));
        Form_Unload();
        std::_Exit(EXIT_FAILURE);
    });
}

void frmMain::EndWork()
{
    if (workDepth_ > 0)
        --workDepth_;
    if (workDepth_ == 0 && shutdownPending_)
        QTimer::singleShot(0, this, [this] { finishShutdown(); });
}

void frmMain::cancelRunningWork()
{
    link_->AddLog(QStringLiteral("= Window closing: running work cancelled ="));
    // The progress window's Cancel is what the sequences look at between
    // their steps; the link's stop ends the exchange that is waiting and,
    // unlike a Cancel, outlives the next operation: no erase or power off
    // may follow it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<frmUpload*>(widget); progress && progress->isVisible())
            progress->CancelClicked();
    }
    link_->RequestStop();
}

void frmMain::finishShutdown()
{
    if (unloaded_)
        return;
    Form_Unload();
    close();
}

void frmMain::copyWindowValuesToSettings()
{
    AppSettingsData& settings = AppSettings();
    settings.WindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    // The normal size is what the next start opens with.
    const double tx = UiShared::twipsPerPixelX(this);
    const double ty = UiShared::twipsPerPixelY(this);
    const QSize extra = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    const QRect normal = (isMinimized() || isMaximized()) && normalGeometry().isValid() ? normalGeometry() : geometry();
    settings.WindowWidth = float((normal.width() + extra.width()) * tx);
    settings.WindowHeight = float((normal.height() + extra.height()) * ty);
    for (int i = 0; i < int(chkLog.size()); ++i)
        settings.DataSelect[i] = chkLog[i]->isChecked();
    settings.ScaleColor = zetGraph->ScaleColor();
    settings.BackColor = zetGraph->BackColor();
    settings.CursorColor = zetGraph->CursorColor();
}

SettingsWriteResult frmMain::SaveDisplaySettings()
{
    AppSettingsData& settings = AppSettings();
    FontSetting chosen;
    modMain::CopyFont(chosen, cmdOptionDisp[0]->font());
    settings.Font.Name = storedFamily(cmdOptionDisp[0]->font(), settings.Font.Name);
    // The size stays the operator's, as read or chosen in the font dialog:
    // the button shows what the windows take, which a screen too small or a
    // size past the largest brings down.
    settings.Font.Bold = chosen.Bold;
    settings.Font.Italic = chosen.Italic;
    settings.Font.Underline = chosen.Underline;
    for (int i = 0; i < int(settings.GraphColor.size()); ++i)
        settings.GraphColor[i] = UiShared::BackColor(cmdOptionDisp[i + 1]);
    copyWindowValuesToSettings();
    return modMain::WriteSettings();
}

void frmMain::FinishPowerOff()
{
    AppendLogLine(modMain::LoadResText(TextAutoPowerOffComplete), LongRgb::make(0, 192, 0));
    Instrument().setCommFlags(false);
    const SettingsWriteResult written = SaveDisplaySettings();
    ResetToDefaults();
    const SettingsReadResult reread = modMain::ReadSettings();
    applyCheckBoxesFromSettings();
    zetGraph->setScaleColor(AppSettings().ScaleColor);
    zetGraph->setBackColor(AppSettings().BackColor);
    zetGraph->setCursorColor(AppSettings().CursorColor);
    ApplyDisplaySettings();
    ShowConnectedIdentity();
    Starting = true;
    chkAutoLoad[0]->setEnabled(true);
    chkAutoLoad[1]->setEnabled(chkAutoLoad[0]->isChecked());
    ShowStartPage();
    OpenUsbSerialPort();
    ReportSerialPort();
    // After the reset, which empties the log box.
    tellSettingsWrite(written);
    if (written.ok)
        tellSettingsLink(written.replacedLink);
    tellSettingsUnread(reread);
}

void frmMain::tellSettingsUnread(const SettingsReadResult& read)
{
    if (read.keptAs.isEmpty())
        return;
    const QString line = modMain::LoadResText(
        TextTheSettingsFileCouldNotBeRead,
        {QDir::toNativeSeparators(modMain::SettingsFilePath()), QDir::toNativeSeparators(read.keptAs)});
    AppendLogLine(line, LongRgb::make(255, 0, 0));
    link_->AddLog(line);
}

void frmMain::tellSettingsLink(const QString& linkedTo)
{
    if (linkedTo.isEmpty() || settingsLinkTold_)
        return;
    settingsLinkTold_ = true;
    const QString line = modMain::LoadResText(
        TextSettingsFileLinkReplaced,
        {QDir::toNativeSeparators(modMain::SettingsFilePath()), QDir::toNativeSeparators(linkedTo)});
    AppendLogLine(line, LongRgb::make(255, 0, 0));
    link_->AddLog(line);
}

void frmMain::tellSerialLogFailure(const QString& path, const FileFailure& why)
{
    // Only the log box: the serial log is what cannot be written.
    AppendLogLine(
        modMain::LoadResText(TextTheSerialLogCouldNot, {QDir::toNativeSeparators(path), modMain::FileFailureText(why)}),
        LongRgb::make(255, 0, 0));
}

void frmMain::tellSettingsWrite(const SettingsWriteResult& written)
{
    if (written.ok) {
        settingsWriteFailTold_ = false;
        return;
    }
    if (settingsWriteFailTold_)
        return;
    settingsWriteFailTold_ = true;
    const QString line = settingsNotWrittenLine(written);
    AppendLogLine(line, LongRgb::make(255, 0, 0));
    link_->AddLog(line);
}
