// Closing the main window and returning to the start-up state after a
// power-off.
#include "frmMainTestSupport.h"

#include "app/DownloadWindowView.h"
#include "app/LogBox.h"
#include "app/MessageBoxNotifier.h"
#include "app/ProgramStart.h"
#include "app/TerminationSignal.h"
#include "app/UiShared.h"
#include "app/frmPassword.h"
#include "graph/LongRgb.h"
#include "model/clsInstrument.h"
#include "support/FileContent.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <string_view>
#include <vector>

namespace {
// The "Graph Color" line of the settings file ends with gas 1's colour.
QRegularExpression graphColourLine(std::uint32_t colour)
{
    return QRegularExpression(QStringLiteral("\nGraph Color(\\t-?\\d+){3}\\t%1\\r?\\n").arg(colour));
}
} // namespace

class ShutdownTest : public MainWindowTest {};

TEST_F(ShutdownTest, ClosingAsksAndOnYesWritesTheSettingsAndReleasesTheLock)
{
    frmMain& w = start();
    w.show();
    UiShared::setBackColor(w.cmdOptionDisp[1], LongRgb::make(12, 34, 56));
    notifier.answers = {true};
    EXPECT_TRUE(w.close());
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "End ?");
    EXPECT_EQ(notifier.notices[0].title, "MV-4820");
    EXPECT_TRUE(w.Unloaded());
    EXPECT_FALSE(w.tmrInter->isActive());
    EXPECT_FALSE(w.uclHL6130().TimerEnabled());
    EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
    EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.mdb")));

    const QString ini = readFile("MV4820.ini");
    // The default face keeps its name, not the stand-in it is drawn with.
    EXPECT_TRUE(ini.contains("\nFont\t'Arial'\t9\t")) << ini.toStdString();
    // Only the first graph colour is saved, last on its line.
    EXPECT_TRUE(ini.contains(graphColourLine(LongRgb::make(12, 34, 56)))) << ini.toStdString();
}

TEST_F(ShutdownTest, TheSavedFontNamesTheDefaultFaceOrTheFamilyAnAliasResolvesTo)
{
    frmMain& w = start();
    struct Case {
        QString family;
        QString saved;
    };
    const QFont generic(QStringLiteral("Sans Serif"));
    const std::vector<Case> cases = {
        {QStringLiteral("Arial"), QStringLiteral("Arial")},
        {QStringLiteral("Sans Serif"), QFontInfo(generic).family()},
    };
    for (const Case& c : cases) {
        QFont font = w.cmdOptionDisp[0]->font();
        font.setFamily(c.family);
        w.cmdOptionDisp[0]->setFont(font);
        w.SaveDisplaySettings();
        EXPECT_EQ(AppSettings().Font.Name, c.saved) << c.family.toStdString();
    }
}

// A settings file carried over from another desktop names faces this one
// lacks; they are drawn with a stand-in, but the file and the Font button go
// on naming the operator's face, in both languages, exit after exit and
// after a power-off.
TEST_F(ShutdownTest, AFaceThatIsNotInstalledKeepsItsNameInTheSettingsFile)
{
    struct Case {
        MessageCatalog::Language language;
        QString line;
        QString caption;
    };
    const std::vector<Case> cases = {
        {MessageCatalog::Language::English, QStringLiteral("Font\t'Tahoma'\t11\tFalse\tFalse\tFalse"),
         QStringLiteral("Tahoma(11)")},
        {MessageCatalog::Language::Japanese, QStringLiteral("Font\t'MS UI Gothic'\t9\tFalse\tFalse\tFalse"),
         QStringLiteral("MS UI Gothic(9)")},
        {MessageCatalog::Language::English, QStringLiteral("Font\t'Tahoma'\t10.5\tTrue\tTrue\tFalse"),
         QStringLiteral("Tahoma(10.5)")},
    };
    const auto fontLine = [this] {
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("\\nFont\\t[^\\r\\n]*")).match(readFile(QStringLiteral("MV4820.ini")));
        return line.hasMatch() ? line.captured().mid(1) : QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TearDown();
        SetUp();
        const QString face = c.line.section(QLatin1Char('\''), 1, 1);
        if (QFontDatabase::families().contains(face, Qt::CaseInsensitive))
            GTEST_SKIP() << face.toStdString() << " is installed here";
        MessageCatalog::setLanguage(c.language);
        writeSettings(c.line + QStringLiteral("\r\n"));
        for (int run = 0; run < 2; ++run) {
            frmMain& w = start();
            ASSERT_NE(QFontInfo(w.cmdOptionDisp[0]->font()).family(), face) << "drawn with a stand-in";
            EXPECT_EQ(w.cmdOptionDisp[0]->text().toStdString(), c.caption.toStdString());
            w.show();
            notifier.answers = {true};
            EXPECT_TRUE(w.close());
            EXPECT_EQ(fontLine().toStdString(), c.line.toStdString());
            window.reset();
            modMain::CloseLogDatabase();
        }
        frmMain& w = start();
        w.FinishPowerOff();
        EXPECT_EQ(fontLine().toStdString(), c.line.toStdString());
        EXPECT_EQ(w.cmdOptionDisp[0]->text().toStdString(), c.caption.toStdString());
    }
}

