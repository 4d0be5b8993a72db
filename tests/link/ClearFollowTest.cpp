// The follow of a data clear on its own: what the window is told while the
// instrument clears, when the checks stop, and what a clear comes to from
// what the instrument answered. The follow runs its checks as it does on the
// link, answered here as each case says; the link's clock is ticked by hand,
// and each check's exchange takes as many ticks as the case says.
#include "link/ClearFollow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Told = std::pair<int, int>;

// How a completion check goes, as the link would see it.
enum class Check {
    Busy,           // answered: still clearing
    Done,           // answered: finished
    Unanswered,     // no answer, or a refusal
    NeverSent,      // cancelled or never sent (the program stopping)
    LineLost,       // the line went before its answer
    CancelInWait,   // the operator's Cancel during the wait before it
    BusyUntilBound, // "busy" at every check until the follow runs out
};

// The follow's checks, as the link gives them: each check's exchange takes
// `exchangeTicks` of the link's clock and is answered as the script says.
struct Follower {
    // The monotonic clock, moved `msPerTick` at each tick of the link's
    // clock: 100 while the link's timer keeps time, more while it comes late.
    qint64 ms = 0;
    int msPerTick = 100;
    ClearFollow follow{[this] { return ms; }};
    // Ticks of the link's clock, and the tick at which each check left.
    qint64 ticks = 0;
    std::vector<qint64> checkedAt;
    std::vector<Told> told;
    int exchangeTicks = 0;
    std::vector<Check> script;
    size_t next = 0;
    int checksSent = 0;

    void step()
    {
        follow.tick();
        ++ticks;
        ms += msPerTick;
    }
    bool cancelNext() const { return next < script.size() && script[next] == Check::CancelInWait; }
    ClearFollow::Check answer()
    {
        using Answer = ClearFollow::Check;
        ++checksSent;
        checkedAt.push_back(ticks);
        for (int tick = 0; tick < exchangeTicks; ++tick)
            step();
        if (next >= script.size()) {
            ADD_FAILURE() << "a check past the script";
            return Answer::NotSent;
        }
        const Check how = script[next];
        if (how != Check::BusyUntilBound)
            ++next;
        switch (how) {
        case Check::Busy:
        case Check::BusyUntilBound:
            return Answer::Busy;
        case Check::Done:
            return Answer::Finished;
        case Check::Unanswered:
            return Answer::Unanswered;
        case Check::NeverSent:
            return Answer::NotSent;
        case Check::LineLost:
            return Answer::LineLost;
        case Check::CancelInWait:
            break;
        }
        ADD_FAILURE() << "a check sent after a Cancel";
        return Answer::NotSent;
    }
    // The checks the link runs, answered as `checks` say.
    ClearFollow::ChecksEnd run(std::vector<Check> checks)
    {
        script = std::move(checks);
        next = 0;
        const ClearFollow::Checks line{
            .waitGoesOn = [this] { return !cancelNext(); },
            .cancelled = [this] { return cancelNext(); },
            .waitTick = [this] { step(); },
            .check = [this] { return answer(); },
        };
        return follow.followChecks(line, [this](int secondsRunning, int secondsToCheck) {
            told.emplace_back(secondsRunning, secondsToCheck);
        });
    }
};

// What became of the command's own answer, as the link would see it.
enum class Answer {
    None,      // no answer to follow: never sent, refused, or the instrument gone
    Taken,     // the instrument accepted it
    Missed,    // spoilt or lost on the line: followed by the checks all the same
    Abandoned, // the program stopped waiting for it (a stop, a Cancel)
};

