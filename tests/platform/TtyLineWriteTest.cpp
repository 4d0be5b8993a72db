// A frame handed to the serial control is on the line when SendText returns:
// the link sends and then waits in the event loop, and whatever else is due
// there first (a repaint) must not hold the request back.
#include "platform/SerialPortControl.h"
#include "support/PseudoTerminal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

// Reads what the master side has within waitMs, without running any events.
QByteArray readMaster(int master, qsizetype wanted, int waitMs)
{
    QByteArray got;
    while (got.size() < wanted) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, qsizetype(n));
    }
    return got;
}

// Reads what the master side has, letting the event loop write what the port
// still holds, until wanted bytes are in or waitMs have passed.
QByteArray drainMaster(int master, qsizetype wanted, int waitMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < wanted && !clock.hasExpired(waitMs)) {
        QCoreApplication::processEvents();
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, qsizetype(n));
    }
    return got;
}

// The serial control open on a pseudo-terminal, at the converter's rate.
class TtyLineWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pseudoTerminalsAvailable())
            GTEST_SKIP() << "no pseudo-terminals here";
        ASSERT_TRUE(terminal.isOpen());
        port.setPortName(terminal.slave());
        ASSERT_TRUE(port.setSettings(QStringLiteral("921600,n,8,1")));
        ASSERT_TRUE(port.setPortOpen(true));
    }
    void TearDown() override { port.setPortOpen(false); }

    const PseudoTerminal terminal;
    SerialPortControl port;
};

} // namespace

TEST_F(TtyLineWrite, AFrameLeavesBeforeTheEventLoopRuns)
{
    const QByteArray frame = "\x02"
                             "0001EP,R,0000\x03"
                             "5A\x04";
    ASSERT_TRUE(port.SendText(frame));
    EXPECT_EQ(readMaster(terminal.master(), frame.size(), 2000), frame);
}

// More than the terminal takes at once: what it could not take waits in the
// port, and a frame sent meanwhile goes behind it, even once the terminal
// has room again.
TEST_F(TtyLineWrite, AFrameNeverOvertakesBytesStillWaitingInThePort)
{
    QByteArray bulk(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bulk.size(); ++i)
        bulk[i] = char(i % 251);
    const QByteArray frame = "\x02"
                             "0001EP,R,0001\x03"
                             "59\x04";
    ASSERT_TRUE(port.SendText(bulk));
    // Room again on the line, the port's rest not yet written (no events ran).
    QByteArray got = readMaster(terminal.master(), 4096, 2000);
    ASSERT_GE(got.size(), 4096);
    ASSERT_TRUE(port.SendText(frame));
    got += drainMaster(terminal.master(), bulk.size() + frame.size() - got.size(), 2000);
    EXPECT_TRUE((bulk + frame).startsWith(got)) << "the frame went out before bytes sent ahead of it";
}
