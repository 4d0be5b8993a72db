// Start-up of the main window: built-in values, the settings file, the
// database and its lock, fonts and captions, the link and its port, size and
// place, the serial logs; and the first activation.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/FontScale.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/ProgramStart.h"
#include "app/SerialLogFiles.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/AddLib.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/FolderAccess.h"
#include "common/FontSizes.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "download/DownloadTexts.h"
#include "graph/LongRgb.h"
#include "graph/uclZetGraph.h"
#include "link/uclHlif.h"
#include "logbook/PendingRemoval.h"
#include "model/clsInstrument.h"
#include "platform/PortControl.h"
#include "platform/UsbPortFinder.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

#include <cmath>

using namespace UiTexts;

namespace {

// The title of the program's own message boxes.
const QString ProgramTitle = QStringLiteral("MV-4820");
// The lock file is no plain file of its own: ~1 its path, ~2 why.

// The USB serial converter at settings.UsbComPort, with the lines and line
// settings the instrument's converter cable needs.
void useConverter(uclHlif& link, const AppSettingsData& settings)
{
    link.setSerialComm(true);
    link.setCommPort(settings.UsbComPort);
    link.setRTSEnable(true);
    link.setDTREnable(true);
    link.setHandshaking(2);
    link.setSettings(settings.UsbSerialSettings);
}

} // namespace

void frmMain::runStep(const QString& name, bool ok)
{
    startupTrace_.append(ok ? name : name + QStringLiteral(": failed"));
    if (!ok)
        qWarning().noquote() << "Main window start-up:" << name << "failed; going on with the next step";
}

void frmMain::Form_Initialize()
{
    modAddLib::SetUsbSerialSettings();
}

void frmMain::Form_Load()
{
    AppSettingsData& settings = AppSettings();
    startupTrace_.clear();

    Starting = true;
    // The link's own timer runs from its making; under a message box of the
    // start it could probe and connect before this copy knows whether the
    // database is its own.
    link_->setTimerEnabled(false);
    settings.FactAutoCal[0] = -101;
    GasTable().ResetToBuiltIn();
    ResetToDefaults();
    runStep(QStringLiteral("ResetToDefaults"), true);

    Globals::TrendSearchBefore = -30;
    Globals::TrendSearchAfter = 45;
    settings.Retry = 3;
    settings.Timeout = 3;

    const SettingsReadResult read = modMain::ReadSettings();
    runStep(QStringLiteral("ReadSettings"), read.stoppedAtLine == 0);
    // What the file holds for the window itself.
    applyCheckBoxesFromSettings();
    zetGraph->setScaleColor(settings.ScaleColor);
    zetGraph->setBackColor(settings.BackColor);
    zetGraph->setCursorColor(settings.CursorColor);

    ProgramStart::DataFolderNotices dataFolder;
    const bool databaseOpen = openDatabase(dataFolder);
    runStep(QStringLiteral("OpenLogDatabase"), databaseOpen);
    if (endRequested_)
        return;
    startTimers();
    warnUnwritableFolders();

    AutoLoadArmed = false;
    chkAutoLoad[0]->setChecked(settings.AutoLoad);
    chkAutoLoad[1]->setChecked(settings.AutoRemove);
    if (!settings.AutoLoad)
        chkAutoLoad[1]->setEnabled(false);
    AutoLoadArmed = true;

    ApplyDisplaySettings();
    runStep(QStringLiteral("ApplyDisplaySettings"), true);
    // The saved size is in the twips of the font the window shows, as the
    // exit took them: applied only once the window has that font, so that a
    // window at a font larger than the 9-point design opens as it was left.
    applyWindowFromSettings();
    ApplyCaptions();
    runStep(QStringLiteral("ApplyCaptions"), true);

    link_->setRetry(settings.Retry);
    link_->setTimeout(settings.Timeout);
    link_->setSerialComm(false);
    link_->setInstrument(&Instrument());
    runStep(QStringLiteral("LinkSetup"), true);

    const bool oneConverter = OpenUsbSerialPort();
    runStep(QStringLiteral("OpenUsbSerialPort"), true);
    Q_UNUSED(oneConverter);

    sizeAndPlaceWindow();
    runStep(QStringLiteral("WindowSize"), true);

    lblOption[5]->setProperty("Tag", QDateTime::currentDateTime().toString(Qt::ISODate));
    fraOption[1]->setVisible(true);
    fraOption[2]->setVisible(false);
    OptionGridBusy = false;
    HistoryGridBusy = false;

    if (settings.SerialLogOn) {
        RotateSerialLogs();
        runStep(QStringLiteral("RotateSerialLogs"), true);
    }
    // The link writes this run's serial log afresh.
    const bool oldLogGone = SerialLogFiles::DeleteAndWait(SerialLogFiles::LogPath(Globals::StartFolder));
    runStep(QStringLiteral("DeleteSerialLog"), oldLogGone);

    // Told only now, so that the line outlives the deletion of the old log.
    ReportSerialPort();
    tellSettingsUnread(read);
    if (!oldLogGone && SerialLogFiles::CurrentLogIsNoFile(Globals::StartFolder)) {
        AppendLogLine(modMain::LoadResText(DownloadTexts::BoxSerialLogNoFile,
                                           {QDir::toNativeSeparators(SerialLogFiles::LogPath(Globals::StartFolder))}),
                      LongRgb::make(255, 0, 0));
    }
    tellSettingsLink(read.linkedTo);
    ProgramStart::TellDataFolder(dataFolder, *this, *link_);

    txtSuffix->setText(settings.FactoryRecordSuffix);
    // The memory image lies in the start folder (MemoryImageFile), worked out
    // where it is used; the step keeps its place in the start-up order.
    runStep(QStringLiteral("DumpPath"), true);
}

