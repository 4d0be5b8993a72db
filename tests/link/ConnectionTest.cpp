// Finding and keeping the connection, the two clocks, line changes, port
// errors and the link's properties.
#include "support/ConnectedLink.h"

#include "common/MessageCatalog.h"

namespace {

using Kind = Mv4820Simulator::FaultKind;

class ConnectionTest : public LinkTest {
protected:
    // Opens the port and handles the first line change (probing starts).
    void openPort()
    {
        link().setPortOpen(true);
        sl->tick();
        ASSERT_EQ(link().LinkState(), uclHlif::StateConnecting);
    }
};

TEST_F(ConnectionTest, ConnectsOnceTheLinesComeUp)
{
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    EXPECT_EQ(link().LinkState(), uclHlif::StateNone);
    EXPECT_EQ(link().Status(), uclHlif::StatusIdle);
    ASSERT_TRUE(sl->connect());
    EXPECT_TRUE(link().Connected());
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(sim().countReceived("RC,R"), 1);
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(modMain::LoadResText(5512)));
    EXPECT_TRUE(log.contains(modMain::LoadResText(5514)));

    EXPECT_EQ(link().ConnectionNumber(), 1u);

    // A later probe reply only answers true: still the same connection.
    EXPECT_TRUE(link().Exchange("RC,R,", uclHlif::StatusRead));
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(link().ConnectionNumber(), 1u);
}

TEST_F(ConnectionTest, UnansweredProbesGoOutEveryTwelveTicksThenGiveUp)
{
    link().setRetry(3);
    sim().addFault({"RC,R", Kind::NoAnswer, -1, 0});
    QSignalSpy alarm(&link(), &uclHlif::AlarmMessage);
    openPort();
    QList<int> probeTicks;
    int alarmTick = -1;
    for (int t = 0; t < 60 && alarmTick < 0; ++t) {
        const int before = sim().countReceived("RC,R");
        sl->tick();
        if (sim().countReceived("RC,R") > before)
            probeTicks.append(t);
        if (!alarm.isEmpty())
            alarmTick = t;
    }
    EXPECT_EQ(probeTicks, (QList<int>{0, 12, 24}));
    EXPECT_EQ(alarmTick, 36);
    ASSERT_EQ(alarm.count(), 1);
    EXPECT_EQ(alarm.at(0).at(0).toString(), modMain::LoadResText(5405));
    EXPECT_EQ(link().LinkState(), uclHlif::StateNone);
    EXPECT_EQ(link().Status(), uclHlif::StatusIdle);
}

TEST_F(ConnectionTest, NoRetriesGivesUpOnTheFirstTick)
{
    link().setRetry(0);
    QSignalSpy alarm(&link(), &uclHlif::AlarmMessage);
    openPort();
    sl->tick();
    EXPECT_EQ(alarm.count(), 1);
    EXPECT_EQ(sim().countReceived("RC,R"), 0);
}

TEST_F(ConnectionTest, EveryFifthProbeReportsARetry)
{
    link().setRetry(10);
    sim().addFault({"RC,R", Kind::NoAnswer, -1, 0});
    QSignalSpy retries(&link(), &uclHlif::ConnectRetry);
    openPort();
    sl->tick(12 * 10 + 2);
    ASSERT_EQ(retries.count(), 2);
    EXPECT_EQ(retries.at(0).at(0).toInt(), 1);
    EXPECT_EQ(retries.at(1).at(0).toInt(), 2);
    EXPECT_EQ(sim().countReceived("RC,R"), 10);
}

// A converter plugged in again while an operation waits must not connect
// inside it (the connection would start a second run within the first): the
// probes wait for the operation's end.
TEST_F(ConnectionTest, NoProbeWhileAnOperationRuns)
{
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    link().BeginOperation();
    openPort();
    sl->tick(40);
    EXPECT_EQ(sim().countReceived("RC,R"), 0);
    EXPECT_TRUE(connected.isEmpty());

    link().EndOperation();
    EXPECT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 30));
    EXPECT_EQ(connected.count(), 1);
}

TEST_F(ConnectionTest, ReplyWithoutTheModelNameIsProbedAgainAtOnce)
{
    sim().addFault({"RC,R", Kind::Refuse, 1, 0});
    openPort();
    sl->tick();
    EXPECT_EQ(sim().countReceived("RC,R"), 2);
    EXPECT_TRUE(link().Connected());
}

