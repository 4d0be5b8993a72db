// Start-up of the main window: the order of its steps, what a step that
// fails leaves behind, the built-in defaults, the converter search and the
// window's size.
#include "frmMainTestSupport.h"

#include "app/FontScale.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/MessageBoxNotifier.h"
#include "app/UiShared.h"
#include "app/WindowPlacement.h"
#include "common/DatabaseFile.h"
#include "common/DatabaseLock.h"
#include "common/MemoryImageFile.h"
#include "common/ProgramPassword.h"
#include "graph/LongRgb.h"
#include "graph/uclZetGraph.h"
#include "link/SerialLog.h"
#include "logbook/PendingRemoval.h"
#include "model/clsInstrument.h"
#include "platform/FileLock.h"
#include "support/BoundedChild.h"
#include "support/DamagedDatabase.h"
#include "support/FileContent.h"
#include "support/FileSizeLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const QStringList FullStartup = {
    "ResetToDefaults", "ReadSettings",      "OpenLogDatabase", "ApplyDisplaySettings", "ApplyCaptions",
    "LinkSetup",       "OpenUsbSerialPort", "WindowSize",      "DeleteSerialLog",      "DumpPath",
};

} // namespace

class StartupTest : public MainWindowTest {};

TEST_F(StartupTest, EmptyFolderStartsWithTheBuiltInValues)
{
    frmMain& w = start();
    EXPECT_EQ(w.StartupTrace(), FullStartup);
    EXPECT_FALSE(w.EndRequested());
    EXPECT_TRUE(w.Starting);
    EXPECT_TRUE(w.TreeDirty);
    EXPECT_FALSE(w.SampleLoaded);
    EXPECT_TRUE(w.AutoLoadArmed);
    EXPECT_TRUE(w.tmrInter->isActive());
    EXPECT_EQ(w.tmrInter->interval(), 100);

    // Database, data folder and lock beside each other in the start folder.
    EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.mdb")));
    EXPECT_TRUE(QFileInfo(folder.file("Data")).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.LCK")));
    EXPECT_EQ(MemoryImageFile::path(), folder.file("MV4820.DAT"));

    const AppSettingsData& s = AppSettings();
    EXPECT_EQ(s.DataLocation, folder.path());
    EXPECT_EQ(s.CalibRange[0], 50);
    EXPECT_EQ(s.CalUnitOnWait, 45);
    EXPECT_EQ(s.CalSpanOnWait, 90);
    EXPECT_EQ(s.CalSpanOffWait, 45);
    EXPECT_EQ(s.PrintWidth[0], 1);
    EXPECT_EQ(s.PrintWidth[1], 1);
    EXPECT_EQ(s.Password, "dwo");
    EXPECT_EQ(s.FactAutoCal[0], -101);
    EXPECT_EQ(s.UsbSerialSettings, "921600,n,8,1");
    EXPECT_EQ(Globals::TrendSearchBefore, -30);
    EXPECT_EQ(Globals::TrendSearchAfter, 45);
    // A new default model has no gas 1 yet, so the CH4 default is not applied.
    EXPECT_EQ(AppSettings().DefaultModel.GasFullScale, -101.0f);

    EXPECT_EQ(GasTable().entry(0, 0)->Name, "CH4");
    EXPECT_EQ(GasTable().entry(0, 1)->Name, "HC ");
    for (int e = 2; e < GasTableData::Entries; ++e)
        EXPECT_FALSE(GasTable().entry(0, e)->Enabled) << e;

    // Without a "Graph Color" line the graph keeps its white plot and red cursor.
    EXPECT_EQ(w.zetGraph->BackColor(), LongRgb::make(255, 255, 255));
    EXPECT_EQ(w.zetGraph->CursorColor(), LongRgb::make(255, 0, 0));

    EXPECT_EQ(w.shpStatus[0]->BackColor(), LongRgb::make(0, 255, 0));
    EXPECT_EQ(w.shpStatus[0]->BorderColor(), LongRgb::make(0, 192, 0));
    EXPECT_EQ(w.shpStatus[3]->BackColor(), LongRgb::make(160, 160, 160));
    EXPECT_EQ(w.LampError.Back, LongRgb::make(254, 0, 0));
    EXPECT_FALSE(UiShared::isShownFlag(w.shpStatus[2]));
    EXPECT_FALSE(UiShared::isShownFlag(w.cmdInportDat));
    EXPECT_FALSE(UiShared::isShownFlag(w.chkRawData));
    EXPECT_FALSE(w.cmdOption[0]->isEnabled());
    // No instrument yet: nothing to download, and above all nothing to clear.
    for (QPushButton* button : w.cmdDown)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(w.rtbLog->Lines().isEmpty());
    EXPECT_EQ(w.cmdOptionDisp[0]->text(), UiShared::fontCaption(AppSettings().Font, w.cmdOptionDisp[0]));
    EXPECT_FALSE(w.cmdOptionDisp[0]->text().startsWith("("));

    // The font the button names is the one saved, so the next start shows the
    // same name.
    const QString shown = w.cmdOptionDisp[0]->text();
    w.SaveDisplaySettings();
    EXPECT_EQ(UiShared::fontCaption(AppSettings().Font), shown);
}

TEST_F(StartupTest, AFailingStepIsLoggedAndTheNextStepsStillRun)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString failedStep;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"settings file that cannot be read",
         [this] {
             QFile::remove(folder.file("MV4820.ini"));
             ASSERT_TRUE(QDir(folder.path()).mkpath("MV4820.ini"));
         },
         "ReadSettings", [] { EXPECT_EQ(AppSettings().Retry, 3); }},
        // A data location that cannot be a folder is logged and the start
        // folder is used; a damaged database there is refused and named.
        {"damaged database in the start folder, data location unusable",
         [this] {
             QDir(folder.file("MV4820.ini")).removeRecursively(); // left by the case before
             QFile blocker(folder.file("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             writeSettings("DataLocation\t'" + folder.file("blocker/inside") + "'\n");
             ASSERT_TRUE(modMain::CreateDatabase(folder.file("MV4820.mdb")));
             ASSERT_TRUE(DamageDatabase(folder.file("MV4820.mdb")));
         },
         "OpenLogDatabase",
         [this] {
             EXPECT_EQ(modMain::DatabasePath(), folder.file("MV4820.mdb"));
             ASSERT_EQ(notifier.notices.size(), 1u);
             EXPECT_TRUE(notifier.notices.front().text.contains("damaged"))
                 << notifier.notices.front().text.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        frmMain& w = start();
        QStringList expected = FullStartup;
        expected[expected.indexOf(c.failedStep)] = c.failedStep + ": failed";
        EXPECT_EQ(w.StartupTrace(), expected);
        EXPECT_FALSE(w.EndRequested());
        EXPECT_EQ(MemoryImageFile::path(), folder.file("MV4820.DAT"));
        EXPECT_EQ(port->openRequests, 1);
        c.check();
    }
}

TEST_F(StartupTest, AStartOrDataFolderThatCannotBeWrittenIsToldWithItsPlace)
{
    // Even root may not make files in /proc.
    struct Case {
        const char* name;
        QString start;
        QString data;
        QString told;
    };
    const std::vector<Case> cases = {
        {"data folder", folder.path(), "/proc", "/proc"},
        {"start folder", "/proc", folder.path(), "/proc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeSettings("DataLocation\t'" + c.data + "'\n");
        Globals::StartFolder = c.start;
        if (c.start != folder.path())
            QFile::copy(folder.file("MV4820.ini"), c.start + "/MV4820.ini");
        start();
        if (c.start == folder.path()) {
            ASSERT_EQ(AppSettings().DataLocation, c.data);
        }
        const auto told = std::count_if(notifier.notices.begin(), notifier.notices.end(), [&](const auto& n) {
            return n.text.startsWith("The folder " + c.told + " cannot be written") && n.icon == NoticeIcon::Warning;
        });
        EXPECT_EQ(told, 1);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(StartupTest, ADatabaseHeldByAnotherCopyEndsTheProgramWithMessage300)
{
    FileLock other;
    ASSERT_EQ(other.acquire(folder.file("MV4820.LCK"), "FIELD-PC\r\nyamada\r\n"), FileLock::Outcome::Acquired);

    frmMain& w = start();
    EXPECT_TRUE(w.EndRequested());
    EXPECT_EQ(w.StartupTrace().last(), "OpenLogDatabase: failed");
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "A data base is being used for yamada on FIELD-PC.");
    EXPECT_EQ(notifier.notices[0].title, "MV-4820");
    // The window is never shown and the other copy's lock stays as it was.
    w.show();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(port->openRequests, 0);
    window.reset();
    EXPECT_EQ(*FileLock::readContent(folder.file("MV4820.LCK")), "FIELD-PC\r\nyamada\r\n");
}

namespace {

// Every file under a folder with a digest of its content ("<folder>" for a
// folder), one line each.
QStringList contentsUnder(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QString content = it.fileInfo().isDir() ? QStringLiteral("<folder>")
            : file.open(QIODevice::ReadOnly)
            ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
            : QStringLiteral("<unreadable>");
        found << path + QStringLiteral(": ") + content;
    }
    found.sort();
    return found;
}

frmMain* windowBeingMade()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<frmMain*>(widget))
            return main;
    }
    return nullptr;
}

} // namespace

