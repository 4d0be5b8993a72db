// Clock, data clears, factory defaults, power off, pump, calibration and
// live readings against the simulator.
#include "support/ConnectedLink.h"

#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "download/HlifLinkOperations.h"
#include "link/ExchangeRepeats.h"

#include <functional>
#include <optional>

namespace {

using Kind = Mv4820Simulator::FaultKind;

// A clear sent and never said to be taken: neither its answer nor a check
// came before the link stopped waiting, so it may have been carried out.
bool unanswered(ClearEnd end)
{
    return end == ClearEnd::Unanswered || end == ClearEnd::Stopped;
}

class OperationsTest : public ConnectedLinkTest {
protected:
    OperationsTest() : ConnectedLinkTest(1, 2) {}
    void SetUp() override
    {
        ConnectedLinkTest::SetUp();
        previousDelay_ = AppSettings().Delay;
        AppSettings().Delay = 0;
    }
    void TearDown() override
    {
        AppSettings().Delay = previousDelay_;
        LinkTest::TearDown();
    }

private:
    qint16 previousDelay_ = 0;
};

TEST_F(OperationsTest, ClockIsSentAsTwelveDigits)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 4));
    EXPECT_TRUE(link().SetDateTime(when));
    EXPECT_EQ(sim().receivedBodies(), QList<QByteArray>{"HC,W,240309070504"});
    EXPECT_FALSE(link().SetDateTime(QDateTime()));
    EXPECT_EQ(sim().receivedBodies().size(), 1);
}

// A clock set the instrument does not take leaves its failure in the serial
// log, as a refused settings upload does.
TEST_F(OperationsTest, AClockTheInstrumentDoesNotTakeIsLoggedAsFailed)
{
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"no answer", Kind::NoAnswer}, {"another value echoed", Kind::EchoMismatch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        sim().addFault({"HC,W", c.kind, -1, 0});
        const qsizetype before = serialLog().count(QStringLiteral("---Instrument Upload Failed---."));
        EXPECT_FALSE(link().SetDateTime(QDateTime::currentDateTime()));
        EXPECT_EQ(serialLog().count(QStringLiteral("---Instrument Upload Failed---.")), before + 1);
        EXPECT_TRUE(serialLog().contains(QStringLiteral("Clock not set")));
    }
    sim().clearFaults();
    EXPECT_TRUE(link().SetDateTime(QDateTime::currentDateTime()));
}

TEST_F(OperationsTest, DataClearChecksUntilTheInstrumentIsDone)
{
    sim().setClearBusyChecks(3);
    EXPECT_TRUE(link().BodyDataClear());
    EXPECT_EQ(sim().dataClears(), 1);
    EXPECT_EQ(sim().countReceived("XC,C"), 4);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("--- Data Remove Finished---.")));

    sim().clearHistory();
    EXPECT_TRUE(link().PowerDataClear());
    EXPECT_EQ(sim().powerEventClears(), 1);
}

TEST_F(OperationsTest, DataClearFailures)
{
    // The erase command is never sent twice, not even when no answer says
    // it was taken: the checks say how it stands.
    sim().addFault({"XC,W", Kind::NoAnswer, -1, 0});
    sim().addFault({"XC,C", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().BodyDataClear());
    EXPECT_EQ(sim().countReceived("XC,W"), 1);
    EXPECT_GE(sim().countReceived("XC,C"), 1);
    EXPECT_EQ(link().ClearEnded(), ClearEnd::Unanswered);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("--- Data Remove Failed---.")));

    sim().clearFaults();
    sim().clearHistory();
    sim().addFault({"XC,C", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().BodyDataClear());
    EXPECT_EQ(sim().dataClears(), 1);
}

