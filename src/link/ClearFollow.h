#pragma once
// How a data clear is followed once the instrument took its command: the
// clear runs on the link's clock from that tick, the window is told how long
// it has run and how long until the next check whether the instrument has
// finished, and the checks stop at a bound. What the clear comes to
// (ClearEnd) is decided here from what the instrument said last, so that the
// operator is never told a clear that answered all along as silent, one that
// may have erased as refused, nor one still running as ended.
#include "link/ClearEnd.h"

#include <QtGlobal>

#include <functional>
#include <utility>

class ClearFollow {
public:
    // Ticks of the link clock (100 ms each) in a second.
    static constexpr int TicksPerSecond = 10;
    // The wait before each completion check when the settings give none (no
    // Delay line, or 0): a second. Without it the checks would follow one
    // another as fast as the instrument answers, a thousand and more a
    // second, flooding the line and the serial log for as long as the clear
    // runs; a clear takes half a minute, so a second between checks costs
    // nothing. A Delay set is kept as it is.
    static constexpr int LeastCheckWaitTicks = TicksPerSecond;
    // How long a clear is followed while the instrument answers that it is
    // still clearing: five minutes. The instrument clears a full memory in
    // about half a minute (the default wait of 300 ticks before the first
    // check is meant to cover it; the simulator is as quick as it is told to
    // be), so this is ten times that, and five times the longest wait the
    // settings allow between two checks. Measured in time, never in checks.
    // A clear still running then is told as still running, never as silent.
    static constexpr qint64 BoundMs = 5 * 60 * 1000;
    // The same bound on the link clock, which the waits between checks go
    // by. Its timer comes late on a busy machine, never early, so the link
    // clock never runs ahead of the monotonic clock: that one ends a clear
    // whose link clock fell behind at five minutes all the same.
    static constexpr qint64 BoundTicks = BoundMs / 100;

    // Milliseconds on a monotonic clock (never set back, whatever the time
    // of day does).
    using MonotonicMs = std::function<qint64()>;
    // Bounds the clears on `monotonicMs`; none: the system's monotonic clock.
    explicit ClearFollow(MonotonicMs monotonicMs = {});

    // What the window is told: the seconds the clear has run and the seconds
    // until the next check (0 while a check is on its way or the checks follow
    // one another).
    using Tell = std::function<void(int secondsRunning, int secondsToCheck)>;

    // One tick of the link clock. Never reset, so that a clear of many
    // exchanges can be measured on it.
    void tick() { ++clockTicks_; }

    // A clear begins: nothing of an earlier clear's outcome stands.
    void reset();
    // The instrument took the command: the clear runs from this tick, with
    // `checkWaitTicks` before each completion check (a second when it is 0).
    void taken(int checkWaitTicks);
    // The command's answer did not come whole (spoilt on the line, or lost:
    // none in time): the instrument may have taken the command all the same,
    // and the command is never sent again, so the clear is followed from this
    // tick by the checks as a taken one, and counts as taken once a check
    // says it runs or has finished.
    void answerMissed(int checkWaitTicks);
    // The link stopped waiting for the command's answer (the program
    // stopping, a Cancel): it may have been taken, and nothing asks.
    void answerAbandoned() { abandoned_ = true; }
    // How one completion check went, as the link saw it: answered, the clear
    // still running (Busy) or finished; or not: no answer came in time (or a
    // refusal), it was never sent or was cancelled (the program stopping:
    // that says nothing new of the instrument), or the line went.
    enum class Check { Busy, Finished, Unanswered, NotSent, LineLost };
    // What the completion checks are made of, on the link. The wait before
    // each goes on one tick at a time (`waitTick`), so that the window is
    // told each second the clear runs, whatever the wait's phase against the
    // clear's start, and ends early once `waitGoesOn` says no (a Cancel, a
    // stop, the instrument gone), so that the check after it says how the
    // clear stands; only the operator's Cancel (`cancelled`) sends none.
    // `check` sends one completion check and says how it went.
    struct Checks {
        std::function<bool()> waitGoesOn;
        std::function<bool()> cancelled;
        std::function<void()> waitTick;
        std::function<Check()> check;
    };
    // Why the checks ended: a check's answer (the clear finished) or its
    // failure ended them, the operator cancelled them (the instrument's last
    // word was what it said before), or the clear has been followed as long
    // as it may be while the instrument answered "busy".
    enum class ChecksEnd { ByCheck, Cancelled, RunOut };
    // Follows the clear taken (or whose answer was missed) with its
    // completion checks until a check, a Cancel or the bound ends them.
    ChecksEnd followChecks(const Checks& checks, const Tell& tell);
    int secondsRun() const { return int((clockTicks_ - start_) / TicksPerSecond); }

    // The clear ends: `sent` when its command left, `refusedByReply` when the
    // instrument's answer to it refused it.
    void settle(bool sent, bool refusedByReply);

    ClearEnd end() const { return end_; }
    bool confirmed() const { return end_ == ClearEnd::Confirmed; }

private:
    void waitBeforeCheck(const Checks& checks, const Tell& tell);
    // The clear has been followed as long as it may be.
    bool runOut() const;
    void tellIfChanged(int ticksToCheck, const Tell& tell);
    void follow(int checkWaitTicks);

    MonotonicMs monotonicMs_;
    qint64 clockTicks_ = 0;
    qint64 start_ = 0;
    qint64 startMs_ = 0;
    int checkWaitTicks_ = 0;
    // What the running clear last told (seconds run, seconds to the check).
    std::pair<int, int> told_{-1, -1};
    // The instrument took the command, or a check said the clear runs.
    bool taken_ = false;
    // The command's answer did not come whole, and the checks followed.
    bool missed_ = false;
    // The link stopped waiting for the command's answer.
    bool abandoned_ = false;
    // Checks the instrument answered with "busy".
    int busyAnswers_ = 0;
    bool finished_ = false;
    // How the last check failed; none while the link stopped asking itself
    // (the bound, a Cancel).
    bool checkFailed_ = false;
    Check failure_ = Check::NotSent;
    ClearEnd end_ = ClearEnd::NotSent;
};
