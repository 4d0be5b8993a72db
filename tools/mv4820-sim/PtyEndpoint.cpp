/*
 * Carries bytes both ways between the simulator and the master side of a pseudo-terminal. A
 * notifier calls for a read when the slave's user has written, and the simulator's output signal
 * is written back to the same descriptor. That signal is connected once, at construction, and
 * stays connected across open and close, so answers produced while nothing is open are dropped.
 */
#include "PtyEndpoint.h"

#include "RawPty.h"

#include "Mv4820Simulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

PtyEndpoint::PtyEndpoint(Mv4820Simulator* simulator, QObject* parent) : QObject(parent), simulator_(simulator)
{
    connect(simulator_, &Mv4820Simulator::output, this, &PtyEndpoint::write);
}

PtyEndpoint::~PtyEndpoint()
{
    close();
}

bool PtyEndpoint::open()
{
    close();
    RawPty pty;
    if (!RawPty::open(pty, &error_))
        return false;
    master_ = pty.master;
    slaveKeeper_ = pty.slaveKeeper;
    slavePath_ = pty.slavePath;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyEndpoint::onReadable);
    return true;
}

void PtyEndpoint::close()
{
    // The notifier goes before its descriptor is closed, so it never watches a number the system
    // may hand out again.
    delete notifier_;
    notifier_ = nullptr;
    if (slaveKeeper_ >= 0)
        ::close(slaveKeeper_);
    slaveKeeper_ = -1;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void PtyEndpoint::onReadable()
{
    char buffer[4096];
    for (;;) {
        // master_ is read afresh on each turn: if receive() leads to close(), the next read fails
        // on -1 and the loop ends.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            simulator_->receive(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO: no slave open right now
    }
}

void PtyEndpoint::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    qsizetype done = 0;
    // Counts full-queue results in a row; any progress resets it. After 199 waits of 1 ms the next
    // one gives up and the remaining bytes are dropped, so a reader that never drains cannot hold
    // the thread for good.
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            stalls = 0;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && ++stalls < 200) {
            ::usleep(1000); // the slave's input queue is full; give the reader a moment
        } else {
            return;
        }
    }
}