TEST_F(ConnectionTest, LostLinesDisconnectAndReturningLinesReconnect)
{
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    QSignalSpy disconnected(&link(), &uclHlif::OnDisconnect);
    ASSERT_TRUE(sl->connect());

    // One line changing while connected starts probing again.
    port().setLines(PortControl::LineDsr);
    sl->tick();
    EXPECT_EQ(link().LinkState(), uclHlif::StateConnecting);
    EXPECT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 5));
    EXPECT_EQ(connected.count(), 2);
    EXPECT_EQ(disconnected.count(), 0);
    // Every connection the probe makes is a new one, as another instrument
    // may answer it.
    EXPECT_EQ(link().ConnectionNumber(), 2u);

    port().setLines(0);
    sl->tick();
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(link().LinkState(), uclHlif::StateNone);
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);

    port().setLines(PortControl::LineCts);
    EXPECT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 5));
    EXPECT_EQ(connected.count(), 3);
    EXPECT_EQ(link().ConnectionNumber(), 3u);

    // Lost while a read waits for its reply: the read fails, never succeeds.
    sim().addFault({"XZ,R", Kind::NoAnswer, 1, 0});
    port().setLines(0);
    EXPECT_FALSE(link().Exchange("XZ,R,", uclHlif::StatusRead));
    EXPECT_EQ(link().Status(), uclHlif::StatusFailure);
    EXPECT_EQ(disconnected.count(), 2);
    EXPECT_EQ(sim().countReceived("XZ,R"), 1);
}

TEST_F(ConnectionTest, SerialErrorsEndTheExchangeAndAreLogged)
{
    const struct {
        int code;
        int text;
        int status;
    } cases[] = {
        {PortControl::BreakSignal, 5542, uclHlif::StatusFailure},
        {PortControl::FramingError, 5543, uclHlif::StatusFailure},
        {PortControl::PortOverrun, 5544, uclHlif::StatusFailure},
        {PortControl::ReceiveOverflow, 5545, uclHlif::StatusFailure},
        {PortControl::ParityError, 5546, uclHlif::StatusFailure},
        // Even these two, which end an idle link as a success, fail an exchange.
        {PortControl::SendOverflow, 5547, uclHlif::StatusFailure},
        {PortControl::DeviceControlError, 5548, uclHlif::StatusFailure},
    };
    ASSERT_TRUE(sl->connect());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        link().setStatus(uclHlif::StatusRead);
        port().raiseEvent(c.code);
        sl->settle();
        EXPECT_EQ(link().Status(), c.status);
        const QString prefix = modMain::LoadResText(c.text, {QString()});
        EXPECT_TRUE(serialLog().contains(prefix)) << prefix.toStdString();
    }
    link().setStatus(uclHlif::StatusIdle);
    port().raiseEvent(PortControl::DeviceControlError);
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    // Unknown codes are ignored.
    link().setStatus(uclHlif::StatusRead);
    port().raiseEvent(1234);
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
}

TEST_F(ConnectionTest, SendOverflowWhileConnectingChangesNothing)
{
    openPort();
    link().setStatus(uclHlif::StatusRead);
    const QString before = serialLog();
    port().raiseEvent(PortControl::SendOverflow);
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
    EXPECT_EQ(serialLog(), before);
}

TEST_F(ConnectionTest, EventsOfAClosedSerialPortAreIgnored)
{
    ASSERT_TRUE(sl->connect());
    link().setStatus(uclHlif::StatusRead);
    port().raiseEvent(PortControl::BreakSignal);
    link().setPortOpen(false);
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
}

TEST_F(ConnectionTest, LiveReadingsGoOutEverySecondWhileOn)
{
    QSignalSpy readings(&link(), &uclHlif::Densty);
    ASSERT_TRUE(sl->connect());
    sim().setReadings("1.5,20.9,0.0,12,*****");
    link().setRunDensty(true);
    link().setRunDensty(true); // a second start does not restart the clock
    sl->tick(10);
    ASSERT_EQ(readings.count(), 1);
    EXPECT_FLOAT_EQ(readings.at(0).at(0).toFloat(), 1.5f);
    EXPECT_FLOAT_EQ(readings.at(0).at(1).toFloat(), 20.9f);
    EXPECT_FLOAT_EQ(readings.at(0).at(3).toFloat(), 12.0f);
    EXPECT_FLOAT_EQ(model.LimitValue(1), 20.9f);

    // A reading still unanswered at the next second is given up.
    sim().addFault({"DN,R", Kind::NoAnswer, 1, 0});
    sl->tick(10);
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
    sl->tick(10);
    EXPECT_EQ(link().Status(), uclHlif::StatusReady);
    EXPECT_TRUE(serialLog().contains(modMain::LoadResText(5560, {QString()}).left(30)));

    // Switching off waits for a reading on its way.
    sim().addFault({"DN,R", Kind::Slow, 1, 3});
    sl->tick(10);
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
    link().setRunDensty(false);
    EXPECT_FALSE(link().RunDensty());
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
}

