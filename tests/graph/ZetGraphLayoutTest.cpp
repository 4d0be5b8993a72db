// Layout, automatic Y scales and frame, checked to the twip on the recording
// surface (a character 100 twips wide, a line 200 twips high).
#include "GraphFixtures.h"

#include "graph/RecordingTwipSurface.h"
#include "graph/ZetGraphFormat.h"
#include "graph/ZetGraphPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ZetGraph;
using GraphFixtures::OneSecond;

namespace {

// The line style is what tells a grid line from a tick: both can be vertical and start at the same
// x, so a test that counts grid lines must not go by geometry alone.
bool isGridLine(const RecordedOp& op)
{
    return op.kind == RecordedOp::Kind::Line && op.style == TwipLineStyle::DashDotDot;
}

// Compares the two x values exactly, which works because a vertical line is drawn with one and the
// same x at both ends. The result keeps the drawing order, so the tests can compare it with a list
// that runs from left to right.
QList<RecordedOp> verticalGridLines(const RecordingTwipSurface& surface)
{
    QList<RecordedOp> found;
    for (const RecordedOp& op : surface.ops())
        if (isGridLine(op) && op.x1 == op.x2)
            found.append(op);
    return found;
}

} // namespace

// Series 0 to h stand left of the plot and the others right of it, where h is half the series
// count rounded half to even. Each left series moves the plot by 680 twips: five format characters
// (500) and 180. The width loses 740 for each series on either side, so four series leave 9000 - 4
// * 740 = 6040. With no right column that would cut the last time label, and the tighter limit of
// half a label (700) applies instead.
TEST(ZetGraphLayout, LabelMarginsDependOnWhichSeriesAreLeftSeries)
{
    const struct {
        int series;
        float plotLeft;
        float plotWidth;
    } cases[] = {
        // Without right columns the plot ends where half the last time label
        // (14 characters) still fits.
        {1, 680, 9000 - 700 - 680},   // h = 0: series 0 alone on the left
        {2, 1360, 9000 - 700 - 1360}, // h = 1
        {3, 2040, 9000 - 700 - 2040}, // h = 2 (1.5 to even)
        {4, 2040, 9000 - 2960},       // h = 2: series 3 on the right
        {5, 2040, 9000 - 3700},       // h = 2 (2.5 to even)
        {7, 3400, 9000 - 5180},       // h = 4 (3.5 to even)
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, c.series);
        GraphFixtures::fillTimeAxis(model, 10);
        RecordingTwipSurface surface;
        // The last argument is true for the graph's own canvas, where the size of the surface
        // counts, and false for another surface, where the draw rectangle of the model does. The
        // results are written into the model.
        layoutPlot(model, surface, true);
        EXPECT_EQ(model.plotLeft, c.plotLeft) << c.series;
        EXPECT_EQ(model.plotWidth, c.plotWidth) << c.series;
    }
}

// Each title costs the plot one line of 200 twips in height, but its top moves down by a single
// line whether one title is set or both. With both, the top is 320 and the height 6000 - 200 - 600
// - 120 = 5080.
TEST(ZetGraphLayout, TitlesTakeLinesFromThePlotHeight)
{
    const struct {
        const char* top;
        const char* bottom;
        float plotTop;
        float plotHeight;
    } cases[] = {
        {"", "", 120, 6000 - 200 - 200 - 120},
        {"", "Bottom", 320, 6000 - 200 - 400 - 120},
        {"Top", "", 320, 6000 - 200 - 400 - 120},
        {"Top", "Bottom", 320, 6000 - 200 - 600 - 120},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        GraphFixtures::fillTimeAxis(model, 10);
        model.titleTop = c.top;
        model.titleBottom = c.bottom;
        RecordingTwipSurface surface;
        layoutPlot(model, surface, true);
        EXPECT_EQ(model.plotTop, c.plotTop) << c.top << "/" << c.bottom;
        EXPECT_EQ(model.plotHeight, c.plotHeight) << c.top << "/" << c.bottom;

        // Titles are centred on the whole surface, 1.5 heights of "8888"
        // above and below the plot.
        drawFrame(model, surface, ScreenMetrics{});
        // An empty title is skipped because there is no text to find. For "Bottom", six characters
        // or 600 twips wide, the centred start is (9000 - 600) / 2 = 4200.
        if (*c.bottom) {
            const RecordedOp* bottom = surface.findText(c.bottom);
            ASSERT_NE(bottom, nullptr);
            EXPECT_EQ(bottom->x1, (9000 - 600) / 2.0);
            EXPECT_EQ(bottom->y1, c.plotTop + c.plotHeight + 300);
        }
        if (*c.top) {
            const RecordedOp* top = surface.findText(c.top);
            ASSERT_NE(top, nullptr);
            // With only the top title the plot starts at 320, which puts the title at 20.
            EXPECT_EQ(top->y1, c.plotTop - 300);
        }
    }
}

