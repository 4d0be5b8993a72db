/*
 * Checks how a start claims the lock file that keeps the program to one running copy, and what
 * ProgramStart does with each outcome. SingleInstance objects over the same path stand for
 * separate copies, though they live in one process. Acquired and Unavailable let the start go on,
 * while AnotherRunning ends it with a message and exit code 0. The later tests drive
 * ProgramStart::Run with a callback in place of the main window, so whether the callback ran tells
 * whether the start got through.
 */
#include "NotifierScript.h"
#include "support/TempFolder.h"

#include "app/MessageBoxNotifier.h"
#include "app/ProgramStart.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"
#include "common/Globals.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using dialogtest::LanguageScope;
using dialogtest::ScriptedNotifier;
using Outcome = SingleInstance::Outcome;

// The refusal lasts just as long as the first holder lives. The same second object that was
// refused can ask again later and get the lock; it need not be made anew.
TEST(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstEnds)
{
    TempFolder folder;
    // The test does not make the runtime folder, so claiming the lock has to include making it.
    const QString lock = folder.file(QStringLiteral("runtime/mv4820.lock"));
    auto first = std::make_unique<SingleInstance>(lock);
    ASSERT_EQ(first->acquire(), Outcome::Acquired);
    EXPECT_EQ(first->acquire(), Outcome::Acquired); // asking again keeps it

    SingleInstance second(lock);
    EXPECT_EQ(second.acquire(), Outcome::AnotherRunning);
    EXPECT_FALSE(second.held());

    // Destroying the holder gives the lock up and removes its file.
    first.reset();
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(second.acquire(), Outcome::Acquired);
}

