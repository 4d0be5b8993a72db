// A frame handed to the serial control is on the line when SendText returns:
// the link sends and then waits in the event loop, and whatever else is due
// there first (a repaint) must not hold the request back.
#include "platform/SerialPortControl.h"
#include "support/PseudoTerminal.h"

#include <QByteArray>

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

} // namespace

TEST(TtyLineWrite, AFrameLeavesBeforeTheEventLoopRuns)
{
    if (!pseudoTerminalsAvailable())
        GTEST_SKIP() << "no pseudo-terminals here";
    const PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isOpen());

    SerialPortControl port;
    port.setPortName(terminal.slave());
    ASSERT_TRUE(port.setSettings(QStringLiteral("921600,n,8,1")));
    ASSERT_TRUE(port.setPortOpen(true));

    const QByteArray frame = "\x02"
                             "0001EP,R,0000\x03"
                             "5A\x04";
    ASSERT_TRUE(port.SendText(frame));
    EXPECT_EQ(readMaster(terminal.master(), frame.size(), 2000), frame);

    port.setPortOpen(false);
}