void frmMain::startTimers()
{
    databaseSettled_ = true;
    tmrInter->setInterval(100);
    tmrInter->start();
    link_->setTimerEnabled(true);
}

void frmMain::warnUnwritableFolders()
{
    // The folder the data really goes to: an unusable location in the
    // settings has already given way to the start folder.
    const QString database = modMain::DatabasePath();
    const QString data = database.isEmpty() ? Globals::StartFolder : QFileInfo(database).absolutePath();
    QStringList folders{QDir::cleanPath(Globals::StartFolder)};
    if (!folders.contains(QDir::cleanPath(data)))
        folders.append(QDir::cleanPath(data));
    for (const QString& folder : folders) {
        if (FolderAccess::CanWriteIn(folder))
            continue;
        qWarning().noquote() << "Folder cannot be written:" << folder;
        Notifier::current().inform(modMain::LoadResText(TextFolderNotWritable, {QDir::toNativeSeparators(folder)}),
                                   ProgramTitle, NoticeIcon::Warning);
    }
}

bool frmMain::openDatabase(ProgramStart::DataFolderNotices& notices)
{
    bool rootMade = false;
    const QString root = modMain::DataRootFor(AppSettings().DataLocation, Globals::StartFolder, &rootMade);
    const OpenLogDatabaseResult result = modMain::OpenLogDatabase(root);
    notices = ProgramStart::DataFolderNoticesOf(result, root, rootMade);
    switch (result.status) {
    case OpenLogDatabaseResult::Status::Ok:
        // A deletion cut off after its commit left trend files that no log
        // names any more: they go now, before anything is stored.
        PendingRemoval::Finish(modMain::DatabasePath(), modMain::TrendFolder());
        return true;
    case OpenLogDatabaseResult::Status::LockedBy:
        Notifier::current().inform(modMain::LoadResText(TextDatabaseInUse, {result.computer, result.user}),
                                   ProgramTitle, NoticeIcon::Error);
        endProgram();
        return false;
    case OpenLogDatabaseResult::Status::LockRefused: {
        // Without a usable lock no copy can keep the others away: as with a
        // lock held elsewhere, this one ends.
        const QString lockFile = DatabaseLock::LockPathFor(modMain::DatabasePathFor(root));
        Notifier::current().inform(
            modMain::LoadResText(MsgLockFileRefused, {QDir::toNativeSeparators(lockFile), result.error}), ProgramTitle,
            NoticeIcon::Error);
        endProgram();
        return false;
    }
    case OpenLogDatabaseResult::Status::DatabaseRefused:
        // A link at the database path: refused and told as a link at the
        // lock file is, and this copy ends.
        Notifier::current().inform(result.error, ProgramTitle, NoticeIcon::Error);
        endProgram();
        return false;
    case OpenLogDatabaseResult::Status::Failed:
        // With the lock taken the file itself is at fault (a table that
        // could not be added): the operator is told. A data folder that
        // cannot be made leaves the program without a database, logged.
        qWarning().noquote() << "Log database:" << result.error;
        if (result.lockHeld)
            Notifier::current().inform(result.error, ProgramTitle, NoticeIcon::Error);
        return false;
    }
    return false;
}

