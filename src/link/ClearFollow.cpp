#include "link/ClearFollow.h"

void ClearFollow::reset()
{
    taken_ = false;
    clearing_ = false;
    confirmed_ = false;
    refused_ = false;
    unconfirmed_ = false;
    stillRunning_ = false;
}

void ClearFollow::taken(int checkWaitTicks)
{
    taken_ = true;
    clearing_ = true;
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

void ClearFollow::finished()
{
    confirmed_ = true;
    clearing_ = false;
}

void ClearFollow::checkFailed(bool saysNothing)
{
    clearing_ = saysNothing;
}

void ClearFollow::settle(bool sent, bool refusedByReply)
{
    // A command that left may have been carried out, answered or not (its
    // answer lost, or the checks after it): only one never sent or refused
    // by the instrument keeps the memory for sure.
    refused_ = !taken_ && sent && refusedByReply;
    stillRunning_ = clearing_;
    unconfirmed_ = !confirmed_ && !clearing_ && (taken_ || (sent && !refused_));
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
