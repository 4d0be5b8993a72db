#include "download/OptionCommands.h"

#include "support/FakePageView.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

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
    void inform(const QString& text, const QString&, NoticeIcon) override { told << text; }
    bool askYesNo(const QString&, const QString&) override
    {
        ++asked;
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

TEST_F(OptionFixture, CompletionOnlyWhenAccepted)
{
    for (const bool accepted : {true, false}) {
        for (const bool factory : {false, true}) {
            SCOPED_TRACE(QStringLiteral("accepted %1 factory %2").arg(accepted).arg(factory).toStdString());
            view.log.lines.clear();
            notifier.told.clear();
            view.settingsRecords = 0;
            Globals::FactoryMode = factory;
            link.answers[QStringLiteral("SetInstrument")] = accepted;
            EXPECT_EQ(commands.Update(), accepted);
            // False also stands for "nothing was changed": the log box closes
            // the step alike, and no line of it is red.
            EXPECT_TRUE(view.log.has(res(5428), LogBoxColor::Step));
            EXPECT_TRUE(view.log.has(res(5429), LogBoxColor::Step));
            EXPECT_FALSE(view.log.has(res(5430), LogBoxColor::Failure));
            EXPECT_EQ(notifier.told.contains(res(5311)), accepted);
            EXPECT_EQ(view.settingsRecords, accepted && factory ? 1 : 0);
        }
    }
}

TEST_F(OptionFixture, ClockOffsetResetOnlyWhenTheInstrumentTookTheTime)
{
    link.answers[QStringLiteral("SetDateTime")] = false;
    EXPECT_FALSE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 0.5);
    EXPECT_FALSE(notifier.told.contains(res(5311)));
    EXPECT_TRUE(view.log.has(res(5428), LogBoxColor::Step));
    EXPECT_TRUE(view.log.has(res(5429), LogBoxColor::Step));
    EXPECT_FALSE(view.log.has(res(5430), LogBoxColor::Failure));
    link.answers[QStringLiteral("SetDateTime")] = true;
    EXPECT_TRUE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 0.0);
    EXPECT_TRUE(notifier.told.contains(res(5311)));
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
    EXPECT_EQ(notifier.told[0], res(5361));

    // In order, but a span gas below the warning point.
    instrument.setWarning(0, 10);
    instrument.setAlarm(0, 50);
    instrument.setAutoCalib(0, 5);
    notifier.told.clear();
    EXPECT_FALSE(commands.Update());
    ASSERT_EQ(notifier.told.size(), 1);
    EXPECT_EQ(notifier.told[0], res(5380));
    EXPECT_EQ(notifier.asked, 0);
}
