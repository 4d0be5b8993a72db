/*
 * Carries the program from its command line to a running event loop and, on request, out again.
 * Run first claims the single instance, then stores the start folder and switches in the globals,
 * and only then starts the splash window, which is given the function that brings up the main
 * window. The language functions are separate steps: the catalogue's language has to be chosen
 * before Qt's own translations are loaded, because the second step reads the first one's result.
 * The data folder functions first decide what the operator should be told and then write it to the
 * log.
 */
#include "app/ProgramStart.h"

#include "app/SingleInstance.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "app/frmOpen.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/LongRgb.h"
#include "link/uclHlif.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <memory>

using namespace UiTexts;

namespace {

constexpr int MsgAlreadyStarted = 99;

} // namespace

namespace ProgramStart {

// The arguments are searched as one upper-case line, so a switch is found anywhere inside an
// argument: "-debug" and "--Debug" both turn debug on, and so does a path that contains "-debug".
Switches ParseSwitches(const QStringList& arguments)
{
    const QString line = arguments.join(QLatin1Char(' ')).toUpper();
    Switches switches;
    switches.debug = line.contains(QLatin1String("-DEBUG"));
    switches.powerEvent = line.contains(QLatin1String("-MV4820"));
    return switches;
}

// Unlike the program switches, these must match a whole argument in its exact case. The first
// match decides: "--help --version" gives the help text, which itself begins with the version
// line.
InfoRequest InfoSwitches(const QStringList& arguments)
{
    InfoRequest request;
    // MV4820_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time.
    const QString version = QStringLiteral("mv4820 " MV4820_VERSION "\n");
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            request = {true, version};
            return request;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("-?")) {
            request.asked = true;
            request.text = version
                + QStringLiteral("The desktop companion of the MV-4820 portable gas monitor: downloads the\n"
                                 "instrument's logs into a local database and shows, prints and exports them.\n"
                                 "\n"
                                 "Usage: mv4820 [-DEBUG] [-MV4820]\n"
                                 "\n"
                                 "Run it in the folder that is to hold its data (the start folder): it keeps\n"
                                 "the settings file MV4820.ini, the memory image MV4820.DAT and SerialLog.log\n"
                                 "there. The database MV4820.mdb, its lock MV4820.LCK and the trend files (under\n"
                                 "Data/yy/mm/) are in the data folder: the start folder, unless the settings\n"
                                 "name another (DataLocation).\n"
                                 "\n"
                                 "Switches (any letter case):\n"
                                 "  -DEBUG      show the local memory-image import and the raw-data export,\n"
                                 "              and list the interval event markers\n"
                                 "  -MV4820     show the power-event folders of the stored-data tree\n"
                                 "  --help      print this text and end\n"
                                 "  --version   print the version and end\n"
                                 "\n"
                                 "Environment:\n"
                                 "  MV4820_SERIAL_PORT  the serial device to use instead of looking for the\n"
                                 "                      USB serial converter (VID_10C4&PID_EA60), e.g. /dev/ttyUSB0\n"
                                 "                      or the simulator's pseudo-terminal\n"
                                 "  MV4820_IRCOMM_PORT  the IrCOMM tty of an infrared adapter, e.g. /dev/ircomm0\n"
                                 "\n"
                                 "A real converter needs a desktop session and membership of the dialout group\n"
                                 "(sudo adduser $USER dialout, then log in again).\n");
            return request;
        }
    }
    return request;
}

// Uses the same substring test as ParseSwitches, argument by argument, so whatever turned a switch
// on there is not reported here. The information switches are not exempt: "--help" would be
// listed. Arguments without a leading hyphen are passed over.
QStringList UnknownSwitches(const QStringList& arguments)
{
    QStringList unknown;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper.contains(QLatin1String("-DEBUG")) || upper.contains(QLatin1String("-MV4820")))
            continue;
        if (argument.startsWith(QLatin1Char('-')))
            unknown.append(argument);
    }
    return unknown;
}

void ChooseLanguage()
{
    MessageCatalog::setLanguage(MessageCatalog::languageForUiLanguages(QLocale::system().uiLanguages()));
}

// Can be called again after a change of language: the previous translator is taken out first.
// False means only that the Japanese texts were wanted and could not be loaded; the program can go
// on with English buttons.
bool LoadQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        // The returns below may leave no new translator, and a stale pointer would be deleted a
        // second time on the next call.
        installed = nullptr;
    }
    if (MessageCatalog::language() != MessageCatalog::Language::Japanese)
        return true; // Qt's own texts are English already
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        qWarning("Qt's Japanese texts (qtbase_ja in %s) are not installed; dialog buttons stay English",
                 qUtf8Printable(folder));
        return false;
    }
    // Qt does not take ownership of an installed translator, so the static pointer keeps it until
    // the next call replaces it.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

