/*
 * Checks how the graph's data model stores series, sample times, values and events, without any
 * drawing. The series table ends in a spare slot that addSample later turns into a real series,
 * and event texts written past the last series go to one common list. Times are held relative to
 * sample 0, so that sample must be dated before events can be timed. Indices and numbers out of
 * range are ignored, replaced or limited.
 */
#include "GraphFixtures.h"

#include "graph/ZetGraphModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZetGraph;
using GraphFixtures::OneSecond;

// An empty model and a model with one series both report a count of 1; only the empty name tells
// them apart. The table itself holds one slot more than the count once a second series is added.
TEST(ZetGraphModel, ClearKeepsOneSpareSlotAndAddSampleFillsSlotZeroFirst)
{
    ZetGraphModel model;
    model.clear();
    EXPECT_EQ(model.seriesCount(), 1);
    EXPECT_TRUE(model.series[0].name.isEmpty());
    EXPECT_EQ(model.addSample("CH4", 0x10, "##0.0", 10.0f), 0);
    EXPECT_EQ(model.seriesCount(), 1);
    EXPECT_EQ(model.addSample("O2", 0x20, "", 10.0f), 1);
    EXPECT_EQ(model.seriesCount(), 2);
    EXPECT_EQ(model.series.size(), 3u);
    EXPECT_TRUE(model.series[1].format.isEmpty()) << "an empty format keeps the slot's own";
    EXPECT_TRUE(model.series[1].visible);
    EXPECT_FALSE(model.eventVisible(1));
}

TEST(ZetGraphModel, ClearLeavesTimeAxisRangeAndZoomButResetsCursor)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 2);
    GraphFixtures::fillTimeAxis(model, 10);
    // Index 5 is past the two series, so the text lands in the common list. After clear() index 1
    // is past the single series and reads that same list, which must now be empty.
    model.setEventFlag(5, 3, "Alarm");
    model.minX = 5.0f;
    model.maxX = 100.0f;
    model.zoom = 3;
    model.cursorIndex = 4.0f;
    model.labelOffset = -3.0f;
    model.clear();
    EXPECT_EQ(model.seriesCount(), 1);
    EXPECT_EQ(model.sampleCount, 0);
    EXPECT_EQ(model.cursorIndex, 0.0f);
    EXPECT_EQ(model.labelOffset, 0.0f);
    EXPECT_TRUE(model.eventFlag(1, 3).isEmpty());
    EXPECT_EQ(model.xSeconds(9), 540);
    EXPECT_EQ(model.minX, 5.0f);
    EXPECT_EQ(model.maxX, 100.0f);
    EXPECT_EQ(model.zoom, 3);
}

TEST(ZetGraphModel, SecondsAreRoundedHalfToEven)
{
    const struct {
        double seconds;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {59.7, 60}};
    for (const auto& c : cases) {
        ZetGraphModel model;
        model.setValueX(0, 0.0);
        model.setValueX(1, c.seconds * OneSecond);
        EXPECT_EQ(model.xSeconds(1), c.expected) << c.seconds;
    }
}

TEST(ZetGraphModel, OutOfRangeWritesAreIgnoredAndReadsAreEmpty)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 2);
    model.setValueY(7, 0, 1.0f);
    // SampleSlots is one past the last slot, and lastIndex must not move for a refused write.
    model.setValueY(0, SampleSlots, 1.0f);
    model.setValueY(0, -1, 1.0f);
    EXPECT_EQ(model.series[0].lastIndex, 0);
    EXPECT_EQ(model.sample(7, 0), 0.0f);

    model.setEventFlag(0, MaxEvents, "late");
    model.setEventFlag(1000, MaxEvents, "late");
    EXPECT_TRUE(model.eventFlag(0, MaxEvents).isEmpty());
    EXPECT_TRUE(model.eventFlag(1000, MaxEvents).isEmpty());
    model.setEventFlag(1000, 360, "Alarm");
    EXPECT_EQ(model.eventFlag(2, 360), "Alarm") << "any index past the series is the common list";

    model.setDataX(5, GraphFixtures::Day0);
    EXPECT_EQ(model.sampleCount, 5) << "DataX raises the count to the index";
    // The two setters differ at the top: setDataX refuses MaxSampleIndex, while setValueX still
    // accepts it and stops at SampleSlots.
    model.setDataX(MaxSampleIndex, GraphFixtures::Day0 + 1.0);
    EXPECT_EQ(model.xDate(MaxSampleIndex), 0.0);
    model.setValueX(MaxSampleIndex, GraphFixtures::Day0 + 1.0);
    EXPECT_EQ(model.xDate(MaxSampleIndex), GraphFixtures::Day0 + 1.0);
    model.setValueX(SampleSlots, GraphFixtures::Day0);
    EXPECT_EQ(model.xDate(SampleSlots), 0.0);
}