// Pins the offsets used when the graph is drawn on a surface other than its canvas. The draw left
// enters the plot's left edge twice (300 + 680 + 300 = 1280) while the draw top enters once (500 +
// 120 = 620). The label columns start from the draw left taken once, so code that places labels
// cannot derive their position from plotLeft alone.
TEST(ZetGraphLayout, AnotherSurfaceUsesTheDrawRectangleAndCountsItsLeftTwice)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    GraphFixtures::fillTimeAxis(model, 10);
    GraphFixtures::setSamples(model, 0, {1, 2, 3});
    model.drawLeft = 300;
    model.drawTop = 500;
    model.drawWidth = 8000;
    model.drawHeight = 4000;
    // Larger than the draw rectangle in both directions, so a layout that measured the surface by
    // mistake would give other numbers.
    RecordingTwipSurface window(12000, 16000);
    layoutPlot(model, window, false);
    EXPECT_EQ(model.plotLeft, 300 + 680 + 300);
    EXPECT_EQ(model.plotTop, 620);
    EXPECT_EQ(model.plotWidth, 8000 - 740);
    EXPECT_EQ(model.plotHeight, 4000 - 200 - 200 - 120);

    drawFrame(model, window, ScreenMetrics{});
    const RecordedOp* name = window.findText("S0");
    ASSERT_NE(name, nullptr);
    // "S0" is 200 twips wide and right-aligned in a 530-twip column: 300 + 530 - 200 = 630.
    EXPECT_EQ(name->x1, 300 + 530 - 200) << "the left label column starts at the draw left";
    EXPECT_EQ(name->y1, 500 + 2 * 15) << "two screen pixels below the draw top";
}

// A printed graph keeps inside the rectangle its report gives it: the last
// time label, centred on the plot's right end, too.
TEST(ZetGraphLayout, OnPaperThePlotAndItsLastTimeLabelStayInTheDrawRectangle)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    GraphFixtures::fillTimeAxis(model, 10);
    GraphFixtures::setSamples(model, 0, {1, 2, 3});
    model.drawLeft = 300;
    model.drawTop = 500;
    model.drawWidth = 8000;
    model.drawHeight = 4000;
    RecordingTwipSurface printer(12000, 16000);
    // The printer flag has to be set before the layout, as it changes the plot width: the same
    // rectangle gives 7260 on the window above, but here the plot runs from 1280 to 7600, which is
    // 6320.
    printer.setPrinter(true);
    layoutPlot(model, printer, false);
    EXPECT_EQ(model.plotLeft, 300 + 680 + 300) << "the left origin still counts twice";
    drawFrame(model, printer, ScreenMetrics{});
    const double right = 300 + 8000;
    const double labelTop = static_cast<double>(model.plotTop) + model.plotHeight + 80;
    int labels = 0;
    for (const RecordedOp& op : printer.opsOf(RecordedOp::Kind::Text)) {
        // Time labels are recognised by their height alone, 80 twips below the plot. The half twip
        // of tolerance absorbs rounding between the float fields of the model and the double
        // positions of the surface.
        if (std::abs(op.y1 - labelTop) > 0.5)
            continue;
        ++labels;
        EXPECT_LE(op.x1 + printer.textWidth(op.text), right) << op.text.toStdString();
    }
    // Without this the loop above would also pass if no label had been drawn at all.
    EXPECT_GT(labels, 1);
    // Built with the model's own date format, so the width is that of the text really drawn: 14
    // characters or 1400 twips, which puts the end of the plot at 8300 - 700 = 7600.
    const QString last = ZetGraphFormat::date(model.xDate(model.sampleCount - 1), model.formatX);
    EXPECT_DOUBLE_EQ(static_cast<double>(model.plotLeft) + model.plotWidth, right - printer.textWidth(last) / 2)
        << "the plot ends where half the last label still fits";
}