// Only a copy known to be running stops the start. When the check itself cannot be made, the
// program warns and goes on, so true does not prove that this is the only copy.
bool ClaimSingleInstance(SingleInstance& instance)
{
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        return true;
    case SingleInstance::Outcome::Unavailable:
        qWarning("Running without the one-copy check: %s", qUtf8Printable(instance.failure()));
        return true;
    case SingleInstance::Outcome::AnotherRunning:
        break;
    }
    Notifier::current().inform(modMain::LoadResText(MsgAlreadyStarted), modMain::LoadResText(TextProgramTitle),
                               NoticeIcon::Error);
    return false;
}

void SetStartValues(const QString& currentFolder, const QStringList& arguments)
{
    Globals::StartFolder = currentFolder;
    const Switches switches = ParseSwitches(arguments);
    Globals::DebugSwitch = switches.debug;
    Globals::PowerEventSwitch = switches.powerEvent;
}

void Terminate(frmMain* mainWindow)
{
    // A window that exists but is not shown yet is treated like no window at all: the start is
    // still under way.
    if (mainWindow && mainWindow->isVisible()) {
        mainWindow->ShutDown();
        return;
    }
    // Before the main window is up a message box of the start may be open
    // (the one-copy refusal, the database's lock), and the one-copy refusal
    // is shown before the main loop runs, where quit() is lost: the boxes are
    // closed as the user would close them, which ends the start, and the
    // main loop, where it runs, ends too.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

// A new database in the existing start folder is the ordinary case and gives no notice. With the
// start folder /home/a, a root of "/home/a/" is cleaned to the same path and stays silent, while
// an existing /srv/gas gives TextDatabaseMade and one just created gives TextDataFolderMade. A
// refusal is passed on whatever the status.
DataFolderNotices DataFolderNoticesOf(const OpenLogDatabaseResult& opened, const QString& root, bool rootMade)
{
    DataFolderNotices notices;
    notices.refusal = opened.dataFolderRefusal;
    const bool namedElsewhere = QDir::cleanPath(root) != QDir::cleanPath(Globals::StartFolder);
    if (opened.status == OpenLogDatabaseResult::Status::Ok && opened.created && (rootMade || namedElsewhere))
        notices.made =
            modMain::LoadResText(rootMade ? TextDataFolderMade : TextDatabaseMade, {QDir::toNativeSeparators(root)});
    return notices;
}

void TellDataFolder(const DataFolderNotices& notices, frmMain& mainWindow, uclHlif& link)
{
    if (!notices.made.isEmpty())
        mainWindow.AppendLogLine(notices.made, LongRgb::make(0, 0, 192));
    // A refusal also goes to the link's log, while the notice of a new folder or database is only
    // shown in the window.
    if (!notices.refusal.isEmpty()) {
        mainWindow.AppendLogLine(notices.refusal, LongRgb::make(255, 0, 0));
        link.AddLog(notices.refusal);
    }
}

// By default this signal ends the process when a write passes the file size limit. Ignored, the
// write fails with an error that the caller can handle. The setting holds for the whole process.
void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

// Returns the event loop's exit code, or 0 when another copy is already running. The splash and
// the captured starter reference live on this stack frame, which stays in place until the loop
// ends.
int Run(const QStringList& arguments, SingleInstance& instance, const std::function<void()>& mainWindowStarter)
{
    if (!ClaimSingleInstance(instance))
        return 0;
    SetStartValues(QDir::currentPath(), arguments);

    // Until the main window shows, a message box of the start (a folder
    // that cannot be written) is the only window Qt counts: closing it posts
    // a quit, and a wait of the start that lets events run (an old serial
    // log that cannot be deleted) took it, so the program ended unseen. The
    // start ends the program itself where it must.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    frmOpen splash;
    splash.setMainWindowStarter([&mainWindowStarter, quitOnLastWindow] {
        mainWindowStarter();
        // Restored only after the starter has returned, so a box closed while it runs cannot end
        // the program; from here on, closing the last window follows the earlier setting again.
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    });
    splash.Start();
    const int exitCode = QApplication::exec();
    // Covers a loop that ended before the starter ran; otherwise it sets the same value again.
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    return exitCode;
}

} // namespace ProgramStart