// Logout or `kill` (SIGTERM), a lost terminal (SIGHUP) and Ctrl-C in the
// terminal that started the program (SIGINT) all end it cleanly.
TEST_F(ShutdownTest, TerminationSignalsShutDownWithoutAsking)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(QFile::remove(folder.file("MV4820.ini")) || !QFileInfo::exists(folder.file("MV4820.ini")));
        frmMain& w = start();
        w.show();
        TerminationSignal terminate([&w] { w.ShutDown(); });
        ASSERT_TRUE(terminate.installed());
        ASSERT_EQ(::raise(signal), 0);
        for (int i = 0; i < 50 && !w.Unloaded(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(w.Unloaded());
        EXPECT_TRUE(notifier.notices.empty());
        EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
        EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.ini")));
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// A stop request while "End ?" waits for its answer ends the program as a
// Yes does: the box goes, the settings are written and the lock released,
// also when the question was asked while work ran below it (the work is
// cancelled and unwinds, rather than the program waiting for the box).
TEST_F(ShutdownTest, AStopRequestWhileEndIsAskedEndsTheProgram)
{
    for (const bool workRunning : {false, true}) {
        SCOPED_TRACE(workRunning);
        ASSERT_TRUE(QFile::remove(folder.file("MV4820.ini")) || !QFileInfo::exists(folder.file("MV4820.ini")));
        MessageBoxNotifier boxes;
        Notifier::install(&boxes);
        frmMain& w = start();
        w.show();
        TerminationSignal terminate([&w] { ProgramStart::Terminate(&w); });
        ASSERT_TRUE(terminate.installed());
        QString asked;
        QTimer::singleShot(0, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                asked = box->text();
            ::raise(SIGTERM);
        });
        // Should the box stay, it is closed for it, so the test ends (and
        // fails) instead of hanging.
        bool leftOpen = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&leftOpen] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                leftOpen = true;
                box->close();
            }
        });
        rescue.start(10000);

        if (workRunning)
            w.BeginWork();
        w.close();
        if (workRunning) {
            EXPECT_TRUE(w.uclHL6130().StopRequested());
            w.EndWork();
        }
        for (int i = 0; i < 50 && !w.Unloaded(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        rescue.stop();
        Notifier::install(&notifier);

        EXPECT_EQ(asked, "End ?");
        EXPECT_FALSE(leftOpen);
        EXPECT_TRUE(w.Unloaded());
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
        EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.ini")));
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// A stop request ends the program under any box or dialog of it, with the
// work below the box running or not: the port error box that a link event
// opens inside a memory copy's wait, a question, the password dialog (and a
// notice inside it), any other dialog, and a box that the unwinding work
// opens after the stop. Each box goes as its Escape would: a question
// answers No, whether it was open at the stop or opened after it, and a
// password grants nothing.
TEST_F(ShutdownTest, AStopRequestEndsTheProgramUnderEveryBoxAndDialog)
{
    struct Case {
        const char* name;
        bool workRunning;
        // Opens the box and returns once it has gone; true where it answered
        // what the operator's Yes or a granted password would.
        std::function<bool(frmMain&)> open;
    };
    const std::vector<Case> cases = {
        {"port error box inside a copy's wait", true,
         [](frmMain& w) {
             DownloadWindowView(w).ShowPortError(QStringLiteral("Cominucation Ports Error. Restart this program."),
                                                 QStringLiteral("Port Error."));
             return false;
         }},
        {"question", false,
         [](frmMain&) { return Notifier::current().askYesNo(QStringLiteral("Delete?"), QStringLiteral("MV-4820")); }},
        {"question under running work", true,
         [](frmMain&) {
             return Notifier::current().askYesNoDefaultNo(QStringLiteral("Clear?"), QStringLiteral("MV-4820"));
         }},
        {"password dialog", false, [](frmMain& w) { return frmPassword::AskPassword(&w); }},
        {"notice over the password dialog", false,
         [](frmMain& w) {
             frmPassword dialog(&w);
             QTimer::singleShot(0, &dialog, [&dialog] {
                 dialog.txtPass->setText(QStringLiteral("not the password"));
                 dialog.cmdPass[0]->click();
             });
             return dialog.exec() == QDialog::Accepted;
         }},
        {"any other dialog", false,
         [](frmMain& w) {
             QDialog dialog(&w);
             return dialog.exec() == QDialog::Accepted;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(folder.file("MV4820.ini")) || !QFileInfo::exists(folder.file("MV4820.ini")));
        MessageBoxNotifier boxes;
        Notifier::install(&boxes);
        frmMain& w = start();
        w.show();
        QApplication::processEvents();
        TerminationSignal terminate([&w] { ProgramStart::Terminate(&w); });
        ASSERT_TRUE(terminate.installed());
        // The stop comes once the innermost box is up.
        QString boxUnderTheStop;
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool innermost = modal
                && (std::string_view(c.name) != "notice over the password dialog" || qobject_cast<QMessageBox*>(modal));
            if (!innermost || !boxUnderTheStop.isEmpty())
                return;
            boxUnderTheStop = QString::fromLatin1(modal->metaObject()->className());
            ::raise(SIGTERM);
        });
        stop.start(5);
        // Should a box stay, it is closed for it, so the test ends (and
        // fails) instead of hanging.
        bool leftOpen = false;
        QTimer rescue;
        QObject::connect(&rescue, &QTimer::timeout, [&leftOpen] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                leftOpen = true;
                if (auto* dialog = qobject_cast<QDialog*>(box))
                    dialog->reject();
                else
                    box->close();
            }
        });
        rescue.start(10000);

        if (c.workRunning)
            w.BeginWork();
        const bool answered = c.open(w);
        stop.stop();
        // The work below the box unwinds; a box it opens on its way out
        // goes at once as well, a question (Yes its default) answering No.
        bool answeredOnTheWayOut = false;
        if (c.workRunning) {
            EXPECT_TRUE(w.uclHL6130().StopRequested());
            Notifier::current().inform(QStringLiteral("The copy was cancelled."), QStringLiteral("MV-4820"),
                                       NoticeIcon::Information);
            answeredOnTheWayOut =
                Notifier::current().askYesNo(QStringLiteral("Clear the memory?"), QStringLiteral("MV-4820"));
            w.EndWork();
        }
        for (int i = 0; i < 50 && !w.Unloaded(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        rescue.stop();
        Notifier::install(&notifier);

        EXPECT_FALSE(boxUnderTheStop.isEmpty());
        EXPECT_FALSE(leftOpen) << boxUnderTheStop.toStdString();
        EXPECT_FALSE(answered);
        EXPECT_FALSE(answeredOnTheWayOut);
        EXPECT_TRUE(w.Unloaded());
        EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
        EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.ini")));
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(ShutdownTest, ClosingIsRefusedOnNoAndWhileExitIsDisabled)
{
    frmMain& w = start();
    w.show();
    notifier.answers = {false};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.tmrInter->isActive());
    EXPECT_TRUE(QFileInfo::exists(folder.file("MV4820.LCK")));

    // During a power-off nothing is asked and the timer keeps counting; the
    // log box says why the window stays.
    notifier.notices.clear();
    w.rtbLog->Empty();
    w.cmdInst[5]->setEnabled(false);
    notifier.answers = {true};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(notifier.notices.empty());
    EXPECT_TRUE(w.tmrInter->isActive());
    EXPECT_FALSE(w.Unloaded());
    ASSERT_EQ(w.rtbLog->Lines().size(), 1);
    EXPECT_EQ(w.rtbLog->Lines()[0].text, modMain::LoadResText(21301) + "\r\n");
    EXPECT_EQ(w.rtbLog->Lines()[0].colour, LongRgb::make(255, 0, 0));
}

// The calibration frame keeps Exit disabled until it is left, with no work
// running: the close is refused with a message that says how to go on.
TEST_F(ShutdownTest, ACloseDuringCalibrationSaysToLeaveItFirst)
{
    frmMain& w = start();
    w.show();
    w.ShowOptionPage();
    w.CalibrationOpen = true;
    w.fraOption[2]->setVisible(true);
    for (QPushButton* button : w.cmdInst)
        button->setEnabled(false);
    notifier.answers = {true};
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.Unloaded());
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, modMain::LoadResText(21302));
}