// On screen every time label stays whole inside the picture, the last one
// too, with or without right label columns.
TEST(ZetGraphLayout, OnScreenEveryTimeLabelStaysInsideThePicture)
{
    // One to three series leave the right side free, so half the last label limits the plot there;
    // with four, series 3 gets a column on the right and its margin makes the room.
    for (int series : {1, 2, 3, 4}) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, series);
        GraphFixtures::fillTimeAxis(model, 10);
        RecordingTwipSurface picture;
        layoutPlot(model, picture, true);
        drawFrame(model, picture, ScreenMetrics{});
        const double labelTop = static_cast<double>(model.plotTop) + model.plotHeight + 80;
        int labels = 0;
        for (const RecordedOp& op : picture.opsOf(RecordedOp::Kind::Text)) {
            if (std::abs(op.y1 - labelTop) > 0.5)
                continue;
            ++labels;
            EXPECT_GE(op.x1, 0.0) << series << " " << op.text.toStdString();
            EXPECT_LE(op.x1 + picture.textWidth(op.text), picture.scaleWidth())
                << series << " " << op.text.toStdString();
        }
        EXPECT_GT(labels, 1) << series;
    }
}

// A maximum of 0 asks for the whole range and resets the minimum too, so 50..0 becomes 0..540. A
// maximum that is not 0 but lies below the minimum is replaced alone: 300..200 becomes 300..540.
// The ten samples are a minute apart, hence 9 * 60 = 540 seconds.
TEST(ZetGraphLayout, WholeRangeWhenMaxXIsZeroOrNotAboveMinX)
{
    const struct {
        float minX;
        float maxX;
        float expectedMin;
        float expectedMax;
    } cases[] = {{50, 0, 0, 540}, {0, 0, 0, 540}, {300, 200, 300, 540}, {60, 120, 60, 120}};
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        GraphFixtures::fillTimeAxis(model, 10);
        model.minX = c.minX;
        model.maxX = c.maxX;
        RecordingTwipSurface surface;
        layoutPlot(model, surface, true);
        EXPECT_EQ(model.minX, c.expectedMin) << c.minX << ".." << c.maxX;
        EXPECT_EQ(model.maxX, c.expectedMax) << c.minX << ".." << c.maxX;
        // The layout writes the range it settled on back into minX and maxX, and a step is a tenth
        // of it: 24 seconds for 300..540.
        EXPECT_EQ(model.posXStp, (c.expectedMax - c.expectedMin) / 10.0f);
        // Twips per second; over the whole range that is 7620 / 540, about 14.1.
        EXPECT_FLOAT_EQ(model.xScale, model.plotWidth / (c.expectedMax - c.expectedMin));
    }
}

// The full scale decides how coarsely the maximum is rounded: a largest sample of 25.3 gives 40
// with full scale 100 but 31 with 5. The minimum is rounded to a whole number and never rises
// above 0 in these cases, so a lone 100 still starts at 0 while -5.7 gives -6. NoValue entries are
// passed over, even as the first sample.
TEST(ZetGraphLayout, AutomaticYScale)
{
    const float M = NoValue;
    const struct {
        std::vector<float> samples;
        float fullScale;
        float minY;
        float maxY;
    } cases[] = {
        {{0, 2.4f, 25.3f}, 100, 0, 40},
        {{0, 2.4f, 25.3f}, 5, 0, 31},
        {{100}, 10, 0, 130},
        {{0.5f}, 1, 0, 2},
        {{0}, 10, 0, 10},
        {{-5.3f, 1}, 10, -5, 10},
        {{-5.7f, 1}, 10, -6, 10},
        {{-0.4f, 1}, 1, 0, 2},
        {{M, 3, 4}, 10, 0, 10},
        {{M, M, M}, 10, 0, 0},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        model.addSample("G", 0, "##0.0", c.fullScale);
        GraphFixtures::fillTimeAxis(model, static_cast<int>(c.samples.size()));
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            model.setValueY(0, static_cast<int>(i), c.samples[i]);
        RecordingTwipSurface surface;
        layoutPlot(model, surface, true);
        EXPECT_EQ(model.series[0].minY, c.minY) << c.samples.front() << " fs " << c.fullScale;
        EXPECT_EQ(model.series[0].maxY, c.maxY) << c.samples.front() << " fs " << c.fullScale;
        // With nothing but missing samples both ends are 0 and so is the step, which code that
        // divides by the range or the step must expect.
        EXPECT_EQ(model.series[0].posYStp, (c.maxY - c.minY) / 10.0f);
    }
}

