/*
 * Calls a LinkEventHandler directly, as the link would on its events, and checks what it shows the
 * operator. The handler writes through two fakes: the page view takes the log lines, progress and
 * download commands, and the event view takes the lamps, option commands, calibration readings and
 * error box. AutoLoad and FactoryMode are shared by the whole process and steer what a connect
 * does, so the fixture resets both around each test.
 */
#include "download/LinkEventHandler.h"

#include "support/FakePageView.h"

#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

// Keeps the last state set for each lamp and option. An index out of range throws from at(), a
// negative one too, since the cast to size_t makes it huge.
class FakeEventView : public LinkEventView {
public:
    std::array<LampKind, 4> lamps{LampKind::Ok, LampKind::Off, LampKind::Off, LampKind::Off};
    std::array<bool, 3> option{false, false, false};
    bool calLampsVisible = true;
    bool calibrationOpen = false;
    // Only lamp changes and error boxes are entered here; option and calibration calls leave no
    // trace.
    QStringList trace; // order of what was done
    QStringList calReadings;

    void setLamp(int index, LampKind kind) override
    {
        lamps.at(size_t(index)) = kind;
        trace << QStringLiteral("lamp%1").arg(index);
    }
    void setCalibrationLampsVisible(bool visible) override { calLampsVisible = visible; }
    void setOptionCommandEnabled(int index, bool enabled) override { option.at(size_t(index)) = enabled; }
    bool CalibrationOpen() const override { return calibrationOpen; }
    void ShowCalibrationReading(const QString& text) override { calReadings << text; }
    void ShowPortError(const QString& text, const QString& title) override
    {
        trace << QStringLiteral("box ") + text + "|" + title;
    }
};

class EventFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSettings().AutoLoad = false;
        Globals::FactoryMode = false;
        view.down.fill(false);
        // Stands in for the automatic run. It copies the option states at the moment of the call,
        // because OnConnect changes them before a test can look.
        handler.setAutomaticMode([this] {
            ++autoRuns;
            optionsDuringAuto = events.option;
        });
    }
    void TearDown() override
    {
        AppSettings().AutoLoad = false;
        Globals::FactoryMode = false;
    }

    FakeLink link;
    FakePageView view;
    FakeEventView events;
    clsInstrument instrument;
    // Members are initialised in the order declared, so this must stay below the four objects it
    // is built from.
    LinkEventHandler handler{link, view, events, instrument};
    int autoRuns = 0;
    std::array<bool, 3> optionsDuringAuto{};
};

} // namespace

TEST_F(EventFixture, ConnectEnablesTheCommandsButNeverTheDataClear)
{
    for (const bool factory : {false, true}) {
        // Cleared on each pass, so that the second pass cannot succeed on commands the first one
        // enabled.
        view.down.fill(false);
        Globals::FactoryMode = factory;
        handler.OnConnect();
        // Index 3 stays disabled in both modes, and index 5 follows FactoryMode.
        const std::array<bool, 6> expected{true, true, true, false, true, factory};
        EXPECT_EQ(view.down, expected);
        EXPECT_EQ(events.lamps[1], LampKind::Ok);
        EXPECT_EQ(events.option, (std::array<bool, 3>{true, true, true}));
        EXPECT_TRUE(view.log.has(res(5432), LogBoxColor::Connected));
    }
    EXPECT_EQ(autoRuns, 0);
}

TEST_F(EventFixture, ConnectInAutomaticModeRunsItAndEnablesOnlyTheOptionsAfterwards)
{
    AppSettings().AutoLoad = true;
    handler.OnConnect();
    EXPECT_EQ(autoRuns, 1);
    EXPECT_EQ(optionsDuringAuto, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(events.option, (std::array<bool, 3>{true, true, true}));
    // The download commands stay disabled even after the run; only the options are given back.
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
}

TEST_F(EventFixture, ConnectWhileNoLongerConnectedChangesNothing)
{
    link.connected = false;
    handler.OnConnect();
    EXPECT_TRUE(view.log.lines.empty());
    EXPECT_TRUE(events.trace.isEmpty());
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
}

TEST_F(EventFixture, ReadingsOfUnusedSlotsAreNoData)
{
    instrument.setGasEnabled(0, true);
    instrument.setGasEnabled(1, true);
    instrument.setGasEnabled(2, false);
    instrument.setGasEnabled(3, true);
    std::array<float, 5> values{1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    handler.Densty(values);
    // Five values go in and four slots come out. Slot 2 is disabled, so its 3.5 is replaced by
    // -101, the no-data value.
    EXPECT_EQ(handler.CurrentReadings(), (std::array<float, 4>{1.5f, 2.5f, -101.0f, 4.5f}));
    EXPECT_TRUE(events.calReadings.isEmpty());
    events.calibrationOpen = true;
    handler.Densty(values);
    EXPECT_EQ(events.calReadings.size(), 1);
}

TEST_F(EventFixture, DisconnectDisablesCommandsButKeepsTheAutomaticBoxesArmed)
{
    view.down.fill(true);
    events.option = {true, true, true};
    handler.OnDisconnect();
    EXPECT_EQ(view.down, (std::array<bool, 6>{}));
    // Only option 0 is disabled; options 1 and 2 keep the state they had.
    EXPECT_EQ(events.option, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(events.lamps[0], LampKind::Ok);
    EXPECT_EQ(events.lamps[1], LampKind::Off);
    EXPECT_FALSE(events.calLampsVisible);
    // Connecting again runs what the boxes show.
    AppSettings().AutoLoad = true;
    handler.OnConnect();
    EXPECT_EQ(autoRuns, 1);
}

// The infrared control looks for its adapter again by itself: the line and
// the box say so, and ask for no restart.
TEST_F(EventFixture, OnlyTheTwoSocketErrorsReport)
{
    for (qint16 number : {qint16(10061), qint16(10060), qint16(10048)}) {
        // The log is searched for a line, so one left from the number before would satisfy the
        // check for this one.
        events.trace.clear();
        view.log.lines.clear();
        handler.IrDAError(number);
        if (number == 10061) {
            EXPECT_TRUE(events.trace.isEmpty());
            EXPECT_TRUE(view.log.lines.empty());
            continue;
        }
        EXPECT_TRUE(view.log.has(res(22783), LogBoxColor::Failure));
        EXPECT_FALSE(view.log.has(res(5371), LogBoxColor::Failure)) << "no restart is needed";
        // The whole list is compared, which also fixes the order: both lamps change before the box
        // appears.
        EXPECT_EQ(events.trace, (QStringList{"lamp0", "lamp1", "box " + res(22783) + "|" + res(5372)}));
        EXPECT_EQ(events.lamps[0], LampKind::Error);
    }
}

TEST_F(EventFixture, RelayedTextsAndRetries)
{
    qint16 retry = 3;
    handler.ConnectRetry(retry);
    handler.InstMessage(QStringLiteral("inst"));
    handler.DumpMessage(QStringLiteral("block 12"));
    EXPECT_TRUE(view.log.has(modMain::LoadResText(5412, {QStringLiteral("3")}), LogBoxColor::Step));
    EXPECT_TRUE(view.log.has(QStringLiteral("inst"), LogBoxColor::Relayed));
    // The dump text goes to the progress display, whereas the other two texts become log lines.
    EXPECT_TRUE(view.log.progress.contains(QStringLiteral("text block 12")));
}