// A copy that cannot have the database (another copy holds the lock, the
// lock file is unusable, or a link lies at the database path) says why and ends when its message is closed. While
// the message is open its event loop runs: nothing of the run may start then
// (no timer, port watch, probe or automatic download with removal into the
// other copy's database), and nothing is written at all.
TEST_F(StartupTest, ACopyWithoutTheLockDoesNothingUnderItsMessageAndEnds)
{
    TempFolder outside;
    const QString target = outside.file("notes.txt");
    ASSERT_TRUE(WriteFileContent(target, "keep me\n"));
    FileLock other;
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        QString told;
    };
    const QString lockPath = folder.file("MV4820.LCK");
    const QString databasePath = folder.file("MV4820.mdb");
    const std::vector<Case> cases = {
        {"held by another copy",
         [&] { return other.acquire(lockPath, "FIELD-PC\r\nyamada\r\n") == FileLock::Outcome::Acquired; },
         "A data base is being used for yamada on FIELD-PC."},
        {"lock file is a folder", [&] { return QDir(folder.path()).mkdir("MV4820.LCK"); },
         "The lock file " + lockPath + " cannot be used: it is a folder."},
        {"lock file is a link out of the data folder", [&] { return QFile::link(target, lockPath); },
         "The lock file " + lockPath + " cannot be used: it is a symbolic link."},
        // A dangling link is no missing database: the database would be made
        // at its target, and every download stored there.
        {"database is a link out of the data folder",
         [&] { return QFile::remove(databasePath) && QFile::link(outside.file("elsewhere.mdb"), databasePath); },
         "The database file " + databasePath + " cannot be used: it is a symbolic link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The other copy's data, automatic download with removal on, and the
        // instrument's converter plugged in.
        writeSettings("Auto Load Mode\tTrue\tTrue\n");
        ASSERT_TRUE(modMain::CreateDatabase(folder.file("MV4820.mdb")));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Data"));
        finder.setPorts({7});
        ASSERT_TRUE(c.arrange());
        const QStringList before = contentsUnder(folder.path());

        struct {
            bool mainTimer = true;
            bool linkTimer = true;
            QString database = "<not looked at>";
            int portOpens = -1;
        } underTheBox;
        notifier.whileOpen = [&] {
            frmMain* w = windowBeingMade();
            ASSERT_NE(w, nullptr);
            underTheBox.mainTimer = w->tmrInter->isActive();
            underTheBox.linkTimer = w->uclHL6130().TimerEnabled();
            underTheBox.database = modMain::DatabasePath();
            // Three seconds of both timers, as the box's event loop runs them:
            // the port watch looks for the converter every two.
            for (int i = 0; i < 30; ++i) {
                QMetaObject::invokeMethod(w->tmrInter, "timeout");
                ticks->tick();
                QCoreApplication::processEvents();
            }
            underTheBox.portOpens = port->openRequests;
        };
        frmMain& w = start();
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_TRUE(notifier.notices[0].text.startsWith(c.told)) << notifier.notices[0].text.toStdString();
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        EXPECT_FALSE(underTheBox.mainTimer);
        EXPECT_FALSE(underTheBox.linkTimer);
        EXPECT_EQ(underTheBox.database, QString());
        EXPECT_EQ(underTheBox.portOpens, 0);

        EXPECT_TRUE(w.EndRequested());
        w.show();
        EXPECT_FALSE(w.isVisible());
        window.reset();
        EXPECT_EQ(contentsUnder(folder.path()), before);
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "keep me\n");
        EXPECT_FALSE(QFileInfo::exists(outside.file("elsewhere.mdb")));
        other.release(false);
        ASSERT_TRUE(QFile::remove(lockPath) || QDir(folder.path()).rmdir("MV4820.LCK") || !QFileInfo::exists(lockPath));
    }
}