// The maximum decides whether a scale is worked out at all. A range whose maximum is above its
// minimum is left as the host set it, apart from a maximum of 0, which stands for automatic and
// discards the minimum as well. Any other unusable maximum is replaced while the host's minimum
// stays, so -3..-5 becomes -3..40 with a step of 4.3.
TEST(ZetGraphLayout, HostScalesAreKeptUnlessEmptyOrReversed)
{
    // Samples 0 and 25.3 with full scale 100 would give 0 to 40.
    const struct {
        const char* what;
        float minY;
        float maxY;
        float expectedMin;
        float expectedMax;
    } cases[] = {
        {"automatic", 0, 0, 0, 40},
        {"fixed by the host", 5, 50, 5, 50},
        {"minimum not below the maximum: only the maximum is worked out", 60, 50, 60, 40},
        {"negative maximum: the minimum stays", -3, -5, -3, 40},
        {"maximum 0: the minimum is worked out too", -3, 0, 0, 40},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        model.addSample("G", 0, "##0.0", 100);
        GraphFixtures::fillTimeAxis(model, 2);
        GraphFixtures::setSamples(model, 0, {0, 25.3f});
        // Written after the samples and before the layout, as a host would do it; the layout reads
        // these two fields as the request and overwrites them with the answer.
        model.series[0].minY = c.minY;
        model.series[0].maxY = c.maxY;
        RecordingTwipSurface surface;
        layoutPlot(model, surface, true);
        EXPECT_EQ(model.series[0].minY, c.expectedMin) << c.what;
        EXPECT_EQ(model.series[0].maxY, c.expectedMax) << c.what;
        EXPECT_EQ(model.series[0].posYStp, (c.expectedMax - c.expectedMin) / 10.0f) << c.what;
        // Twips per unit of the series: without titles the plot is 5480 high, so 0..40 gives 137.
        EXPECT_FLOAT_EQ(model.series[0].yScale, model.plotHeight / (c.expectedMax - c.expectedMin)) << c.what;
    }
}

// The first layout stores its automatic scale in the same fields a host would use, so the second
// layout cannot tell it from a fixed one and keeps it. This holds the scale steady while samples
// change or the user zooms.
TEST(ZetGraphLayout, YScaleIsFixedByTheFirstPaintUntilTheHostResetsIt)
{
    ZetGraphModel model;
    model.addSample("G", 0, "##0.0", 100);
    GraphFixtures::fillTimeAxis(model, 3);
    GraphFixtures::setSamples(model, 0, {0, 2.4f, 25.3f});
    RecordingTwipSurface surface;
    layoutPlot(model, surface, true);
    // Well above the stored maximum of 40, so a scale worked out again would show at once.
    model.setValueY(0, 1, 90.0f);
    model.zoom = 3;
    layoutPlot(model, surface, true);
    EXPECT_EQ(model.series[0].maxY, 40.0f);
    // A maximum of 0 is the request for a new automatic scale; only now does the 90 count and
    // raise the maximum to 110.
    model.series[0].maxY = 0.0f;
    layoutPlot(model, surface, true);
    EXPECT_EQ(model.series[0].maxY, 110.0f);
}

