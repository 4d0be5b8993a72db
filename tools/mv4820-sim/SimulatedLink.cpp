/*
 * Wires a link to a simulator through an in-memory port and a hand-driven clock, then drives them
 * by alternating clock ticks with event handling until a condition holds or the ticks run out.
 */
#include "SimulatedLink.h"

#include <QCoreApplication>

SimulatedLink::SimulatedLink()
{
    auto port = std::make_unique<SimPortControl>(&sim_);
    auto ticks = std::make_unique<ManualTickSource>();
    // Kept as raw pointers because both objects move into the link below, which then owns them.
    port_ = port.get();
    ticks_ = ticks.get();
    ticks_->setAutoAdvance(true);
    // Time must not advance while a reply is queued, or a wait could time out with its answer
    // already there.
    ticks_->setQuietCheck([this] { return !port_->hasPendingDelivery(); });
    QObject::connect(ticks_, &ManualTickSource::advanced, &sim_, &Mv4820Simulator::tick);
    link_ = std::make_unique<uclHlif>(std::move(port), nullptr, std::move(ticks));
    link_->setSerialComm(true);
}

SimulatedLink::~SimulatedLink() = default;

void SimulatedLink::settle()
{
    // Each delivery may queue the next; a bounded number of rounds is plenty.
    for (int round = 0; round < 64; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!port_->hasPendingDelivery())
            break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SimulatedLink::tick(int count)
{
    for (int i = 0; i < count; ++i) {
        ticks_->tick();
        settle();
    }
}

bool SimulatedLink::tickUntil(const std::function<bool()>& condition, int maxTicks)
{
    settle();
    for (int i = 0; i < maxTicks && !condition(); ++i)
        tick();
    return condition();
}

bool SimulatedLink::connect(int maxTicks)
{
    link_->setPortOpen(true);
    return tickUntil([this] { return link_->Connected() && link_->Status() == uclHlif::StatusSuccess; }, maxTicks);
}