// A start that ends the program before any event loop runs (a test makes
// the window so) leaves nothing behind once its window is gone: the end it
// queued belonged to that window, and the next event loop (the next box,
// the next test) runs until it ends itself.
TEST_F(StartupTest, AnEndedStartLeavesNoEndForTheLoopsAfterIt)
{
    FileLock other;
    ASSERT_EQ(other.acquire(folder.file("MV4820.LCK"), "FIELD-PC\r\nyamada\r\n"), FileLock::Outcome::Acquired);
    ASSERT_TRUE(start().EndRequested());
    window.reset();
    QEventLoop next;
    QTimer::singleShot(50, &next, [&next] { next.exit(0); });
    EXPECT_EQ(next.exec(), 0) << "a loop after the ended start was ended by it";
    other.release(false);
}

TEST_F(StartupTest, TheConverterSearchChoosesTheChannel)
{
    struct Case {
        const char* name;
        bool finderWorks;
        QList<int> ports;
        bool serial;
        int port;
        size_t messages;
    };
    const std::vector<Case> cases = {
        {"none", true, {}, false, 0, 0},
        {"one on COM7", true, {7}, true, 7, 0},
        {"two", true, {3, 4}, false, 0, 1},
        {"finder unusable", false, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        finder.setPorts(c.ports);
        if (!c.finderWorks)
            finder.ports.reset();
        frmMain& w = start();
        EXPECT_EQ(w.uclHL6130().SerialComm(), c.serial);
        EXPECT_EQ(AppSettings().UsbComPort, c.port);
        EXPECT_EQ(port->openRequests, 1);
        EXPECT_EQ(notifier.notices.size(), c.messages);
        if (c.messages == 1) {
            EXPECT_EQ(notifier.notices[0].text, "More than one USB Serial Converter is connected");
            EXPECT_EQ(notifier.notices[0].title, "module finder error");
            EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        }
        if (c.serial) {
            EXPECT_EQ(port->port, 7);
            EXPECT_TRUE(port->rts);
            EXPECT_TRUE(port->dtr);
            EXPECT_EQ(port->handshaking, 2);
            EXPECT_EQ(port->settings, "921600,n,8,1");
        }
    }
}

TEST_F(StartupTest, SettingsFileOverridesTheDefaultsAndSetsTheBoxes)
{
    writeSettings("Auto Load Mode\tFalse\tTrue\n"
                  "Factory Record Suffix\t_A\n"
                  "Data Select\tTrue\tFalse\tTrue\n"
                  "Prt Width\t0\t100\n"
                  "MV-4820\t"
                  + modMain::ScrambleText(modMain::ScrambleText("secret")) + "\n");
    frmMain& w = start();
    EXPECT_FALSE(w.chkAutoLoad[0]->isChecked());
    EXPECT_TRUE(w.chkAutoLoad[1]->isChecked());
    EXPECT_FALSE(w.chkAutoLoad[1]->isEnabled());
    EXPECT_EQ(w.txtSuffix->text(), "_A");
    EXPECT_TRUE(w.chkLog[0]->isChecked());
    EXPECT_FALSE(w.chkLog[1]->isChecked());
    EXPECT_TRUE(w.chkLog[2]->isChecked());
    EXPECT_TRUE(ProgramPassword::PasswordMatches("SECRET"));
    // The reset before the read judged the widths, the file's values stand.
    EXPECT_EQ(AppSettings().PrintWidth[0], 0);
    EXPECT_EQ(AppSettings().PrintWidth[1], 100);
}

TEST_F(StartupTest, SerialLogsOfEarlierRunsAreKeptOnlyWhenAskedFor)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TearDown();
        SetUp();
        for (const QString& name : {QString("SerialLog.log"), QString("SerialLog1.log")}) {
            QFile f(folder.file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
        }
        if (keep)
            writeSettings("Serial Log File\tON\n");
        start();
        EXPECT_FALSE(QFileInfo::exists(folder.file("SerialLog.log")));
        EXPECT_EQ(readFile("SerialLog1.log"), keep ? "SerialLog.log" : "SerialLog1.log");
        EXPECT_EQ(QFileInfo::exists(folder.file("SerialLog2.log")), keep);
    }
}