void frmMain::applyCheckBoxesFromSettings()
{
    // The tree is marked for rebuilding at start-up; no regrouping runs here.
    for (int i = 0; i < int(chkLog.size()); ++i) {
        const QSignalBlocker quiet(chkLog[i]);
        chkLog[i]->setChecked(AppSettings().DataSelect[i]);
    }
}

void frmMain::applyWindowFromSettings()
{
    const AppSettingsData& settings = AppSettings();
    // The window opens on the screen its font was chosen for (layoutPointSize):
    // a saved size larger than that screen would, until the window is placed,
    // reach over onto its neighbour and take the window there.
    QScreen* on = startScreen();
    setOuterSize(settings.WindowWidth, settings.WindowHeight);
    if (on && !windowHandle())
        setScreen(on);
    // A window kept minimised would start out of sight; it opens normal.
    if (settings.WindowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::ResetToDefaults()
{
    AppSettingsData& settings = AppSettings();
    settings.DataLocation = Globals::StartFolder;
    settings.GraphColor[0] = LongRgb::make(0, 255, 0);
    settings.Font.Size = 9;
    cmdOptionDisp[0]->setText(UiShared::fontCaption(settings.Font, cmdOptionDisp[0]));
    UiShared::setBackColor(cmdOptionDisp[1], settings.GraphColor[0]);
    tmrInter->setInterval(100);
    // At start-up the timer waits for the database's lock (startTimers).
    if (databaseSettled_)
        tmrInter->start();

    LampOk = {LongRgb::make(0, 255, 0), LongRgb::make(0, 192, 0)};
    LampOff = {LongRgb::make(160, 160, 160), LongRgb::make(128, 128, 128)};
    LampBusy = {LongRgb::make(255, 255, 0), LongRgb::make(192, 192, 0)};
    LampError = {LongRgb::make(254, 0, 0), LongRgb::make(192, 0, 0)};
    setLamp(0, LampOk);
    for (int i = 1; i <= 3; ++i)
        setLamp(i, LampOff);
    rtbLog->Empty();
    cmdOption[0]->setEnabled(false);
    optBumpHistory[0]->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(shpStatus[2]), static_cast<QWidget*>(shpStatus[3]),
                       static_cast<QWidget*>(lblStatus[8]), static_cast<QWidget*>(lblStatus[9])})
        w->setVisible(false);
    TreeDirty = true;
    ExportPath.clear();
    optHistory[0]->setChecked(true);
    Globals::SqlDateFormat = QStringLiteral("MM/dd/yyyy HH:mm:ss");

    if (settings.CalibRange[0] == 0)
        settings.CalibRange[0] = 50;
    DefaultModelValues& defaults = settings.DefaultModel;
    if (defaults.GasFullScale == 0) {
        defaults.GasName = QStringLiteral("CH4");
        defaults.GasEnabled = true;
        settings.GasLocked[0] = false;
        defaults.GasPoint = 0;
        defaults.GasUnit = QStringLiteral("%LEL");
        defaults.Warning = 10;
        defaults.Alarm = 50;
        defaults.Stel = -1;
        defaults.Twa = -1;
        defaults.GasDesit = 1;
        defaults.GasFullScale = 100;
        defaults.AutoCalib = 50;
        settings.FactAutoCal[0] = 50;
    }
    if (settings.Password.isEmpty()) {
        // The defaults ship with the program by language tag; the settings
        // writer stores them hashed.
        settings.Password = ShippedDefaultPassword(modMain::LoadResText(TextLanguageTag));
    }
    for (float& width : settings.PrintWidth) {
        if (!(width >= 1 && width <= 100))
            width = 1;
    }
    if (settings.CalSpanOffWait == 0)
        settings.CalSpanOffWait = 45;
    if (settings.CalSpanOnWait == 0)
        settings.CalSpanOnWait = 90;
    if (settings.CalUnitOnWait == 0)
        settings.CalUnitOnWait = 45;
    SampleLoaded = false;
    settings.CompletelyView = true;
    settings.CompletelyRead = false;
    cmdInportDat->setVisible(Globals::DebugSwitch);
    chkRawData->setVisible(Globals::DebugSwitch);
    CalibrationOpen = false;
}

