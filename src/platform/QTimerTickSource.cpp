#include "platform/QTimerTickSource.h"

#include <QEventLoop>

namespace {
// Longest single pause of a waiting operation; data or a tick ends it sooner.
constexpr int kIdleSliceMs = 10;
} // namespace

QTimerTickSource::QTimerTickSource(QObject* parent) : TickSource(parent)
{
    linkTimer_.setInterval(100);
    readingTimer_.setInterval(1000);
    linkTimer_.setTimerType(Qt::PreciseTimer);
    connect(&linkTimer_, &QTimer::timeout, this, &TickSource::linkTick);
    connect(&readingTimer_, &QTimer::timeout, this, &TickSource::readingTick);
}

void QTimerTickSource::setLinkTimerRunning(bool running)
{
    if (running && !linkTimer_.isActive())
        linkTimer_.start();
    else if (!running)
        linkTimer_.stop();
}

bool QTimerTickSource::linkTimerRunning() const
{
    return linkTimer_.isActive();
}

void QTimerTickSource::setReadingTimerRunning(bool running)
{
    if (running && !readingTimer_.isActive())
        readingTimer_.start();
    else if (!running)
        readingTimer_.stop();
}

bool QTimerTickSource::readingTimerRunning() const
{
    return readingTimer_.isActive();
}

void QTimerTickSource::idle()
{
    // Sleep in the event dispatcher until something happens, but never longer
    // than one slice: the wake-up timer bounds the wait even with both link
    // timers stopped.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kIdleSliceMs);
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}