TEST_F(ShutdownTest, TheLockGoesEvenWhenTheSettingsCannotBeWritten)
{
    frmMain& w = start();
    w.show();
    // A folder in the settings file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder.path()).mkpath("MV4820.ini/keep"));
    notifier.answers = {true};
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.Unloaded());
    EXPECT_FALSE(QFileInfo::exists(folder.file("MV4820.LCK")));
}

// A settings file that cannot be replaced is told in the log box after the
// power off that tried it, once, not again at every later power off.
TEST_F(ShutdownTest, ASettingsFileThatCannotBeWrittenIsToldOnce)
{
    frmMain& w = start();
    w.show();
    ASSERT_TRUE(QDir(folder.path()).mkpath("MV4820.ini/keep"));
    const auto told = [&w] {
        int n = 0;
        for (const LogBoxLine& line : w.rtbLog->Lines())
            n += line.text.contains("could not be written") && line.colour == LongRgb::make(255, 0, 0) ? 1 : 0;
        return n;
    };
    w.FinishPowerOff();
    EXPECT_EQ(told(), 1);
    w.FinishPowerOff();
    EXPECT_EQ(told(), 0);
    EXPECT_EQ(readFile("SerialLog.log").count("could not be written"), 1);
}

// A link at the settings file is never written through: the settings go
// into a plain file in its place. The operator is told so once a run, in the
// log box and the serial log: at the start that read through the link, or
// at the write that replaced one put there later, not at every write after.
TEST_F(ShutdownTest, ALinkAtTheSettingsFileIsToldOnceAndReplacedByThePlainFile)
{
    TempFolder elsewhere;
    const QString theirs = elsewhere.file("profile.sh");
    ASSERT_TRUE(WriteFileContent(theirs, "Retry\t3\r\n"));
    const QString settings = folder.file("MV4820.ini");
    const auto told = [](frmMain& w) {
        return std::count_if(w.rtbLog->Lines().begin(), w.rtbLog->Lines().end(), [](const LogBoxLine& line) {
            return line.text.contains("is a link to") && line.colour == LongRgb::make(255, 0, 0);
        });
    };
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "there at the start" : "put there during the run");
        TearDown();
        SetUp();
        if (atStart) {
            QFile::remove(settings);
            ASSERT_TRUE(QFile::link(theirs, settings));
        }
        frmMain& w = start();
        w.show();
        EXPECT_EQ(told(w), atStart ? 1 : 0);
        if (!atStart) {
            QFile::remove(settings);
            ASSERT_TRUE(QFile::link(theirs, settings));
        }
        w.FinishPowerOff();
        EXPECT_EQ(told(w), atStart ? 0 : 1) << "the log box starts afresh at a power off";
        EXPECT_FALSE(QFileInfo(settings).isSymLink());
        EXPECT_TRUE(readFile("MV4820.ini").contains("Execute Count"));
        QFile::remove(settings);
        ASSERT_TRUE(QFile::link(theirs, settings));
        w.FinishPowerOff();
        EXPECT_EQ(told(w), 0);
        EXPECT_EQ(readFile("SerialLog.log").count("is a link to"), 1);
        QFile theirFile(theirs);
        ASSERT_TRUE(theirFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(theirFile.readAll(), QByteArray("Retry\t3\r\n"));
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"profile.sh"});
    }
}

