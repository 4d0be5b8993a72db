#include "app/DownloadBinding.h"

#include "app/frmMainTestSupport.h"
#include "support/FakeLink.h"

#include "app/LogBox.h"
#include "common/Globals.h"
#include "download/HlifLinkOperations.h"
#include "model/clsInstrument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
class DownloadBindingTest : public MainWindowTest {};

// The window's own link, taken for connected: the automatic mode starts, and
// each read it asks for is refused by the link for want of an instrument.
class TakenForConnected : public HlifLinkOperations {
public:
    using HlifLinkOperations::HlifLinkOperations;
    bool Connected() const override { return true; }
};
} // namespace

TEST_F(DownloadBindingTest, ButtonsRunTheSequencesOnTheWindow)
{
    frmMain& w = start();
    FakeLink link(folder.path());
    const QPointer<DownloadBinding> first = DownloadBinding::attach(w, link);
    ASSERT_FALSE(first.isNull());
    // A second attachment replaces the first: the window drives one link.
    DownloadBinding* binding = DownloadBinding::attach(w, link);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(DownloadBinding::of(w), binding);
    for (int i : {0, 1, 2, 4})
        w.cmdDown[size_t(i)]->setEnabled(true);
    w.cmdDown[3]->setEnabled(false);

    w.cmdDown[1]->click();
    EXPECT_TRUE(link.calls.contains(QStringLiteral("GetInstrument")));
    EXPECT_TRUE(w.cmdDown[3]->isEnabled()); // a good instrument read allows clearing the data
    EXPECT_TRUE(w.Instrument().CommFlags());
    EXPECT_TRUE(w.rtbLog->Text().contains(modMain::LoadResText(5414)));
}

TEST_F(DownloadBindingTest, EventsDriveLampsAndButtons)
{
    frmMain& w = start();
    FakeLink link(folder.path());
    DownloadBinding* binding = DownloadBinding::attach(w, link);
    for (QPushButton* button : w.cmdDown)
        button->setEnabled(false);
    binding->Events().OnConnect();
    EXPECT_TRUE(w.cmdDown[0]->isEnabled());
    EXPECT_FALSE(w.cmdDown[3]->isEnabled());
    EXPECT_TRUE(w.cmdOption[2]->isEnabled());
    binding->Events().OnDisconnect();
    EXPECT_FALSE(w.cmdDown[0]->isEnabled());
    EXPECT_FALSE(w.cmdOption[0]->isEnabled());
}

TEST_F(DownloadBindingTest, AutomaticBoxAsksEvenWithoutALink)
{
    frmMain& w = start();
    w.AutoLoadArmed = true;
    notifier.answers = {false};
    w.chkAutoLoad[0]->setChecked(true);
    EXPECT_FALSE(w.chkAutoLoad[0]->isChecked());
    EXPECT_FALSE(AppSettings().AutoLoad);
    EXPECT_TRUE(w.AutoLoadArmed);
}

TEST_F(DownloadBindingTest, ClosingDuringADownloadCancelsItAndUnloadsOnlyAfterItEnded)
{
    frmMain& w = start();
    w.show();
    FakeLink link(folder.path());
    DownloadBinding::attach(w, link, &w.uclHL6130());
    for (QPushButton* button : w.cmdDown)
        button->setEnabled(true);
    bool lockWhileRunning = false;
    bool unloadedWhileRunning = true;
    bool closedWhileRunning = true;
    link.during[QStringLiteral("GetInstrument")] = [&] {
        notifier.answers = {true};
        closedWhileRunning = w.close();
        lockWhileRunning = QFileInfo::exists(folder.file(QStringLiteral("MV4820.LCK")));
        unloadedWhileRunning = w.Unloaded();
    };
    w.cmdDown[0]->click(); // all download
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_TRUE(lockWhileRunning);
    EXPECT_FALSE(unloadedWhileRunning);
    // Cancelled: the memory copy and the store steps never started.
    EXPECT_FALSE(link.calls.contains(QStringLiteral("GetFastBinDump")));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("GetBinDump")));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump")));
    // Once the command has returned the window unloads.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Unloaded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("MV4820.LCK"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("MV4820.ini"))));
}

// A stop (SIGTERM, a log-out) while the automatic mode pauses before the power
// off ends the pause there: the run handles no further event and the window
// unloads. The pause must be one the stop ends, and never counted in the
// window's timer, which the shutdown stops: it would run on to its bound.
TEST_F(DownloadBindingTest, AStopDuringTheAutomaticModesPauseEndsTheRunThere)
{
    frmMain& w = start();
    w.show();
    TakenForConnected link(w.uclHL6130());
    DownloadBinding* binding = DownloadBinding::attach(w, link, &w.uclHL6130());
    AppSettings().AutoLoad = true;
    // The instrument read fails at once; the pause before the power off
    // follows, and the stop comes in its first event pass.
    const QString readFailed = modMain::LoadResText(5416).trimmed();
    bool stopped = false;
    int passesAfterStop = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        if (Globals::OpState != Globals::OpAutoMode)
            return;
        if (stopped) {
            ++passesAfterStop;
        } else if (w.rtbLog->Text().contains(readFailed)) {
            stopped = true;
            w.ShutDown();
        }
    });
    pass.start();
    binding->Events().OnConnect();
    pass.stop();
    AppSettings().AutoLoad = false;
    ASSERT_TRUE(stopped) << "the run never paused";
    EXPECT_EQ(passesAfterStop, 0) << "the pause went on after the stop";
    EXPECT_TRUE(readFile(QStringLiteral("SerialLog.log")).contains(modMain::LoadResText(21568)))
        << "the power off is skipped";
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Unloaded());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("MV4820.LCK"))));
}
