// The simulator program as a tester runs it: state from a file, faults from
// the command line, served on a pseudo-terminal to the real serial control.
#include "support/ConnectedLink.h"
#include "support/PseudoTerminal.h"
#include "support/PtyLineTest.h"

#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Generous: these runs wait on a real clock and another process.
constexpr int kWaitMs = 20000;

class SimProgramTest : public PtyLineTest {
protected:
    void TearDown() override
    {
        link_.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(kWaitMs);
        }
        PtyLineTest::TearDown();
    }

    // Starts the program; the device path it prints, empty when it did not.
    QString startSimulator(const QStringList& arguments)
    {
        sim.start(QStringLiteral(MV4820_SIM_EXE), QStringList{QStringLiteral("--stdin-watch")} + arguments);
        if (!sim.waitForStarted(kWaitMs) || !QTest::qWaitFor([&] { return sim.canReadLine(); }, kWaitMs))
            return {};
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }

    // A link on the real serial control, connected to the device.
    uclHlif* connectTo(const QString& device)
    {
        link_ = std::make_unique<uclHlif>(std::make_unique<SerialPortControl>(), nullptr,
                                          std::make_unique<QTimerTickSource>());
        link_->setInstrument(&model);
        link_->setTimeout(1);
        link_->setRetry(3); // the probes; exchanges below go unrepeated
        link_->setSerialComm(true);
        link_->setPortName(device);
        link_->setSettings(QStringLiteral("921600,n,8,1"));
        link_->setPortOpen(true);
        if (!QTest::qWaitFor([&] { return link_->Connected() && link_->Status() == uclHlif::StatusSuccess; }, kWaitMs))
            return nullptr;
        link_->setRetry(0);
        return link_.get();
    }

    QProcess sim;

private:
    std::unique_ptr<uclHlif> link_;
};

TEST_F(SimProgramTest, BadStateOrFaultStopsTheProgramWithAMessage)
{
    const QString badJson = folder.file(QStringLiteral("bad.json"));
    QFile file(badJson);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"identity\": {\"serialNo\": 7}}");
    file.close();
    const struct {
        QStringList arguments;
        int exitCode;
        const char* mentions;
    } cases[] = {
        {{QStringLiteral("--state"), badJson}, 2, "identity.serialNo: must be a text"},
        {{QStringLiteral("--state"), folder.file(QStringLiteral("missing.json"))}, 2, "missing.json"},
        {{QStringLiteral("--fault"), QStringLiteral("HC:melt")}, 1, "unknown kind"},
        {{QStringLiteral("--baud"), QStringLiteral("fast")}, 1, "--baud"},
    };
    for (const auto& c : cases) {
        QProcess run;
        run.start(QStringLiteral(MV4820_SIM_EXE), c.arguments);
        ASSERT_TRUE(run.waitForFinished(kWaitMs));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.mentions;
        EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << "no device is offered";
        const QString message = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(message.contains(QLatin1String(c.mentions))) << message.toStdString();
    }
}

TEST_F(SimProgramTest, ServesTheStateFileAndItsFaults)
{
    const QString device = startSimulator(
        {QStringLiteral("--state"), QStringLiteral(MV4820_SIM_STATE_EXAMPLE), QStringLiteral("--serial"),
         QStringLiteral("SIM-42"), QStringLiteral("--fault"), QStringLiteral("VP:split:1:3"), QStringLiteral("--fault"),
         QStringLiteral("HN:none"), QStringLiteral("--fault"), QStringLiteral("XZ:lost")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    uclHlif* link = connectTo(device);
    ASSERT_TRUE(link);
    QSignalSpy disconnected(link, &uclHlif::OnDisconnect);

    EXPECT_TRUE(link->Exchange("IN,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("SIM-42"));     // the command line wins over the file
    EXPECT_TRUE(link->Exchange("VP,R,", uclHlif::StatusRead)); // in pieces of three bytes
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_FALSE(link->Exchange("HN,R,", uclHlif::StatusRead));
    EXPECT_EQ(link->Status(), uclHlif::StatusFailure);

    // The line goes at the user-id read, unanswered: the read fails and the
    // link is down.
    EXPECT_FALSE(link->Exchange("XZ,R,", uclHlif::StatusRead));
    EXPECT_EQ(link->Status(), uclHlif::StatusFailure);
    EXPECT_TRUE(QTest::qWaitFor([&] { return disconnected.count() > 0; }, kWaitMs));
    EXPECT_EQ(link->LinkState(), uclHlif::StateNone);
    EXPECT_FALSE(link->PortOpen());
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (said += sim.readAllStandardError()).contains("line lost"); }, kWaitMs));
}

// The cable moved to a second instrument once the first one's serial number
// was read: the terminal stays open and no line changes, and the next read
// is answered by the second one.
TEST_F(SimProgramTest, MovesTheCableToTheSecondInstrumentBehindTheOpenTerminal)
{
    const QString device =
        startSimulator({QStringLiteral("--serial"), QStringLiteral("SIM-A"), QStringLiteral("--other-serial"),
                        QStringLiteral("SIM-B"), QStringLiteral("--move-after"), QStringLiteral("IN,R:1")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    uclHlif* link = connectTo(device);
    ASSERT_TRUE(link);
    QSignalSpy disconnected(link, &uclHlif::OnDisconnect);
    QSignalSpy connected(link, &uclHlif::OnConnect);

    EXPECT_TRUE(link->Exchange("IN,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("SIM-A"));
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (said += sim.readAllStandardOutput()).contains("= moved"); }, kWaitMs));
    EXPECT_TRUE(link->Exchange("IN,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("SIM-B"));
    EXPECT_TRUE(link->Connected());
    EXPECT_TRUE(link->PortOpen());
    EXPECT_EQ(disconnected.count(), 0);
    EXPECT_EQ(connected.count(), 0);
}

} // namespace