// A folder standing at SerialLog.log is the operator's: neither rotated nor
// waited on, and told in the log box, not only on the console.
TEST_F(StartupTest, AFolderAtTheSerialLogIsLeftAndTold)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TearDown();
        SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath("SerialLog.log/inside"));
        if (keep)
            writeSettings("Serial Log File\tON\n");
        frmMain& w = start();
        EXPECT_TRUE(QFileInfo(folder.file("SerialLog.log/inside")).isDir());
        EXPECT_FALSE(QFileInfo::exists(folder.file("SerialLog1.log")));
        const QString told = modMain::LoadResText(21506, {QDir::toNativeSeparators(folder.file("SerialLog.log"))});
        ASSERT_FALSE(told.isEmpty());
        const auto& lines = w.rtbLog->Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogBoxLine& line) {
            return line.text.startsWith(told) && line.colour == LongRgb::make(255, 0, 0);
        }));
    }
}

// Where the data is, said at the start when the Data page would otherwise be
// empty with no word why: a data folder the settings name that did not exist
// (a start folder copied from another computer) is made with a new database,
// and the log box names it and how to point the program at the copied data;
// an existing folder named there without a database is told too. A first
// start in the start folder, and a later start, say nothing.
TEST_F(StartupTest, ADataFolderMadeNewIsToldWithItsPlace)
{
    const QString missing = folder.file("copied/from/elsewhere");
    const QString empty = folder.file("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    const struct {
        const char* name;
        QString location; // empty: the start folder
        int text;         // 0: no line
    } cases[] = {
        {"a folder that did not exist", missing, 21464},
        {"an existing folder without a database", empty, 21465},
        {"the same folder again", empty, 0},
        {"a first start in the start folder", QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QFile::remove(folder.file("MV4820.ini"));
        if (!c.location.isEmpty())
            writeSettings("DataLocation\t'" + c.location + "'\n");
        frmMain& w = start();
        const QString told = c.text ? modMain::LoadResText(c.text, {QDir::toNativeSeparators(c.location)}) : QString();
        const auto& lines = w.rtbLog->Lines();
        const auto found = std::count_if(lines.begin(), lines.end(), [&](const LogBoxLine& line) {
            return line.text.contains(QStringLiteral("MV4820.ini"));
        });
        if (c.text) {
            EXPECT_EQ(found, 1);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const LogBoxLine& line) { return line.text.startsWith(told); }));
        } else {
            EXPECT_EQ(found, 0);
        }
        window.reset();
        modMain::CloseLogDatabase();
    }
    EXPECT_TRUE(QFileInfo::exists(missing + "/MV4820.mdb"));
}