// The window is told how long the clear has run and, while the link waits
// before a check, the seconds to that check: every second of the clear, on
// the link's clock, whatever the delay. A delay under a second has no
// countdown (none that would say "1 s left" all along), and a long one counts
// down to its check and again to the next while the time run goes on rising.
TEST_F(OperationsTest, DataClearTellsHowLongItHasRunAndWhenItChecksNext)
{
    const struct {
        const char* name;
        qint16 delay;
        int busyChecks;
        int leastSeconds; // the clear lasts at least this long
        int waits;        // waits counted down to their check
    } cases[] = {
        {"Delay 5, a clear of some 24 s", 5, 48, 24, 0},
        {"Delay 300, two waits", 300, 1, 60, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().Delay = c.delay;
        sim().clearHistory();
        sim().setClearBusyChecks(c.busyChecks);
        QList<std::pair<int, int>> told;
        const QMetaObject::Connection listening =
            QObject::connect(&link(), &uclHlif::ClearWaiting, &link(), [&](int secondsRunning, int secondsToCheck) {
                told << std::pair{secondsRunning, secondsToCheck};
            });
        const qint64 start = sl->ticks().elapsedTicks();
        EXPECT_TRUE(link().BodyDataClear());
        QObject::disconnect(listening);
        const qint64 ran = sl->ticks().elapsedTicks() - start;
        EXPECT_EQ(sim().countReceived("XC,C"), c.busyChecks + 1);
        ASSERT_GE(ran, c.leastSeconds * 10);
        // Every second of the clear, in order: none skipped, nothing told
        // twice over.
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.front().first, 0);
        EXPECT_GE(told.back().first, c.leastSeconds);
        EXPECT_LE(told.back().first, ran / 10);
        QList<int> countdown;
        for (qsizetype i = 0; i < told.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(told[i].first, told[i - 1].first) << "told " << i;
                EXPECT_LE(told[i].first, told[i - 1].first + 1) << "told " << i;
                EXPECT_NE(told[i], told[i - 1]) << "told " << i;
            }
            if (told[i].second > 0)
                countdown << told[i].second;
        }
        QList<int> expected;
        for (int wait = 0; wait < c.waits; ++wait)
            for (int second = c.delay / 10; second > 0; --second)
                expected << second;
        EXPECT_EQ(countdown, expected);
    }
}

// Without a Delay line the checks come a second apart on the link's clock,
// never one after the other as fast as the instrument answers (a thousand
// and more a second flood the line and the serial log); a Delay set is kept.
// An instrument that keeps answering "busy" is followed to the end of its
// clear and told confirmed, never silent; the serial log holds the first busy
// exchange, the count of its repeats and the last exchange.
TEST_F(OperationsTest, WithoutADelayTheChecksComeASecondApart)
{
    const struct {
        const char* name;
        qint16 delay;
        qint64 leastApart; // ticks of the link clock between two checks
    } cases[] = {{"no Delay", 0, 10}, {"Delay 3", 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().Delay = c.delay;
        sim().clearHistory();
        sim().setClearBusyChecks(20);
        QList<qint64> checkedAt;
        const QMetaObject::Connection listening =
            QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &sim(), [&](const QByteArray& body) {
                if (body.startsWith("XC,C"))
                    checkedAt << sl->ticks().elapsedTicks();
            });
        EXPECT_TRUE(link().BodyDataClear());
        QObject::disconnect(listening);
        ASSERT_EQ(checkedAt.size(), 21);
        for (qsizetype i = 1; i < checkedAt.size(); ++i)
            EXPECT_GE(checkedAt[i] - checkedAt[i - 1], c.leastApart) << "check " << i;
        EXPECT_LT(checkedAt.back() - checkedAt.front(), 20 * (c.leastApart + 5)) << "kept the pace, no slower";
        EXPECT_EQ(link().ClearEnded(), ClearEnd::Confirmed);
    }
    const QString log = serialLog();
    EXPECT_FALSE(log.contains(QStringLiteral("may be erased")));
    const qsizetype counted = log.lastIndexOf(ExchangeRepeats::countText(19));
    EXPECT_GT(counted, log.lastIndexOf(QStringLiteral("--- Data Remove Start")));
    EXPECT_LT(counted, log.lastIndexOf(QStringLiteral("XC,C,")));
    EXPECT_LT(log.lastIndexOf(QStringLiteral("XC,C,")),
              log.lastIndexOf(QStringLiteral("--- Data Remove Finished---.")));
}

