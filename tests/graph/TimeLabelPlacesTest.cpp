// Which samples the time axis dates, straight from their ticks and label
// widths: no drawing. Labels are 1000 twips wide unless a case says
// otherwise, so one keeps the axis to its tick + 562.5 and the next one's
// tick must lie beyond that + 500.
#include "graph/TimeLabelPlaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZetGraph;

namespace {

// A sample outside the shown range.
constexpr double Off = std::numeric_limits<double>::lowest();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* what;
    std::vector<double> ticks;
    int step;
    std::vector<int> dated;
    std::vector<double> widths = {}; // each 1000 when empty
};

const Case cases[] = {
    {"every step-th sample and the last", {1000, 3000, 5000, 7000, 9000, 11000, 13000, 15000}, 3, {0, 3, 6, 7}},
    {"a step of 0 tries every sample", {1000, 3000, 5000}, 0, {0, 1, 2}},
    {"a step past the samples dates the ends only", {1000, 3000, 5000}, std::numeric_limits<int>::max(), {0, 2}},
    // The label before keeps its half and an eighth of it: 1000 + 562.5.
    {"a label starting where the one before keeps room ends is left out", {1000, 2062.5, 5000}, 1, {0, 2}},
    {"a label starting just beyond it is dated", {1000, 2063, 5000}, 1, {0, 1, 2}},
    {"the room kept follows the width of the label before", {1500, 3100, 6000}, 1, {0, 2}, {2000, 1000, 1000}},
    {"a label's own half width counts towards it", {1500, 2900, 6000}, 1, {0, 2}, {1000, 1800, 1000}},
    // The surface's left edge is where the first label may start.
    {"a first label starting at the edge is left out, the next dated", {500, 2000, 4000}, 1, {1, 2}},
    {"a first label starting just right of the edge is dated", {501, 2000, 4000}, 1, {0, 1, 2}},
    {"a label that would crowd the last is left out for it", {1000, 3000, 5000, 5900}, 1, {0, 1, 3}},
    {"a last label crowding the first is left out", {1000, 2000}, 1, {0}},
    {"the ends of a zoomed range are dated off the steps",
     {Off, Off, Off, 1000, 3000, 5000, 7000, 9000, 11000, Off},
     2,
     {3, 4, 6, 8}},
    {"a sample out of the range between the ends is passed over", {1000, Off, 5000, 7000}, 1, {0, 2, 3}},
    {"a single sample shown", {Off, 3000, Off}, 1, {1}},
    {"no sample shown", {Off, Off}, 1, {}},
    {"no samples", {}, 1, {}},
    {"a tick that is not a number dates nothing there", {1000, NaN, 5000}, 1, {0, 2}},
    {"a last tick that is not a number leaves the others", {1000, 3000, NaN}, 1, {0, 1}},
};

} // namespace

TEST(TimeLabelPlaces, DatesTheStepsAndBothEndsOneEighthOfAHalfWidthApart)
{
    for (const Case& c : cases) {
        const auto width = [&c](int i) { return c.widths.empty() ? 1000.0 : c.widths[static_cast<std::size_t>(i)]; };
        const TimeAxisSamples samples{static_cast<int>(c.ticks.size()), c.step,
                                      [&c](int i) { return c.ticks[static_cast<std::size_t>(i)] != Off; },
                                      [&c](int i) { return c.ticks[static_cast<std::size_t>(i)]; }, width};
        const std::vector<TimeLabelPlace> places = placeTimeLabels(samples);
        std::vector<int> dated;
        for (const TimeLabelPlace& place : places) {
            dated.push_back(place.sample);
            const double tick = c.ticks[static_cast<std::size_t>(place.sample)];
            EXPECT_EQ(place.tick, tick) << c.what;
            EXPECT_EQ(place.left, tick - width(place.sample) / 2.0) << c.what << ": centred on its tick";
        }
        EXPECT_EQ(dated, c.dated) << c.what;
    }
}
