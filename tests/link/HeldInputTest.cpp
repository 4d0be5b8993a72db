// Bytes the port holds when the link's clock sends a request of its own (the
// connect probe, a live reading) were sent by the instrument before the
// request: they are dropped, never taken for its answer. Run over a
// pseudo-terminal on the link's real clocks, with the test as the instrument.
#include "support/ConnectedLink.h"
#include "support/PseudoTerminal.h"
#include "support/PtyLineTest.h"

#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>

#include <functional>
#include <unistd.h>

namespace {

// Generous: these runs wait on a real clock.
constexpr int kWaitMs = 20000;

// The instrument's end of the line: each request is answered from a table by
// its command ("RC,R"), framed, or by bytes sent as they are (a memory
// block), or not at all.
class ScriptedInstrument {
public:
    explicit ScriptedInstrument(QHash<QByteArray, QByteArray> answers, QHash<QByteArray, QByteArray> raw = {})
        : answers_(std::move(answers))
        , raw_(std::move(raw))
        , notifier_(pty_.master(), QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { onReadable(); });
    }

    bool isOpen() const { return pty_.isOpen(); }
    QString device() const { return pty_.slave(); }
    void send(const QByteArray& bytes) const
    {
        ASSERT_EQ(::write(pty_.master(), bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    int requests(const QByteArray& command) const { return int(requests_.count(command)); }

private:
    void onReadable()
    {
        char buffer[256];
        const ssize_t got = ::read(pty_.master(), buffer, sizeof buffer);
        if (got <= 0)
            return;
        received_.append(buffer, got);
        for (qsizetype end = received_.indexOf(LinkFrame::EOT); end >= 0; end = received_.indexOf(LinkFrame::EOT)) {
            // STX and the four-digit address, then the command.
            const QByteArray command = received_.mid(received_.indexOf(LinkFrame::STX) + 5, 4);
            received_.remove(0, end + 1);
            requests_.append(command);
            if (answers_.contains(command))
                send(LinkFrame::build(answers_.value(command), LinkFrame::EOT));
            else if (raw_.contains(command))
                send(raw_.value(command));
        }
    }

    PseudoTerminal pty_;
    QHash<QByteArray, QByteArray> answers_;
    QHash<QByteArray, QByteArray> raw_;
    QSocketNotifier notifier_;
    QByteArray received_;
    QList<QByteArray> requests_;
};

// The link's own clocks, with one tick held up: at the first tick of the
// named clock for which `when` holds, bytes are written into the line and the
// dispatcher is let pass until the port has read them. The port's notice of
// them is then still queued as the link acts on the tick, as when the bytes
// come in the same pass as the tick.
class HeldInputClock : public TickSource {
public:
    enum class Clock { Link, Reading };

    HeldInputClock(const ScriptedInstrument& instrument, const PortControl& port) : instrument_(instrument), port_(port)
    {
        connect(&clocks_, &TickSource::linkTick, this, [this] { tick(Clock::Link); });
        connect(&clocks_, &TickSource::readingTick, this, [this] { tick(Clock::Reading); });
    }

    void holdBefore(Clock clock, std::function<bool()> when, const QByteArray& bytes)
    {
        clock_ = clock;
        when_ = std::move(when);
        bytes_ = bytes;
    }
    // The bytes were in the port when the link saw the tick.
    bool held() const { return held_; }

    void setLinkTimerRunning(bool running) override { clocks_.setLinkTimerRunning(running); }
    bool linkTimerRunning() const override { return clocks_.linkTimerRunning(); }
    void setReadingTimerRunning(bool running) override { clocks_.setReadingTimerRunning(running); }
    bool readingTimerRunning() const override { return clocks_.readingTimerRunning(); }
    void idle() override { clocks_.idle(); }

private:
    void tick(Clock clock)
    {
        if (when_ && clock == clock_ && when_()) {
            when_ = nullptr;
            instrument_.send(bytes_);
            // One pass at a time: the pass that reads the bytes queues the
            // port's notice, the next would deliver it.
            const QDeadlineTimer deadline(kWaitMs);
            while (!port_.HasReceivedData() && !deadline.hasExpired())
                QCoreApplication::processEvents();
            held_ = port_.HasReceivedData();
        }
        if (clock == Clock::Link)
            emit linkTick();
        else
            emit readingTick();
    }

    QTimerTickSource clocks_;
    const ScriptedInstrument& instrument_;
    const PortControl& port_;
    Clock clock_ = Clock::Link;
    std::function<bool()> when_;
    QByteArray bytes_;
    bool held_ = false;
};

class HeldInputTest : public PtyLineTest {
protected:
    // A link on the instrument's line, its port opened: the line's lines are
    // taken as up, and the link starts probing.
    std::unique_ptr<uclHlif> openLink(const ScriptedInstrument& instrument)
    {
        auto serial = std::make_unique<SerialPortControl>();
        serial->setPortName(instrument.device());
        port = serial.get();
        auto ticks = std::make_unique<HeldInputClock>(instrument, *serial);
        clock = ticks.get();
        auto link = std::make_unique<uclHlif>(std::move(serial), nullptr, std::move(ticks));
        link->setInstrument(&model);
        link->setTimeout(3);
        link->setRetry(3);
        link->setSerialComm(true);
        link->setSettings(QStringLiteral("921600,n,8,1"));
        link->setPortOpen(true);
        return link;
    }

    // A link that answered its probe and waits for work.
    std::unique_ptr<uclHlif> connectedLink(const ScriptedInstrument& instrument)
    {
        std::unique_ptr<uclHlif> link = openLink(instrument);
        const bool ready = link->PortOpen()
            && QTest::qWaitFor([&] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }, kWaitMs);
        return ready ? std::move(link) : nullptr;
    }

    HeldInputClock* clock = nullptr;
    SerialPortControl* port = nullptr;
};

// An instrument that answered an earlier probe late, and then went quiet:
// its old answer, still in the port as the next probe goes, connects
// nothing.
TEST_F(HeldInputTest, AnAnswerHeldAsTheConnectProbeGoesIsNotTakenForItsAnswer)
{
    ScriptedInstrument instrument({});
    ASSERT_TRUE(instrument.isOpen());
    std::unique_ptr<uclHlif> link = openLink(instrument);
    ASSERT_TRUE(link->PortOpen());
    QSignalSpy connected(link.get(), &uclHlif::OnConnect);
    const uclHlif& probing = *link;
    clock->holdBefore(
        HeldInputClock::Clock::Link,
        [&probing] {
            return probing.LinkState() == uclHlif::StateConnecting && probing.Status() != uclHlif::StatusRead;
        },
        LinkFrame::build("RC,R,MV-4820 Ver1.00", LinkFrame::EOT));

    // The probe that went with the old answer in the port is given up, and
    // the next one goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return instrument.requests("RC,R") >= 2 || connected.count() > 0; }, kWaitMs));
    EXPECT_TRUE(clock->held());
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(link->Connected());
}

// A live reading answered late: held in the port as the next reading is
// asked for, its values are never shown as the instrument's reading now.
TEST_F(HeldInputTest, AReadingHeldAsTheNextIsAskedForIsNotTakenForItsAnswer)
{
    ScriptedInstrument instrument({{"RC,R", "RC,R,MV-4820 Ver1.00"}, {"DN,R", "DN,R,0.0,20.9,0.0,0,0"}});
    ASSERT_TRUE(instrument.isOpen());
    std::unique_ptr<uclHlif> link = openLink(instrument);
    ASSERT_TRUE(link->PortOpen());
    QSignalSpy readings(link.get(), &uclHlif::Densty);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }, kWaitMs));

    qsizetype before = -1;
    const uclHlif& reading = *link;
    clock->holdBefore(
        HeldInputClock::Clock::Reading,
        [&] {
            if (reading.Status() != uclHlif::StatusReady && reading.Status() != uclHlif::StatusSuccess)
                return false;
            before = readings.count();
            return true;
        },
        LinkFrame::build("DN,R,5.0,17.5,12.0,3,9", LinkFrame::EOT));
    link->setRunDensty(true);

    ASSERT_TRUE(QTest::qWaitFor([&] { return before >= 0 && readings.count() > before; }, kWaitMs));
    EXPECT_TRUE(clock->held());
    const QList<QVariant> first = readings.at(before);
    const std::vector<float> now = {0.0f, 20.9f, 0.0f, 0.0f, 0.0f};
    for (int gas = 0; gas < 5; ++gas)
        EXPECT_FLOAT_EQ(first.at(gas).toFloat(), now[size_t(gas)]) << "gas " << gas;
}