// The factor is the share of the back colour, and the fore colour gets the rest: 0xF0 against 0x01
// at 0.8 is 192 + 0.2, rounded to 0xC0. Each channel is mixed on its own, so nothing may carry
// over from one to the next.
TEST(ZetGraphLayout, MixColorBlendsEachChannelHalfToEven)
{
    const struct {
        std::uint32_t back;
        std::uint32_t fore;
        double f;
        std::uint32_t expected;
    } cases[] = {
        {0xFFFFFF, 0x000000, 0.8, 0xCCCCCC}, {0xF0F0F0, 0x000001, 0.8, 0xC0C0C0},
        {0xFFFFFF, 0xFF0000, 0.8, 0xFFCCCC}, {0x0000FF, 0x000000, 0.5, 0x000080}, // 127.5 goes to 128
        {0x000001, 0x000000, 0.5, 0x000000},                                      // 0.5 goes to 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(mixColor(c.back, c.fore, c.f), c.expected) << std::hex << c.back << " " << c.fore;
}

// Sample times are uneven on purpose, so that neighbouring labels collide at one place and not at
// the others. The plot is 8260 twips wide for 1000 seconds; sample 1 lies only 83 twips after
// sample 0, while each label is 1400 wide.
TEST(ZetGraphFrame, XLabelsSkipOverlapsAndEdgesGetNoGridLine)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    const int seconds[] = {0, 10, 500, 1000};
    for (int i = 0; i < 4; ++i)
        model.setValueX(i, GraphFixtures::Day0 + seconds[i] * OneSecond);
    model.setSampleCount(4);
    GraphFixtures::setSamples(model, 0, {1, 2, 3, 4});
    model.drawLeft = 1000;
    model.drawWidth = 9000;
    model.drawHeight = 6000;
    model.titleTop = "TITLE";
    RecordingTwipSurface surface;
    layoutPlot(model, surface, false);
    // These two are asserted, not just expected, because all positions below are worked out from
    // them: 1000 + 680 + 1000 and 9000 - 740.
    ASSERT_EQ(model.plotLeft, 2680);
    ASSERT_EQ(model.plotWidth, 8260);
    drawFrame(model, surface, ScreenMetrics{});

    const double bottom = model.plotTop + model.plotHeight;
    QList<double> tickXs;
    QList<double> labelXs;
    for (const RecordedOp& op : surface.ops()) {
        if (op.kind == RecordedOp::Kind::Line && op.y1 == bottom && op.y2 == bottom + 40)
            tickXs.append(op.x1);
        if (op.kind == RecordedOp::Kind::Text && op.y1 == bottom + 80)
            labelXs.append(op.x1);
    }
    // Sample 1 (10 s) would overlap the label of sample 0 and is left out.
    EXPECT_EQ(tickXs, (QList<double>{2680, 2680 + 4130, 2680 + 8260}));
    // Labels are centred on their ticks, so each starts 700 twips, half its width, to the left.
    EXPECT_EQ(labelXs, (QList<double>{2680 - 700, 2680 + 4130 - 700, 2680 + 8260 - 700}));
    const QList<RecordedOp> grid = verticalGridLines(surface);
    ASSERT_EQ(grid.size(), 1) << "the labels at MinX and MaxX get no grid line";
    EXPECT_EQ(grid[0].x1, 2680 + 4130);
    // White mixed with black at 0.8, the same value as the first case of the mixColor test.
    EXPECT_EQ(grid[0].colour, 0xCCCCCCu);

    const RecordedOp* title = surface.findText("TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x1, (9000 - 500) / 2.0);
    EXPECT_EQ(title->y1, model.plotTop - 300);
}

// Hiding a series in the middle shows that columns are handed out to visible series only, while
// the side a series stands on still follows from its index. All four share the scale 0..40, so
// "40.0" appears once for each visible series and marks the top of its column.
TEST(ZetGraphFrame, HorizontalGridAndYLabelColumns)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 4, 100);
    GraphFixtures::fillTimeAxis(model, 3);
    for (int s = 0; s < 4; ++s)
        GraphFixtures::setSamples(model, s, {0, 2.4f, 25.3f});
    model.series[1].name = "LongName";
    model.series[2].visible = false;
    RecordingTwipSurface surface;
    layoutPlot(model, surface, true);
    drawFrame(model, surface, ScreenMetrics{});

    int horizontalGrid = 0;
    for (const RecordedOp& op : surface.ops())
        if (isGridLine(op) && op.y1 == op.y2)
            ++horizontalGrid;
    // Ten steps make eleven levels, and the top and bottom ones, on the edges of the plot, get no
    // line.
    EXPECT_EQ(horizontalGrid, 9);

    // Series 0 and 1 are left columns at 0 and 530; hidden series 2 takes no
    // column; series 3 is the first right column at PlotLeft + PlotWidth.
    const double right = model.plotLeft + model.plotWidth;
    QList<RecordedOp> top;
    for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Text))
        if (op.text == "40.0")
            top.append(op);
    ASSERT_EQ(top.size(), 3);
    // The long name, 533 twips at its size, is wider than the 530-twip
    // column: its column takes the name's width and 45 twips before it.
    const double longColumn = 8 * 10 * (10.0 / 3 * 2) + 45;
    // Values are right-aligned in their column: "40.0" is 400 twips wide and ends at 530.
    EXPECT_EQ(top[0].x1, 0 + 530 - 400);
    EXPECT_NEAR(top[1].x1, 530 + longColumn - 400, 1e-9);
    EXPECT_EQ(top[2].x1, right + 530 - 400);
    // Half a line height above the edge, so the text is centred on its level.
    EXPECT_EQ(top[0].y1, model.plotTop - 100);
    EXPECT_EQ(top[2].colour, model.series[3].colour);

    const RecordedOp* longName = surface.findText("LongName");
    ASSERT_NE(longName, nullptr);
    // The size drops to two thirds, from 10 to about 6.67 points, where a character takes 66.7
    // twips instead of 100 and eight of them 533.
    EXPECT_NEAR(longName->fontSize, 10.0 / 3 * 2, 1e-9) << "names over three characters shrink";
    EXPECT_NEAR(longName->x1, 530 + 45, 1e-9);
    EXPECT_EQ(surface.findText("S0")->fontSize, 10.0);
}

