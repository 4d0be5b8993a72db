#include "link/ClearFollow.h"

#include <QElapsedTimer>

ClearFollow::ClearFollow(MonotonicMs monotonicMs) : monotonicMs_(std::move(monotonicMs))
{
    if (!monotonicMs_) {
        monotonicMs_ = [] {
            static QElapsedTimer clock = [] {
                QElapsedTimer started;
                started.start();
                return started;
            }();
            return clock.elapsed();
        };
    }
}

void ClearFollow::reset()
{
    taken_ = false;
    missed_ = false;
    abandoned_ = false;
    busyAnswers_ = 0;
    finished_ = false;
    checkFailed_ = false;
    failure_ = Check::NotSent;
    end_ = ClearEnd::NotSent;
}

void ClearFollow::taken(int checkWaitTicks)
{
    taken_ = true;
    follow(checkWaitTicks);
}

void ClearFollow::answerMissed(int checkWaitTicks)
{
    missed_ = true;
    follow(checkWaitTicks);
}

void ClearFollow::follow(int checkWaitTicks)
{
    start_ = clockTicks_;
    startMs_ = monotonicMs_();
    checkWaitTicks_ = checkWaitTicks > 0 ? checkWaitTicks : LeastCheckWaitTicks;
    told_ = {-1, -1};
}

ClearFollow::ChecksEnd ClearFollow::followChecks(const Checks& checks, const Tell& tell)
{
    for (;;) {
        waitBeforeCheck(checks, tell);
        // A Cancel stops the checks (an answer would be dropped anyway); the
        // instrument's last word was what it said before.
        if (checks.cancelled())
            return ChecksEnd::Cancelled;
        // The check leaves: nothing left to count down.
        tellIfChanged(0, tell);
        const Check answer = checks.check();
        switch (answer) {
        case Check::Finished:
            taken_ = true;
            finished_ = true;
            return ChecksEnd::ByCheck;
        case Check::Busy:
            taken_ = true;
            ++busyAnswers_;
            if (runOut())
                return ChecksEnd::RunOut;
            break;
        case Check::Unanswered:
        case Check::NotSent:
        case Check::LineLost:
            checkFailed_ = true;
            failure_ = answer;
            return ChecksEnd::ByCheck;
        }
    }
}

void ClearFollow::waitBeforeCheck(const Checks& checks, const Tell& tell)
{
    // A wait shorter than a second has no seconds to count down: the checks
    // then follow one another, and only the time the clear has run is told.
    const bool countdown = checkWaitTicks_ >= TicksPerSecond;
    for (int left = checkWaitTicks_; left > 0 && checks.waitGoesOn(); --left) {
        tellIfChanged(countdown ? left : 0, tell);
        checks.waitTick();
    }
}

bool ClearFollow::runOut() const
{
    return clockTicks_ - start_ >= BoundTicks || monotonicMs_() - startMs_ >= BoundMs;
}

void ClearFollow::settle(bool sent, bool refusedByReply)
{
    if (finished_) {
        end_ = ClearEnd::Confirmed;
    } else if (!sent) {
        end_ = ClearEnd::NotSent;
    } else if (!taken_) {
        // A command that left may have been carried out, answered or not (its
        // answer lost or spoilt, and no check told more): only one refused by
        // the instrument keeps the memory for sure. Whether the instrument
        // fell silent or the program stopped asking is told as it was: a stop
        // is not the instrument's silence.
        const bool instrumentSilent = checkFailed_ && failure_ != Check::NotSent;
        end_ = refusedByReply                              ? ClearEnd::Refused
            : abandoned_ || (missed_ && !instrumentSilent) ? ClearEnd::Stopped
                                                           : ClearEnd::Unanswered;
    } else if (checkFailed_ && failure_ == Check::Unanswered) {
        // Its last word was that it clears: a clear does not end by falling
        // silent, so it is taken as still running.
        end_ = ClearEnd::FellSilent;
    } else if (checkFailed_ && failure_ == Check::LineLost) {
        end_ = ClearEnd::LineLost;
    } else {
        // The link stopped asking (the bound, a Cancel, a stop): "busy" only
        // when a check said so.
        end_ = busyAnswers_ > 0 ? ClearEnd::Busy : ClearEnd::Unchecked;
    }
}

void ClearFollow::tellIfChanged(int ticksToCheck, const Tell& tell)
{
    const int toCheck = (ticksToCheck + TicksPerSecond - 1) / TicksPerSecond;
    const std::pair<int, int> told{secondsRun(), toCheck};
    if (told == told_)
        return;
    told_ = told;
    tell(told.first, told.second);
}
