#pragma once
// A hand-driven clock for tests and the in-process simulator: every tick() is
// one 100 ms step of virtual time; every tenth step also fires the reading
// timer while it runs. With auto-advance on, a waiting link operation moves
// the clock one step each time it runs out of events, so waits end by
// virtual time-outs without real time passing.
#include "platform/TickSource.h"

#include <functional>

class ManualTickSource : public TickSource {
    Q_OBJECT
public:
    explicit ManualTickSource(QObject* parent = nullptr);

    void setLinkTimerRunning(bool running) override;
    bool linkTimerRunning() const override { return linkRunning_; }
    void setReadingTimerRunning(bool running) override;
    bool readingTimerRunning() const override { return readingRunning_; }
    void idle() override;

    // Steps of 100 ms; timers that are stopped stay silent.
    void tick(int count = 1);
    // Fires the reading timer once (when it runs) without moving the clock.
    void tickReading();
    qint64 elapsedTicks() const { return elapsed_; }

    void setAutoAdvance(bool on) { autoAdvance_ = on; }
    bool autoAdvance() const { return autoAdvance_; }
    // While it answers false the auto-advance holds the clock (something is
    // still on its way, e.g. a simulator reply not yet delivered).
    void setQuietCheck(std::function<bool()> quiet) { quiet_ = std::move(quiet); }

signals:
    // One step of virtual time, whether or not a timer runs.
    void advanced();

private:
    bool linkRunning_ = false;
    bool readingRunning_ = false;
    bool autoAdvance_ = false;
    int readingPhase_ = 0;
    qint64 elapsed_ = 0;
    std::function<bool()> quiet_;
};
