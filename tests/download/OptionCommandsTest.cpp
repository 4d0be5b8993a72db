#include "download/OptionCommands.h"
#include "download/SetPointRules.h"

#include "support/FakePageView.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class MessageScript : public Notifier {
public:
    bool answer = true;
    QStringList told;
    int asked = 0;
    QStringList titles;
    void inform(const QString& text, const QString& title, NoticeIcon) override
    {
        told << text;
        titles << title;
    }
    // Runs while the question is open (the link runs meanwhile).
    std::function<void()> whileAsked;
    bool askYesNo(const QString&, const QString&) override
    {
        ++asked;
        if (whileAsked)
            whileAsked();
        return answer;
    }
};

class OptionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Notifier::install(&notifier);
        instrument.setGasEnabled(0, true);
        instrument.setSysDateOffset(0.5);
        // The page shows the connected instrument, read since it connected.
        instrument.setCommFlags(true);
        instrument.setReadConnection(link.connection);
        instrument.setReadIdentity(InstrumentIdentity::of(instrument));
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        Globals::FactoryMode = false;
    }
    MessageScript notifier;
    FakeLink link;
    FakePageView view;
    clsInstrument instrument;
    OptionCommands commands{link, view, instrument};
};

} // namespace

TEST_F(OptionFixture, UpdateChecksInOrderAndSendsNothingOnAFailedCheck)
{
    struct Case {
        const char* name;
        bool alarmOrder, autoCal, gasEnabled;
        int message;
    } const cases[] = {
        {"alarm order", false, false, false, 5361},
        {"auto cal", true, false, false, 5380},
        {"no sensor", true, true, false, 5365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.told.clear();
        commands.CheckAlarmOrder = [&](int) { return c.alarmOrder; };
        commands.CheckAutoCalRange = [&](int, float) { return c.autoCal; };
        instrument.setGasEnabled(0, c.gasEnabled);
        EXPECT_FALSE(commands.Update());
        EXPECT_EQ(notifier.told, QStringList{res(c.message)});
    }
    EXPECT_EQ(notifier.asked, 0);
    EXPECT_TRUE(link.calls.isEmpty());
}

// The step closes green only when nothing was refused: every write taken,
// or none needed. A refused or unanswered write closes it red, never green.
TEST_F(OptionFixture, TheLogBoxTellsARefusedWriteAsFailed)
{
    enum class Command { Update, Clock };
    struct Case {
        const char* name;
        Command command;
        bool accepted, nothingToSend;
        int closingLine;
    } const cases[] = {
        {"update accepted", Command::Update, true, false, 5429},
        {"update with nothing changed", Command::Update, false, true, 5429},
        {"update refused", Command::Update, false, false, 5430},
        {"clock accepted", Command::Clock, true, false, 5429},
        {"clock refused", Command::Clock, false, false, 5430},
    };
    for (const Case& c : cases) {
        for (const bool factory : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, factory %2").arg(QLatin1String(c.name)).arg(factory).toStdString());
            view.log.lines.clear();
            notifier.told.clear();
            view.settingsRecords = 0;
            Globals::FactoryMode = factory;
            const QString operation =
                c.command == Command::Update ? QStringLiteral("SetInstrument") : QStringLiteral("SetDateTime");
            link.answers[operation] = c.accepted;
            link.nothingToUpload = c.nothingToSend;
            EXPECT_EQ(c.command == Command::Update ? commands.Update() : commands.DateTimeSet(), c.accepted);
            const std::uint32_t colour = c.closingLine == 5429 ? LogBoxColor::Step : LogBoxColor::Failure;
            ASSERT_EQ(view.log.lines.size(), 2u);
            EXPECT_EQ(view.log.lines[0], std::make_pair(res(5428), LogBoxColor::Step));
            EXPECT_EQ(view.log.lines[1], std::make_pair(res(c.closingLine), colour));
            EXPECT_EQ(notifier.told.contains(res(5311)), c.accepted);
            // A failed Update or clock setting is told where it was pressed,
            // not only in the download page's log box.
            const bool failed = c.closingLine == 5430;
            const int failedBox = c.command == Command::Update ? 21560 : 21640;
            EXPECT_EQ(notifier.told.contains(res(failedBox)), failed);
            if (failed) {
                EXPECT_EQ(notifier.titles.last(), res(failedBox + 1));
            }
            const int records = c.command == Command::Update && c.accepted && factory ? 1 : 0;
            EXPECT_EQ(view.settingsRecords, records);
        }
    }
}

TEST_F(OptionFixture, ClockOffsetResetOnlyWhenTheInstrumentTookTheTime)
{
    link.answers[QStringLiteral("SetDateTime")] = false;
    EXPECT_FALSE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 0.5);
    link.answers[QStringLiteral("SetDateTime")] = true;
    EXPECT_TRUE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 0.0);
}