// The Y labels a frame drew (names and values, in their series' colours;
// the X labels are in the scale colour): the op, its series and where its
// text ends, measured at the face's size `fontSize`.
namespace {
struct YLabel {
    RecordedOp op;
    int series;
    double right;
};
// The width is measured at the full size and then scaled by the size the label was drawn in.
// Without that factor a shrunken name would seem to end too far right: eight characters at 10
// points measure 800 twips, but at two thirds of the size only 533.
std::vector<YLabel> yLabelsOf(const RecordingTwipSurface& surface, int seriesCount, double fontSize)
{
    std::vector<YLabel> labels;
    for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Text)) {
        // The series in these tests are coloured 0x000080 plus their index, so the subtraction
        // gives the index back. A smaller colour wraps around and turns negative in the cast,
        // which the range check below drops together with the colours past the last series.
        const int s = int(op.colour - 0x000080u);
        if (s >= 0 && s < seriesCount)
            labels.push_back({op, s, op.x1 + surface.textWidth(op.text) * op.fontSize / fontSize});
    }
    return labels;
}
} // namespace

TEST(ZetGraphFrame, YLabelsStayOutsideThePlotWhateverTheFace)
{
    // A narrow face (small size on the recording surface) measures the format
    // narrower than the 530-twip label column; a wide one wider. Either way no
    // label may lie inside the plot or beyond the surface.
    const struct {
        int series;
        double fontSize;
        bool onCanvas;
    } cases[] = {
        {1, 3, true}, {4, 3, true}, {7, 2, true}, {4, 10, true}, {4, 3, false}, {1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.series << " series, size " << c.fontSize << ", canvas " << c.onCanvas);
        ZetGraphModel model;
        GraphFixtures::addSeries(model, c.series, 100);
        GraphFixtures::fillTimeAxis(model, 3);
        for (int s = 0; s < c.series; ++s)
            GraphFixtures::setSamples(model, s, {0, 2.4f, 25.3f});
        model.drawLeft = 300;
        model.drawWidth = 8000;
        RecordingTwipSurface surface;
        // Has to come before the layout, since both the margins and the columns are measured with
        // this face. At size 3 a character is 30 twips wide, so the format asks for only 150 + 180
        // = 330 twips, less than a label column.
        surface.setFontSize(c.fontSize);
        layoutPlot(model, surface, c.onCanvas);
        drawFrame(model, surface, ScreenMetrics{});
        const double plotLeft = model.plotLeft;
        const double plotRight = plotLeft + model.plotWidth;
        // On the canvas the labels may reach the edge of the surface, elsewhere only the right
        // edge of the draw rectangle, here 300 + 8000 = 8300.
        const double surfaceRight = c.onCanvas ? surface.scaleWidth() : model.drawLeft + model.drawWidth;
        const int h = model.halfSeriesCount();
        const std::vector<YLabel> labels = yLabelsOf(surface, c.series, c.fontSize);
        for (const YLabel& label : labels) {
            const std::string text = label.op.text.toStdString();
            // Left labels must end at least 60 twips before the plot, while right labels may start
            // directly at its edge.
            if (label.series <= h)
                EXPECT_LE(label.right + 60, plotLeft) << text << " of series " << label.series;
            else
                EXPECT_GE(label.op.x1, plotRight) << text << " of series " << label.series;
            EXPECT_LE(label.right, surfaceRight) << text << " of series " << label.series;
        }
        EXPECT_GT(labels.size(), 0u);
    }
}

