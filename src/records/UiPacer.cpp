#include "records/UiPacer.h"

#include <QCoreApplication>

#include <ctime>
#include <utility>

namespace UiPacer {

namespace {

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The coarse clock: the walks read it after every item, and its grain of a
// few milliseconds is nothing against IntervalMs.
qint64 coarseMs()
{
    timespec now; // filled by the call
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Counted from the first use of the pacer.
qint64 monotonicMs()
{
    static const qint64 start = coarseMs();
    return coarseMs() - start;
}

struct State {
    Hook hook = processPendingEvents;
    // Empty for the default clock, which is then called directly: the walks
    // read the clock after every item.
    Clock clock;
    qint64 last = 0;

    qint64 now() const { return clock ? clock() : monotonicMs(); }
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void breathe()
{
    State& s = state();
    // Read after every item: a stored log can take milliseconds, so skipping
    // reads would leave the windows unanswered for many of them.
    const qint64 now = s.now();
    if (now - s.last < IntervalMs)
        return;
    // Taken before the hook runs: the events it processes may well call back
    // into a walk, which must not pump again at once.
    s.last = now;
    if (s.hook)
        s.hook();
}

Override::Override(Hook hook, Clock clock)
    : hook_(std::exchange(state().hook, std::move(hook)))
    , clock_(std::exchange(state().clock, std::move(clock)))
    , last_(state().last)
{
    State& s = state();
    s.last = s.now();
}

Override::~Override()
{
    State& s = state();
    s.hook = std::move(hook_);
    s.clock = std::move(clock_);
    s.last = last_;
}

} // namespace UiPacer
