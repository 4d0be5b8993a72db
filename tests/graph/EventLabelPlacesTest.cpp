// Where event labels go, straight from their wished places: no drawing.
#include "graph/EventLabelPlaces.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace ZetGraph;

namespace {

constexpr double TwipTolerance = 0.01;

} // namespace

// Places and heights that are not whole twips (a printer's 2.4 twips to the
// pixel): the label above the second one starts above its wanted place, yet
// ends on it once the height is taken off again, so moving over it alone
// leaves the wanted place where it was. It goes just over that label.
TEST(EventLabelPlaces, ALabelMovedOverAnotherWhoseSumRoundsUpStillFindsItsPlace)
{
    const double place = 1173.9491614261096;
    const double height = 197.11014626581152;
    const double other = std::nextafter(place + height, 0.0);
    ASSERT_LT(other, place + height);
    ASSERT_EQ(other - height, place); // the case itself: the sum rounded up
    const LabelArea area{0.0, 0.0, 10000.0, other + height + 30.0, height};
    EventLabelPlaces::Wish first{1000.0, other, 500.0, height, 0.0};
    // Below the first there is no room left; above, its wanted place.
    EventLabelPlaces::Wish second{1000.0, other, 500.0, height, place};
    std::vector<EventLabelPlaces::Wish> wishes{first, second};
    EventLabelPlaces places;
    const std::vector<EventLabelPlaces::Place>& found = places.placesFor(wishes, area);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0].shown && found[1].shown);
    EXPECT_EQ(found[0].top, other);
    EXPECT_LE(found[1].top + height, other);
    EXPECT_NEAR(found[1].top, place, TwipTolerance);
}

namespace {

using Wish = EventLabelPlaces::Wish;

// A case of a table: the labels it wishes for, filled in.
struct WishCase {
    const char* what;
    std::function<void(std::vector<Wish>&)> fill;
};

// A case's labels placed on an area: the wishes asked, the places found and
// the counts.
struct Placed {
    std::vector<Wish> asked;
    EventLabelPlaces places;
    std::vector<EventLabelPlaces::Place> found;
};

Placed placed(const WishCase& c, const LabelArea& area)
{
    Placed result;
    c.fill(result.asked);
    std::vector<Wish> wishes = result.asked;
    result.found = result.places.placesFor(wishes, area);
    return result;
}

// The rows labels are wished on, in twips: the plot is 27000 x 1300, ten
// lines of 130.
constexpr double PlotRight = 27000.0;
constexpr double PlotBottom = 1300.0;
constexpr double Line = 130.0;
const LabelArea ThickRunArea{0.0, 0.0, PlotRight, PlotBottom, Line};

struct Row {
    double top;
    double firstAbove;
    double height;
};
// Two rows of the upper band a little more than a line apart, as series 0
// and 1 are, and one far below.
constexpr Row UpperRow{60.0, -70.0, Line};
constexpr Row SecondRow{210.0, 80.0, Line};
constexpr Row FarRow{1000.0, 700.0, Line};

// `count` labels on a row from `left`, `step` twips apart, "ALARM" and
// "WARNING" wide in turn.
void addRun(std::vector<Wish>& wishes, const Row& row, double left, double step, int count)
{
    for (int k = 0; k < count; ++k) {
        const double width = k % 2 == 0 ? 325.0 : 455.0;
        wishes.push_back({left + k * step, row.top, width, row.height, row.firstAbove});
    }
}

// The label's place across, moved inside the plot as the placing does.
double leftInside(const Wish& wish, const LabelArea& area)
{
    return std::clamp(wish.left, area.left + LabelInset, area.right - LabelInset - wish.width);
}

// Whether a label left out had a free place after all among the labels and
// counts shown, with the narrow gap: its own place; below it, within three
// lines, clear of the bottom border; above its marker, within its first
// line there and three more. A free stretch of tops starts at the own place
// or at the bottom of a label, or ends at the highest top above or under
// the top of a label: those tops are the ones tried.
bool hadAFreePlace(const Wish& wish, const LabelArea& area, const std::vector<QRectF>& shown)
{
    const double left = leftInside(wish, area);
    const auto freeAt = [&](double top) {
        for (const QRectF& box : shown)
            if (box.left() < left + wish.width + NarrowLabelMargin && box.right() + NarrowLabelMargin > left
                && box.top() < top + wish.height && box.bottom() > top)
                return false;
        return true;
    };
    if (wish.top >= area.top + LabelInset) {
        if (wish.top + wish.height + LabelInset <= area.bottom && freeAt(wish.top))
            return true;
        const double lowest = std::min(wish.top + 3 * area.lineHeight, area.bottom - LabelMargin - wish.height);
        for (const QRectF& box : shown)
            if (box.bottom() > wish.top && box.bottom() <= lowest && freeAt(box.bottom()))
                return true;
    }
    const double highest = std::max(wish.firstAbove - 3 * area.lineHeight, area.top + LabelInset);
    const double aboveTop = std::min(wish.firstAbove, area.bottom - LabelInset - wish.height);
    if (aboveTop >= highest && freeAt(aboveTop))
        return true;
    for (const QRectF& box : shown) {
        const double over = box.top() - wish.height;
        if (over >= highest && over <= aboveTop && freeAt(over))
            return true;
    }
    return false;
}

// The boxes of the labels shown, and then of the counts when asked for.
std::vector<QRectF> shownBoxes(const std::vector<EventLabelPlaces::Place>& found, const std::vector<Wish>& asked,
                               const std::vector<EventLabelPlaces::Count>* counts = nullptr)
{
    std::vector<QRectF> shown;
    for (std::size_t k = 0; k < found.size() && k < asked.size(); ++k)
        if (found[k].shown)
            shown.emplace_back(found[k].left, found[k].top, asked[k].width, asked[k].height);
    if (counts)
        for (const EventLabelPlaces::Count& count : *counts)
            shown.emplace_back(count.left, count.top, count.width, count.height);
    return shown;
}

} // namespace

