// Zoom window arithmetic, the sample under a position, cursor keys and the
// event search, on the model alone.
#include "GraphFixtures.h"

#include "graph/ZetGraphNavigation.h"

#include <gtest/gtest.h>

using namespace ZetGraph;

// A window spans samples / zoom steps, and the fraction is kept until the final rounding. For 100
// samples at zoom 3 that is 33.33: the page is one step less, the scroll maximum is 100 - 33.33 -
// 1, and the end index is the scroll value plus 33.33. Rounding the 33.33 early would shift the
// other numbers.
TEST(ZetGraphNavigation, ZoomRangeRoundsHalfToEvenAndRefusesTinyWindows)
{
    const struct {
        int samples;
        int zoom;
        bool accepted;
        int scrollMaximum;
        int largeChange;
        int endAtMaximum;
    } cases[] = {
        {100, 3, true, 66, 32, 99},  // 65.67 -> 66; 32.33 -> 32; 33.33 + 66 -> 99
        {10, 4, true, 6, 2, 8},      // 6.5 -> 6; 1.5 -> 2; 8.5 -> 8
        {100, 1, true, -1, 99, 100}, // no scrolling; the end index lies past the last entry
        {1, 5, false, 0, 0, 0},      // fewer than two samples
        {10, 8, false, 0, 0, 0},     // 0.25 of a step
        {10, 0, false, 0, 0, 0},     // would divide by zero
        {10, -2, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = zoomRange(c.samples, c.zoom);
        ASSERT_EQ(range.has_value(), c.accepted) << c.samples << "/" << c.zoom;
        // A refused zoom gives an empty optional, which must not be dereferenced; the zeros in the
        // refused rows are compared with nothing.
        if (!range)
            continue;
        EXPECT_EQ(range->scrollMaximum, c.scrollMaximum) << c.samples << "/" << c.zoom;
        EXPECT_EQ(range->largeChange, c.largeChange) << c.samples << "/" << c.zoom;
        EXPECT_EQ(range->lastShownIndex, c.largeChange);
        // At zoom 1 the scroll maximum is -1, so the end index is asked for at scroll value 0
        // instead.
        EXPECT_EQ(scrollEndIndex(c.samples, c.zoom, std::max(0, c.scrollMaximum)), c.endAtMaximum);
    }
    EXPECT_EQ(scrollEndIndex(100, 3, 10), 43);
}

TEST(ZetGraphNavigation, SampleIndexAtGivesTheFirstSampleBeyond)
{
    ZetGraphModel model;
    GraphFixtures::fillTimeAxis(model, 10); // 0, 60, ... 540 s
    // A position exactly on a later sample gives the one after it (60 s gives 2), but 0 s still
    // gives sample 0, and from 540 s on the result stays at the last index, 9.
    const struct {
        double x;
        int expected;
    } cases[] = {{-100, 0}, {0, 0}, {30, 1}, {60, 2}, {539, 9}, {540, 9}, {9999, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(sampleIndexAt(model, c.x), c.expected) << c.x;
    model.setSampleCount(0);
    EXPECT_EQ(sampleIndexAt(model, 30), 0) << "no sample: never a negative index";
}

TEST(ZetGraphNavigation, CursorKeys)
{
    const int n = 100;
    // Shift makes the step 10. A step that would leave the axis is refused whole, not shortened:
    // from 9, Shift+Left stays at 9. Shift+Right may not land on the last sample either: 88 goes
    // to 98, but 89, which would reach 99, stays. A plain Right does reach 99.
    const struct {
        float start;
        int key;
        int shift;
        bool moved;
        float expected;
    } cases[] = {
        {0, KeyLeft, 0, false, 0},
        {5, KeyLeft, 0, true, 4},
        {9, KeyLeft, 1, false, 9},
        {10, KeyLeft, 1, true, 0},
        {10, KeyLeft, 2, true, 9}, // Ctrl counts for nothing
        {n - 11, KeyRight, 1, false, n - 11},
        {n - 12, KeyRight, 1, true, n - 2},
        {n - 2, KeyRight, 0, true, n - 1},
        {n - 1, KeyRight, 0, false, n - 1},
        {5, 65, 0, false, 5},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        model.sampleCount = n;
        model.cursorIndex = c.start;
        EXPECT_EQ(applyCursorKey(model, c.key, c.shift, 100), c.moved) << c.start << " key " << c.key;
        EXPECT_EQ(model.cursorIndex, c.expected) << c.start << " key " << c.key;
    }
}

TEST(ZetGraphNavigation, LabelOffsetStopsAtThePictureHeight)
{
    ZetGraphModel model;
    int upPresses = 0;
    while (applyCursorKey(model, KeyUp, 0, 5))
        ++upPresses;
    EXPECT_EQ(upPresses, 5);
    EXPECT_EQ(model.labelOffset, -5.0f);
    // Shift moves the label by 10 here too: -5 + 10 is exactly the limit of 5 and is accepted,
    // while one more plain step would make 6 and is refused.
    EXPECT_TRUE(applyCursorKey(model, KeyDown, 1, 5));
    EXPECT_EQ(model.labelOffset, 5.0f);
    EXPECT_FALSE(applyCursorKey(model, KeyDown, 0, 5));
}

TEST(ZetGraphNavigation, SearchEventFindsTheNearestMarker)
{
    // A marker is found when it is nearer in time than a fortieth of the range shown (25 s of 1000
    // s, 26 s of 1040 s, 40 s of 1600 s) and its row is near y too. The limit itself is already
    // too far.
    const struct {
        const char* what;
        float maxX;
        double x;
        std::int32_t y;
        float row1;
        const char* expected;
    } cases[] = {
        {"same time, nearer to row 1", 1000, 101, 2900, 3000, "B"},
        {"same time, nearer to row 0", 1000, 101, 500, 3000, "A"},
        {"row too far", 1000, 101, 1800, 3000, ""},
        {"30 s away in 1000 s", 1000, 730, 3000, 3000, ""},
        {"30 s away in 1600 s", 1600, 730, 3000, 3000, "C"},
        {"30 s away but 180 twips off", 1600, 730, 3180, 3000, ""},
        {"outside the range", 1000, 1001, 3000, 3000, ""},
        {"25 s away in 1000 s: the limit itself is too far", 1000, 725, 3000, 3000, ""},
        {"25 s away in 1040 s", 1040, 725, 3000, 3000, "C"},
        {"common labels are never searched", 1000, 200, 3000, 3000, ""},
        // D and E are both 2.5 s away; D's distance is kept as 2, so E does
        // not replace it although E's row is nearer.
        {"the rounded best distance keeps the first", 1000, 400.5, 520, 550, "D"},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 2);
        model.setValueX(0, GraphFixtures::Day0);
        // Stores an event and sets the series' count to k + 1, so the calls for a series must come
        // in rising order of k, or the count would end too low.
        const auto event = [&](int s, int k, int seconds, const char* label) {
            model.setEventX(s, k, GraphFixtures::Day0 + seconds * GraphFixtures::OneSecond);
            model.setEventFlag(s, k, label);
            model.setEventCount(s, k + 1);
        };
        event(0, 0, 100, "A");
        event(1, 0, 100, "B");
        event(1, 1, 700, "C");
        event(1, 2, 0, ""); // never found
        event(0, 1, 398, "D");
        event(1, 3, 403, "E");
        model.setValueX(1, GraphFixtures::Day0 + 200 * GraphFixtures::OneSecond);
        model.setEventFlag(1000, 1, "COMMON"); // on sample 1, in the row of y
        model.commonEventFlag = true;
        model.commonRowY = 3000;
        model.events[0].rowY = 450;
        model.events[1].rowY = c.row1;
        model.minX = 0;
        model.maxX = c.maxX;
        const FoundEvent found = searchEvent(model, c.x, c.y);
        EXPECT_EQ(found.name, QString::fromLatin1(c.expected)) << c.what;
        if (found.name.isEmpty())
            EXPECT_EQ(found.date, 0.0) << c.what;
        else
            EXPECT_GT(found.date, GraphFixtures::Day0 - 1) << c.what;
    }
}