TEST(SingleInstanceTest, LockOfAVanishedProcessIsTakenOver)
{
    TempFolder folder;
    const QString lock = folder.file(QStringLiteral("mv4820.lock"));
    QByteArray content;
    {
        // A real QLockFile writes the content, so that everything but the process id fits this
        // machine. It is read while the probe still holds it, because the probe removes the file
        // at the end of this block.
        QLockFile probe(lock);
        ASSERT_TRUE(probe.tryLock(0));
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 0;
    QList<QByteArray> lines = content.split('\n');
    // The first line of a QLockFile's file is the process id. Only that line changes; processId()
    // is 0 when no process is running, and 999999 is written then.
    lines[0] = QByteArray::number(deadPid > 0 ? deadPid : 999999);
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n'));
    file.close();

    SingleInstance instance(lock);
    EXPECT_EQ(instance.acquire(), Outcome::Acquired);
}

TEST(SingleInstanceTest, LockThatCannotBeMadeIsNotASecondCopy)
{
    TempFolder folder;
    // A plain file stands where the path needs a folder, so the lock cannot be made whatever
    // rights the user running the test has.
    QFile blocker(folder.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(folder.file(QStringLiteral("file/sub/mv4820.lock")));
    EXPECT_EQ(instance.acquire(), Outcome::Unavailable);
    EXPECT_FALSE(instance.failure().isEmpty());

    ScriptedNotifier notifier;
    // A lock that cannot be made does not stop the program: the claim succeeds and no notice is
    // shown.
    EXPECT_TRUE(ProgramStart::ClaimSingleInstance(instance));
    EXPECT_TRUE(notifier.notices.empty());
}

TEST(SingleInstanceTest, SecondStartTellsTheUserAndTouchesNothing)
{
    struct Case {
        MessageCatalog::Language language;
        QString message;
    };
    const Case cases[] = {
        {MessageCatalog::Language::English, QStringLiteral("It has already started.")},
        {MessageCatalog::Language::Japanese, QStringLiteral("既に起動しています。")},
    };
    for (const Case& c : cases) {
        LanguageScope language(c.language);
        TempFolder folder;
        TempFolder work;
        const QString lock = folder.file(QStringLiteral("mv4820.lock"));
        SingleInstance running(lock);
        ASSERT_EQ(running.acquire(), Outcome::Acquired);

        // The start folder and the current directory belong to the whole process, so both are kept
        // here and put back for the next case and the other tests.
        const QString previousStart = Globals::StartFolder;
        const QString previousCurrent = QDir::currentPath();
        // A marker value: a refused start that went on to set its start values would overwrite it.
        Globals::StartFolder = QStringLiteral("unchanged");
        // The current directory is an empty folder, so a file the refused start wrote under a
        // relative path would show up in the check below.
        ASSERT_TRUE(QDir::setCurrent(work.path()));

        ScriptedNotifier notifier;
        SingleInstance second(lock);
        bool started = false;
        // -DEBUG is passed so that DebugSwitch staying false shows that the switches of a refused
        // start are not applied.
        const int exitCode = ProgramStart::Run({QStringLiteral("-DEBUG")}, second, [&started] { started = true; });

        // Done before the checks, since a failing ASSERT leaves the test at once and would leave
        // the process in the temporary folder.
        QDir::setCurrent(previousCurrent);
        EXPECT_EQ(exitCode, 0);
        EXPECT_FALSE(started);
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, c.message);
        EXPECT_EQ(notifier.notices[0].title, modMain::LoadResText(5001));
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        EXPECT_EQ(Globals::StartFolder, QStringLiteral("unchanged"));
        EXPECT_FALSE(Globals::DebugSwitch);
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        Globals::StartFolder = previousStart;
    }
}

// A second copy whose refusal is on the screen ends on SIGTERM (logout,
// `kill`) as the first copy does, instead of waiting for its box forever.
TEST(SingleInstanceTest, SecondCopyEndsOnTerminationWhileItsMessageIsOpen)
{
    TempFolder folder;
    const QString lock = folder.file(QStringLiteral("mv4820.lock"));
    SingleInstance running(lock);
    ASSERT_EQ(running.acquire(), Outcome::Acquired);

    // A real message box is used here, because the test needs the modal event loop in which the
    // refused copy waits for its user.
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    TerminationSignal termination([] { ProgramStart::Terminate(nullptr); });
    ASSERT_TRUE(termination.installed());
    bool boxOpen = false;
    // Queued before Run, this fires when an event loop first turns, which is to be the one of the
    // open box. boxOpen proves that the signal really came while the box was up.
    QTimer::singleShot(0, [&boxOpen] {
        boxOpen = QApplication::activeModalWidget() != nullptr;
        ::kill(::getpid(), SIGTERM);
    });
    // Should the signal be lost, the box is closed for it, so the test ends
    // (and fails) instead of hanging.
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

    SingleInstance second(lock);
    bool started = false;
    const int exitCode = ProgramStart::Run({}, second, [&started] { started = true; });
    // boxes is local to this test, so it must not stay installed after it.
    Notifier::install(nullptr);
    EXPECT_TRUE(boxOpen);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(started);
}

// A start-up message closed before the main window shows (a start folder
// that cannot be written), then a wait of the start that lets events run (an
// old serial log there that cannot be deleted): the program goes on to its
// window instead of ending without ever showing it.
TEST(SingleInstanceTest, AStartMessageClosedBeforeTheWindowShowsDoesNotEndTheProgram)
{
    TempFolder folder;
    SingleInstance instance(folder.file(QStringLiteral("mv4820.lock")));
    const QString previousStart = Globals::StartFolder;
    QWidget window;
    bool shown = false;
    const int exitCode = ProgramStart::Run({}, instance, [&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("MV-4820"),
                        QStringLiteral("The folder cannot be written."));
        // Closes the box from within its own exec(), which would otherwise wait for a user.
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
        // For 300 ms events are handled with no window on the screen, so a quit set off by the
        // closing of the box would take effect here, before the window shows.
        const QDeadlineTimer wait(300);
        while (!wait.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window.show();
        shown = true;
        // exit() works only on a running event loop, so it is queued for the one that follows. The
        // code 7 tells this planned end from an early one.
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    Globals::StartFolder = previousStart;
    EXPECT_TRUE(shown);
    EXPECT_EQ(exitCode, 7) << "the program ended before its window";
    // Qt's default is on, and it must be on after the start, so that closing the last window ends
    // the program.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

} // namespace