// The check asked before every power off hears each answer an instrument may
// give to it: "finished" (ACK) from an idle one, "busy" (SUB) or a refusal
// (NAK) from one still clearing, nothing from one that does not answer. An
// operator's Cancel left set by the run before it (a cancelled download)
// does not drop the idle instrument's answer: it is not left on for that.
TEST_F(OperationsTest, TheCheckBeforeAPowerOffHearsEveryAnswer)
{
    using Check = LinkOperations::ClearCheck;
    const struct {
        const char* name;
        int busyChecks;
        std::optional<Kind> fault;
        bool cancelLeftSet;
        Check heard;
    } cases[] = {
        {"idle: finished", 0, std::nullopt, false, Check::Finished},
        {"idle, a Cancel left set", 0, std::nullopt, true, Check::Finished},
        {"clearing: refused", 0, Kind::Refuse, false, Check::Busy},
        {"clearing: busy", 3, std::nullopt, false, Check::Busy},
        {"no answer", 0, Kind::NoAnswer, false, Check::Unanswered},
    };
    HlifLinkOperations ops(link());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        sim().clearHistory();
        sim().setClearBusyChecks(c.busyChecks);
        // A clear running on it, or none.
        if (c.busyChecks > 0) {
            ASSERT_TRUE(link().Exchange("XC,W,", uclHlif::StatusWrite));
        }
        if (c.fault)
            sim().addFault({"XC,C", *c.fault, -1, 0});
        link().setCancel(c.cancelLeftSet);
        EXPECT_EQ(ops.AskClearFinished(), c.heard);
        if (c.heard != Check::Unanswered) {
            EXPECT_EQ(sim().countReceived("XC,C"), 1) << "one check";
        }
    }
    sim().clearFaults();
}

// The simulated instrument told to refuse a clear while it is still busy
// with one: the second is answered NAK and erases nothing; once the first
// has said "finished", a clear is taken again. Not told so, it takes every
// clear.
TEST_F(OperationsTest, AnInstrumentStillClearingRefusesAnotherClearWhenToldTo)
{
    sim().setClearBusyChecks(1000);
    sim().setBusyRefusesClear(true);
    ASSERT_TRUE(link().Exchange("XC,W,", uclHlif::StatusWrite));
    EXPECT_FALSE(link().Exchange("XC,W,", uclHlif::StatusWrite));
    EXPECT_EQ(sim().dataClears(), 1);
    EXPECT_EQ(sim().countReceived("XC,W"), 2) << "never sent twice by the link itself";
    sim().setBusyRefusesClear(false);
    EXPECT_TRUE(link().Exchange("XC,W,", uclHlif::StatusWrite));
    EXPECT_EQ(sim().dataClears(), 2);
}