// A memory block asked for on a quiet line leaves at once: the work queued
// ahead of it (a repaint of the progress window) runs while the block comes,
// not before its request, which would wait for it.
TEST_F(HeldInputTest, ABlockRequestOnAQuietLineGoesAheadOfTheWorkQueuedBeforeIt)
{
    const QByteArray block(512, 'A');
    ScriptedInstrument instrument({{"RC,R", "RC,R,MV-4820 Ver1.00"}}, {{"EP,R", block}});
    ASSERT_TRUE(instrument.isOpen());
    std::unique_ptr<uclHlif> link = connectedLink(instrument);
    ASSERT_TRUE(link);

    int statusWhenQueuedWorkRan = -1;
    QMetaObject::invokeMethod(
        qApp, [&] { statusWhenQueuedWorkRan = link->Status(); }, Qt::QueuedConnection);
    QByteArray read;
    ASSERT_TRUE(link->ReadMemoryBlock(5, [&read](QByteArrayView bytes) {
        read = bytes.toByteArray();
        return true;
    }));
    EXPECT_EQ(read, block);
    EXPECT_EQ(statusWhenQueuedWorkRan, uclHlif::StatusDumpBlock) << "the queued work held the request back";
}

// Bytes the instrument sent before a block was asked for, still with the
// driver as the request goes (the port has not read them yet), are no part
// of the block: they are dropped, and the block reads as the instrument
// sends it.
TEST_F(HeldInputTest, BytesStillWithTheDriverAsABlockIsAskedForAreNotTakenForIt)
{
    const QByteArray block(512, 'A');
    ScriptedInstrument instrument({{"RC,R", "RC,R,MV-4820 Ver1.00"}}, {{"EP,R", block}});
    ASSERT_TRUE(instrument.isOpen());
    std::unique_ptr<uclHlif> link = connectedLink(instrument);
    ASSERT_TRUE(link);

    instrument.send(QByteArray(16, 'S'));
    // Waited for without the event loop: the port is not let read them.
    const QDeadlineTimer deadline(kWaitMs);
    while (!port->InputMayWait() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(port->InputMayWait()) << "the bytes never reached the line's end";
    ASSERT_FALSE(port->HasReceivedData());

    QByteArray read;
    ASSERT_TRUE(link->ReadMemoryBlock(5, [&read](QByteArrayView bytes) {
        read = bytes.toByteArray();
        return true;
    }));
    EXPECT_EQ(read, block);
}

} // namespace