// The operator's case: a warning of 150 over an alarm of 60 is refused by
// Update with the two points and the rule, in the operator's language; a
// falling-oxygen channel names its own, reversed rule.
TEST_F(OptionFixture, UpdateRefusalNamesThePointsAndTheirRule)
{
    struct Case {
        MessageCatalog::Language language;
        int gas, alarmO2;
        float warning, alarm;
        const char* why;
    } const cases[] = {
        {MessageCatalog::Language::English, 0, 0, 150, 60,
         "Warning 150 is above alarm 60: the warning point must not be above the alarm point."},
        {MessageCatalog::Language::Japanese, 0, 0, 150, 60,
         "注意値 150 が警報値 60 を超えています。注意値は警報値以下にしてください。"},
        {MessageCatalog::Language::English, 1, 1, 18, 19,
         "Warning 18 is below alarm 19: for a falling oxygen alarm the warning point must not be below the alarm "
         "point."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MessageCatalog::setLanguage(c.language);
        instrument.setGasPoint(c.gas, 0);
        instrument.setAlarmO2(c.alarmO2);
        instrument.setWarning(c.gas, c.warning);
        instrument.setAlarm(c.gas, c.alarm);
        EXPECT_EQ(SetPointRules::AlarmOrderFault(instrument, c.gas).toStdString(), c.why);
        if (c.gas != 0)
            continue;
        notifier.told.clear();
        EXPECT_FALSE(commands.Update());
        ASSERT_EQ(notifier.told.size(), 1);
        EXPECT_EQ(notifier.told[0].toStdString(), (res(5361) + "\n\n" + QString::fromUtf8(c.why)).toStdString());
    }
    EXPECT_TRUE(link.calls.isEmpty());
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(OptionFixture, NoSendsNothing)
{
    notifier.answer = false;
    EXPECT_FALSE(commands.Update());
    EXPECT_FALSE(commands.DateTimeSet());
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_TRUE(view.log.lines.empty());
    EXPECT_TRUE(view.log.progress.isEmpty());
}

TEST_F(OptionFixture, UpdateUsesTheModelsOwnChecksByDefault)
{
    // Warning above alarm on a methane channel: refused before any upload.
    instrument.setGasName(0, QStringLiteral("CH4"));
    instrument.setWarning(0, 50);
    instrument.setAlarm(0, 10);
    instrument.setAutoCalib(0, 60);
    EXPECT_FALSE(commands.Update());
    ASSERT_EQ(notifier.told.size(), 1);
    // The system's words, then which points break which rule.
    EXPECT_EQ(notifier.told[0].toStdString(),
              (res(5361) + "\n\nWarning 50 is above alarm 10: the warning point must not be above the alarm point.")
                  .toStdString());

    // In order, but a span gas below the warning point.
    instrument.setWarning(0, 10);
    instrument.setAlarm(0, 50);
    instrument.setAutoCalib(0, 5);
    notifier.told.clear();
    EXPECT_FALSE(commands.Update());
    ASSERT_EQ(notifier.told.size(), 1);
    EXPECT_EQ(notifier.told[0].toStdString(),
              (res(5380) + "\n\nThe auto calibration value must not be below 10.").toStdString());
    EXPECT_EQ(notifier.asked, 0);
}

// The changes were made on the model of the instrument read before: after a
// lost line another instrument may be connected, and nothing of them is sent
// until the information is read in this connection.
TEST_F(OptionFixture, UpdateSendsOnlyAModelReadInThisConnection)
{
    const struct {
        const char* name;
        quint64 readIn; // the connection the model was read in
        bool sent;
    } cases[] = {
        {"read in this connection", 2, true},
        {"read before the line was lost", 1, false},
        {"never read", 0, false},
    };
    link.connection = 2;
    commands.CheckAlarmOrder = [](int) { return true; };
    commands.CheckAutoCalRange = [](int, float) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        notifier.told.clear();
        notifier.asked = 0;
        instrument.setCommFlags(c.readIn != 0);
        instrument.setReadConnection(c.readIn);
        instrument.setAlarm(0, 25); // an operator's change
        EXPECT_EQ(commands.Update(), c.sent);
        EXPECT_EQ(link.calls.contains(QStringLiteral("SetInstrument")), c.sent);
        EXPECT_EQ(notifier.asked, c.sent ? 1 : 0);
        EXPECT_EQ(notifier.told.contains(res(21680)), !c.sent);
    }
}

// The cable moved to another instrument while the question was open: the
// edits were made on the first one's settings and are not written to the
// one there now. Its information is read anew, and a box on the option page
// says why nothing was sent.
TEST_F(OptionFixture, UpdateAfterTheCableMovedWritesNothing)
{
    commands.CheckAlarmOrder = [](int) { return true; };
    commands.CheckAutoCalRange = [](int, float) { return true; };
    const InstrumentIdentity a = *instrument.ReadIdentity();
    InstrumentIdentity b = a;
    b.serialNo = QStringLiteral("4820B00077");
    b.stationId = QStringLiteral("STATION-B");
    instrument.setAlarm(0, 25); // an operator's change
    notifier.whileAsked = [&] { link.identity = b; };
    EXPECT_FALSE(commands.Update());
    EXPECT_FALSE(link.calls.contains(QStringLiteral("SetInstrument")));
    EXPECT_EQ(link.calls.mid(0, 2), (QStringList{"GetRomNo", "GetInstrument"}));
    const QString why = modMain::LoadResText(21745, {b.serialNo, a.serialNo});
    EXPECT_TRUE(view.log.has(res(21741), LogBoxColor::Failure));
    EXPECT_TRUE(view.log.has(why, LogBoxColor::Failure));
    EXPECT_EQ(notifier.told, QStringList{modMain::LoadResText(21749, {res(21741), why})});
    EXPECT_EQ(instrument.ReadIdentity(), b);
}