// Labels of a thick run (thousands of events over a whole trend) mostly find
// no room. Each one left out had no free place near its marker, whatever
// was left out just before it: a label of another row, or
// of the same row with another first line above or another height, a run
// right to left, a run at the plot's left end, two rows sharing lines.
TEST(EventLabelPlaces, ALabelLeftOutHadNoFreePlace)
{
    const WishCase cases[] = {
        {"a thick run on one row", [](std::vector<Wish>& w) { addRun(w, UpperRow, 1000, 13, 400); }},
        {"then labels of another row with the same first line above",
         [](std::vector<Wish>& w) {
             addRun(w, UpperRow, 1000, 13, 400);
             addRun(w, Row{FarRow.top, UpperRow.firstAbove, Line}, w.back().left - 39, 13, 4);
         }},
        {"then labels of the same row whose first line above is free",
         [](std::vector<Wish>& w) {
             addRun(w, UpperRow, 1000, 13, 400);
             addRun(w, Row{UpperRow.top, FarRow.firstAbove, Line}, w.back().left - 39, 13, 4);
         }},
        {"then labels of the same row half as high, with room for half a line below",
         [](std::vector<Wish>& w) {
             addRun(w, Row{UpperRow.top + Line + 100, UpperRow.firstAbove, Line}, 1000, 13, 400);
             addRun(w, UpperRow, 1000, 13, 400);
             addRun(w, Row{UpperRow.top, UpperRow.firstAbove, Line / 2}, w.back().left - 39, 13, 4);
         }},
        {"two rows sharing lines",
         [](std::vector<Wish>& w) {
             addRun(w, UpperRow, 1000, 13, 400);
             addRun(w, SecondRow, 1000, 13, 400);
         }},
        {"right to left", [](std::vector<Wish>& w) { addRun(w, SecondRow, 9000, -13, 400); }},
        {"at the plot's left end", [](std::vector<Wish>& w) { addRun(w, FarRow, -600, 7, 200); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed run = placed(c, ThickRunArea);
        const std::vector<Wish>& asked = run.asked;
        const EventLabelPlaces& places = run.places;
        const std::vector<EventLabelPlaces::Place>& found = run.found;
        ASSERT_EQ(found.size(), asked.size());
        ASSERT_LT(shownBoxes(found, asked).size(), asked.size()) << "some are left out";
        const std::vector<QRectF> shown = shownBoxes(found, asked, &places.counts());
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t k = i + 1; k < shown.size(); ++k)
                ASSERT_FALSE(shown[i].intersects(shown[k])) << i << " and " << k;
        for (std::size_t k = 0; k < found.size(); ++k)
            EXPECT_TRUE(found[k].shown || !hadAFreePlace(asked[k], ThickRunArea, shown)) << "label " << k;
    }
}

namespace {

double markerOf(const Wish& wish)
{
    return wish.left + wish.width / 2.0;
}

// `count` labels one second apart on a plot an hour wide (27000 twips):
// every marker lies within a label's width of the others.
void addCrowd(std::vector<Wish>& wishes, const Row& row, double marker, int count)
{
    for (int k = 0; k < count; ++k) {
        const double width = k % 2 == 0 ? 325.0 : 455.0;
        wishes.push_back({marker + k * 7.5 - width / 2.0, row.top, width, row.height, row.firstAbove});
    }
}

// Every pair of boxes apart by at least the gap across, or on other lines.
void expectApart(const std::vector<QRectF>& boxes, double gap = NarrowLabelMargin)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t k = i + 1; k < boxes.size(); ++k)
            EXPECT_FALSE(boxes[i].adjusted(-gap + 0.01, 0, gap - 0.01, 0).intersects(boxes[k])) << i << " and " << k;
}

} // namespace

