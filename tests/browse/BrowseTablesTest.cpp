/*
 * Fills real grids and graphs from made-up trend logs and reads back the texts, colours,
 * alignment, widths and labels. Interval table tests go through fill(), which prepares the summary
 * before the table because FillIntervalTable is handed that grid too. Both grids start new in each
 * test but stay between fills inside one, so a second fill also shows what survives from the
 * first. Expected words are English, so the fixture sets the language before each test. Moments
 * are seconds counted from the fixture's start, 10:20:00.
 */
#include "BrowseFixture.h"

#include "app/FlexGridModel.h"
#include "browse/BrowseFormat.h"
#include "browse/BrowseGraph.h"
#include "browse/BrowseTables.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "graph/uclZetGraph.h"
#include "platform/OleDate.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

using namespace BrowseFixture;
using namespace BrowseTables;

namespace {

// Red sits in the low byte, so this is pure red and not blue.
constexpr std::uint32_t Red = 0x0000FF;

// Expected dates are built by the program's own formatter, so these row checks do not depend on
// how a date is written.
QString general(int second)
{
    return modMain::GeneralDateText(OleDate::toDateTime(at(second)));
}

// It reads as many cells as the grid has columns, so comparing the result with a list also checks
// the column count.
QStringList rowOf(const FlexGridModel& grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts << grid.TextMatrix(row, c);
    return texts;
}

// A gas shown in %LEL makes a change of unit visible, since after event -174 the readings must
// turn to ppm. The fixture's default gas is in ppm already.
Gas combustible()
{
    Gas g;
    g.name = QStringLiteral("CH4");
    g.full = 100.0f;
    g.unit = QStringLiteral("%LEL");
    g.ratio = 50000.0f;
    return g;
}

class BrowseTablesTest : public ::testing::Test {
protected:
    void SetUp() override { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
    IntervalTableResult fill(clsInterval& r, bool eventOnly = false, bool condensed = false, bool debug = false)
    {
        Records recs;
        recs.interval = &r;
        // The summary comes first because FillIntervalTable works with it. A test that reads the
        // summary after fill() therefore sees the state after both steps.
        FillSummary(summary, KindInterval, recs);
        return FillIntervalTable(table, summary, r, eventOnly, condensed, debug);
    }
    FlexGridModel table;
    FlexGridModel summary;
};

} // namespace

// A table's dates are the one general date of the program, whose time is
// left out at midnight, however the day's part is kept from row to row.
TEST(BrowseDateTexts, EveryRowReadsAsTheGeneralDate)
{
    const struct {
        int day;
        int hour, minute, second;
    } rows[] = {
        {5, 23, 59, 59}, {6, 0, 0, 0}, {6, 0, 0, 1}, {6, 12, 30, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 1},
    };
    // One object serves all the rows, since the day's part kept from the row before is what could
    // go wrong. The rows cross into a new day at midnight, come back to midnight after noon and
    // move on to the next midnight. A new object per row would never reuse anything.
    BrowseFormat::DateTexts texts;
    for (const auto& r : rows) {
        const double date = *OleDate::make(2024, 3, r.day, r.hour, r.minute, r.second);
        EXPECT_EQ(texts.general(date), modMain::GeneralDateText(date))
            << r.day << " " << r.hour << ":" << r.minute << ":" << r.second;
    }
    // This asks for the 6th again after the 7th, so the kept day has to be replaced going
    // backwards as well.
    EXPECT_FALSE(texts.general(*OleDate::make(2024, 3, 6, 0, 0, 0)).contains(QStringLiteral("00:00:00")));
}

TEST_F(BrowseTablesTest, IntervalRowsMergeSamplesAndEventsInTime)
{
    // Merged by time, the log reads: sample 0, sample 10, alarm 10, unit change 15, sample 20. The
    // unit change gets no row and no number of its own, so the last sample is number 4 and reads
    // in ppm.
    auto r = interval({{0, 5}, {10, 6}, {20, 7}}, {{10, -104}, {15, -174}}, combustible());
    const IntervalTableResult result = fill(*r);
    ASSERT_EQ(table.Rows(), 5); // 3 samples + 2 events - 1 unit change
    EXPECT_EQ(rowOf(table, 0), (QStringList{"No", "Date/Time", "CH4(100%LEL)"}));
    EXPECT_EQ(rowOf(table, 1), (QStringList{"1", general(0), "5 %LEL"}));
    EXPECT_EQ(rowOf(table, 2), (QStringList{"2", general(10), "6 %LEL"}));
    EXPECT_EQ(rowOf(table, 3), (QStringList{"3", general(10), "ALARM"})) << "a sample before an event of its second";
    EXPECT_EQ(rowOf(table, 4), (QStringList{"4", general(20), "7 ppm"})) << "the unit follows the hidden mode row";
    EXPECT_EQ(table.CellBackColorAt(3, 2).value_or(0), Red);
    EXPECT_EQ(table.CellAlignmentAt(3, 2), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(table.CellAlignmentAt(2, 2), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(table.ColAlignment(1), FlexGridModel::AlignLeftCenter);
    // The summary's count leaves out the hidden row too: 3 samples and 2 events make 5, less 1
    // gives 4.
    EXPECT_EQ(summary.TextMatrix(6, 1), "4");
    EXPECT_EQ(result.hiddenRows, 1);
    // rowDates is indexed by grid row with the header as row 0, so index 3 is the alarm's row.
    EXPECT_EQ(result.rowDates[3], at(10)) << "the row carries its moment";

    // With debug on, the unit change takes its place as row 4 with the bare unit as text and no
    // colour, and nothing is hidden.
    const IntervalTableResult debug = fill(*r, false, false, true);
    ASSERT_EQ(table.Rows(), 6);
    EXPECT_EQ(rowOf(table, 4), (QStringList{"4", general(15), "ppm"}));
    EXPECT_FALSE(table.CellBackColorAt(4, 2).has_value());
    EXPECT_EQ(debug.hiddenRows, 0);
}

TEST_F(BrowseTablesTest, AFailureEndsTheRecording)
{
    // The failure shares its second with a sample. That sample is still listed, then the failure,
    // and the sample at 20 is dropped, which leaves row 4 empty.
    auto r = interval({{0, 5}, {10, 6}, {20, 7}}, {{10, -150}});
    const IntervalTableResult result = fill(*r);
    EXPECT_TRUE(result.endedEarly);
    ASSERT_EQ(table.Rows(), 5) << "rows stay for every sample and event";
    EXPECT_EQ(rowOf(table, 2), (QStringList{"2", general(10), "6 ppm"}));
    EXPECT_EQ(rowOf(table, 3), (QStringList{"3", general(10), "Fail(ALK.)"}));
    EXPECT_EQ(rowOf(table, 4), (QStringList{"", "", ""}));
    // Without an end date the summary keeps its range.
    EXPECT_EQ(summary.TextMatrix(2, 1), general(0) + " to ");

    // A sensor failure ends it only after a sample row; a flow failure never.
    auto sensorFirst = interval({{10, 5}, {20, 6}}, {{0, -132}});
    // The failure comes at second 0 and the first sample at 10, so no sample row precedes it. In
    // the next log the sample at 0 does, and the same code ends the recording.
    EXPECT_FALSE(fill(*sensorFirst).endedEarly);
    auto sensorLater = interval({{0, 5}, {20, 6}}, {{10, -132}});
    EXPECT_TRUE(fill(*sensorLater).endedEarly);
    auto flow = interval({{0, 5}, {20, 6}}, {{10, -152}});
    EXPECT_FALSE(fill(*flow).endedEarly);
    // Event Only: no sample rows count, so a sensor failure does not end it.
    auto eventOnly = interval({{0, 5}, {20, 6}}, {{10, -132}, {30, -104}});
    EXPECT_FALSE(fill(*eventOnly, true).endedEarly);
    // The header and two events make 3 rows. The alarm at 30 is listed although it follows the
    // failure, because the recording was not ended.
    ASSERT_EQ(table.Rows(), 3);
    EXPECT_EQ(rowOf(table, 1), (QStringList{"1", general(10), "Fail(Sen.)"}));
    EXPECT_EQ(rowOf(table, 2), (QStringList{"2", general(30), "ALARM"}));
    // The count still covers the whole log, 2 samples and 2 events, and not just the two rows
    // shown.
    EXPECT_EQ(summary.TextMatrix(6, 1), "4");
}

TEST_F(BrowseTablesTest, RefillingTheTableKeepsTheLayoutsColumnWidths)
{
    // The page layout sets the widths once; ticking "Event Only" or
    // "Condensed" refills the same three columns and must not drop them.
    auto r = interval({{0, 5}, {20, 6}}, {{10, -104}});
    // Each refill changes at least one flag from the fill before it, and the last returns to the
    // plain table.
    const struct {
        bool eventOnly;
        bool condensed;
    } refills[] = {{true, false}, {false, true}, {false, false}};
    // This first fill gives the table its three columns. Widths set before it would belong to
    // another shape and be lost, as the end of this test shows.
    fill(*r);
    const std::vector<int> widths = {700, 2400, 1800};
    for (int c = 0; c < 3; ++c)
        table.setColWidth(c, widths[size_t(c)]);
    for (const auto& refill : refills) {
        fill(*r, refill.eventOnly, refill.condensed);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(table.ColWidth(c), widths[size_t(c)]) << refill.eventOnly << refill.condensed << " column " << c;
    }
    // Another table shape starts from the default widths.
    table.setCols(5);
    fill(*r);
    // A width of -1 stands for a column that still has its default.
    EXPECT_EQ(table.ColWidth(1), -1);
}

TEST_F(BrowseTablesTest, ReadingWordsAndLongTables)
{
    // The default gas has a full scale of 500, so 600 reads as OVER. A reading of -1 gives the
    // same word, while -101 gives dashes.
    auto r = interval({{0, 600}, {10, -101}, {20, -1}}, {});
    fill(*r);
    EXPECT_EQ(table.TextMatrix(1, 2), "OVER");
    EXPECT_EQ(table.TextMatrix(2, 2), "-----");
    EXPECT_EQ(table.TextMatrix(3, 2), "OVER");

    std::vector<Sample> many;
    // As many samples as the limit, plus one event, make a long table. The event at second 5 falls
    // between the samples at 0 and 10 and so lands in row 2, the cell checked below. In a short
    // table such a cell is left-aligned.
    for (int i = 0; i < LeftAlignRowLimit; ++i)
        many.push_back({i * 10, 5});
    auto longLog = interval(many, {{5, -104}});
    fill(*longLog);
    EXPECT_EQ(table.CellAlignmentAt(2, 2), FlexGridModel::AlignCenterCenter) << "coloured cells stay centred";
    fill(*longLog, false, true);
    EXPECT_EQ(table.CellAlignmentAt(2, 2), FlexGridModel::AlignLeftCenter) << "unless condensed";
}

TEST_F(BrowseTablesTest, TrendSummaries)
{
    auto r = interval({{0, 5}}, {{5, -104}});
    Records recs;
    // Records holds plain pointers, so the log behind r has to stay alive as long as recs is used.
    recs.interval = r.get();
    ASSERT_TRUE(FillSummary(summary, KindInterval, recs));
    ASSERT_EQ(summary.Rows(), 14);
    EXPECT_EQ(rowOf(summary, 0), (QStringList{"Property", "Value"}));
    EXPECT_EQ(rowOf(summary, 1), (QStringList{"Name", "iv23102000_SN00000001"}));
    EXPECT_EQ(rowOf(summary, 2), (QStringList{"Sampling Date/Time", general(0) + " to "}));
    // One sample and one event give a count of 2. The range above stops after "to" because this
    // log has no end date.
    EXPECT_EQ(rowOf(summary, 6), (QStringList{"Data Count", "2"}));
    EXPECT_EQ(rowOf(summary, 7), (QStringList{"Interval Time (sec)", "10"}));
    EXPECT_EQ(rowOf(summary, 8), (QStringList{"Gas(FullScale)", "CO(500ppm)"}));
    EXPECT_EQ(rowOf(summary, 9), (QStringList{"Avg", "12 ppm"}));
    EXPECT_EQ(rowOf(summary, 10), (QStringList{"Max", "40 ppm"}));
    EXPECT_EQ(rowOf(summary, 11), (QStringList{"Max Date/Time", "06/23 10:20:30"}));
    EXPECT_EQ(rowOf(summary, 12), (QStringList{"Warning", "25 ppm"}));
    EXPECT_EQ(rowOf(summary, 13), (QStringList{"Alarm", "50 ppm"}));
    EXPECT_EQ(summary.CellBackColorAt(8, 1).value_or(0), 0xE0E0E0u);
    EXPECT_TRUE(summary.MergeRow(7));
    EXPECT_FALSE(summary.MergeRow(8));

    Gas odd;
    odd.enabled = false;
    // A maximum of 600 is above the full scale of 500 and reads as OVER even for a disabled gas,
    // while its warning level turns into dashes.
    odd.max = 600;
    auto disabled = interval({{0, 5}}, {}, odd);
    recs.interval = disabled.get();
    FillSummary(summary, KindInterval, recs);
    EXPECT_EQ(summary.TextMatrix(10, 1), "OVER");
    EXPECT_EQ(summary.TextMatrix(12, 1), "-----");
    Gas none;
    none.max = -101;
    auto noStats = interval({{0, 5}}, {}, none);
    recs.interval = noStats.get();
    FillSummary(summary, KindBarHole, recs);
    // Both cells of this row hold the same dashes and merge into a single run. Only the maximum
    // was set to -101, yet rows 9 and 11 read as dashes as well; the warning level keeps its
    // value.
    EXPECT_EQ(rowOf(summary, 6), (QStringList{"-----", "-----"}));
    EXPECT_EQ(summary.mergedRuns(6).size(), 1);
    EXPECT_EQ(summary.TextMatrix(9, 1), "-----");
    EXPECT_EQ(summary.TextMatrix(11, 1), "-----");
    EXPECT_EQ(summary.TextMatrix(12, 1), "25 ppm");

    // The namespace has to be spelled out, because inside its own initializer the plain name alarm
    // already means the new variable.
    auto alarm = BrowseFixture::alarm({1, 2, 3});
    recs.alarm = alarm.get();
    FillSummary(summary, KindAlarmTrend, recs);
    ASSERT_EQ(summary.Rows(), 11);
    EXPECT_EQ(rowOf(summary, 2), (QStringList{"Alarm Date/Time", general(0)}));
    EXPECT_EQ(rowOf(summary, 6), (QStringList{"Data Count", "3"}));
    EXPECT_EQ(rowOf(summary, 10), (QStringList{"Alarm", "50 ppm"}));

    // An unknown kind returns false and leaves a single row, so nothing of the alarm summary
    // filled just before remains.
    EXPECT_FALSE(FillSummary(summary, 4, recs));
    EXPECT_EQ(summary.Rows(), 1);
}

TEST_F(BrowseTablesTest, AlarmTableMarksTheAlarmMoment)
{
    // Row n holds sample n - 1 because row 0 is the header. The mark on row 361 is therefore
    // sample 360, the same index the alarm graph labels. The number column stays uncoloured.
    std::vector<float> values(362, 7.0f);
    auto r = alarm(values, combustible());
    FillAlarmTable(table, *r);
    ASSERT_EQ(table.Rows(), 363);
    EXPECT_EQ(rowOf(table, 1), (QStringList{"1", general(0), "7 %LEL"}));
    EXPECT_FALSE(table.CellBackColorAt(361, 0).has_value());
    EXPECT_EQ(table.CellBackColorAt(361, 1).value_or(0), Red);
    EXPECT_EQ(table.CellBackColorAt(361, 2).value_or(0), Red);
    // With 360 samples the last row is 360, so there is no row for the alarm moment and the mark
    // must not slip onto the last one.
    values.resize(360);
    auto shorter = alarm(values);
    FillAlarmTable(table, *shorter);
    EXPECT_EQ(table.Rows(), 361);
    EXPECT_FALSE(table.CellBackColorAt(360, 1).has_value());
}

TEST_F(BrowseTablesTest, IntervalGraphThinsRunsAndLabelsEvents)
{
    uclZetGraph graph;
    // Only the ends of a run of equal values are kept: 10 at seconds 0 and 30, then 12 at 40 and
    // 60, so 7 samples become 4 points. Of the four events, -174 and -103 get labels here; -173
    // and -175 get none.
    auto r = interval({{0, 10}, {10, 10}, {20, 10}, {30, 10}, {40, 12}, {50, 12}, {60, 12}},
                      {{5, -173}, {15, -174}, {25, -103}, {35, -175}});
    const BrowseGraph::FillResult result = BrowseGraph::FillInterval(graph, *r, {});
    ASSERT_EQ(result.sampleCount, 4);
    EXPECT_EQ(graph.valueX(0), at(0));
    EXPECT_EQ(graph.valueX(1), at(30));
    EXPECT_EQ(graph.valueX(2), at(40));
    EXPECT_EQ(graph.valueX(3), at(60));
    ASSERT_EQ(graph.EventCount(0), 2);
    EXPECT_EQ(graph.EventFlag(0, 0), "ppm");
    EXPECT_EQ(graph.EventFlag(0, 1), "WARNING");
    EXPECT_EQ(result.gasCaption, "CO(500ppm)");
    EXPECT_TRUE(result.gasBoxes[0]);
    EXPECT_EQ(graph.TitleTop(), "Data Browse (iv23102000_SN00000001) - Interval Trend");
    EXPECT_EQ(result.zoomEntries, QStringList{"1"});

    // The flood must hold more events than the graph can take. The count then stops at MaxEvents
    // and does not reach 3000.
    std::vector<BrowseFixture::Event> flood;
    for (int i = 0; i < 3000; ++i)
        flood.push_back({i, -104});
    auto busy = interval({{0, 1}, {5000, 2}}, flood);
    EXPECT_EQ(BrowseGraph::FillInterval(graph, *busy, {}).eventCount, graph.MaxEvents());
}

// An instrument may log events before the trend's first reading (a
// calibration's start and end at 10:20:00 and :01, the first reading at
// 10:20:10): the graph draws them at its first step and the readout there
// lists each with its own time, as it lists one logged after the last.
TEST_F(BrowseTablesTest, IntervalGraphShowsEventsBeforeTheFirstSampleAtItsFirstStep)
{
    uclZetGraph graph;
    graph.resize(800, 400);
    auto r = interval({{10, 5}, {20, 6}, {30, 7}, {40, 8}, {50, 9}, {60, 9}}, {{0, -103}, {1, -104}, {75, -103}});
    BrowseGraph::FillInterval(graph, *r, {});
    ASSERT_EQ(graph.EventCount(0), 3);
    QStringList readout = graph.cursorPlacement().readout.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The four lines are the step's own time, its reading and the two early events. The time shown
    // is 10:20:10, the first sample's, while each event keeps the time at which it was logged.
    ASSERT_EQ(readout.size(), 4) << readout.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readout[0], "[06/23 10:20:10]");
    EXPECT_EQ(readout[2], "06/23 10:20:00 " + graph.EventFlag(0, 0));
    EXPECT_EQ(readout[3], "06/23 10:20:01 " + graph.EventFlag(0, 1));

    // The cursor starts on the first step, so one key press fewer than there are points brings it
    // to the last. The count comes from the graph because a run of equal values may be thinned.
    for (int step = 1; step < graph.SampleCount(); ++step)
        QTest::keyClick(graph.picture(), Qt::Key_Right);
    readout = graph.cursorPlacement().readout.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Second 75 is 10:21:15, which lies after the last sample at 10:21:00, so the event is listed
    // at the last step.
    EXPECT_EQ(readout.last(), "06/23 10:21:15 " + graph.EventFlag(0, 2));
}

// The bottom title's dates are the medium dates of the user's language.
TEST_F(BrowseTablesTest, GraphTitlesDateInTheFormOfTheLocale)
{
    struct Case {
        QLocale locale;
        const char* first;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "23-Jun-15 10:20:00"},
        // As the data page and the log box write a Japanese date.
        {QLocale(QLocale::Japanese, QLocale::Japan), "2015/06/23 10:20:00"},
    };
    // A default-constructed QLocale takes the current default. It is kept because setDefault
    // changes the whole process, and later tests would otherwise run with the Japanese form. The
    // checks in the loop are EXPECT, not ASSERT, so a failing one still reaches the restore at the
    // end.
    const QLocale saved;
    uclZetGraph graph;
    auto intervalLog = interval({{0, 10}, {10, 10}, {20, 10}, {30, 10}, {40, 12}}, {});
    auto alarmLog = alarm(std::vector<float>(6, 5.0f));
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        const QString from = QStringLiteral("Sampling Date/Time: ") + QString::fromUtf8(c.first) + " to ";
        // The graph is filled again for each locale, after setDefault, because the fill is what
        // writes the title.
        BrowseGraph::FillInterval(graph, *intervalLog, {});
        EXPECT_TRUE(graph.TitleBottom().startsWith(from)) << graph.TitleBottom().toStdString();
        BrowseGraph::FillAlarm(graph, *alarmLog, {});
        EXPECT_TRUE(graph.TitleBottom().startsWith(from)) << graph.TitleBottom().toStdString();
    }
    QLocale::setDefault(saved);
}

TEST_F(BrowseTablesTest, AlarmGraphLabelsTheMomentPastSample361)
{
    uclZetGraph graph;
    // With exactly 361 samples, index 360 is the last one and gets no label. One more sample after
    // it is enough for the label to appear.
    auto exact = alarm(std::vector<float>(361, 5.0f));
    BrowseGraph::FillAlarm(graph, *exact, {});
    EXPECT_TRUE(graph.EventFlag(1000, 360).isEmpty());
    auto longer = alarm(std::vector<float>(362, 5.0f));
    BrowseGraph::FillAlarm(graph, *longer, {});
    EXPECT_EQ(graph.EventFlag(1000, 360), "Alarm");
    EXPECT_EQ(graph.SampleCount(), 362);
}