TEST_F(ShutdownTest, PowerOffReturnsToTheStartStateAndKeepsTheDisplayChoices)
{
    frmMain& w = start();
    w.show();
    w.SwitchPage(frmMain::PageOption);
    w.Instrument().setCommFlags(true);
    UiShared::setBackColor(w.cmdOptionDisp[1], LongRgb::make(1, 2, 3));
    w.AppendLogLine("before", LongRgb::make(0, 0, 255));

    w.FinishPowerOff();
    EXPECT_FALSE(w.Instrument().CommFlags());
    EXPECT_TRUE(w.rtbLog->Lines().isEmpty());
    EXPECT_FALSE(w.Starting);
    EXPECT_EQ(w.VisiblePage(), frmMain::PageDownload);
    EXPECT_EQ(UiShared::BackColor(w.cmdOptionDisp[1]), LongRgb::make(1, 2, 3));
    EXPECT_EQ(AppSettings().GraphColor[0], LongRgb::make(1, 2, 3));
    EXPECT_TRUE(readFile("MV4820.ini").contains(graphColourLine(LongRgb::make(1, 2, 3))));
    EXPECT_EQ(readFile("SerialLog.log").count("Serial Port Standby."), 2);
    EXPECT_EQ(port->openRequests, 2);
}

TEST_F(ShutdownTest, LogLinesKeepTheirColoursAndLineEnds)
{
    frmMain& w = start();
    w.AppendLogLine("first", LongRgb::make(0, 192, 0));
    w.AppendLogLine("done\r\n", LongRgb::make(255, 0, 0));
    ASSERT_EQ(w.rtbLog->Lines().size(), 2);
    EXPECT_EQ(w.rtbLog->Lines()[1].colour, LongRgb::make(255, 0, 0));
    EXPECT_EQ(w.rtbLog->Text(), "first\r\ndone\r\n\r\n");
    EXPECT_EQ(w.rtbLog->toPlainText(), "first\ndone\n\n");
}