// Events crowded at one moment (five a second apart, a sixth a minute
// later) stack their labels near the markers; a label with no room there
// takes the free row of the plot's height nearest its own place, high
// above or far below, before any is left out: on a plot with room for
// them all, every label is shown, clear of the others and inside the plot.
TEST(EventLabelPlaces, ACrowdTakesEveryFreeRowOfThePlotBeforeAnyIsHidden)
{
    const LabelArea tall{0.0, 0.0, PlotRight, 10000.0, Line, 60.0, 60.0};
    const WishCase cases[] = {
        {"five and one a minute later, at the top",
         [](std::vector<Wish>& w) {
             addCrowd(w, UpperRow, 5000, 5);
             addCrowd(w, UpperRow, 5000 + 60 * 7.5, 1);
         }},
        {"ten at once, near the bottom",
         [](std::vector<Wish>& w) {
             addCrowd(w, Row{9500, 9240, Line}, 8000, 10);
         }},
        {"two rows of twelve sharing lines",
         [](std::vector<Wish>& w) {
             addCrowd(w, UpperRow, 12000, 12);
             addCrowd(w, SecondRow, 12000, 12);
         }},
        {"sixteen at the plot's right end", [](std::vector<Wish>& w) { addCrowd(w, FarRow, PlotRight - 50, 16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed run = placed(c, tall);
        const std::vector<Wish>& asked = run.asked;
        const EventLabelPlaces& places = run.places;
        const std::vector<EventLabelPlaces::Place>& found = run.found;
        ASSERT_EQ(found.size(), asked.size());
        std::vector<QRectF> boxes;
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_TRUE(found[k].shown) << "label " << k;
            boxes.emplace_back(found[k].left, found[k].top, asked[k].width, asked[k].height);
            EXPECT_TRUE(
                QRectF(tall.left, tall.top, tall.right - tall.left, tall.bottom - tall.top).contains(boxes.back()))
                << "label " << k;
        }
        EXPECT_TRUE(places.counts().empty());
        expectApart(boxes);
    }
}

// Where labels truly have no room (a plot a few lines high), every one left
// out is counted once, by a count of its own row standing at its marker
// (within a count's width):
// the counts add up to the labels hidden, each is centred on the marker of
// the label that opened it, inside the plot, and no count and label cover each
// other, even where a count had to take the place of labels shown before.
TEST(EventLabelPlaces, LabelsWithNoRoomAreCountedAtTheirMarkers)
{
    const LabelArea low{0.0, 0.0, PlotRight, 4 * Line + 60.0, Line, 60.0, 60.0};
    const Row lowRow{60.0, -70.0, Line};
    const Row otherRow{190.0, 60.0, Line};
    const WishCase cases[] = {
        {"twelve at once", [&](std::vector<Wish>& w) { addCrowd(w, lowRow, 5000, 12); }},
        {"a thick run along a row", [&](std::vector<Wish>& w) { addRun(w, lowRow, 1000, 13, 400); }},
        {"two rows sharing lines",
         [&](std::vector<Wish>& w) {
             addRun(w, lowRow, 1000, 13, 300);
             addRun(w, otherRow, 1000, 13, 300);
         }},
        {"at the plot's right end", [&](std::vector<Wish>& w) { addCrowd(w, lowRow, PlotRight - 230, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed run = placed(c, low);
        const std::vector<Wish>& asked = run.asked;
        const EventLabelPlaces& places = run.places;
        const std::vector<EventLabelPlaces::Place>& found = run.found;
        ASSERT_EQ(found.size(), asked.size());
        std::vector<QRectF> boxes;
        std::vector<std::size_t> hidden;
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (found[k].shown)
                boxes.emplace_back(found[k].left, found[k].top, asked[k].width, asked[k].height);
            else
                hidden.push_back(k);
        }
        ASSERT_FALSE(hidden.empty());
        const std::vector<EventLabelPlaces::Count>& counts = places.counts();
        int counted = 0;
        const QRectF plot(low.left, low.top, low.right - low.left, low.bottom - low.top);
        for (const EventLabelPlaces::Count& count : counts) {
            counted += count.hidden;
            const QRectF box(count.left, count.top, count.width, count.height);
            EXPECT_TRUE(plot.contains(box));
            ASSERT_LT(count.firstLabel, asked.size());
            // Centred on it, unless moved inside the plot.
            EXPECT_LE(std::fabs(box.center().x() - markerOf(asked[count.firstLabel])),
                      count.width / 2.0 + LabelInset + TwipTolerance);
            boxes.push_back(box);
        }
        EXPECT_EQ(counted, static_cast<int>(hidden.size()));
        // Each label hidden lies under a count of its row near its marker.
        for (const std::size_t k : hidden) {
            const bool near = std::any_of(counts.begin(), counts.end(), [&](const EventLabelPlaces::Count& count) {
                const Wish& first = asked[count.firstLabel];
                return first.top == asked[k].top && first.firstAbove == asked[k].firstAbove
                    && std::fabs(count.markerX - markerOf(asked[k])) <= count.width + LabelMargin;
            });
            EXPECT_TRUE(near) << "label " << k;
        }
        expectApart(boxes);
    }
}

// Labels side by side read apart as words only with a space's width between
// them at their face ("ALARM ALARM", not "ALARMALARM"): a label that would
// stand nearer goes elsewhere or is counted, and counts keep it too. The
// word gaps are a space's at the labels' face at 9 and 14 points, and one
// wider than the full gap (a large face on a printed page).
TEST(EventLabelPlaces, LabelsSideBySideKeepASpacesWidthApart)
{
    const WishCase cases[] = {
        {"two wished a screen pixel apart",
         [](std::vector<Wish>& w) {
             w.push_back({1000.0, UpperRow.top, 325.0, Line, UpperRow.firstAbove});
             w.push_back({1340.0, UpperRow.top, 455.0, Line, UpperRow.firstAbove});
         }},
        {"a pair at each of many moments",
         [](std::vector<Wish>& w) {
             for (int k = 0; k < 40; ++k) {
                 w.push_back({1000.0 + k * 700.0, SecondRow.top, 455.0, Line, SecondRow.firstAbove});
                 w.push_back({1000.0 + k * 700.0 + 470.0, SecondRow.top, 325.0, Line, SecondRow.firstAbove});
             }
         }},
        {"a thick run", [](std::vector<Wish>& w) { addRun(w, UpperRow, 1000, 13, 400); }},
        {"a crowd", [](std::vector<Wish>& w) { addCrowd(w, FarRow, 5000, 30); }},
        {"two rows sharing lines",
         [](std::vector<Wish>& w) {
             addRun(w, UpperRow, 1000, 200, 60);
             addRun(w, SecondRow, 1100, 200, 60);
         }},
    };
    for (const double wordGap : {30.0, 58.0, 90.0})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " word gap " + std::to_string(wordGap));
            LabelArea area = ThickRunArea;
            area.plusWidth = 60.0;
            area.digitWidth = 60.0;
            area.wordGap = wordGap;
            const Placed run = placed(c, area);
            const std::vector<Wish>& asked = run.asked;
            const EventLabelPlaces& places = run.places;
            const std::vector<EventLabelPlaces::Place>& found = run.found;
            ASSERT_EQ(found.size(), asked.size());
            const auto hidden = std::count_if(found.begin(), found.end(), [](const auto& p) { return !p.shown; });
            int counted = 0;
            for (const EventLabelPlaces::Count& count : places.counts())
                counted += count.hidden;
            EXPECT_EQ(counted, hidden);
            expectApart(shownBoxes(found, asked, &places.counts()), wordGap);
        }
}