// At 14 points "90.0" is wider than the 530-twip label column: right-aligned
// in it, it started left of the column, under the graph's left border, and a
// second column's labels ran into the first's.
TEST(ZetGraphFrame, YLabelsOfALargeFaceStayWholeInsideTheirColumns)
{
    const struct {
        int series;
        float drawLeft;
        bool onCanvas;
        bool printer;
    } cases[] = {
        {1, 0, true, false}, {4, 0, true, false}, {1, 300, false, true}, {5, 300, false, true}, {2, 300, false, false},
    };
    constexpr double FontSize = 14.0;
    // At 15 twips a pixel.
    constexpr double Room = 30.0; // two screen pixels at least before a label
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.series << " series, left " << c.drawLeft << ", canvas " << c.onCanvas);
        ZetGraphModel model;
        GraphFixtures::addSeries(model, c.series, 100);
        GraphFixtures::fillTimeAxis(model, 3);
        for (int s = 0; s < c.series; ++s) {
            // Three characters, the longest name that is not shrunk, so names and values are all
            // drawn at the full 14 points. A character is then 140 twips wide and "90.0" takes
            // 560.
            model.series[static_cast<std::size_t>(s)].name = QStringLiteral("CH%1").arg(s);
            GraphFixtures::setSamples(model, s, {0, 35.0f, 70.0f}); // a scale of 0 to 90
        }
        model.drawLeft = c.drawLeft;
        model.drawWidth = 11000;
        RecordingTwipSurface surface(12000, 6000);
        surface.setPrinter(c.printer);
        surface.setFontSize(FontSize);
        layoutPlot(model, surface, c.onCanvas);
        drawFrame(model, surface, ScreenMetrics{});
        ASSERT_NE(surface.findText("90.0"), nullptr);

        const double plotLeft = model.plotLeft;
        const double plotRight = plotLeft + model.plotWidth;
        const double surfaceRight = c.onCanvas ? surface.scaleWidth() : model.drawLeft + model.drawWidth;
        const int h = model.halfSeriesCount();
        // Where the labels of the column before end: the graph's left edge
        // for the first left column, the plot's right edge for the first
        // right one.
        const std::vector<YLabel> labels = yLabelsOf(surface, c.series, FontSize);
        // Filled in a pass of its own, because the end of a column is known only after all its
        // labels have been seen: the name and the values differ in width.
        std::vector<double> columnEnd(static_cast<std::size_t>(c.series), 0.0);
        for (const YLabel& label : labels) {
            double& end = columnEnd[static_cast<std::size_t>(label.series)];
            end = std::max(end, label.right);
        }
        for (const YLabel& label : labels) {
            const int s = label.series;
            const std::string text = label.op.text.toStdString();
            // Columns follow each other in series order on both sides, so the neighbour is the
            // series before, except for the first column on each side. With five series h is 2:
            // series 3 is measured from the plot's right edge, series 4 from the end of series 3.
            const double before = s == 0 ? model.drawLeft
                : s == h + 1             ? plotRight
                                         : columnEnd[static_cast<std::size_t>(s - 1)];
            EXPECT_GE(label.op.x1, before + Room) << text << " of series " << s;
            if (s <= h) {
                EXPECT_LE(label.right + 60, plotLeft) << text << " of series " << s;
            }
            EXPECT_LE(label.right, surfaceRight) << text << " of series " << s;
        }
        // Also catches labels that were left out for lack of room, which the checks in the loop
        // could not notice.
        EXPECT_EQ(labels.size(), std::size_t(c.series * 12)) << "a name and eleven values a series";
    }
}

// At 9 points every label fits its 530-twip column: the columns and the
// plot's left edge stay where the format widths put them.
TEST(ZetGraphFrame, YLabelsOfASmallFaceKeepTheDesignedColumns)
{
    // Guards the other direction of the widening for large faces: columns must not move when
    // everything fits. At 90 twips a character "90.0" needs 360 of the 530.
    for (const bool onCanvas : {true, false}) {
        SCOPED_TRACE(onCanvas ? "canvas" : "another surface");
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 2, 100);
        GraphFixtures::fillTimeAxis(model, 3);
        for (int s = 0; s < 2; ++s)
            GraphFixtures::setSamples(model, s, {0, 35.0f, 70.0f}); // a scale of 0 to 90
        model.drawLeft = onCanvas ? 0 : 300;
        model.drawWidth = 8000;
        RecordingTwipSurface surface;
        surface.setFontSize(9);
        layoutPlot(model, surface, onCanvas);
        drawFrame(model, surface, ScreenMetrics{});
        // Two left series, each "##0.0" (450 twips) and 180.
        const double left = onCanvas ? 0 : 2 * 300;
        // On the canvas this is 1260, elsewhere 600 + 1260 = 1860, with the draw left counted
        // twice.
        EXPECT_EQ(model.plotLeft, left + 2 * (450 + 180));
        QList<double> tops;
        for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Text))
            if (op.text == "90.0")
                tops.append(op.x1);
        // The columns are 530 twips apart although each series reserves 630 before the plot; on
        // the canvas the two labels start at 170 and 700.
        EXPECT_EQ(tops, QList<double>({model.drawLeft + 530 - 360, model.drawLeft + 530 + 530 - 360}));
        EXPECT_EQ(surface.findText("S1")->x1, model.drawLeft + 530 + 530 - 180);
    }
}