// After a failed clear: whether its command may have been carried out. Only
// a command never sent or refused by the instrument keeps the memory for
// sure; one whose answer came too late (the instrument cleared all the same)
// may have erased it, and one the instrument took and then left its checks
// unanswered may still be clearing.
TEST_F(OperationsTest, AFailedClearSaysWhetherTheMemoryMayBeErased)
{
    const struct {
        const char* name;
        QList<Mv4820Simulator::Fault> faults;
        bool cleared;
        bool unconfirmed;
        bool stillRunning;
    } cases[] = {
        {"confirmed", {}, true, false, false},
        // No answer in time says nothing of the clear: the checks find it done.
        {"its answer too late", {{"XC,W", Kind::Slow, 1, 60}}, true, false, false},
        {"refused", {{"XC,W", Kind::Refuse, 1, 0}}, false, false, false},
        {"completion never answered", {{"XC,C", Kind::NoAnswer, -1, 0}}, false, false, true},
        // Neither the clear nor a check answered: it may have been taken, and
        // may still run.
        {"nothing answered", {{"XC,W", Kind::NoAnswer, 1, 0}, {"XC,C", Kind::NoAnswer, -1, 0}}, false, true, true},
        {"confirmed again", {}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        for (const auto& fault : c.faults)
            sim().addFault(fault);
        EXPECT_EQ(link().BodyDataClear(), c.cleared);
        EXPECT_EQ(unanswered(link().ClearEnded()), c.unconfirmed);
        EXPECT_EQ(clearMayBeRunning(link().ClearEnded()), c.stillRunning);
        EXPECT_EQ((link().ClearEnded() == ClearEnd::Refused), !c.cleared && !c.unconfirmed && !c.stillRunning)
            << "only the refusal keeps the memory for sure";
        sl->tick(80); // a late answer comes and goes
    }
    // A clear the stopping program never sent.
    sim().clearFaults();
    sim().addFault({"XC,W", Kind::NoAnswer, -1, 0});
    sim().addFault({"XC,C", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().BodyDataClear());
    ASSERT_TRUE(unanswered(link().ClearEnded()));
    link().RequestStop();
    EXPECT_FALSE(link().BodyDataClear());
    EXPECT_FALSE(unanswered(link().ClearEnded()));
    EXPECT_EQ(link().ClearEnded(), ClearEnd::NotSent);
}

// An instrument that keeps answering "busy" is followed for five minutes of
// the link's clock, whatever the delay and however many checks that takes,
// and so is one whose clear the operator cancels: afterwards it is told as
// still clearing (it answered all along), never as silent or as erased.
TEST_F(OperationsTest, AClearStillBusyWhenTheLinkStopsAskingIsToldAsStillClearing)
{
    constexpr qint64 FiveMinutes = 3000;
    const struct {
        const char* name;
        qint16 delay;
        int answerTicks;    // each check's answer comes this late
        int cancelAtSecond; // the operator's Cancel (-1: none)
        qint64 leastTicks, mostTicks;
    } cases[] = {
        // Half a second a check: some 600 checks, far fewer than any count
        // that runs out in seconds without a delay.
        {"no Delay line, answers half a second late", 0, 5, -1, FiveMinutes, FiveMinutes + 5},
        {"Delay 50", 50, 0, -1, FiveMinutes, FiveMinutes + 50},
        {"cancelled after 12 s", 50, 0, 12, 120, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().Delay = c.delay;
        sim().clearHistory();
        sim().clearFaults();
        sim().setClearBusyChecks(1000000);
        if (c.answerTicks > 0)
            sim().addFault({"XC,C", Kind::Slow, -1, c.answerTicks});
        const QMetaObject::Connection cancelling =
            QObject::connect(&link(), &uclHlif::ClearWaiting, &link(), [&](int secondsRunning, int) {
                if (c.cancelAtSecond >= 0 && secondsRunning >= c.cancelAtSecond)
                    link().setCancel(true);
            });
        const qint64 start = sl->ticks().elapsedTicks();
        EXPECT_FALSE(link().BodyDataClear());
        QObject::disconnect(cancelling);
        const qint64 ran = sl->ticks().elapsedTicks() - start;
        EXPECT_GE(ran, c.leastTicks);
        EXPECT_LE(ran, c.mostTicks);
        EXPECT_TRUE(clearMayBeRunning(link().ClearEnded()));
        EXPECT_FALSE(unanswered(link().ClearEnded())) << "it answered: not told as silent";
        EXPECT_FALSE((link().ClearEnded() == ClearEnd::Refused));
        EXPECT_TRUE(serialLog().contains(QStringLiteral("still clearing its memory")));
        sl->tick(20); // a late answer comes and goes
    }
    // What a clear says is its own: one after a copy that is never sent (no
    // copy to prove) keeps nothing of the last.
    ASSERT_TRUE(clearMayBeRunning(link().ClearEnded()));
    EXPECT_FALSE(link().ClearAfterCopy());
    EXPECT_FALSE(clearMayBeRunning(link().ClearEnded()));
}

TEST_F(OperationsTest, FactoryDefaultsWaitBetweenChecks)
{
    sim().setDefaultBusyChecks(2);
    const qint64 start = sl->ticks().elapsedTicks();
    EXPECT_TRUE(link().DefaultInstrument());
    EXPECT_EQ(sim().countReceived("UX,W"), 1);
    EXPECT_EQ(sim().countReceived("UX,C"), 3);
    EXPECT_GE(sl->ticks().elapsedTicks() - start, 150);
}

TEST_F(OperationsTest, PowerOffClosesThePortAndReportsTheOutcome)
{
    EXPECT_TRUE(link().BodyPowerOff());
    EXPECT_TRUE(sim().poweredOff());
    EXPECT_FALSE(link().PortOpen());
    EXPECT_EQ(link().LinkState(), uclHlif::StateNone);
    EXPECT_EQ(link().Status(), uclHlif::StatusIdle);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Auto Power OFF Finished---.")));

    sim().powerOn();
    ASSERT_TRUE(sl->connect());
    sim().addFault({"RO,W", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().BodyPowerOff());
    EXPECT_FALSE(link().PortOpen());
    EXPECT_EQ(link().LinkState(), uclHlif::StateNone);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Power off not confirmed by the instrument.")));
}

// The automatic mode switches the instrument off after an operator's Cancel
// too; that Cancel must not drop the switch-off's own answer.
TEST_F(OperationsTest, ACancelBeforeThePowerOffDoesNotCutOffItsAnswer)
{
    link().setCancel(true);
    EXPECT_TRUE(link().BodyPowerOff());
    EXPECT_TRUE(sim().poweredOff());
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Power off confirmed by the instrument.")));
    EXPECT_FALSE(serialLog().contains(QStringLiteral("not confirmed")));
}

// A stop of the program (window closed, SIGTERM) is not an operator's
// Cancel: no operation clears it, so nothing that erases, switches off or
// writes can follow it.
TEST_F(OperationsTest, AfterAStopNothingIsSentWhateverRunsNext)
{
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    const QString listing = folder.file(QStringLiteral("ROMDUMP.TXT"));
    const struct {
        const char* name;
        std::function<bool()> run;
    } operations[] = {
        {"data clear", [&] { return link().BodyDataClear(); }},
        {"power event clear", [&] { return link().PowerDataClear(); }},
        {"factory defaults", [&] { return link().DefaultInstrument(); }},
        {"power off", [&] { return link().BodyPowerOff(); }},
        {"zero calibration", [&] { return link().ZeroCal(QStringLiteral("10000")); }},
        {"span calibration", [&] { return link().SpanCal(QStringLiteral("10000")); }},
        {"clock", [&] { return link().SetDateTime(QDateTime::currentDateTime()); }},
        {"settings read", [&] { return link().GetInstrument(&model); }},
        {"memory copy", [&] { return link().GetFastBinDump(image); }},
        {"pump", [&] { return link().SetPump(true); }},
        {"memory list", [&] { return link().GetRomDump2(listing); }},
    };
    link().RequestStop();
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        EXPECT_FALSE(operation.run());
        sl->tick(40); // no resend or probe on the clock either
        EXPECT_TRUE(sim().receivedBodies().isEmpty()) << sim().receivedBodies().first().toStdString();
        EXPECT_TRUE(link().StopRequested());
    }
    EXPECT_EQ(sim().dataClears(), 0);
    EXPECT_FALSE(sim().poweredOff());
    EXPECT_TRUE(link().PortOpen()) << "a stopping program leaves the port to its close";
    EXPECT_FALSE(QFile::exists(image)) << "no copy was begun";
    EXPECT_FALSE(QFile::exists(listing)) << "no memory list was begun";
}

// A stop while a request waits for its answer ends the wait, and the clock
// does not try the request again afterwards, read or write.
TEST_F(OperationsTest, AStopDuringAnExchangeEndsItWithoutARetry)
{
    const struct {
        const char* name;
        QByteArray unanswered;
        std::function<bool()> run;
    } operations[] = {
        {"settings read", "VP,R", [&] { return link().GetInstrument(&model); }},
        {"latest history", "SO,R", [&] { return link().GetLatestHistory(&model); }},
        {"clock", "HC,W", [&] { return link().SetDateTime(QDateTime::currentDateTime()); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        TearDown();
        SetUp();
        sim().addFault({operation.unanswered, Kind::NoAnswer, -1, 0});
        int ticks = 0;
        QObject::connect(&sl->ticks(), &ManualTickSource::advanced, [&] {
            if (++ticks == 5)
                link().RequestStop();
        });
        EXPECT_FALSE(operation.run());
        sl->tick(60);
        EXPECT_EQ(sim().countReceived(operation.unanswered), 1);
        EXPECT_FALSE(serialLog().contains(QStringLiteral("not sent"))) << serialLog().toStdString();
    }
}

// The waits of the link end on a stop: a data clear waiting its delay before
// the next completion check sends no check after it.
TEST_F(OperationsTest, AStopEndsTheDataClearsWait)
{
    AppSettings().Delay = 600;
    sim().setClearBusyChecks(5);
    int ticks = 0;
    QObject::connect(&sl->ticks(), &ManualTickSource::advanced, [&] {
        if (++ticks == 20)
            link().RequestStop();
    });
    const qint64 start = sl->ticks().elapsedTicks();
    EXPECT_FALSE(link().BodyDataClear());
    EXPECT_LT(sl->ticks().elapsedTicks() - start, 100);
    EXPECT_EQ(sim().countReceived("XC,W"), 1);
    EXPECT_EQ(sim().countReceived("XC,C"), 0);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("--- Data Remove Failed---.")));
}

TEST_F(OperationsTest, PumpSwitch)
{
    EXPECT_TRUE(link().SetPump(true));
    EXPECT_TRUE(link().SetPump(false));
    EXPECT_EQ(sim().receivedBodies(), (QList<QByteArray>{"BP,W,1", "BP,W,0"}));
}

TEST_F(OperationsTest, ZeroCalibrationWaitsForItsResult)
{
    sim().setZeroBusyChecks(2);
    sim().setZeroResult("00100");
    EXPECT_TRUE(link().ZeroCal(QStringLiteral("11111")));
    EXPECT_EQ(sim().receivedBodies().first(), QByteArray("SZ,W,11111"));
    EXPECT_EQ(sim().countReceived("SZ,C"), 3);
    const struct {
        int index;
        bool expected;
    } cases[] = {{0, true}, {1, true}, {2, false}, {4, true}, {5, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(link().ZeroStatus(c.index), c.expected) << c.index;
}

TEST_F(OperationsTest, CalibrationFailures)
{
    // A flag text that could change the command is never sent.
    EXPECT_FALSE(link().ZeroCal(QStringLiteral("1,0,1")));
    EXPECT_FALSE(link().SpanCal(QStringLiteral("11\r11")));
    EXPECT_TRUE(sim().receivedBodies().isEmpty());

    sim().addFault({"SZ,W", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().ZeroCal(QStringLiteral("10000")));
    EXPECT_EQ(sim().countReceived("SZ,W"), 1);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Calibration Upload Failed---.")));
}

TEST_F(OperationsTest, SpanCalibrationKeepsItsResult)
{
    sim().setSpanResult("01000");
    EXPECT_TRUE(link().SpanCal(QStringLiteral("11000")));
    EXPECT_EQ(sim().receivedBodies(), QList<QByteArray>{"S1,W,11000"});
    EXPECT_TRUE(link().SpanStatus(0));
    EXPECT_FALSE(link().SpanStatus(1));
}

TEST_F(OperationsTest, LiveReadingsReachTheModel)
{
    QSignalSpy readings(&link(), &uclHlif::Densty);
    sim().setReadings("1.5,20.9,3.0,12,0");
    link().setRunDensty(true);
    link().setRunDensty(true);
    ASSERT_TRUE(sl->tickUntil([&] { return readings.count() >= 2; }, 100));
    link().setRunDensty(false);
    EXPECT_FALSE(link().RunDensty());
    EXPECT_FLOAT_EQ(model.LimitValue(1), 20.9f);
    EXPECT_FLOAT_EQ(readings.first().at(0).toFloat(), 1.5f);
}

} // namespace

namespace {

// The chosen language for the length of a scope.
class CatalogLanguage {
public:
    explicit CatalogLanguage(MessageCatalog::Language language) : previous_(MessageCatalog::language())
    {
        MessageCatalog::setLanguage(language);
    }
    ~CatalogLanguage() { MessageCatalog::setLanguage(previous_); }
    CatalogLanguage(const CatalogLanguage&) = delete;
    CatalogLanguage& operator=(const CatalogLanguage&) = delete;

private:
    MessageCatalog::Language previous_;
};

} // namespace

// The outcome lines of the clock set, the power off and the upload come from
// the string tables: a Japanese run writes them in Japanese.
TEST_F(OperationsTest, OutcomeLinesAreWrittenInTheChosenLanguage)
{
    const CatalogLanguage japanese(MessageCatalog::Language::Japanese);
    const struct {
        const char* name;
        std::function<void()> run;
        const char* english;
        const char* japanese;
    } cases[] = {
        {"clock not echoed",
         [&] {
             sim().addFault({"HC,W", Kind::EchoMismatch, -1, 0});
             link().SetDateTime(QDateTime::currentDateTime());
         },
         "Clock not set", "時計を設定しませんでした: 計器が HC,W をそのまま返しませんでした。"},
        {"clock without a date", [&] { link().SetDateTime(QDateTime()); }, "Clock not set",
         "時計を設定しませんでした: 有効な日時がありません。"},
        {"power off confirmed", [&] { link().BodyPowerOff(); }, "Power off confirmed",
         "計器が電源オフを確認しました。"},
        {"power off unanswered",
         [&] {
             sim().addFault({"RO,W", Kind::NoAnswer, -1, 0});
             link().BodyPowerOff();
         },
         "Power off not confirmed", "計器から電源オフの確認がありませんでした。"},
        {"level never echoed",
         [&] {
             model.setWarning(0, 12.0f);
             sim().addFault({"A1,W", Kind::EchoMismatch, -1, 0});
             link().SetInstrument(&model);
         },
         "never echoed", "アップロード: Warning が正しく返されませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        if (!link().Connected()) { // after a power off
            sim().powerOn();
            ASSERT_TRUE(sl->connect());
        }
        c.run();
        const QString log = serialLog();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.japanese))) << log.right(400).toStdString();
        EXPECT_FALSE(log.contains(QLatin1String(c.english)));
    }
}

// What a clear comes to is told from what the instrument said last, whatever
// came between: an answer to the clear spoilt or lost on the line is not
// silence (the checks that follow say how the clear stands, and the command
// is never sent twice; one none of them answers may still be running), a
// clear last heard clearing is still running however it fell quiet (the
// checks unanswered, the line gone, the program stopping before a check).
TEST_F(OperationsTest, AClearIsToldFromWhatTheInstrumentSaidLast)
{
    const struct {
        const char* name;
        QList<Mv4820Simulator::Fault> faults = {};
        qint16 delay = 0;
        int busyChecks = 2;
        // During the wait before a check, at this second: the line drops
        // (lines), or the program stops (stop); -1 none.
        int dropLinesAt = -1, stopAt = -1;
        ClearEnd end;
        int checks = -1; // completion checks the instrument heard (-1: any, resends counted)
        const char* serialLine;
    } cases[] = {
        {.name = "its answer spoilt, then busy and done",
         .faults = {{"XC,W", Kind::BadChecksum, 1, 0}},
         .end = ClearEnd::Confirmed,
         .checks = 3,
         .serialLine = "--- Data Remove Finished---."},
        {.name = "its answer spoilt, then its checks unanswered",
         .faults = {{"XC,W", Kind::BadChecksum, 1, 0}, {"XC,C", Kind::NoAnswer, -1, 0}},
         .end = ClearEnd::Unanswered,
         .serialLine = "may be erased"},
        // The instrument cleared; its answer never came.
        {.name = "its answer lost, then busy and done",
         .faults = {{"XC,W", Kind::CarriedOutAnswerLost, 1, 0}},
         .end = ClearEnd::Confirmed,
         .checks = 3,
         .serialLine = "--- Data Remove Finished---."},
        {.name = "its answer lost, then busy and silent",
         .faults = {{"XC,W", Kind::CarriedOutAnswerLost, 1, 0}, {"XC,C", Kind::Stall, 3, 600}},
         .busyChecks = 1000000,
         .end = ClearEnd::FellSilent,
         .serialLine = "stopped answering while it cleared"},
        {.name = "busy, then silent",
         .faults = {{"XC,C", Kind::Stall, 3, 600}},
         .busyChecks = 1000000,
         .end = ClearEnd::FellSilent,
         .serialLine = "stopped answering while it cleared"},
        {.name = "taken, then the line lost while waiting",
         .delay = 50,
         .dropLinesAt = 2,
         .end = ClearEnd::LineLost,
         .checks = 0,
         .serialLine = "line was lost while it cleared"},
        {.name = "taken, then the program stopping before the first check",
         .delay = 50,
         .stopAt = 2,
         .end = ClearEnd::Unchecked,
         .checks = 0,
         .serialLine = "no completion check was answered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().Delay = c.delay;
        sim().clearHistory();
        sim().clearFaults();
        sim().setClearBusyChecks(c.busyChecks);
        for (const auto& fault : c.faults)
            sim().addFault(fault);
        const QMetaObject::Connection during =
            QObject::connect(&link(), &uclHlif::ClearWaiting, &link(), [&](int secondsRunning, int) {
                if (c.dropLinesAt >= 0 && secondsRunning >= c.dropLinesAt)
                    port().setLines(0);
                if (c.stopAt >= 0 && secondsRunning >= c.stopAt)
                    link().RequestStop();
            });
        EXPECT_EQ(link().BodyDataClear(), c.end == ClearEnd::Confirmed);
        QObject::disconnect(during);
        EXPECT_EQ(sim().countReceived("XC,W"), 1) << "the erase is never sent twice";
        if (c.checks >= 0) {
            EXPECT_EQ(sim().countReceived("XC,C"), c.checks);
        }
        EXPECT_EQ(link().ClearEnded(), c.end);
        EXPECT_TRUE(serialLog().contains(QString::fromLatin1(c.serialLine))) << serialLog().right(600).toStdString();
        sl->tick(700); // a stall ends, a late answer comes and goes
        if (c.dropLinesAt >= 0) {
            port().setLines(PortControl::LineCts | PortControl::LineDsr);
            ASSERT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 200));
        }
    }
}

// A stop while the answer to the clear is on its way ends the wait for it at
// once: it is told as the stop it was (the clear may have been taken and may
// still run), never as the instrument's silence, and nothing is sent after
// it, no completion check either.
TEST_F(OperationsTest, AStopWhileTheClearsAnswerIsOnItsWayIsToldAsTheStop)
{
    sim().addFault({"XC,W", Kind::Slow, 1, 20});
    const QMetaObject::Connection stopping =
        QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &link(), [&](const QByteArray& body) {
            if (body.startsWith("XC,W"))
                link().RequestStop();
        });
    EXPECT_FALSE(link().BodyDataClear());
    QObject::disconnect(stopping);
    EXPECT_EQ(link().ClearEnded(), ClearEnd::Stopped);
    EXPECT_TRUE(clearMayBeRunning(link().ClearEnded()));
    sl->tick(40); // its answer comes, and nothing follows it
    EXPECT_EQ(sim().dataClears(), 1);
    EXPECT_EQ(sim().receivedBodies(), QList<QByteArray>{"XC,W,"}) << "nothing is sent after a stop";
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(QStringLiteral("the program stopped before the instrument answered the clear")))
        << log.right(600).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("no answer said the clear was taken")));
}
