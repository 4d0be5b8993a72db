/*
 * Both timers run off one step counter: tick() counts a step, emits advanced(), then linkTick(),
 * then a due readingTick(), and idle() takes the same path.
 */
#include "platform/ManualTickSource.h"

#include <QCoreApplication>

ManualTickSource::ManualTickSource(QObject* parent) : TickSource(parent) {}

void ManualTickSource::setLinkTimerRunning(bool running)
{
    linkRunning_ = running;
}

void ManualTickSource::setReadingTimerRunning(bool running)
{
    // Only a start from stopped resets the phase; repeated after 7 steps, it leaves 3 to go, not
    // 10.
    if (running && !readingRunning_)
        readingPhase_ = 0;
    readingRunning_ = running;
}

void ManualTickSource::tick(int count)
{
    for (int i = 0; i < count; ++i) {
        ++elapsed_;
        emit advanced();
        if (linkRunning_)
            emit linkTick();
        if (readingRunning_ && ++readingPhase_ >= 10) {
            readingPhase_ = 0;
            emit readingTick();
        }
    }
}

void ManualTickSource::tickReading()
{
    if (readingRunning_)
        emit readingTick();
}

void ManualTickSource::idle()
{
    if (!autoAdvance_)
        return;
    // With no check set, the clock moves at once.
    if (quiet_ && !quiet_()) {
        // Let the pending delivery run first; it is already queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    tick();
}
