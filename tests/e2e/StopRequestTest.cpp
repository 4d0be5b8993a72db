// A stop request (a log-out, a shutdown, `kill`) ends the real program
// within a few seconds whatever box is open, with its clean end: the lock
// given back, the settings written, nothing stored of the copy that was cut
// off and nothing erased. The line to the instrument goes in the middle of
// the memory copy; over infrared the port error box then opens inside the
// copy's wait and is still open when the stop comes.
#include "EndToEndFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

using namespace e2e;

namespace {

// What the program is given to end after the stop: a few seconds on a quiet
// machine, room for a loaded one, and well below the shutdown's own last
// resort (frmMain::ShutdownWaitMs), which is what a box that held the stop
// came to.
constexpr int StopWaitMs = 20000;

struct Channel {
    const char* name;
    bool infrared;
};

void PrintTo(const Channel& channel, std::ostream* out)
{
    *out << channel.name;
}

class StopUnderALostLine : public EndToEndTest, public ::testing::WithParamInterface<Channel> {
protected:
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(WaitMs);
        }
        EndToEndTest::TearDown();
    }

    // The program itself, in the start folder, with the simulator's device
    // on the channel given and no converter of its own to find.
    bool startProgram(bool infrared)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("MV4820_SERIAL_PORT"));
        env.remove(QStringLiteral("MV4820_IRCOMM_PORT"));
        env.insert(infrared ? QStringLiteral("MV4820_IRCOMM_PORT") : QStringLiteral("MV4820_SERIAL_PORT"),
                   sim.device());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()); // its own one-copy lock
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(program->startFolder());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(MV4820_APP_EXE), {});
        return app.waitForStarted(WaitMs);
    }

    QString serialLogText() const
    {
        QFile log(program->file(QStringLiteral("SerialLog.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir runtime;
    QProcess app;
};

} // namespace

TEST_P(StopUnderALostLine, EndsTheProgramAtOnceAndCleanly)
{
    const Channel channel = GetParam();
    ASSERT_TRUE(runtime.isValid());
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    // The line goes at the 80th block of the copy.
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("EP,R:lost:80")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    ASSERT_TRUE(startProgram(channel.infrared));

    // The lost port is told in the serial log, naming its device; over
    // infrared the port error box is open by then (the line is written on
    // the window's tick, which the box's event loop runs).
    const QString lost = channel.infrared ? lead(21080) : lead(21008);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serialLogText().contains(lost); }, AutomaticWaitMs))
        << serialLogText().toStdString() << app.readAll().toStdString();
    const QString log = serialLogText();
    EXPECT_TRUE(log.contains(lost + sim.device())) << log.toStdString();
    if (channel.infrared) {
        EXPECT_TRUE(log.contains(QStringLiteral("Soket Error"))) << "the port error was raised";
    }
    ASSERT_TRUE(QFileInfo::exists(program->file(QStringLiteral("MV4820.LCK"))));
    QTest::qWait(300);

    app.terminate(); // SIGTERM
    const bool ended = app.waitForFinished(StopWaitMs);
    EXPECT_TRUE(ended) << "still running " << StopWaitMs << " ms after SIGTERM";
    if (!ended)
        return;
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(program->file(QStringLiteral("MV4820.LCK")))) << "the lock is given back";
    EXPECT_TRUE(QFileInfo::exists(program->file(QStringLiteral("MV4820.ini")))) << "the settings are written";
    EXPECT_EQ(program->rows(QStringLiteral("Log_Head")), 0) << "nothing of the cut-off copy is stored";
    EXPECT_EQ(sim.count("XC,W,"), 0) << "the instrument's memory must stay";
}

INSTANTIATE_TEST_SUITE_P(EachChannel, StopUnderALostLine,
                         ::testing::Values(Channel{"Serial", false}, Channel{"Infrared", true}),
                         [](const ::testing::TestParamInfo<Channel>& info) { return std::string(info.param.name); });
