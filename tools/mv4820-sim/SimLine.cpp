#include "SimLine.h"

#include "RawPty.h"

#include "Mv4820Simulator.h"

#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kBitsPerByte = 10;
// Paced answers go out in pieces of this size, so a long reply trickles in as
// it would over a line instead of arriving at once after its whole time.
constexpr int kPacedPiece = 64;
constexpr qint64 kSplitGapNs = 2000000;
constexpr qint64 kNsPerMs = 1000000;
// With a line rate, a wait this short is slept out on the spot: the event
// loop's timers count whole milliseconds, and rounding every piece of an
// answer up to the next one would make the line much slower than its rate.
constexpr qint64 kSleepBelowNs = 2 * kNsPerMs;

// The last stretch before a due time is waited out awake: a sleeping thread
// wakes up to a tenth of a millisecond late, which over the pieces of a long
// dump would slow the line noticeably below its rate.
constexpr qint64 kAwakeNs = 200000;

void sleepUntil(const QElapsedTimer& clock, qint64 dueNs)
{
    for (qint64 left = dueNs - clock.nsecsElapsed(); left > 0; left = dueNs - clock.nsecsElapsed()) {
        if (left <= kAwakeNs)
            continue;
        const qint64 sleepNs = left - kAwakeNs;
        timespec wait{time_t(sleepNs / 1000000000), long(sleepNs % 1000000000)};
        ::nanosleep(&wait, nullptr);
    }
}

} // namespace

SimLine::SimLine(Mv4820Simulator* simulator, QObject* parent) : QObject(parent), simulator_(simulator)
{
    connect(simulator_, &Mv4820Simulator::output, this, &SimLine::onOutput);
    pacer_ = new QTimer(this);
    pacer_->setSingleShot(true);
    pacer_->setTimerType(Qt::PreciseTimer);
    connect(pacer_, &QTimer::timeout, this, &SimLine::flushDue);
    clock_.start();
}

SimLine::~SimLine()
{
    close();
}

bool SimLine::open()
{
    close();
    RawPty pty;
    if (!RawPty::open(pty, &error_))
        return false;
    master_ = pty.master;
    slaveKeeper_ = pty.slaveKeeper;
    slavePath_ = pty.slavePath;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimLine::onReadable);
    return true;
}