// The step is the sample count divided by ten times the zoom, rounded half to even and at least 1:
// 100 samples at zoom 2 give 100 / 20 = 5. The sample at MaxX is labelled even when the steps miss
// it, which adds 99 after 90.
TEST(ZetGraphFrame, XLabelsStepThroughTheSamplesByTenTimesTheZoom)
{
    const struct {
        int samples;
        int zoom;
        int lastShown; // MaxX is the seconds of this sample
        float drawLeft;
        std::vector<int> ticks;
    } cases[] = {
        // The last sample shown closes the steps.
        {100, 1, 99, 1000, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 99}},
        {100, 2, 49, 1000, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 49}},
        {95, 1, 94, 1000, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 94}},    // step 9.5 rounds to 10
        {85, 1, 84, 1000, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 84}}, // step 8.5 rounds to 8
        {5, 1, 4, 1000, {0, 1, 2, 3, 4}},                                  // step 0.5 rounds to 0, taken as 1
        // Without a left margin the first label would start left of the
        // surface (x - w / 2 not beyond 0) and is left out with its tick.
        {100, 1, 99, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 99}},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        GraphFixtures::fillTimeAxis(model, c.samples);
        model.zoom = c.zoom;
        // The time axis has to be filled first, since the seconds are read from it. Zooming alone
        // does not narrow the range; the test sets the end itself, as the host would.
        model.maxX = static_cast<float>(model.xSeconds(c.lastShown));
        // With a draw left of 0 the plot starts at 680, so a label centred there would begin at
        // 680 - 700 = -20.
        model.drawLeft = c.drawLeft;
        // The closest pair is samples 90 and 94: the plot of 59260 twips gives 630 for each
        // sample, so they are about 2520 apart and a label takes 1400.
        model.drawWidth = 60000; // wide enough that no label overlaps another
        RecordingTwipSurface surface(62000, 6000);
        layoutPlot(model, surface, false);
        drawFrame(model, surface, ScreenMetrics{});

        const double bottom = model.plotTop + model.plotHeight;
        QList<double> ticks;
        QList<double> gridXs;
        for (const RecordedOp& op : surface.ops()) {
            if (op.kind == RecordedOp::Kind::Line && op.y1 == bottom && op.y2 == bottom + 40)
                ticks.append(op.x1);
            if (isGridLine(op) && op.x1 == op.x2)
                gridXs.append(op.x1);
        }
        QList<double> expected;
        QList<double> expectedGrid;
        for (int i : c.ticks) {
            // Taken from the model's own conversion after the layout, so this checks which samples
            // are chosen and not where a time falls.
            expected.append(model.xPos(model.xSeconds(i)));
            if (i != 0 && i != c.lastShown) // none at MinX or MaxX
                expectedGrid.append(expected.back());
        }
        EXPECT_EQ(ticks, expected) << c.samples << " samples, zoom " << c.zoom << ", left " << c.drawLeft;
        EXPECT_EQ(gridXs, expectedGrid) << c.samples << " samples, zoom " << c.zoom << ", left " << c.drawLeft;
    }
}

// With seven series 3.5 rounds to 4, so series 0 to 4 stand left and only 5 and 6 right. Reading
// the position by name shows both the side and the order within it.
TEST(ZetGraphFrame, YLabelColumnsOfLeftAndRightSeries)
{
    // Each series' name stands right-aligned in its 530-twip column: left
    // columns from the draw left, right columns from the plot's right edge.
    const struct {
        int series;
        std::vector<int> leftColumns; // series index per left column, in order
        std::vector<int> rightColumns;
    } cases[] = {
        {1, {0}, {}}, {2, {0, 1}, {}}, {4, {0, 1, 2}, {3}}, {5, {0, 1, 2}, {3, 4}}, {7, {0, 1, 2, 3, 4}, {5, 6}},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, c.series);
        GraphFixtures::fillTimeAxis(model, 3);
        model.drawLeft = 100;
        RecordingTwipSurface surface(12000, 6000);
        layoutPlot(model, surface, false);
        drawFrame(model, surface, ScreenMetrics{});
        const double right = static_cast<double>(model.plotLeft) + model.plotWidth;
        // A name that was not drawn gives -1, which matches no expected position, so the check
        // fails with a message instead of reading through a null pointer.
        const auto nameX = [&](int s) {
            const RecordedOp* name = surface.findText(QStringLiteral("S%1").arg(s));
            return name ? name->x1 : -1.0;
        };
        // Example: with two series S1 is in the second column, at 100 + 530 + 530 - 200 = 960.
        for (std::size_t k = 0; k < c.leftColumns.size(); ++k)
            EXPECT_EQ(nameX(c.leftColumns[k]), 100 + 530.0 * k + 530 - 200)
                << c.series << " series, S" << c.leftColumns[k];
        for (std::size_t k = 0; k < c.rightColumns.size(); ++k)
            EXPECT_EQ(nameX(c.rightColumns[k]), right + 530.0 * k + 530 - 200)
                << c.series << " series, S" << c.rightColumns[k];
    }
}