// A window that goes without its close (the program ended another way) while
// an identity box holds the focus: the box is left, and its text reaches the
// model, while the window and its model are still whole, never from the
// remains of the window as it is taken apart.
TEST_F(ShutdownTest, AnIdentityBoxWithTheFocusIsLeftBeforeTheWindowGoes)
{
    // The station is chosen from its list; the boxes typed into:
    const struct {
        int box;
        QString (clsInstrument::*value)() const;
    } cases[] = {{0, &clsInstrument::SerialNo}, {2, &clsInstrument::UserID}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        frmMain& w = start();
        w.show();
        w.ShowOptionPage();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QLineEdit* identity = w.txtOption[size_t(c.box)];
        identity->setFocus();
        ASSERT_TRUE(identity->hasFocus());
        QTest::keyClicks(identity, QStringLiteral("ZZ9"));
        const QString typed = identity->text();

        int leaves = 0;
        QString modelValueWhenLeft;
        QObject::connect(identity, &QLineEdit::editingFinished, [&, identity] {
            ++leaves;
            // Only a window not yet taken apart is still a frmMain.
            if (auto* whole = qobject_cast<frmMain*>(identity->window()))
                modelValueWhenLeft = (whole->Instrument().*c.value)();
        });
        window.reset();
        EXPECT_EQ(leaves, 1);
        EXPECT_EQ(modelValueWhenLeft, typed);
    }
}