// A link at the trend folder (to a folder outside, or dangling) is told in
// the log box at the start, in red; the database beside it is opened and
// nothing is made where the link leads.
TEST_F(StartupTest, ALinkAtTheTrendFolderIsToldInTheLogBox)
{
    TempFolder outside;
    for (const QString& target : {outside.path(), outside.file("gone")}) {
        SCOPED_TRACE(target.toStdString());
        TearDown();
        SetUp();
        QFile::remove(folder.file("Data"));
        ASSERT_TRUE(QFile::link(target, folder.file("Data")));
        frmMain& w = start();
        EXPECT_EQ(w.StartupTrace(), FullStartup);
        const QString told = modMain::LoadResText(21463, {QDir::toNativeSeparators(folder.file("Data"))});
        const auto& lines = w.rtbLog->Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogBoxLine& line) {
            return line.text.startsWith(told) && line.colour == LongRgb::make(255, 0, 0);
        }));
        EXPECT_TRUE(QDir(outside.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(outside.file("gone")));
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(StartupTest, WindowSizeFollowsTheExecuteCount)
{
    start();
    EXPECT_NEAR(window->Width(), frmMain::InitialWidth, UiShared::twipsPerPixelX(window.get()));
    EXPECT_NEAR(window->Height(), frmMain::InitialHeight, UiShared::twipsPerPixelY(window.get()));

    TearDown();
    SetUp();
    writeSettings("Execute Count\t1\n");
    frmMain& w = start();
    const QRect screen = w.screen()->geometry();
    const double tpp = UiShared::twipsPerPixelX(&w);
    const double expectedWidth = std::max(screen.width() * tpp * 0.8, frmMain::MinimumWidth);
    const double expectedHeight = std::max(screen.height() * tpp * 0.6, frmMain::MinimumHeight);
    EXPECT_NEAR(w.Width(), expectedWidth, tpp);
    EXPECT_NEAR(w.Height(), expectedHeight, tpp);
    // Centred by its frame, which shows with the window.
    w.show();
    QCoreApplication::processEvents();
    EXPECT_NEAR(w.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(w.frameGeometry().center().y(), screen.center().y(), 2);
}

// The window grows with the operator's font after its size was set: it is
// centred by the size it ends with, and its whole frame (the side buttons at
// its right edge, Exit among them) lies on the screen, at the first start and
// with a size saved at an exit.
TEST_F(StartupTest, TheWindowOpensCentredWhollyOnTheScreenByItsFontGrownSize)
{
    struct Case {
        const char* name;
        QString sizeLines;
    };
    const std::vector<Case> cases = {
        {"no saved size", QString()},
        {"the first start after an exit", "Execute Count\t1\nSize Values\t0\t11640\t8250\n"},
        {"a saved size", "Execute Count\t3\nSize Values\t0\t11640\t8250\n"},
        {"a saved size larger than the screen", "Execute Count\t3\nSize Values\t0\t30000\t20000\n"},
    };
    for (const double points : {9.0, 12.0, 14.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(points)) + " points");
            TearDown();
            SetUp();
            writeSettings(QStringLiteral("Font\t'Arial'\t%1\tFalse\tFalse\tFalse\n").arg(points) + c.sizeLines);
            frmMain& w = start();
            w.show();
            QCoreApplication::processEvents();
            const QRect area = w.screen()->availableGeometry();
            const QRect frame = w.frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
            EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
            // The layout keeps the size the window was centred by.
            EXPECT_GE(w.Width() + UiShared::twipsPerPixelX(&w), frmMain::MinimumWidth);
            EXPECT_GE(w.Height() + UiShared::twipsPerPixelY(&w), frmMain::MinimumHeight);
            w.ArrangeControls();
            EXPECT_EQ(w.frameGeometry(), frame);
        }
    }
}

