// Where the main window opens and which font its layout takes, by the screen
// it starts on.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each axis is centred separately from the area's own origin, with a half pixel dropped: 1237 in
// 1280 leaves 43, so x is 21. A frame longer than the area starts at its left or top edge.
TEST(WindowPlacementTest, TheFrameIsCentredOnTheAvailableAreaAndKeptInsideIt)
{
    struct Case {
        std::string name;
        QSize frame;
        // The origin matters as well as the size: for an area starting at y 28, a height of 600 in
        // 740 gives 28 + 70 = 98.
        QRect available;
        QPoint expected;
    };
    const std::vector<Case> cases = {
        {"14-point smallest window on 1280 x 1024", {1237, 907}, {0, 0, 1280, 1024}, {21, 58}},
        {"area below a panel", {800, 600}, {0, 28, 1366, 740}, {283, 98}},
        {"second screen right of the first", {1000, 600}, {1280, 0, 1366, 768}, {1463, 84}},
        {"exactly as large as the area", {1366, 768}, {0, 0, 1366, 768}, {0, 0}},
        // Too large: the title bar and the left of the window stay in sight.
        {"wider than the area", {1400, 700}, {0, 0, 1280, 1024}, {0, 162}},
        {"higher than the area", {1000, 900}, {10, 20, 1366, 768}, {193, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowPlacement::framePosition(c.frame, c.available);
        EXPECT_EQ(at, c.expected);
    }
}

// Each side is expected as if cut to the area first and raised to the smallest last, so the
// smallest wins a conflict: 813 x 651 on 1024 x 768 still gives 1237 x 907.
TEST(WindowPlacementTest, TheFrameSizeStaysWithinTheAreaButNeverBelowTheSmallest)
{
    struct Case {
        std::string name;
        QSize wanted;
        QSize smallest;
        QSize available;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {"as wanted", {1000, 700}, {800, 560}, {1280, 1024}, {1000, 700}},
        {"grown to the smallest", {813, 651}, {1237, 907}, {1280, 1024}, {1237, 907}},
        {"one side grown", {1300, 651}, {1237, 907}, {1366, 1024}, {1300, 907}},
        {"cut to the area", {2000, 1500}, {800, 560}, {1280, 1024}, {1280, 1024}},
        {"smallest larger than the area", {813, 651}, {1237, 907}, {1024, 768}, {1237, 907}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::frameSize(c.wanted, c.smallest, c.available), c.expected);
    }
}

// A window whose smallest frame grows in proportion to the point size from
// 776 x 550 at 9 points, as the main window's does roughly.
QSize proportionalFrame(double points)
{
    // Below 9 points the frame stops shrinking, so 8 points still needs 776 x 550.
    const double scale = std::max(1.0, points / 9);
    return {int(std::lround(776 * scale)), int(std::lround(550 * scale))};
}

TEST(WindowPlacementTest, TheLayoutTakesTheLargestSizeWhoseSmallestWindowFits)
{
    struct Case {
        std::string name;
        double wanted;
        QSize available;
        double expected;
    };
    // Only the wanted size itself may be fractional; the fallbacks are whole. On 1366 x 768, 14
    // points needs a height of 856 and 13 needs 794, so 12 is expected, although 12.5 with 764
    // would fit too.
    const std::vector<Case> cases = {
        {"fits: the operator's size", 14, {1280, 1024}, 14},
        {"too high: the largest whole size that fits", 14, {1366, 768}, 12},
        {"a size between whole ones that fits", 12.5, {1366, 768}, 12.5},
        {"a size between whole ones that does not", 13.5, {1366, 740}, 12},
        {"too narrow", 14, {1100, 1024}, 12},
        {"no larger size fits: the designed one", 14, {800, 600}, 9},
        {"the designed size on a screen too small for it", 9, {640, 480}, 9},
        {"a smaller size is taken as it is", 8, {640, 480}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 9 is the designed size, the lowest fallback even where its own frame does not fit.
        EXPECT_DOUBLE_EQ(WindowPlacement::layoutPointSize(c.wanted, 9, proportionalFrame, c.available), c.expected);
    }
}

} // namespace
