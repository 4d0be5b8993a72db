#pragma once
// A link wired to an in-process simulator on a hand-driven clock: the
// simulator answers through an in-memory port, and every wait of the link
// advances the clock by itself (one 100 ms tick each time the link has
// nothing left to handle), so time-outs run in virtual time.
#include "Mv4820Simulator.h"
#include "SimPortControl.h"
#include "link/uclHlif.h"
#include "platform/ManualTickSource.h"

#include <functional>
#include <memory>

class SimulatedLink {
public:
    SimulatedLink();
    ~SimulatedLink();

    Mv4820Simulator& sim() { return sim_; }
    uclHlif& link() { return *link_; }
    SimPortControl& port() { return *port_; }
    ManualTickSource& ticks() { return *ticks_; }

    // Opens the serial port and lets the clock run until the probe reply
    // connected the link (at most maxTicks ticks).
    bool connect(int maxTicks = 200);
    // Handles every event the simulator and the port have queued.
    void settle();
    // Ticks the clock (handling events after each tick).
    void tick(int count = 1);
    // Ticks until the condition holds; false when maxTicks ran out first.
    bool tickUntil(const std::function<bool()>& condition, int maxTicks);

private:
    Mv4820Simulator sim_;
    SimPortControl* port_ = nullptr;
    ManualTickSource* ticks_ = nullptr;
    std::unique_ptr<uclHlif> link_;
};