void SimLine::close()
{
    if (notifier_) {
        // Also called from the notifier's own signal (a lost-line trigger).
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    pacer_->stop();
    queue_.clear();
    inbound_.clear();
    heldBack_.clear();
    if (slaveKeeper_ >= 0)
        ::close(slaveKeeper_);
    slaveKeeper_ = -1;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void SimLine::onReadable()
{
    const qint64 start = clock_.nsecsElapsed();
    const auto account = qScopeGuard([&] { busyNs_ += clock_.nsecsElapsed() - start; });
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            const QByteArray bytes(buffer, int(n));
            if (baud_ == 0) {
                if (!deliver(bytes))
                    return;
                continue;
            }
            // The command is there once its last byte has crossed the line.
            inFreeNs_ = qMax(inFreeNs_, clock_.nsecsElapsed()) + nsPerByte() * n;
            inbound_.append({inFreeNs_, bytes});
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO: no slave open right now
    }
    if (!inbound_.isEmpty())
        flushDue();
}

bool SimLine::deliver(const QByteArray& bytes)
{
    // Between two instruments the bytes reach no one.
    if (!attached_)
        return true;
    const qsizetype before = simulator_->receivedBodies().size();
    receiving_ = true;
    simulator_->receive(bytes);
    receiving_ = false;
    const QList<QByteArray> answer = std::exchange(heldBack_, {});
    if (lostLineTriggered(before)) {
        close();
        emit lineLost();
        return false;
    }
    release(answer);
    if (moveTriggered(before))
        moveTo(move_.next, move_.silentMs);
    return true;
}

void SimLine::moveTo(Mv4820Simulator* next, int silentMs)
{
    if (!next)
        return;
    disconnect(simulator_, &Mv4820Simulator::output, this, &SimLine::onOutput);
    attached_ = false;
    if (silentMs <= 0) {
        attach(next);
        return;
    }
    QTimer::singleShot(silentMs, this, [this, next] { attach(next); });
}

void SimLine::attach(Mv4820Simulator* simulator)
{
    simulator_ = simulator;
    connect(simulator_, &Mv4820Simulator::output, this, &SimLine::onOutput);
    attached_ = true;
    emit moved();
}

void SimLine::setMoveTrigger(Mv4820Simulator* next, const QByteArray& code, int after, int silentMs)
{
    move_ = {next, code, after, silentMs};
}

bool SimLine::moveTriggered(qsizetype firstNewBody)
{
    if (!move_.next || move_.after <= 0)
        return false;
    const QList<QByteArray>& bodies = simulator_->receivedBodies();
    for (qsizetype i = qMax<qsizetype>(0, firstNewBody); i < bodies.size(); ++i) {
        if ((move_.code.isEmpty() || bodies.at(i).startsWith(move_.code)) && --move_.after == 0)
            return true;
    }
    return false;
}

qint64 SimLine::nsPerByte() const
{
    return baud_ > 0 ? 1000000000LL * kBitsPerByte / baud_ : 0;
}

bool SimLine::lostLineTriggered(qsizetype firstNewBody)
{
    const QList<QByteArray>& bodies = simulator_->receivedBodies();
    bool lost = false;
    for (qsizetype i = qMax<qsizetype>(0, firstNewBody); i < bodies.size(); ++i) {
        for (SimFaultPlan::LostLine& trigger : lostLines_) {
            if (trigger.after <= 0 || !(trigger.code.isEmpty() || bodies.at(i).startsWith(trigger.code)))
                continue;
            if (--trigger.after == 0)
                lost = true;
        }
    }
    return lost;
}

void SimLine::onOutput(const QByteArray& bytes)
{
    if (master_ < 0 || bytes.isEmpty())
        return;
    if (receiving_) {
        heldBack_.append(bytes);
        return;
    }
    release({bytes});
}

void SimLine::release(const QList<QByteArray>& pieces)
{
    if (master_ < 0 || pieces.isEmpty())
        return;
    if (baud_ == 0 && pieces.size() > 1) {
        // A reply the simulator split: the pieces a little apart, or the
        // terminal would hand them over as one read.
        qint64 at = qMax(lineFreeNs_, clock_.nsecsElapsed());
        for (const QByteArray& piece : pieces) {
            queue_.append({at, piece});
            at += kSplitGapNs;
        }
        lineFreeNs_ = at;
        flushDue();
        return;
    }
    for (const QByteArray& bytes : pieces)
        pace(bytes);
}

void SimLine::pace(const QByteArray& bytes)
{
    if (baud_ == 0 && queue_.isEmpty()) {
        writeNow(bytes);
        return;
    }
    if (baud_ == 0) {
        queue_.append({qMax(lineFreeNs_, clock_.nsecsElapsed()), bytes}); // behind the pieces still waiting
        flushDue();
        return;
    }
    // Each piece is due when its last byte would have crossed the line.
    qint64 at = qMax(lineFreeNs_, clock_.nsecsElapsed());
    for (qsizetype from = 0; from < bytes.size(); from += kPacedPiece) {
        const QByteArray piece = bytes.mid(from, kPacedPiece);
        at += nsPerByte() * piece.size();
        queue_.append({at, piece});
    }
    lineFreeNs_ = at;
    flushDue();
}

void SimLine::flushDue()
{
    if (flushing_)
        return; // the running flush takes what was just queued
    if (baud_ > 0) {
        flushQueuesPrecisely();
        return;
    }
    const qint64 now = clock_.nsecsElapsed();
    while (!queue_.isEmpty() && queue_.first().dueNs <= now)
        writeNow(queue_.takeFirst().bytes);
    if (!queue_.isEmpty() && !pacer_->isActive()) {
        const qint64 waitNs = queue_.first().dueNs - now;
        pacer_->start(int(qMax<qint64>(0, (waitNs + 999999) / 1000000)));
    }
}

void SimLine::flushQueuesPrecisely()
{
    flushing_ = true;
    const auto done = qScopeGuard([this] { flushing_ = false; });
    pacer_->stop();
    // Both directions in the order their bytes finish crossing the line.
    while (master_ >= 0 && !(queue_.isEmpty() && inbound_.isEmpty())) {
        const bool toProgram =
            !queue_.isEmpty() && (inbound_.isEmpty() || queue_.first().dueNs <= inbound_.first().dueNs);
        const qint64 dueNs = toProgram ? queue_.first().dueNs : inbound_.first().dueNs;
        const qint64 waitNs = dueNs - clock_.nsecsElapsed();
        if (waitNs > kSleepBelowNs) {
            // The timer wakes us one to two milliseconds early; the rest is slept.
            pacer_->start(int((waitNs - kNsPerMs) / kNsPerMs));
            return;
        }
        sleepUntil(clock_, dueNs);
        if (toProgram)
            writeNow(queue_.takeFirst().bytes);
        else if (!deliver(inbound_.takeFirst().bytes))
            return;
    }
}

void SimLine::writeNow(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    qsizetype done = 0;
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