// The cable moved to another instrument with the converter plugged in: no
// line changes, only the readings go unanswered. Two in a row take the
// instrument as gone (told, and nothing sent to it); the first reading
// answered after that is probed as a new connection.
TEST_F(ConnectionTest, ReadingsLeftUnansweredLoseTheInstrumentAndTheNextAnswerConnectsAnew)
{
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    QSignalSpy disconnected(&link(), &uclHlif::OnDisconnect);
    QSignalSpy told(&link(), &uclHlif::AlarmMessage);
    ASSERT_TRUE(sl->connect());
    link().setRunDensty(true);
    auto reading = [this] {
        sl->ticks().tickReading();
        sl->settle();
    };
    reading();
    ASSERT_EQ(link().Status(), uclHlif::StatusSuccess);

    sim().addFault({"DN,R", Kind::NoAnswer, 2, 0});
    reading(); // asked, unanswered
    reading(); // one left unanswered: a reading may be lost to the line
    EXPECT_TRUE(link().Connected());
    reading(); // asked again, unanswered
    reading(); // the second in a row
    EXPECT_FALSE(link().Connected());
    EXPECT_EQ(disconnected.count(), 1);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).toString(), modMain::LoadResText(21752));
    EXPECT_TRUE(serialLog().contains(modMain::LoadResText(21752).trimmed()));
    EXPECT_FALSE(link().Exchange("XZ,R,", uclHlif::StatusRead));
    EXPECT_EQ(sim().countReceived("XZ,R"), 0);

    // Another instrument answers the next reading.
    sim().setSerialNo(QStringLiteral("4820B00077"));
    reading();
    EXPECT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 30));
    EXPECT_EQ(connected.count(), 2);
    EXPECT_EQ(link().ConnectionNumber(), 2u);
}

TEST_F(ConnectionTest, InfraredEventsStartProbingAndReportErrors)
{
    Mv4820Simulator irSim;
    auto infrared = std::make_unique<SimPortControl>(&irSim);
    SimPortControl* ir = infrared.get();
    auto ticks = std::make_unique<ManualTickSource>();
    ManualTickSource* clock = ticks.get();
    uclHlif irLink(std::make_unique<SimPortControl>(nullptr), std::move(infrared), std::move(ticks));
    QSignalSpy errors(&irLink, &uclHlif::IrDAError);
    irLink.setPortOpen(true);
    ASSERT_TRUE(ir->PortOpen());

    ir->raiseEvent(PortControl::IrConnected);
    QCoreApplication::processEvents();
    EXPECT_EQ(irLink.LinkState(), uclHlif::StateConnecting);
    EXPECT_TRUE(serialLog().contains(modMain::LoadResText(5550, {QString()}).left(20)));

    // Ignored once the link is connecting or connected.
    const QString before = serialLog();
    ir->raiseEvent(PortControl::IrConnected);
    QCoreApplication::processEvents();
    EXPECT_EQ(serialLog(), before);

    ir->raiseEvent(PortControl::IrSocketError, 10060);
    QCoreApplication::processEvents();
    EXPECT_EQ(irLink.Status(), uclHlif::StatusFailure);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 10060);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Soket Error[")));

    irLink.setStatus(uclHlif::StatusRead);
    ir->raiseEvent(1999, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(irLink.Status(), uclHlif::StatusFailure);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("][1999] (5)")));

    // The infrared control is polled on every sixth tick, whatever the channel.
    const int polls = ir->polls();
    clock->tick(18);
    EXPECT_EQ(ir->polls() - polls, 3);
}

