/*
 * Checks how a trend record is put into the graph of the trend search window. ZoomEntries and
 * PointValue are tested alone with tables of cases; Fill is then run on records from makeTrend and
 * its result read back from a uclZetGraph. The last test also draws the filled graph on a
 * recording surface and measures where the label landed. Filling replaces the graph's former
 * content, so one graph may be filled again and again.
 */
#include "TrendSearchFixtures.h"

#include "common/MessageCatalog.h"
#include "graph/RecordingTwipSurface.h"
#include "graph/uclZetGraph.h"
#include "trendsearch/TrendSearchGraph.h"

#include <gtest/gtest.h>

using namespace TrendSearchFixtures;
using namespace TrendSearchGraph;

TEST(TrendSearchGraph, ZoomEntriesBySampleCount)
{
    struct Case {
        int samples;
        QStringList expected;
    };
    // "1" is offered even without samples. 30 and 31 pin the exact limit for "3"; for "50" the
    // cases show just that it lies above 500 and at 720 or below.
    const Case cases[] = {
        {0, {"1"}},
        {5, {"1"}},
        {30, {"1"}},
        {31, {"1", "3"}},
        {51, {"1", "3", "5"}},
        {101, {"1", "3", "5", "10"}},
        {201, {"1", "3", "5", "10", "20"}},
        {301, {"1", "3", "5", "10", "20", "30"}},
        {500, {"1", "3", "5", "10", "20", "30"}},
        {720, {"1", "3", "5", "10", "20", "30", "50"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomEntries(c.samples), c.expected) << c.samples;
}

TEST(TrendSearchGraph, PointValues)
{
    struct Case {
        Reading r;
        float expected;
    };
    Reading base;
    base.FullScale = 500;
    base.SlotFourFull = 10;
    base.Decimals = 1;
    base.Enabled = true;
    base.Ratio = 5;
    // Works on a copy of base, so no case disturbs another; the defaults repeat base's values, and
    // a case names just what it changes.
    const auto with = [&base](float value, float slotFour = 0, bool enabled = true, float ratio = 5, int d = 1) {
        Reading r = base;
        r.Value = value;
        r.SlotFour = slotFour;
        r.Enabled = enabled;
        r.Ratio = ratio;
        r.Decimals = d;
        return r;
    };
    // 700 is over the full scale of 500, so slot 4 decides: 0.0005 x 1000000 / 5 = 100. If slot 4
    // is empty or beyond its own full scale of 10, or the ratio is not positive, the point stays
    // at 500.
    const Case cases[] = {
        {with(25.04f), 25.0f},                         // as shown
        {with(12.25f, 0, true, 5, 0), 12.0f},          // "#0": whole numbers
        {with(-100.5f), -100.5f},                      // above -101 is plotted
        {with(-101.0f), ZetGraph::NoValue},            // a gap
        {with(-103.0f), ZetGraph::NoValue},            // a status code
        {with(500.0f), 500.0f},                        // at the full scale, slot 4 empty
        {with(700.0f, 0.0005f), 100.0f},               // converted: 0.0005 x 1e6 / 5
        {with(700.0f, 10.0f), 2000000.0f},             // at slot 4's own full scale
        {with(700.0f, 10.5f), 500.0f},                 // beyond it: the full scale
        {with(700.0f, 0.0005f, true, 0), 500.0f},      // ratio 0: never divided
        {with(700.0f, 0.0005f, true, -101), 500.0f},   // no ratio
        {with(700.0f, 0.0005f, false), 700.0f},        // a disabled gas is never clipped
        {with(65535.0f), 500.0f},                      // over range first
        {with(65535.0f, 0, false), ZetGraph::NoValue}, // a raw word shows as a word
    };
    for (const Case& c : cases) {
        // Several cases share the value 700, so the trace carries slot 4 and the ratio too.
        SCOPED_TRACE(testing::Message() << c.r.Value << " / " << c.r.SlotFour << " ratio " << c.r.Ratio);
        EXPECT_FLOAT_EQ(PointValue(c.r), c.expected);
    }
}

TEST(TrendSearchGraph, FillsOneSeriesWithTheAlarmLabel)
{
    // Set here because these tests have no fixture, and the label and titles are compared in
    // English.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    uclZetGraph graph;
    const auto record = makeTrend();
    const FillResult result = Fill(*record, graph, {true, false}, 0x00FF00);
    EXPECT_EQ(result.GasCaption, "CO(500.0ppm)");
    EXPECT_TRUE(result.GasEnabled);
    // The seven entries that ZoomEntries gives for 720 samples.
    EXPECT_EQ(result.ZoomEntries.size(), 7);
    EXPECT_EQ(graph.SampleDataCount(), 1);
    EXPECT_EQ(graph.SampleCount(), 720);
    EXPECT_EQ(graph.ValueName(0), "CO");
    EXPECT_EQ(graph.ValueColor(0), 0x00FF00u);
    EXPECT_EQ(graph.FormatY(0), "##0.0");
    EXPECT_TRUE(graph.SampleVisible(0));
    EXPECT_TRUE(graph.EventVisible(0));
    EXPECT_FALSE(graph.CursorVisible());
    EXPECT_EQ(graph.EventFlag(CommonLabels, AlarmSample), "Alarm");
    EXPECT_TRUE(graph.EventVisible(CommonLabels));
    EXPECT_EQ(graph.Zoom(), 1);
    EXPECT_EQ(graph.TitleTop(), "Data Browse (al05102030_ABC123) - Alarm Trend");
    EXPECT_TRUE(graph.TitleBottom().startsWith("Sampling Date/Time: "));
    EXPECT_TRUE(graph.TitleBottom().contains("09:50:30 to "));
    EXPECT_TRUE(graph.TitleBottom().endsWith("10:50:25"));
    // Sample 360 is 360 x 5 seconds, or 30 minutes, after the start at 09:50:30: 10:20:30.
    EXPECT_EQ(graph.valueX(360), moment());
    // The graph holds the values after the PointValue rules, not the raw readings.
    EXPECT_FLOAT_EQ(graph.valueY(0, 0), ZetGraph::NoValue); // -101
    EXPECT_FLOAT_EQ(graph.valueY(0, 2), 500.0f);            // over range, no slot 4
    EXPECT_FLOAT_EQ(graph.valueY(0, 3), -5.0f);
    EXPECT_FLOAT_EQ(graph.valueY(0, 5), 12.3f);

    // A new fill keeps nothing of the last one.
    GasSpec off;
    off.enabled = false;
    // The same graph is used again on purpose, with a shorter record and the other cursor setting.
    const FillResult disabled = Fill(*makeTrend(361, off), graph, {false, true}, 0x00FF00);
    EXPECT_FALSE(disabled.GasEnabled);
    EXPECT_FALSE(graph.SampleVisible(0));
    EXPECT_TRUE(graph.CursorVisible());
    EXPECT_EQ(graph.SampleCount(), 361);
    // 361 samples are one too few for a label, so an "Alarm" found here would be left over from
    // the first fill.
    EXPECT_EQ(graph.EventFlag(CommonLabels, AlarmSample), "");
}

TEST(TrendSearchGraph, AlarmLabelNeedsMoreThan361Samples)
{
    for (const auto& [samples, labelled] : {std::pair{361, false}, std::pair{362, true}, std::pair{0, false}}) {
        uclZetGraph graph;
        const FillResult result = Fill(*makeTrend(samples), graph, {true, true}, 0);
        // Comparing the two truth values checks the missing label as strictly as the present one.
        EXPECT_EQ(graph.EventFlag(CommonLabels, AlarmSample) == "Alarm", labelled) << samples;
        if (samples == 0) {
            EXPECT_EQ(graph.SampleCount(), 0);
            EXPECT_EQ(result.ZoomEntries, QStringList{"1"});
        }
    }
}

// The "Alarm" label at the alarm moment stands inside the plot, clear of its
// bottom border, at every size of the face: at 14 points it stood on the
// border and below it.
TEST(TrendSearchGraph, AlarmLabelStaysInsideThePlotAtEverySize)
{
    for (const double points : {8.0, 9.0, 11.0, 13.0, 14.0, 20.0}) {
        SCOPED_TRACE(points);
        uclZetGraph graph;
        Fill(*makeTrend(), graph, {true, false}, 0x00FF00);
        // The same size in twips as the draw width and height given to the graph below.
        RecordingTwipSurface surface(12000, 6000);
        surface.setFontSize(points);
        surface.setFontBold(true);
        graph.setSetDrawWidth(12000);
        graph.setSetDrawHeight(6000);
        graph.setDrawObj(&surface);
        graph.Refresh();
        // The surface is declared after the graph and destroyed before it, so the graph must let
        // go of the pointer first.
        graph.setDrawObj(nullptr);

        const RecordedOp* alarm = surface.findText(QStringLiteral("Alarm"));
        // Fatal, because the pointer is dereferenced below.
        ASSERT_NE(alarm, nullptr);
        const ZetGraph::ZetGraphModel& model = graph.model();
        // 20 twips to a point: at 14 points the label is 20 x 10.5 = 210 twips high.
        const double height = 20.0 * (points - 3.5); // the recording face's line, labels 3.5 points smaller
        EXPECT_GE(alarm->y1, model.plotTop);
        EXPECT_LE(alarm->y1 + height, static_cast<double>(model.plotTop) + model.plotHeight);
        EXPECT_GE(alarm->x1, model.plotLeft);
    }
}
