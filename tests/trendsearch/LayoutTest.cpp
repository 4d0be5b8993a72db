/*
 * Checks the geometry of the trend search window as pure arithmetic in twips, without opening a
 * window. inputOf builds the measurements, Compute turns them into rectangles and column widths,
 * and expectRect compares each rectangle with numbers worked out by hand. Further tests take the
 * column widths by column count and the smallest outer size on their own. Most expectations follow
 * from one client area of 12000 x 9000, whose frame is 10320 x 8820 with 10080 usable inside its
 * margins.
 */
#include "trendsearch/TrendSearchLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace TrendSearchLayout;

namespace {

// Places such as 0.12 x 10080 are fractions, so sums taken in another order may differ in the last
// bits.
constexpr double Tolerance = 1e-6;

void expectRect(const TwipRect& r, double left, double top, double width, double height, const char* what)
{
    // Names the rectangle in the output; the checks are not fatal, so all four wrong numbers show
    // at once.
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.Left, left, Tolerance);
    EXPECT_NEAR(r.Top, top, Tolerance);
    EXPECT_NEAR(r.Width, width, Tolerance);
    EXPECT_NEAR(r.Height, height, Tolerance);
}

Input inputOf(double sw, double sh, bool graph, bool summary)
{
    Input in;
    in.ScaleWidth = sw;
    in.ScaleHeight = sh;
    in.GraphSelected = graph;
    in.SummaryVisible = summary;
    // The column counts choose the width tables, and the zoom sizes come back unchanged in the
    // expected rectangles, so changing one here changes expectations below.
    in.BrowseCols = 3;
    in.SummaryCols = 2;
    in.ZoomLabelWidth = 450;
    in.ZoomLabelHeight = 195;
    in.ZoomListHeight = 315;
    return in;
}

} // namespace