// The beam is the link's line only while the infrared channel is in use: a
// device leaving it never drops a connection made over the serial line.
TEST_F(ConnectionTest, InfraredOutOfRangeLeavesTheSerialLineAlone)
{
    Mv4820Simulator serialSim;
    auto infrared = std::make_unique<SimPortControl>(nullptr);
    SimPortControl* ir = infrared.get();
    auto serial = std::make_unique<SimPortControl>(&serialSim);
    SimPortControl* line = serial.get();
    auto ticks = std::make_unique<ManualTickSource>();
    ticks->setAutoAdvance(true);
    ticks->setQuietCheck([line] { return !line->hasPendingDelivery(); });
    QObject::connect(ticks.get(), &ManualTickSource::advanced, &serialSim, &Mv4820Simulator::tick);
    ManualTickSource* clock = ticks.get();
    uclHlif serialLink(std::move(serial), std::move(infrared), std::move(ticks));
    serialLink.setSerialComm(true);
    serialLink.setPortOpen(true);
    ASSERT_TRUE(ir->setPortOpen(true));
    for (int i = 0; i < 200 && !(serialLink.Connected() && serialLink.Status() == uclHlif::StatusSuccess); ++i) {
        clock->tick();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(serialLink.Connected());
    QSignalSpy disconnected(&serialLink, &uclHlif::OnDisconnect);

    ir->raiseEvent(PortControl::IrOutOfRange);
    QCoreApplication::processEvents();
    EXPECT_EQ(disconnected.count(), 0);
    EXPECT_TRUE(serialLink.Connected());
    EXPECT_TRUE(serialLink.Exchange("VP,R,", uclHlif::StatusRead));
}

// The instrument the program switched off (it answered "RO,W") answers no
// probe until it is switched on again: the probes that find nothing then are
// not told as a fault of port, cable or power (no AlarmMessage, no retries);
// the serial log says why. The next probe answered ends it: an instrument
// silent after that is told as before. A power off the instrument left
// unanswered says nothing of it: its silence is told as always.
TEST_F(ConnectionTest, ProbesOfTheInstrumentTheProgramSwitchedOffAreNoFault)
{
    link().setRetry(10);
    const QString switchedOff = modMain::LoadResText(22780);
    QSignalSpy alarm(&link(), &uclHlif::AlarmMessage);
    QSignalSpy retries(&link(), &uclHlif::ConnectRetry);
    // Opens the port again, as the window does after a power off, and lets
    // the probes run out.
    const auto probeUntilGivenUp = [&] {
        link().setPortOpen(false);
        link().setPortOpen(true);
        sl->tick();
        return sl->tickUntil([&] { return link().LinkState() == uclHlif::StateNone; }, 400);
    };
    ASSERT_TRUE(sl->connect());
    ASSERT_TRUE(link().BodyPowerOff());
    ASSERT_TRUE(probeUntilGivenUp());
    EXPECT_EQ(sim().countReceived("RC,R"), 1 + 10) << "it is probed as ever";
    EXPECT_EQ(alarm.count(), 0);
    EXPECT_EQ(retries.count(), 0);
    EXPECT_TRUE(serialLog().contains(switchedOff));

    // Switched on again, it answers: a new connection, and its silence from
    // then on is news again.
    sim().powerOn();
    ASSERT_TRUE(sl->connect());
    EXPECT_EQ(link().ConnectionNumber(), 2u);
    sim().addFault({"RC,R", Kind::NoAnswer, -1, 0});
    ASSERT_TRUE(probeUntilGivenUp());
    ASSERT_EQ(alarm.count(), 1);
    EXPECT_EQ(alarm.at(0).at(0).toString(), modMain::LoadResText(5405));
    EXPECT_EQ(retries.count(), 2);

    // A power off left unanswered is no proof that it went off.
    sim().clearFaults();
    ASSERT_TRUE(sl->connect());
    sim().addFault({"RO,W", Kind::NoAnswer, -1, 0});
    sim().addFault({"RC,R", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().BodyPowerOff());
    ASSERT_TRUE(probeUntilGivenUp());
    EXPECT_EQ(alarm.count(), 2);
}

TEST_F(ConnectionTest, PropertiesKeepTheirValues)
{
    link().setTimeout(3);
    EXPECT_EQ(link().Timeout(), 3);
    link().setFactCal(4, 77);
    link().setFactCal(5, 88);
    link().setFactCal(-1, 99);
    EXPECT_EQ(link().FactCal(4), 77);
    EXPECT_EQ(link().FactCal(5), 0);
    EXPECT_EQ(link().FactCal(-1), 0);

    link().setSettings(QStringLiteral("921600,n,8,1"));
    link().setSettings(QStringLiteral("fast please"));
    EXPECT_EQ(link().Settings(), QStringLiteral("921600,n,8,1"));

    link().setStatus(uclHlif::StatusSuccess);
    EXPECT_FALSE(link().DisConnect());
    EXPECT_EQ(link().Status(), uclHlif::StatusReady);

    EXPECT_TRUE(link().TimerEnabled());
    link().setTimerEnabled(false);
    EXPECT_FALSE(sl->ticks().linkTimerRunning());
}

} // namespace

// After an instrument was left clearing, the link gives the connection up and
// probes with no end until an instrument answers (one that answers only once
// its clear has finished, minutes later), which connects as a new one; the
// probes the retries allow are not the end of it. Not while stopping.
TEST_F(ConnectionTest, ProbingUntilAnsweredGoesOnPastTheRetries)
{
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    ASSERT_TRUE(sl->connect());
    const quint64 before = link().ConnectionNumber();
    sim().addFault({"RC,R", Kind::NoAnswer, -1, 0});
    sim().clearHistory();
    link().ProbeUntilAnswered();
    EXPECT_FALSE(link().Connected());
    sl->tick(600); // a minute of the link's clock
    EXPECT_GT(sim().countReceived("RC,R"), 4 * link().Retry()) << "the probes go on";
    sim().clearFaults();
    ASSERT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 30));
    EXPECT_EQ(link().ConnectionNumber(), before + 1);
    EXPECT_EQ(connected.count(), 2);

    link().RequestStop();
    sim().clearHistory();
    link().ProbeUntilAnswered();
    sl->tick(50);
    EXPECT_EQ(sim().countReceived("RC,R"), 0);
}