TEST(ZetGraphModel, EventCountFollowsTheHighestIndexWrittenAfterTheTimeAxis)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    model.setEventX(0, 0, GraphFixtures::Day0 + 30 * OneSecond);
    EXPECT_EQ(model.eventEntry(0, 0).seconds, 0) << "no time axis yet";
    EXPECT_EQ(model.eventCount(0), 0);

    model.setValueX(0, GraphFixtures::Day0);
    for (int k = 0; k < 3; ++k)
        model.setEventX(0, k, GraphFixtures::Day0 + (k + 1) * 30 * OneSecond);
    // The count is the highest index written, not the number of entries: indices 0, 1 and 2 give
    // 2.
    EXPECT_EQ(model.eventCount(0), 2);
    EXPECT_EQ(model.eventEntry(0, 2).seconds, 90);
    model.setEventX(0, MaxEvents, GraphFixtures::Day0);
    EXPECT_EQ(model.eventCount(0), 2);
}

// An origin of 0.5 rounds to day 0 and counts as no date, while 0.6 rounds to 1 and the event 90
// seconds later is stored.
TEST(ZetGraphModel, EventsAreTimedOnlyOnceSampleZeroHasADate)
{
    // Sample 0's date, rounded to whole days (halves to even), must not be 0.
    const struct {
        bool written;
        double origin;
        int seconds;
        int count;
    } cases[] = {
        {false, 0, 0, 0}, {true, 0.4, 0, 0}, {true, 0.5, 0, 0}, {true, 0.6, 90, 1}, {true, 1.5, 90, 1},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        if (c.written)
            model.setValueX(0, c.origin);
        model.setEventX(0, 1, c.origin + 90 * OneSecond);
        EXPECT_EQ(model.eventEntry(0, 1).seconds, c.seconds) << c.origin;
        EXPECT_EQ(model.eventCount(0), c.count) << c.origin;
    }
}

// A host may prepare the next series before adding it, so addSample must not reset the slot.
TEST(ZetGraphModel, AddSampleKeepsWhatTheSpareSlotHeld)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    // The spare slot 1 takes a format, events and a count, but no samples.
    model.series[1].format = "#0.00";
    // Ignored, because the slot is not a series yet; the sample still reads 0 after addSample.
    model.setValueY(1, 0, 7.0f);
    model.setEventX(1, 0, GraphFixtures::Day0);
    model.setEventCount(1, 1);
    model.setEventFlag(1, 0, "late");
    EXPECT_EQ(model.eventFlag(1000, 0), "late") << "past the last series: the common list";

    model.setValueX(0, GraphFixtures::Day0);
    // Stored this time, as sample 0 now has a date. Index 0 is below the count of 1 set earlier
    // and does not lower it.
    model.setEventX(1, 0, GraphFixtures::Day0 + 60 * OneSecond);
    EXPECT_EQ(model.addSample("O2", 0x20, "", 25.0f), 1);
    EXPECT_EQ(model.series[1].format, "#0.00");
    EXPECT_EQ(model.series[1].fullScale, 25.0f);
    EXPECT_EQ(model.sample(1, 0), 0.0f);
    EXPECT_EQ(model.eventCount(1), 1);
    EXPECT_EQ(model.eventEntry(1, 0).seconds, 60);
    EXPECT_FALSE(model.eventVisible(1));
    EXPECT_TRUE(model.series[2].format.isEmpty()) << "the new spare slot is fresh";
}

// The time 1e9 days later is 8.64e13 seconds, far above the largest 32-bit integer, and is held at
// that limit.
TEST(ZetGraphModel, HostileNumbersNeverBreakTheTables)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    model.setValueX(0, 0.0);
    model.setValueX(1, 1e9); // thousands of years later
    EXPECT_EQ(model.xSeconds(1), std::numeric_limits<std::int32_t>::max());
    model.setValueX(2, std::nan(""));
    EXPECT_EQ(model.xDate(2), 0.0);
    model.setValueY(0, 0, std::numeric_limits<float>::infinity());
    // Infinity is stored as a missing sample, so it cannot take part in an automatic scale.
    EXPECT_EQ(model.sample(0, 0), NoValue);
    model.setSampleCount(100000);
    EXPECT_EQ(model.sampleCount, SampleSlots);
}