// The frame, grids and graph for both summary states and both views.
TEST(TrendSearchLayout, PlacesByViewAndSummary)
{
    struct Case {
        double sw, sh;
        bool graph, summary;
        // expected frame size, summary, table and graph rectangles
        double fw, fh;
        // Empty while the summary is hidden: Compute then gives no rectangle at all, not one of
        // zero size.
        std::optional<TwipRect> summaryRect;
        TwipRect table, plot;
    };
    // 12000 x 9000 client: FW = 12000 - 1440 - 240 = 10320, FH = 8820.
    const double fw = 10320, fh = 8820, w = fw - 240;
    // The top row starts at 240, is 252 high and has 120 below it: 612. The summary takes 0.3 x
    // 8820 = 2646.
    const double sTop = 612, sHeight = 0.3 * fh;
    // The table and graph rectangles are the same in either view. The table ends at 612 + 8088 =
    // 8700 without the summary and at 3378 + 5322 = 8700 with it; the graph is 680 shorter, which
    // leaves room for the switch rows.
    const Case cases[] = {
        {12000, 9000, false, false, fw, fh, std::nullopt, {120, 612, w, fh - 732}, {120, 612, w, fh - 1412}},
        {12000, 9000, true, false, fw, fh, std::nullopt, {120, 612, w, fh - 732}, {120, 612, w, fh - 1412}},
        {12000,
         9000,
         false,
         true,
         fw,
         fh,
         TwipRect{120, sTop, w, sHeight},
         {120, sTop + sHeight + 120, w, fh - sTop - sHeight - 240},
         {120, sTop + sHeight + 120, w, fh - sTop - sHeight - 920}},
        {12000,
         9000,
         true,
         true,
         fw,
         fh,
         TwipRect{120, sTop, w, sHeight},
         {120, sTop + sHeight + 120, w, fh - sTop - sHeight - 240},
         {120, sTop + sHeight + 120, w, fh - sTop - sHeight - 920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "graph " << c.graph << " summary " << c.summary);
        const Result r = Compute(inputOf(c.sw, c.sh, c.graph, c.summary));
        expectRect(r.fraMenu, 0, 120, c.fw, c.fh, "frame");
        // Fatal, so that the rectangle is not read when one side has none.
        ASSERT_EQ(r.vfgSummary.has_value(), c.summaryRect.has_value());
        if (c.summaryRect)
            expectRect(*r.vfgSummary, c.summaryRect->Left, c.summaryRect->Top, c.summaryRect->Width,
                       c.summaryRect->Height, "summary");
        expectRect(r.vfgBrowse, c.table.Left, c.table.Top, c.table.Width, c.table.Height, "table");
        expectRect(r.zetGraph, c.plot.Left, c.plot.Top, c.plot.Width, c.plot.Height, "graph");
        EXPECT_EQ(r.HideCheckBoxes, !c.graph);
        EXPECT_EQ(r.ZoomVisible, c.graph);
    }
}

TEST(TrendSearchLayout, TopRowButtonsAndSwitchRows)
{
    const Result r = Compute(inputOf(12000, 9000, true, false));
    // The usable width is 10080, so each button is 1209.6 wide.
    const double fw = 10320, w = fw - 240, bw = 0.12 * w;
    // Each switch starts 120 after the one before it: 120 + 1092 + 120 = 1332, then 1332 + 972 +
    // 120 = 2424.
    expectRect(r.optBrowse[0], 120, 240, 1092, 252, "Table");
    expectRect(r.optBrowse[1], 1332, 240, 972, 252, "Graph");
    expectRect(r.chkEvent, 2424, 240, 1575, 252, "Event Only");

    // Flush with the table's right edge; 240 between Return and Summary only.
    ASSERT_FALSE(r.cmdBrowse[1].has_value());
    // Return starts at 120 + 10080 - 1209.6 = 8990.4; Summary ends at 8750.4, which is the gap of
    // 240.
    expectRect(*r.cmdBrowse[4], 120 + w - bw, 240, bw, 252, "Return");
    expectRect(*r.cmdBrowse[3], 120 + w - 2 * bw - 240, 240, bw, 252, "Summary");
    expectRect(*r.cmdBrowse[2], 120 + w - 3 * bw - 240, 240, bw, 252, "Export");
    expectRect(*r.cmdBrowse[0], 120 + w - 4 * bw - 240, 240, bw, 252, "Print");
    EXPECT_NEAR(r.cmdBrowse[4]->Right(), r.vfgBrowse.Right(), Tolerance);

    // The graph ends at 8020 here, so the rows start at 8140 and 8392.
    const double row1 = r.zetGraph.Bottom() + 120, row2 = row1 + 252;
    // Four boxes stand in the first row and three in the second, which begins at the second
    // quarter of the frame because the zoom label and list take the first.
    const double lefts[] = {120, fw / 4, fw / 2, fw * 3 / 4, fw / 4, fw / 2, fw * 3 / 4};
    const double widths[] = {1815, 1875, 1995, 2415, 2415, 855, 1035};
    for (int i = 0; i < 7; ++i)
        expectRect(r.chkBrowse[size_t(i)], lefts[i], i < 4 ? row1 : row2, widths[i], 252, "check box");
    expectRect(r.lblZoom, 120, row2, 450, 195, "Zoom");
    expectRect(r.cmbBrowse, 120 + 450 + 240, row2, 1452, 315, "zoom list");
}

// A frame whose inside begins lower than the top row's design place (its
// title above the line) takes the whole top row down, and the table and
// graph below it; the frame itself stays.
TEST(TrendSearchLayout, TopRowStartsInsideTheFrame)
{
    for (const double contentTop : {0.0, 240.0, 300.0}) {
        SCOPED_TRACE(contentTop);
        Input in = inputOf(12000, 9000, false, false);
        in.FrameContentTop = contentTop;
        const Result r = Compute(in);
        // A content top of 0 or 240 changes nothing; 300 moves the row by 60.
        const double top = std::max(240.0, contentTop);
        for (const TwipRect& rect : {r.optBrowse[0], r.optBrowse[1], r.chkEvent, *r.cmdBrowse[0], *r.cmdBrowse[4]})
            EXPECT_NEAR(rect.Top, top, Tolerance);
        expectRect(r.fraMenu, 0, 120, 10320, 8820, "frame");
        // The lower edge stays put: at 300 the table starts at 672 and is 8028 high, again ending
        // at 8700.
        expectRect(r.vfgBrowse, 120, top + 372, 10080, 8820 - top - 492, "table");
        EXPECT_NEAR(r.zetGraph.Top, top + 372, Tolerance);
    }
}

TEST(TrendSearchLayout, ColumnWidthsByCount)
{
    // A round width lets the shares be read off the results: 2900 is 0.29 of it.
    const double w = 10000;
    struct Case {
        int cols;
        std::vector<ColumnWidth> expected;
    };
    // Column counts without a table, here 1 and 10, give an empty list. The last column is
    // normally left out; with eight columns it has a width as well, and the sum is 9998.
    const Case cases[] = {
        {1, {}},
        {2, {{0, 2900}}},
        {3, {{0, 2900}, {1, 3550}}},
        {4, {{0, 700}, {1, 2200}, {2, 3550}}},
        {5, {{0, 1000}, {1, 3000}, {2, 2000}, {3, 2000}}},
        {6, {{0, 700}, {1, 1900}, {2, 1850}, {3, 1850}, {4, 1850}}},
        {7, {{0, 700}, {1, 2200}, {2, 1400}, {3, 1400}, {4, 1400}, {5, 1400}}},
        {8, {{0, 700}, {1, 1900}, {2, 1233}, {3, 1233}, {4, 1233}, {5, 1233}, {6, 1233}, {7, 1233}}},
        {9, {{0, 500}, {1, 1600}, {2, 700}, {3, 1200}, {4, 1200}, {5, 1200}, {6, 1200}, {7, 1200}}},
        {10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        EXPECT_EQ(BrowseColumnWidths(c.cols, w), c.expected);
    }
    // Halves go to the even twip.
    EXPECT_EQ(BrowseColumnWidths(2, 50)[0].Twips, 14);  // 14.5
    // Rounding halves up would give the same 44 here but 15 for the line above, so the two
    // together tell the rules apart.
    EXPECT_EQ(BrowseColumnWidths(2, 150)[0].Twips, 44); // 43.5

    // The summary: the caption column, then a quarter of 0.74 for each value
    // column but the last.
    EXPECT_EQ(SummaryColumnWidths(2, 1000), (std::vector<ColumnWidth>{{0, 260}}));
    EXPECT_EQ(SummaryColumnWidths(4, 1000), (std::vector<ColumnWidth>{{0, 260}, {1, 185}, {2, 185}}));

    const Result shown = Compute(inputOf(12000, 9000, false, true));
    EXPECT_EQ(shown.SummaryColumns, (std::vector<ColumnWidth>{{0, 2621}})); // 0.26 x 10080 = 2620.8
    // Compute passes on the table's own width, 10080, and the three columns set by inputOf.
    EXPECT_EQ(shown.BrowseColumns, BrowseColumnWidths(3, 10080));
    EXPECT_TRUE(Compute(inputOf(12000, 9000, false, false)).SummaryColumns.empty());
}

TEST(TrendSearchLayout, SnapsToMinimumOuterSize)
{
    struct Case {
        double w, h;
        bool minimised;
        std::optional<std::pair<double, double>> expected;
    };
    // No value means that the window keeps its size. The minimum of 11640 x 8250 itself is
    // allowed, each side is raised without touching the other, and a minimised window is left
    // alone however small it is.
    const Case cases[] = {
        {12000, 9000, false, std::nullopt},
        {11640, 8250, false, std::nullopt},
        {11000, 9000, false, std::make_pair(11640.0, 9000.0)},
        {12000, 8000, false, std::make_pair(12000.0, 8250.0)},
        {5000, 3000, false, std::make_pair(11640.0, 8250.0)},
        {5000, 3000, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(SnappedOuterSize(c.w, c.h, c.minimised), c.expected);
    }
}
