// The program and the simulator program together, as a newcomer runs them:
// the program finds the instrument through MV4820_SERIAL_PORT and connects by
// itself, leaving the probe and the connect line in its serial log.
#include "support/PseudoTerminal.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Generous: two programs start and the link probes on a real clock.
constexpr int kWaitMs = 30000;

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(kWaitMs);
}

TEST(EndToEnd, ProgramConnectsToTheSimulatorByItself)
{
    if (!pseudoTerminalsAvailable())
        GTEST_SKIP() << "no pseudo-terminals on this system";
    TempFolder folder;     // the program's current folder, empty
    QTemporaryDir runtime; // its own one-copy lock, apart from any running copy
    ASSERT_TRUE(folder.isValid() && runtime.isValid());

    QProcess sim;
    sim.start(QStringLiteral(MV4820_SIM_EXE), {QStringLiteral("--stdin-watch")});
    ASSERT_TRUE(sim.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, kWaitMs));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MV4820_SERIAL_PORT"), device);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(folder.path());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(MV4820_APP_EXE), {});
    ASSERT_TRUE(app.waitForStarted(kWaitMs));

    const QString logPath = folder.file(QStringLiteral("SerialLog.log"));
    // Each line of the log starts with the time of day.
    const QRegularExpression probe(QStringLiteral(R"(^\d\d:\d\d:\d\d W : \[STX\]0001RC,R,\[ETX\]FB\[EOT\]$)"));
    const QRegularExpression connected(QStringLiteral(R"(^\d\d:\d\d:\d\d ---StartUp Connect Sequence Finished---$)"));
    QStringList lines;
    const bool done = QTest::qWaitFor(
        [&] {
            QFile log(logPath);
            if (!log.open(QIODevice::ReadOnly))
                return false;
            lines = QString::fromUtf8(log.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
            const qsizetype at = lines.indexOf(probe);
            return at >= 0 && lines.indexOf(connected, at) > at;
        },
        kWaitMs);
    const QByteArray output = app.readAll();
    stop(app);
    stop(sim);
    EXPECT_TRUE(done) << "serial log:\n"
                      << lines.join(QLatin1Char('\n')).toStdString() << "\nprogram output:\n"
                      << output.toStdString();
}

} // namespace