// One follow for every case, as the link keeps one: nothing of a clear's
// outcome may stay for the next. What the instrument said last decides: a
// clear it took and never said had finished is still running, however the
// checks ended, and "busy" only when a check said so; one whose answer never
// came may have been taken, and the program stopping is never told as the
// instrument's silence.
TEST(ClearFollowTest, AClearComesToWhatTheInstrumentSaidLast)
{
    const struct {
        const char* name;
        bool sent;           // the command left
        bool refusedByReply; // the instrument's answer to it refused it
        Answer answer;
        std::vector<Check> checks;
        ClearEnd end;
    } cases[] = {
        {"busy, then finished",
         true,
         false,
         Answer::Taken,
         {Check::Busy, Check::Busy, Check::Done},
         ClearEnd::Confirmed},
        {"busy until the bound", true, false, Answer::Taken, {Check::BusyUntilBound}, ClearEnd::Busy},
        {"busy, then a check unanswered",
         true,
         false,
         Answer::Taken,
         {Check::Busy, Check::Unanswered},
         ClearEnd::FellSilent},
        {"taken, then the first check unanswered",
         true,
         false,
         Answer::Taken,
         {Check::Unanswered},
         ClearEnd::FellSilent},
        {"busy, then a check never sent", true, false, Answer::Taken, {Check::Busy, Check::NeverSent}, ClearEnd::Busy},
        {"taken, then no check sent", true, false, Answer::Taken, {Check::NeverSent}, ClearEnd::Unchecked},
        {"busy, then cancelled while waiting",
         true,
         false,
         Answer::Taken,
         {Check::Busy, Check::CancelInWait},
         ClearEnd::Busy},
        {"taken, then cancelled before the first check",
         true,
         false,
         Answer::Taken,
         {Check::CancelInWait},
         ClearEnd::Unchecked},
        {"busy, then the line lost", true, false, Answer::Taken, {Check::Busy, Check::LineLost}, ClearEnd::LineLost},
        {"the command never sent", false, false, Answer::None, {}, ClearEnd::NotSent},
        {"the command refused", true, true, Answer::None, {}, ClearEnd::Refused},
        {"the command unanswered, the instrument gone", true, false, Answer::None, {}, ClearEnd::Unanswered},
        {"taken, then finished at once", true, false, Answer::Taken, {Check::Done}, ClearEnd::Confirmed},
        {"its answer missed, then busy and finished",
         true,
         false,
         Answer::Missed,
         {Check::Busy, Check::Done},
         ClearEnd::Confirmed},
        {"its answer missed, then finished at once", true, false, Answer::Missed, {Check::Done}, ClearEnd::Confirmed},
        {"its answer missed, then busy and silent",
         true,
         false,
         Answer::Missed,
         {Check::Busy, Check::Unanswered},
         ClearEnd::FellSilent},
        {"its answer missed, then no check answered",
         true,
         false,
         Answer::Missed,
         {Check::Unanswered},
         ClearEnd::Unanswered},
        {"its answer missed, then the line lost", true, false, Answer::Missed, {Check::LineLost}, ClearEnd::Unanswered},
        // The program stopped asking before anything said the clear was
        // taken: told as the stop, not as the instrument's silence.
        {"its answer missed, then no check sent", true, false, Answer::Missed, {Check::NeverSent}, ClearEnd::Stopped},
        {"its answer missed, then cancelled before the first check",
         true,
         false,
         Answer::Missed,
         {Check::CancelInWait},
         ClearEnd::Stopped},
        {"its answer abandoned at a stop", true, false, Answer::Abandoned, {}, ClearEnd::Stopped},
    };
    Follower f;
    f.exchangeTicks = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.follow.reset();
        if (c.answer == Answer::Taken)
            f.follow.taken(300);
        else if (c.answer == Answer::Missed)
            f.follow.answerMissed(300);
        else if (c.answer == Answer::Abandoned)
            f.follow.answerAbandoned();
        if (c.answer == Answer::Taken || c.answer == Answer::Missed) {
            const Check last = c.checks.back();
            EXPECT_EQ(f.run(c.checks),
                      last == Check::BusyUntilBound     ? ClearFollow::ChecksEnd::RunOut
                          : last == Check::CancelInWait ? ClearFollow::ChecksEnd::Cancelled
                                                        : ClearFollow::ChecksEnd::ByCheck);
        }
        if (!c.checks.empty() && c.checks.back() == Check::BusyUntilBound) {
            // Followed five minutes of the link's clock, and not a check more.
            EXPECT_GE(f.follow.secondsRun(), 300);
            EXPECT_LT(f.follow.secondsRun(), 300 + 31);
        }
        f.follow.settle(c.sent, c.refusedByReply);
        EXPECT_EQ(f.follow.end(), c.end);
    }
}

// What each end means, in one place: only a clear never sent or refused
// kept the memory for sure, and every end neither kept nor confirmed may
// still be running, however the instrument was last heard of. Written out,
// so that the decisions the download's sequences rest on are held here too.
TEST(ClearFollowTest, OnlyAClearKeptOrConfirmedIsOver)
{
    const struct {
        ClearEnd end;
        bool kept, mayBeRunning;
    } ends[] = {
        {ClearEnd::NotSent, true, false},    {ClearEnd::Refused, true, false},   {ClearEnd::Confirmed, false, false},
        {ClearEnd::Unanswered, false, true}, {ClearEnd::Stopped, false, true},   {ClearEnd::Busy, false, true},
        {ClearEnd::FellSilent, false, true}, {ClearEnd::Unchecked, false, true}, {ClearEnd::LineLost, false, true},
    };
    ASSERT_EQ(std::size(ends), size_t(ClearEnd::LineLost) + 1);
    for (const auto& e : ends) {
        SCOPED_TRACE(int(e.end));
        EXPECT_EQ(clearKeptMemory(e.end), e.kept);
        EXPECT_EQ(clearMayBeRunning(e.end), e.mayBeRunning);
    }
}

