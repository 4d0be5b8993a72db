#pragma once
// What the program does from its first line up to the splash window:
// language, message boxes, the one-copy check, start folder and switches;
// and what the main window's start tells of the data folder it found.
#include <QStringList>

#include <functional>

class SingleInstance;
class frmMain;
class uclHlif;
struct OpenLogDatabaseResult;

namespace ProgramStart {

struct Switches {
    bool debug = false;      // "-DEBUG"
    bool powerEvent = false; // "-MV4820"
};

// The switches in the arguments after the program's own name, found in any
// letter case and also inside a longer word.
Switches ParseSwitches(const QStringList& arguments);

// --help and --version: what the program prints for them before anything
// else runs (no window, no file touched). Empty when neither is asked for.
struct InfoRequest {
    bool asked = false;
    QString text;
};
InfoRequest InfoSwitches(const QStringList& arguments);

// Arguments that look like switches but are none of the program's (after Qt
// has taken its own); the program names them on standard error and runs on.
QStringList UnknownSwitches(const QStringList& arguments);

// Called first in main(): under a file size limit (ulimit -f) the write that
// crosses it would end the program with SIGXFSZ, its lock file left behind.
// Ignored, that write fails with EFBIG and is told as a full disk is.
void IgnoreFileSizeSignal();

// Language of the texts from the user's interface languages.
void ChooseLanguage();
// Qt's own texts (the Yes/No/OK/Cancel of message boxes and dialogs) in the
// language chosen for the program's texts; false when Qt's translation is
// not installed (Debian: qt6-translations-l10n), the buttons then stay English.
bool LoadQtTranslations();

// The one-copy check. When another copy runs, tells the user and answers
// false: the caller then ends without touching settings or data. A lock that
// cannot be made at all is logged and the program runs anyway.
bool ClaimSingleInstance(SingleInstance& instance);

// Start folder and switches into the program-wide values.
void SetStartValues(const QString& currentFolder, const QStringList& arguments);

// SIGTERM, SIGHUP or SIGINT (logout, `kill`, Ctrl-C): the main window, once it is up, ends
// the same clean way as when it is closed with Yes; before that the program
// ends at once, also while a message of the start is open, touching nothing.
void Terminate(frmMain* mainWindow);

// What the start found of the data folder, told in the log box once the old
// serial log is gone.
struct DataFolderNotices {
    // A data folder or database made new at this start, and which folder: a
    // folder the settings name that was not there, or held no database (a
    // start folder copied from another computer names a folder of that one),
    // holds no logs, and the operator learns why the Data page is empty. A
    // first start in the start folder is as expected and says nothing.
    QString made;
    // A link at the trend folder, which is never followed.
    QString refusal;
};
// `root` is the data folder the database was opened in; `rootMade` that the
// start made it.
DataFolderNotices DataFolderNoticesOf(const OpenLogDatabaseResult& opened, const QString& root, bool rootMade);
// In the log box (a refusal in red, and in the serial log too).
void TellDataFolder(const DataFolderNotices& notices, frmMain& mainWindow, uclHlif& link);

// The whole start: returns the program's exit code. The starter creates and
// shows the main window once the splash has waited; main() passes one that
// builds the real main window.
int Run(const QStringList& arguments, SingleInstance& instance, const std::function<void()>& mainWindowStarter);

} // namespace ProgramStart