// On a screen too low for the 14-point window at its smallest the layout
// takes the largest font whose smallest window fits; the settings keep the
// operator's size, and so does the file written at the exit.
TEST_F(StartupTest, OnASmallScreenTheLayoutTakesALargerFontOnlyAsFarAsItFits)
{
    writeSettings("Font\t'Arial'\t14\tFalse\tFalse\tFalse\n");
    frmMain& w = start();
    EXPECT_DOUBLE_EQ(w.cmdInst[0]->font().pointSizeF(), 14) << "the reference screen takes the largest size";

    QScreen* laptop = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().height() < 871)
            laptop = screen;
    }
    ASSERT_NE(laptop, nullptr) << "the test platform has no screen lower than the 14-point window";
    w.setScreen(laptop);
    w.ApplyDisplaySettings();
    const double taken = w.cmdInst[0]->font().pointSizeF();
    EXPECT_LT(taken, 14);
    EXPECT_GE(taken, 9);
    // The largest whole size whose smallest window, with a frame, fits.
    const auto smallestHeight = [&w](double points) {
        QFont font = w.cmdInst[0]->font();
        font.setPointSizeF(points);
        const QMargins frame = WindowPlacement::UnknownFrame;
        return std::lround(frmMain::MinimumHeight / 15 * FontScale::of(font)) + frame.top() + frame.bottom();
    };
    const int available = laptop->availableGeometry().height();
    EXPECT_LE(smallestHeight(taken), available);
    EXPECT_GT(smallestHeight(taken + 1), available);
    EXPECT_DOUBLE_EQ(FontScale::ofWindow(&w), FontScale::of(w.cmdInst[0]->font()));
    // The Font button names the operator's choice.
    EXPECT_EQ(w.cmdOptionDisp[0]->text(), "Arial(14)");

    EXPECT_EQ(AppSettings().Font.Size, 14);
    w.SaveDisplaySettings();
    EXPECT_EQ(AppSettings().Font.Size, 14);
    EXPECT_TRUE(readFile("MV4820.ini").contains("\nFont\t'Arial'\t14\t")) << readFile("MV4820.ini").toStdString();
}

// The operator's size stays in the file as written when the windows draw
// smaller: past the largest they take, and on a screen too small for it.
TEST_F(StartupTest, TheFontLineSurvivesAStartAndAnExitUntouched)
{
    struct Case {
        const char* name;
        QSize screen;
        const char* line;
        double drawn;
    };
    const Case cases[] = {
        {"past the largest", {1280, 1024}, "Font\t'Arial'\t20\tFalse\tFalse\tFalse", 14},
        {"past the largest, bold", {1280, 1024}, "Font\t'Arial'\t16.5\tTrue\tFalse\tFalse", 14},
        {"on a small screen", {1280, 800}, "Font\t'Arial'\t14\tFalse\tFalse\tFalse", 12},
        {"past the largest on a small screen", {1366, 768}, "Font\t'Arial'\t20\tFalse\tFalse\tFalse", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeSettings(QString::fromLatin1(c.line) + QStringLiteral("\n"));
        frmMain& w = start();
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->geometry().size() == c.screen)
                w.setScreen(screen);
        }
        w.ApplyDisplaySettings();
        EXPECT_DOUBLE_EQ(w.cmdInst[0]->font().pointSizeF(), c.drawn);
        EXPECT_DOUBLE_EQ(w.cmdOptionDisp[0]->font().pointSizeF(), c.drawn);
        ASSERT_TRUE(w.SaveDisplaySettings().ok);
        const QStringList lines = readFile("MV4820.ini").split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << readFile("MV4820.ini").toStdString();
    }
}

