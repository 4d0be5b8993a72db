#include "records/UiPacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <utility>

namespace UiPacer {

namespace {

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

struct State {
    Hook hook = processPendingEvents;
    Clock clock = monotonicMs;
    qint64 last = 0;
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
    const qint64 now = s.clock();
    if (now - s.last < IntervalMs)
        return;
    // Taken before the hook runs: the events it processes may well call back
    // into a walk, which must not pump again at once.
    s.last = now;
    if (s.hook)
        s.hook();
}

Override::Override(Hook hook, Clock clock)
    : m_hook(std::exchange(state().hook, std::move(hook)))
    , m_clock(std::exchange(state().clock, std::move(clock)))
    , m_last(state().last)
{
    State& s = state();
    if (!s.clock)
        s.clock = monotonicMs;
    s.last = s.clock();
}

Override::~Override()
{
    State& s = state();
    s.hook = std::move(m_hook);
    s.clock = std::move(m_clock);
    s.last = m_last;
}

} // namespace UiPacer
