// The graph report: how the print graph is filled from a trend (thinning,
// point values, labels) and where it is drawn on the page.
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "graph/uclZetGraph.h"
#include "print/GraphReport.h"
#include "print/SummaryReport.h"

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

// Reads back the curve of the first gas only. The index counts the points kept in the graph, not
// the samples of the record.
std::vector<float> pointsOf(const uclZetGraph& graph)
{
    std::vector<float> out;
    for (int i = 0; i < graph.SampleCount(); ++i)
        out.push_back(graph.valueY(0, i));
    return out;
}

} // namespace

TEST(GraphReportTest, IntervalThinningKeepsTheEndsOfUnchangedRuns)
{
    // The value function gets the sample index and the gas; kept lists the sample indexes that
    // must survive thinning, in order.
    struct Case {
        const char* name;
        std::function<float(qint64, int)> value;
        std::vector<qint64> kept;
    };
    // A sample is dropped only if no gas changes on either side of it. For the spike at 10, sample
    // 9 ends the flat run, 10 is the spike, 11 starts the next run, and 0 and 999 are the ends of
    // the record.
    const std::vector<Case> cases{
        {"never changes", [](qint64, int) { return 3.0f; }, {0, 999}},
        {"gas 2 changes at 500", [](qint64 i, int g) { return g == 2 && i >= 500 ? 7.0f : 3.0f; }, {0, 499, 500, 999}},
        {"one spike in gas 0", [](qint64 i, int g) { return g == 0 && i == 10 ? 9.0f : 3.0f; }, {0, 9, 10, 11, 999}},
    };
    for (const Case& c : cases) {
        auto record = interval(1000, c.value);
        uclZetGraph graph;
        GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
        // Has to stop the test on a mismatch, because the loop below reads as many points as are
        // expected.
        ASSERT_EQ(graph.SampleCount(), static_cast<int>(c.kept.size())) << c.name;
        // Each point keeps the date of its own sample, so thinning does not shift the curve in
        // time.
        for (size_t k = 0; k < c.kept.size(); ++k)
            EXPECT_DOUBLE_EQ(graph.valueX(static_cast<int>(k)), record->DateTimes(c.kept[k])) << c.name << " " << k;
    }
}

TEST(GraphReportTest, IntervalPointsStopAtTheControlsLastSlot)
{
    // Each value differs from the one before, also where 399 falls back to 0, so nothing is
    // thinned and only the limit shortens the curve.
    auto record = interval(20000, [](qint64 i, int) { return static_cast<float>(i % 400); });
    uclZetGraph graph;
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    // Indexes 0 to 16360 are filled and the last 3639 samples are not drawn. The bottom title
    // still ends with the date of sample 19999, the end of the record.
    EXPECT_EQ(graph.SampleCount(), 16361);
    EXPECT_DOUBLE_EQ(graph.valueX(16360), record->DateTimes(16360));
    EXPECT_TRUE(graph.TitleBottom().endsWith(GraphReport::MediumDateTime(record->DateTimes(19999))))
        << graph.TitleBottom().toStdString();
    EXPECT_TRUE(graph.TitleTop().startsWith("Data Browse (iv05100000_SERIAL-C) - Interval Trend"));
}

TEST(GraphReportTest, IntervalPointValues)
{
    // One sample for each case: a reading in range, one above the full scale of 500, and two
    // status codes. Neighbours differ, so thinning keeps all four and the points can be compared
    // by index.
    auto record = interval(4, [](qint64 i, int) {
        const float values[] = {12.34f, 600.0f, -101.0f, -104.0f};
        return values[i];
    });
    uclZetGraph graph;
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    const std::vector<float> points = pointsOf(graph);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0], 12.3f); // as the table shows it, one decimal
    EXPECT_FLOAT_EQ(points[1], 500.0f);
    EXPECT_FLOAT_EQ(points[2], GraphReport::GapPoint);
    EXPECT_FLOAT_EQ(points[3], GraphReport::GapPoint);
    EXPECT_TRUE(graph.SampleVisible(0));

    record->setGasListInfo(0, GasInfoIndex::Enable, false);
    // The same graph is filled again each time, so a refill must replace the points and the
    // visibility left by the one before.
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    for (float p : pointsOf(graph))
        EXPECT_FLOAT_EQ(p, GraphReport::GapPoint);
    EXPECT_FALSE(graph.SampleVisible(0));
    // With slot 4 set up, the curve at index 0 is shown again although slot 0 was disabled above.
    setGas(*record, 4);
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    EXPECT_TRUE(graph.SampleVisible(0));
}

TEST(GraphReportTest, IntervalEventsAreNeverMarked)
{
    auto record = interval(3);
    record->AddEvents(0, Start + 5 * OneSecond, -104, Start);
    uclZetGraph graph;
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    // Two points from three samples: the middle one is thinned out, and the event does not add a
    // point of its own.
    EXPECT_EQ(graph.SampleCount(), 2);
    EXPECT_FALSE(graph.EventVisible(0));
    EXPECT_FALSE(graph.EventVisible(GraphReport::CommonLabels));
    EXPECT_FALSE(graph.CursorVisible());
}