void frmMain::ApplyDisplaySettings()
{
    const AppSettingsData& settings = AppSettings();
    cmdOptionDisp[0]->setText(UiShared::fontCaption(settings.Font, cmdOptionDisp[0]));
    UiShared::setBackColor(cmdOptionDisp[1], settings.GraphColor[0]);
    // The settings keep the operator's size; the controls show the largest
    // the screen leaves room for.
    FontSetting shown = settings.Font;
    shown.Size = float(layoutPointSize(settings.Font));
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->setFont(UiShared::settingsFont(shown, control->font()));
    for (QGroupBox* page : fraMenu) {
        QFont bold = page->font();
        bold.setBold(true);
        page->setFont(bold);
    }
    // The pages' twips grow with the face the controls now show.
    FontScale::setForWindow(this, UiShared::settingsFont(shown, font()));
    // Tooltips (a refused cell's range, the font dialog's sizes) read at the
    // size the controls show.
    QToolTip::setFont(UiShared::settingsFont(shown, QToolTip::font()));
    laidOutFont_ = settings.Font;
    ShowFontNote();
    geometry_.applyAll();
}

void frmMain::ShowFontNote()
{
    const FontSetting& now = AppSettings().Font;
    const bool same = now.Name == laidOutFont_.Name && now.Size == laidOutFont_.Size && now.Bold == laidOutFont_.Bold
        && now.Italic == laidOutFont_.Italic && now.Underline == laidOutFont_.Underline
        && now.Strikethrough == laidOutFont_.Strikethrough && now.Weight == laidOutFont_.Weight;
    lblFontNote->setText(modMain::LoadResText(TextFontAtNextStart));
    lblFontNote->setVisible(!same);
}

QScreen* frmMain::startScreen() const
{
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

QSize frmMain::smallestFrameAt(double scale) const
{
    return WindowPlacement::frameOf(this, {MinimumWidth, MinimumHeight}, WindowPlacement::TwipSize::Outer, scale);
}

double frmMain::layoutPointSize(const FontSetting& setting) const
{
    return WindowPlacement::layoutPointSize(this, setting,
                                            [this](const QFont& font) { return smallestFrameAt(FontScale::of(font)); });
}

bool frmMain::OpenUsbSerialPort()
{
    AppSettingsData& settings = AppSettings();
    const bool searched = modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId);
    if (!searched) {
        // Without a converter list the infrared channel is the one left.
        qWarning().noquote() << "USB serial converter search failed; using the infrared channel";
        settings.UsbComPort = 0;
    }
    bool onConverter = false;
    if (settings.UsbComPort != 0) {
        useConverter(*link_, settings);
        onConverter = true;
    } else {
        link_->setSerialComm(false);
        // Without a converter no tty of someone else's is opened by chance.
        link_->setCommPort(0);
    }
    link_->setPortOpen(true);
    converterFound_ = onConverter;
    return onConverter;
}

void frmMain::WatchSerialPort()
{
    // Ticks of 100 ms between two looks for the converter.
    constexpr int ReopenEveryTicks = 20;
    if (unloaded_ || endRequested_)
        return;
    if (link_->PortOpen()) {
        portWasOpen_ = true;
        return;
    }
    if (!link_->SerialComm() && link_->InfraredAvailable())
        return;
    // Closed by the program itself (a power off, which opens it again when
    // it ends): no converter was pulled, and opening it here would let the
    // instrument connect in the middle of the power off.
    if (link_->PortClosedOnPurpose()) {
        portWasOpen_ = false;
        return;
    }
    if (portWasOpen_) {
        portWasOpen_ = false;
        reopenTicks_ = 0;
        setLamp(0, LampError);
        const QString line = lostPortLine();
        AppendLogLine(line, LongRgb::make(255, 0, 0));
        link_->AddLog(line);
    }
    if (++reopenTicks_ < ReopenEveryTicks)
        return;
    reopenTicks_ = 0;
    // Quietly: several converters were told of once at start-up already.
    const modAddLib::UsbPortSearch search =
        modAddLib::SearchUsbSerialPort(modAddLib::InstrumentUsbDeviceId, UsbPortFinder::current());
    if (!search.finderWorked || search.count != 1 || search.port == 0)
        return;
    AppSettingsData& settings = AppSettings();
    settings.UsbComPort = static_cast<qint16>(search.port);
    useConverter(*link_, settings);
    link_->setPortOpen(true);
    if (!link_->PortOpen())
        return;
    converterFound_ = true;
    portWasOpen_ = true;
    setLamp(0, LampOk);
    const QString line = modMain::LoadResText(TextPortOpenAgain, {link_->PortName()});
    AppendLogLine(line, LongRgb::make(0, 192, 0));
    link_->AddLog(line);
}

