#include "link/ClearFollow.h"

void ClearFollow::reset()
{
    taken_ = false;
    missed_ = false;
    abandoned_ = false;
    busyAnswers_ = 0;
    finished_ = false;
    checkFailed_ = false;
    failure_ = CheckFailure::NotSent;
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
    wallBound_ = QDeadlineTimer(BoundMs);
    checkWaitTicks_ = checkWaitTicks;
    told_ = {-1, -1};
}

void ClearFollow::waitBeforeCheck(const std::function<bool()>& goesOn, const std::function<void()>& waitTick,
                                  const Tell& tell)
{
    // A wait shorter than a second has no seconds to count down: the checks
    // then follow one another, and only the time the clear has run is told.
    const bool countdown = checkWaitTicks_ >= TicksPerSecond;
    for (int left = checkWaitTicks_; left > 0 && goesOn(); --left) {
        tellIfChanged(countdown ? left : 0, tell);
        waitTick();
    }
}

void ClearFollow::checkLeaves(const Tell& tell)
{
    tellIfChanged(0, tell);
}

bool ClearFollow::runOut() const
{
    return clockTicks_ - start_ >= BoundTicks || wallBound_.hasExpired();
}

void ClearFollow::busy()
{
    taken_ = true;
    ++busyAnswers_;
}

void ClearFollow::finished()
{
    taken_ = true;
    finished_ = true;
}

void ClearFollow::checkFailed(CheckFailure why)
{
    checkFailed_ = true;
    failure_ = why;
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
        const bool instrumentSilent = checkFailed_ && failure_ != CheckFailure::NotSent;
        end_ = refusedByReply                              ? ClearEnd::Refused
            : abandoned_ || (missed_ && !instrumentSilent) ? ClearEnd::Stopped
                                                           : ClearEnd::Unanswered;
    } else if (checkFailed_ && failure_ == CheckFailure::Unanswered) {
        // Its last word was that it clears: a clear does not end by falling
        // silent, so it is taken as still running.
        end_ = ClearEnd::FellSilent;
    } else if (checkFailed_ && failure_ == CheckFailure::LineLost) {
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