TEST(GraphReportTest, AlarmLabelOnlyPast361Samples)
{
    // With 361 samples index 360 exists but is the last one, and it gets no label; the label needs
    // samples after that moment.
    for (int count : {720, 361}) {
        auto record = alarm(count, [](int, int) { return 1.0f; });
        uclZetGraph graph;
        GraphReport::FillBrowseGraph(graph, 2, nullptr, record.get());
        // Every sample stays although the value never changes: alarm trends are not thinned as
        // interval trends are.
        EXPECT_EQ(graph.SampleCount(), count);
        EXPECT_EQ(graph.EventVisible(GraphReport::CommonLabels), count > 361) << count;
        EXPECT_EQ(graph.EventFlag(GraphReport::CommonLabels, 360), count > 361 ? "Alarm" : "") << count;
        EXPECT_TRUE(graph.TitleTop().endsWith(" - Alarm Trend"));
    }
}

TEST(GraphReportTest, AlarmOverRangeConvertsTheFifthSlot)
{
    struct Case {
        float v;
        float w;
        float ratio;
        float expected;
    };
    // Slot 4: full scale 100; gas 0 full scale 500, one decimal.
    const Case cases[] = {
        {600.0f, 50.0f, 100000.0f, 500.0f},  // 50 x 1e6 / 1e5
        {600.0f, 0.0f, 100000.0f, 500.0f},   // slot 4 reads nothing: full scale
        {600.0f, 150.0f, 100000.0f, 500.0f}, // beyond slot 4's full scale
        {600.0f, 50.0f, 0.0f, 500.0f},       // no ratio: full scale, never a division by zero
        {600.0f, 2.0f, 10000.0f, 200.0f},
        {12.34f, 50.0f, 100000.0f, 12.3f},
        {-101.0f, 50.0f, 100000.0f, GraphReport::GapPoint},
    };
    for (const Case& c : cases) {
        auto record = alarm(1, [&](int, int gas) { return gas == 4 ? c.w : c.v; });
        setGas(*record, 4, QStringLiteral("CH4"), 100.0f);
        // The ratio is read from the slot that is over range, not from slot 4, which supplies the
        // reading.
        record->setGasListInfo(0, GasInfoIndex::Ratio, c.ratio);
        const float point = GraphReport::AlarmPoint(*record, 0);
        EXPECT_TRUE(std::isfinite(point));
        EXPECT_FLOAT_EQ(point, c.expected) << c.v << " " << c.w << " " << c.ratio;
    }
}

TEST(GraphReportTest, GraphIsDrawnInItsRectangleBelowTheSummary)
{
    auto record = interval(100, [](qint64 i, int) { return static_cast<float>(i); });
    uclZetGraph graph;
    GraphReport::FillBrowseGraph(graph, 1, record.get(), nullptr);
    RecordingReportSurface surface;
    ReportFrame frame(surface, 1, QString());
    frame.PrintPageHeader();
    SummaryReport::PrintSummary(frame, record.get(), nullptr, nullptr);
    // Taken between the two reports, so that lines of the header and the summary can be told from
    // those of the graph.
    const double summaryEnd = surface.twips().currentY();
    GraphReport::PrintGraph(frame, graph);
    // The left edge is 0.02 and the width 0.95 of 11000, so the rectangle ends at 10670, which is
    // 0.97. From 6000 down, the height of 6750 ends at 12750.
    EXPECT_FLOAT_EQ(graph.SetDrawLeft(), 220.0f);
    EXPECT_FLOAT_EQ(graph.SetDrawTop(), 6000.0f);
    EXPECT_FLOAT_EQ(graph.SetDrawWidth(), 10450.0f);
    EXPECT_FLOAT_EQ(graph.SetDrawHeight(), 6750.0f);
    // The graph must not keep the drawing target after printing. Here it is declared before the
    // surface and so outlives it.
    EXPECT_EQ(graph.DrawObj(), nullptr);
    int drawnInside = 0;
    for (const RecordedOp& op : surface.recording().ops()) {
        if (op.kind != RecordedOp::Kind::Line || op.y1 <= summaryEnd)
            continue;
        // The control counts its left origin twice (its own layout), so the
        // plot may reach past 0.97 of the width, but never off the page.
        EXPECT_GE(op.x1, 220 - 1);
        EXPECT_LE(op.x2, 11000);
        EXPECT_LE(std::max(op.y1, op.y2), 6000 + 6750 + 1);
        ++drawnInside;
    }
    // Without this the limits above would also hold if no line had been drawn at all.
    EXPECT_GT(drawnInside, 10);
    EXPECT_NE(findText(surface.recording().ops(), graph.TitleTop()), nullptr);
}

TEST(GraphReportTest, RecordWithoutSamplesDrawsNothing)
{
    clsInterval empty;
    uclZetGraph graph;
    GraphReport::FillBrowseGraph(graph, 1, &empty, nullptr);
    EXPECT_EQ(graph.SampleCount(), 0);
    RecordingReportSurface surface;
    ReportFrame frame(surface, 1, QString());
    // No page header is printed in this test, so even a single recorded operation would come from
    // the graph.
    GraphReport::PrintGraph(frame, graph);
    EXPECT_TRUE(surface.recording().ops().isEmpty());
}