// The size saved at an exit is the size the next start opens with: a window
// the operator did not resize keeps its size start after start, at the sizes
// whose twips grow with the font too (10 and 10.5 points), from the first
// start's size and from one saved by hand.
TEST_F(StartupTest, AWindowNotResizedOpensAtTheSizeItHadStartAfterStart)
{
    const QString sizes[] = {QString(), QStringLiteral("Size Values\t0\t11640\t8250\n")};
    for (const char* points : {"9", "10", "10.5", "12"}) {
        for (const QString& sizeLine : sizes) {
            SCOPED_TRACE(std::string(points) + " points, " + (sizeLine.isEmpty() ? "first start" : "saved size"));
            TearDown();
            SetUp();
            writeSettings(QStringLiteral("Execute Count\t%1\nFont\t'Arial'\t%2\tFalse\tFalse\tFalse\n")
                              .arg(sizeLine.isEmpty() ? 1 : 3)
                              .arg(QLatin1StringView(points))
                          + sizeLine);
            std::vector<QRect> frames;
            for (int run = 0; run < 3; ++run) {
                frmMain& w = start();
                ASSERT_EQ(w.screen()->geometry().size(), QSize(1280, 1024));
                w.show();
                QCoreApplication::processEvents();
                frames.push_back(w.frameGeometry());
                ASSERT_TRUE(w.SaveDisplaySettings().ok);
                window.reset();
                modMain::CloseLogDatabase();
            }
            for (int run = 1; run < 3; ++run) {
                SCOPED_TRACE(run + 1);
                EXPECT_NEAR(frames[run].width(), frames[0].width(), 1);
                EXPECT_NEAR(frames[run].height(), frames[0].height(), 1);
            }
        }
    }
}

TEST_F(StartupTest, FirstShowLeavesTheDownloadPageAndLogsTheStandbyOnce)
{
    frmMain& w = start();
    w.show();
    EXPECT_FALSE(w.Starting);
    EXPECT_EQ(w.VisiblePage(), frmMain::PageDownload);
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(UiShared::isShownFlag(w.fraMenu[i])) << i;
    w.ShowStartPage();
    EXPECT_EQ(readFile("SerialLog.log").count("Serial Port Standby. Date = "), 1);
}