QString frmMain::lostPortLine() const
{
    // The channel that was in use names the device that went: over infrared
    // the serial port has no name at all.
    const PortControl* infrared = link_->infraredPort();
    if (!link_->SerialComm() && infrared)
        return modMain::LoadResText(TextInfraredPortLost, {QDir::toNativeSeparators(infrared->PortName())});
    return modMain::LoadResText(TextPortLost, {link_->PortName()});
}

void frmMain::ReportSerialPort()
{
    if (link_->PortOpen()) {
        portWasOpen_ = true;
        setLamp(0, LampOk);
        return;
    }
    const bool infrared = !link_->SerialComm() && link_->InfraredAvailable();
    if (!converterFound_ && !infrared) {
        setLamp(0, LampOff);
        if (converterMissingSaid_)
            return;
        converterMissingSaid_ = true;
        const QString line = modMain::LoadResText(TextNoConverter, {modAddLib::InstrumentUsbDeviceId});
        AppendLogLine(line, LongRgb::make(255, 0, 0));
        link_->AddLog(line);
        return;
    }
    if (infrared)
        return; // the infrared channel reports its own faults
    setLamp(0, LampError);
    const QString device = link_->PortName();
    const QString why = link_->PortOpenError();
    QString line;
    switch (link_->PortOpenFault()) {
    case PortControl::OpenFault::NotFound:
        line = modMain::LoadResText(TextPortMissing, {device});
        break;
    case PortControl::OpenFault::PermissionDenied:
        line = modMain::LoadResText(TextPortDenied, {device});
        break;
    case PortControl::OpenFault::Busy:
        line = modMain::LoadResText(TextPortBusy, {device, why});
        break;
    case PortControl::OpenFault::None:
    case PortControl::OpenFault::Other:
        line = modMain::LoadResText(TextPortNotOpened, {device, why});
        break;
    }
    AppendLogLine(line, LongRgb::make(255, 0, 0));
    link_->AddLog(line);
}

void frmMain::sizeAndPlaceWindow()
{
    const QScreen* on = startScreen();
    const QRect screenArea = on ? on->geometry() : WindowPlacement::availableArea(this);
    const double tx = UiShared::twipsPerPixelX(this);
    const double ty = UiShared::twipsPerPixelY(this);
    double width = AppSettings().WindowWidth;
    double height = AppSettings().WindowHeight;
    if (AppSettings().ExecuteCount == 1) {
        const double screenWidth = screenArea.width() * tx;
        const double screenHeight = screenArea.height() * ty;
        width = screenWidth * 0.8 > MinimumWidth ? screenWidth * 0.8 : MinimumWidth;
        height = screenHeight * 0.6 > MinimumHeight ? screenHeight * 0.6 : MinimumHeight;
        setOuterSize(width, height);
    }
    openingFrame_ = QSize(int(std::lround(width / tx)), int(std::lround(height / ty)));
    placeOnScreen();
    // The frame a window manager adds shows only once the window is; then
    // the window is placed again by its real frame.
    placeWhenFrameKnown_ = !WindowPlacement::frameKnown(this);
}

void frmMain::placeOnScreen()
{
    // Centred by the size the layout will keep (the smallest grows with the
    // font), not by the size set before the font was known.
    // Until the frame is known the window keeps the size asked for as its
    // own and the frame is guessed on top; once it is known, the frame takes
    // the size asked for, which is what the exit saved.
    QSize wanted = size() + WindowPlacement::frameExtra(this);
    if (WindowPlacement::frameKnown(this) && openingFrame_.isValid()) {
        wanted = openingFrame_;
        openingFrame_ = QSize();
    }
    WindowPlacement::place(this, wanted, smallestFrameAt(FontScale::ofWindow(this)));
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!placeWhenFrameKnown_ || !WindowPlacement::frameKnown(this))
        return;
    placeWhenFrameKnown_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    placeOnScreen();
}

void frmMain::ShowStartPage()
{
    if (Starting) {
        for (QGroupBox* page : fraMenu) {
            geometry_.move(page, 0);
            page->setVisible(false);
        }
        fraMenu[PageDownload]->setVisible(true);
        link_->AddLog(
            modMain::LoadResText(TextSerialPortStandby, {modMain::GeneralDateText(QDateTime::currentDateTime())}));
        Starting = false;
    }
    ArrangeControls();
}

void frmMain::RotateSerialLogs()
{
    SerialLogFiles::Rotate(Globals::StartFolder);
}