// While the instrument clears, the window is told the seconds the clear has
// run and the seconds to the next check, each time either changes and never
// twice the same. A wait of a second or more counts down to its check (told
// as 0 when the check leaves); a shorter one, or none, tells only the seconds
// run.
TEST(ClearFollowTest, TheWindowIsToldTheSecondsRunAndToTheNextCheck)
{
    // Delay 300, answers at once: each check's wait counts down from 30
    // while the clear's seconds go on from the last.
    std::vector<Told> twoLongWaits;
    for (int check = 0; check < 2; ++check) {
        for (int second = 0; second < 30; ++second)
            twoLongWaits.emplace_back(30 * check + second, 30 - second);
        twoLongWaits.emplace_back(30 * (check + 1), 0);
    }
    const struct {
        const char* name;
        int delay;
        int exchangeTicks;
        int checks;
        std::vector<Told> told;
    } cases[] = {
        {"Delay 5, answers 0.3 s late", 5, 3, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"Delay 300, answers at once", 300, 0, 2, twoLongWaits},
        {"Delay 1, answers 0.4 s late", 1, 4, 6, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Follower f;
        f.exchangeTicks = c.exchangeTicks;
        f.follow.taken(c.delay);
        // Each check answered "busy" but the last, which ends the follow:
        // nothing is told after it.
        std::vector<Check> checks(size_t(c.checks - 1), Check::Busy);
        checks.push_back(Check::Done);
        f.run(checks);
        EXPECT_EQ(f.checksSent, c.checks);
        EXPECT_EQ(f.told, c.told);
    }
    // Delay 300, answers 0.3 s late: the second wait is out of phase with
    // the clear's seconds, which then change at other ticks than its
    // countdown, each change told.
    Follower f;
    f.exchangeTicks = 3;
    f.follow.taken(300);
    f.run({Check::Busy, Check::Done});
    ASSERT_GE(f.told.size(), 34u);
    EXPECT_EQ(f.told[30], Told(30, 0)) << "the first check leaves";
    EXPECT_EQ(std::vector<Told>(f.told.begin() + 31, f.told.begin() + 34),
              (std::vector<Told>{{30, 30}, {31, 30}, {31, 29}}));
    EXPECT_EQ(f.told.back(), Told(60, 0));
}

// Without a Delay line (or with Delay 0) the checks come a second apart on
// the link's clock, counted down as a wait of a second: never one after the
// other as fast as the instrument answers. A Delay set is kept as it is.
TEST(ClearFollowTest, WithoutADelayTheChecksComeASecondApart)
{
    const struct {
        const char* name;
        int delay;
        int exchangeTicks;
        qint64 apart; // ticks from one check to the next
    } cases[] = {
        {"Delay 0, answers at once", 0, 0, 10},
        {"Delay 0, answers 0.4 s late", 0, 4, 14},
        {"Delay 3, answers at once", 3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Follower f;
        f.exchangeTicks = c.exchangeTicks;
        f.follow.taken(c.delay);
        f.run({Check::Busy, Check::Busy, Check::Busy, Check::Done});
        ASSERT_EQ(f.checkedAt.size(), 4u);
        EXPECT_EQ(f.checkedAt.front(), c.delay == 0 ? 10 : c.delay) << "a wait before the first check too";
        for (size_t i = 1; i < f.checkedAt.size(); ++i)
            EXPECT_EQ(f.checkedAt[i] - f.checkedAt[i - 1], c.apart) << "check " << i;
        if (c.delay == 0) {
            // Each wait counted down from its one second to its check.
            EXPECT_EQ(f.told.front(), Told(0, 1));
            EXPECT_NE(std::find(f.told.begin(), f.told.end(), Told(1, 0)), f.told.end());
        }
    }
}

// The clear is followed five minutes of the monotonic clock however the
// link's clock keeps time: a link timer that comes late (a loaded machine)
// does not stretch the follow, and one that keeps time ends it at the same
// five minutes.
TEST(ClearFollowTest, AClearIsFollowedFiveMinutesOfTheMonotonicClock)
{
    const struct {
        const char* name;
        int msPerTick;
    } cases[] = {{"the link's timer keeps time", 100}, {"the link's timer comes at half its pace", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Follower f;
        f.msPerTick = c.msPerTick;
        f.exchangeTicks = 1;
        f.follow.taken(0);
        EXPECT_EQ(f.run({Check::BusyUntilBound}), ClearFollow::ChecksEnd::RunOut);
        EXPECT_GE(f.ms, 5 * 60 * 1000);
        EXPECT_LT(f.ms, 5 * 60 * 1000 + 2 * 1100 * c.msPerTick / 100) << "not a check more than the bound";
        f.follow.settle(true, false);
        EXPECT_EQ(f.follow.end(), ClearEnd::Busy);
    }
}

} // namespace