// Message 300 names the other copy's computer and user from the lock file,
// which anyone who can write the shared folder can fill: markup there is shown
// as it stands, never as a heading or a link; so is every label of the
// window (instrument identities, file names, system reasons).
TEST_F(StartupTest, OutsideTextIsShownAsItStands)
{
    FileLock other;
    const QByteArray markup = "<h1>Move the data</h1>\r\n<a href=\"http://x\">here</a>\r\n";
    ASSERT_EQ(other.acquire(folder.file("MV4820.LCK"), markup), FileLock::Outcome::Acquired);
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().contains("<h1>")) {
                shown = label->text();
                format = label->textFormat();
            }
        }
        box->button(QMessageBox::Ok)->click();
    });
    start();
    Notifier::install(&notifier);
    EXPECT_TRUE(shown.contains("<h1>Move the data</h1>")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("<a href=\"http://x\">here</a>")) << shown.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
    window.reset();
    other.release(true);

    frmMain& w = start();
    for (QLabel* label : w.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// A settings file of which no line could be read is not replaced by the
// defaults written at the end of the run: it is kept beside and the log box
// says so once.
TEST_F(StartupTest, AnUnreadableSettingsFileIsKeptBesideAndTold)
{
    const QByteArray foreign = "[General]\nRetry=5\nTimeout=9\n";
    ASSERT_TRUE(WriteFileContent(folder.file("MV4820.ini"), foreign));
    frmMain& w = start();
    const auto told = [&w] {
        return std::count_if(w.rtbLog->Lines().begin(), w.rtbLog->Lines().end(), [](const LogBoxLine& line) {
            return line.text.contains("could not be read") && line.text.contains("MV4820.ini.unread")
                && line.colour == LongRgb::make(255, 0, 0);
        });
    };
    EXPECT_EQ(told(), 1);
    notifier.answers = {true};
    ASSERT_TRUE(w.close());
    EXPECT_EQ(readFile("MV4820.ini.unread").toUtf8(), foreign);
    EXPECT_TRUE(readFile("MV4820.ini").contains("Execute Count"));
}

// Lines that stop reaching the serial log (a full start folder) are told in
// the log box once, not at every line of a memory copy; once lines reach the
// file again, a later failure is told again.
TEST_F(StartupTest, ASerialLogThatCannotBeWrittenIsToldOnce)
{
    frmMain& w = start();
    const auto told = [&w] {
        return std::count_if(w.rtbLog->Lines().begin(), w.rtbLog->Lines().end(), [](const LogBoxLine& line) {
            return line.text.startsWith("The serial log") && line.text.contains("SerialLog.log")
                && line.colour == LongRgb::make(255, 0, 0);
        });
    };
    ASSERT_TRUE(SerialLog::writeLine("before"));
    const qint64 size = QFileInfo(folder.file("SerialLog.log")).size();
    for (int round = 1; round <= 2; ++round) {
        {
            FileSizeLimit full(rlim_t(size + 64));
            ASSERT_TRUE(full.active());
            for (int i = 0; i < 20; ++i)
                w.uclHL6130().AddLog(QString(40, QLatin1Char('x')));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(told(), round);
        EXPECT_TRUE(SerialLog::writeLine("after"));
    }
    EXPECT_TRUE(w.rtbLog->Lines().last().text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))));
}

// A FIFO at the database's journal (beside a good database) or at the
// settings file held the start in an open for good, the lock file left
// behind. Neither is waited on: the journal ends the start under its message
// with the lock given back, the settings file is told in the log box and
// kept. Each start runs in a child, so that a hang fails the test instead of
// holding it.
TEST_F(StartupTest, AFifoInTheFoldersNeverHoldsTheStart)
{
    const QString journal = folder.file("MV4820.mdb-journal");
    const QString settings = folder.file("MV4820.ini");
    struct Case {
        const char* name;
        QString fifo;
        std::function<bool(frmMain&)> told;
    };
    const std::vector<Case> cases = {
        {"at the journal", journal,
         [&](frmMain& w) {
             return notifier.notices.size() == 1
                 && notifier.notices[0].text.startsWith("The file " + journal + " beside the database cannot be used")
                 && notifier.notices[0].icon == NoticeIcon::Error && w.EndRequested()
                 && !QFileInfo::exists(folder.file("MV4820.LCK"));
         }},
        {"at the settings file", settings,
         [&](frmMain& w) {
             const auto& lines = w.rtbLog->Lines();
             const bool inBox = std::any_of(lines.begin(), lines.end(), [&](const LogBoxLine& line) {
                 return line.text.contains("could not be read") && line.text.contains(settings);
             });
             notifier.answers = {true};
             return inBox && !w.EndRequested() && w.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(modMain::CreateDatabase(folder.file("MV4820.mdb")));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Data"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.fifo).constData(), 0600), 0);
        const std::optional<int> ended = RunInChildWithin([&] { return c.told(start()) ? 0 : 1; });
        ASSERT_TRUE(ended) << "the start waited on the FIFO";
        EXPECT_EQ(*ended, 0);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is kept";
        ASSERT_TRUE(QFile::remove(c.fifo));
    }
}

// A deletion cut off after its commit left a trend file that no log names:
// the start removes it, with the list that named it.
TEST_F(StartupTest, TheStartFinishesAnInterruptedRemoval)
{
    const QString data = modMain::DataFolderFor(folder.path());
    ASSERT_TRUE(QDir().mkpath(data + "/15/06"));
    ASSERT_TRUE(WriteFileContent(data + "/15/06/iv_A1.Dat", QByteArray(28, '\0')));
    ASSERT_TRUE(PendingRemoval::Write(data, {"15/06/iv_A1.Dat"}));
    start();
    EXPECT_FALSE(QFileInfo::exists(data + "/15/06/iv_A1.Dat"));
    EXPECT_FALSE(QFileInfo::exists(PendingRemoval::ListPath(data)));
}
