/*
 * Checks how one alarm trend record becomes the text, colour, alignment and merging of two grids:
 * a summary of properties and a table with one row per sample. The records come from makeTrend in
 * memory, so no database or window is involved. FillSummary and FillTable write whole grids,
 * SetGridRow writes a single row, and SampleText turns one reading into the words a table cell
 * shows. Row 0 holds the headings, so sample i stands in row i + 1 and the alarm moment, sample
 * 360, in row 361.
 */
#include "TrendSearchFixtures.h"
#include "support/GridRows.h"

#include "app/FlexGridModel.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "trendsearch/TrendSearchTable.h"

#include <gtest/gtest.h>

using namespace TrendSearchFixtures;
using namespace TrendSearchTable;

namespace {

class TrendSearchTableTest : public ::testing::Test {
protected:
    // The expected headings and property names below are the English texts, and the language is
    // shared by the whole process, so it is set before every test.
    void SetUp() override { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
    FlexGridModel summary;
    FlexGridModel table;
};

} // namespace

// Row 1 is filled with "x" beforehand, so a cell that still reads "x" was left alone. Starting at
// column 1 with the single value "a" and no fill gives x, a, x, x.
TEST(TrendSearchSetGridRow, WritesDropsAndRepeats)
{
    struct Case {
        int firstCol;
        bool fillRest;
        QStringList values;
        QStringList expected;
    };
    const Case cases[] = {
        {0, false, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d"}}, // more values than columns
        {0, true, {"a", "b"}, {"a", "b", "b", "b"}},                 // the last value repeats
        {1, false, {"a"}, {"x", "a", "x", "x"}},
        {2, true, {}, {"x", "x", "", ""}}, // nothing written: empty fill
        {3, true, {"a", "b"}, {"x", "x", "x", "a"}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case keeps one case's writes from passing for the next one's.
        FlexGridModel grid;
        grid.setCols(4);
        grid.setRows(2);
        for (int col = 0; col < 4; ++col)
            grid.setTextMatrix(1, col, "x");
        SetGridRow(grid, 1, c.firstCol, c.fillRest, c.values);
        EXPECT_EQ(row(grid, 1), c.expected) << c.values.join(',').toStdString();
    }
}

TEST_F(TrendSearchTableTest, SummaryOfAStoredTrend)
{
    const auto record = makeTrend();
    FillSummary(*record, summary);
    ASSERT_EQ(summary.Rows(), 11);
    ASSERT_EQ(summary.Cols(), 2);
    EXPECT_EQ(row(summary, 0), QStringList({"Property", "Value"}));
    EXPECT_EQ(row(summary, 1), QStringList({"Name", "al05102030_ABC123"}));
    EXPECT_EQ(row(summary, 2), QStringList({"Alarm Date/Time", modMain::GeneralDateText(moment())}));
    EXPECT_EQ(row(summary, 3), QStringList({"Serial No.", "ABC123"}));
    EXPECT_EQ(row(summary, 4), QStringList({"Station ID", "ST01"}));
    EXPECT_EQ(row(summary, 5), QStringList({"User ID", "USER01"}));
    EXPECT_EQ(row(summary, 6), QStringList({"Data Count", "720"}));
    EXPECT_EQ(row(summary, 7), QStringList({"Interval Time (sec)", "5"}));
    EXPECT_EQ(row(summary, 8), QStringList({"Gas(FullScale)", "CO(500.0ppm)"}));
    EXPECT_EQ(row(summary, 9), QStringList({"Warning", "25.0 ppm"}));
    EXPECT_EQ(row(summary, 10), QStringList({"Alarm", "50.0 ppm"}));

    // Colour belongs to the value cell alone; the property name beside it keeps no colour of its
    // own.
    EXPECT_EQ(summary.CellBackColorAt(8, 1), GasRowColour);
    EXPECT_FALSE(summary.CellBackColorAt(8, 0).has_value());
    EXPECT_EQ(summary.CellAlignmentAt(0, 0), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(summary.CellAlignmentAt(7, 1), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(summary.CellAlignmentAt(9, 1), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(summary.MergeCells(), FlexGridModel::MergeRestrictRows);
    EXPECT_TRUE(summary.MergeRow(7));
    EXPECT_FALSE(summary.MergeRow(8));
}

TEST_F(TrendSearchTableTest, SummaryOfARecordThatHoldsNothing)
{
    // A default record has no texts and no gas, so each row must fall back to its own filler: 20
    // dashes for the serial number, 16 for both IDs, and plain zeros for the counts.
    clsAlarm empty;
    FillSummary(empty, summary);
    EXPECT_EQ(summary.TextMatrix(1, 1), "");
    // 1 January 1900 at midnight: the date alone.
    EXPECT_EQ(summary.TextMatrix(2, 1), modMain::GeneralDateText(OleDate::Empty));
    EXPECT_FALSE(summary.TextMatrix(2, 1).contains(':'));
    EXPECT_EQ(summary.TextMatrix(3, 1), QString(20, '-'));
    EXPECT_EQ(summary.TextMatrix(4, 1), QString(16, '-'));
    EXPECT_EQ(summary.TextMatrix(5, 1), QString(16, '-'));
    EXPECT_EQ(summary.TextMatrix(6, 1), "0");
    EXPECT_EQ(summary.TextMatrix(7, 1), "0");
    EXPECT_EQ(summary.TextMatrix(8, 1), "----(---)");
    EXPECT_EQ(summary.TextMatrix(9, 1), "-----");
    EXPECT_EQ(summary.TextMatrix(10, 1), "-----");

    FillTable(empty, table);
    // No samples leaves the heading row alone, with the gas filler as the title of the value
    // column.
    EXPECT_EQ(table.Rows(), 1);
    EXPECT_EQ(row(table, 0), QStringList({"No", "Date/Time", "----(---)"}));
}

TEST_F(TrendSearchTableTest, DisabledGasHidesItsPointsButListsItsSamples)
{
    GasSpec gas;
    gas.enabled = false;
    const auto record = makeTrend(720, gas);
    FillSummary(*record, summary);
    EXPECT_EQ(summary.TextMatrix(9, 1), "-----");
    EXPECT_EQ(summary.TextMatrix(10, 1), "-----");
    FillTable(*record, table);
    // Row 11 is sample 10, whose ramp reading is 10 * 0.5 = 5.0. Disabling the gas blanks its
    // warning and alarm points but not its readings.
    EXPECT_EQ(table.TextMatrix(11, 2), "5.0 ppm");
}

// Row 361 is the alarm moment: red in its date and value cells only.
TEST_F(TrendSearchTableTest, MomentRowColouredOnlyInAFullTrend)
{
    struct Case {
        int samples;
        bool red;
    };
    // 361 samples is the shortest trend that reaches the moment: its rows run from 0 to 361. With
    // 360 samples the last row is 360, so there is nothing to colour.
    for (const Case c : {Case{720, true}, Case{361, true}, Case{360, false}, Case{5, false}}) {
        SCOPED_TRACE(c.samples);
        const auto record = makeTrend(c.samples);
        FillTable(*record, table);
        ASSERT_EQ(table.Rows(), c.samples + 1);
        EXPECT_EQ(table.CellBackColorAt(MomentRow, 1).has_value(), c.red);
        EXPECT_EQ(table.CellBackColorAt(MomentRow, 2).has_value(), c.red);
        if (c.red) {
            EXPECT_EQ(*table.CellBackColorAt(MomentRow, 2), MomentColour);
        }
        EXPECT_FALSE(table.CellBackColorAt(MomentRow, 0).has_value());
        EXPECT_FALSE(table.CellBackColorAt(MomentRow - 1, 1).has_value());
    }
    // A second fill of a short trend leaves no red from the first.
    FillTable(*makeTrend(720), table);
    FillTable(*makeTrend(400), table);
    FillTable(*makeTrend(300), table);
    FillTable(*makeTrend(720), table);
    FillTable(*makeTrend(10), table);
    // Ten samples leave 11 rows, so row 361 does not exist after the last fill. Growing the grid
    // brings that row back, and a colour still kept for it from an earlier fill would show here.
    table.setRows(400);
    EXPECT_FALSE(table.CellBackColorAt(MomentRow, 1).has_value());
}

TEST_F(TrendSearchTableTest, RowsAlignmentAndValueTexts)
{
    const auto record = makeTrend();
    FillTable(*record, table);
    ASSERT_EQ(table.Rows(), 721);
    EXPECT_EQ(row(table, 0), QStringList({"No", "Date/Time", "CO(500.0ppm)"}));
    // Sample 360 is dated moment() + (360 - 360) * 5 seconds, so its row carries the alarm time
    // itself.
    EXPECT_EQ(row(table, 361), QStringList({"361", modMain::GeneralDateText(moment()), SampleText(*record, 360)}));
    EXPECT_EQ(table.TextMatrix(720, 0), "720");
    EXPECT_EQ(table.CellAlignmentAt(5, 0), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(table.CellAlignmentAt(5, 1), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(table.CellAlignmentAt(0, 1), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(table.CellAlignmentAt(5, 2), FlexGridModel::AlignCenterCenter);
}

TEST_F(TrendSearchTableTest, SampleTexts)
{
    struct Case {
        GasSpec gas;
        float value;
        const char* expected;
    };
    GasSpec ppm;
    GasSpec lel;
    lel.name = "CH4";
    lel.full = 100;
    lel.unit = "%LEL";
    lel.ratio = 5.0f;
    GasSpec twoDecimals = ppm;
    twoDecimals.point = 2;
    GasSpec fourDecimals = ppm;
    fourDecimals.point = 4;
    GasSpec noFullScale = ppm;
    noFullScale.full = -101;
    // The limit is judged on the value as shown: 500.04 becomes 500.0 at one decimal and passes,
    // while 500.1 is OVER. A negative reading with no word of its own is OVER too. Four decimals
    // give none at all, 12.3 becoming 12, and a full scale of -101 yields dashes whatever the
    // reading. The %LEL gas has a ratio of 5, yet 12.5 is shown unscaled.
    const Case cases[] = {
        {ppm, 25.0f, "25.0 ppm"},        {ppm, 500.0f, "500.0 ppm"}, // at the full scale
        {ppm, 500.04f, "500.0 ppm"},                                 // shown at the full scale
        {ppm, 500.1f, "OVER"},           {ppm, -5.0f, "OVER"},          {ppm, -101.0f, "-----"},
        {ppm, -103.0f, "WARNING"},       {lel, 12.5f, "12.5 %LEL"},     {twoDecimals, 12.3f, "12.30 ppm"},
        {fourDecimals, 12.3f, "12 ppm"}, {noFullScale, 12.3f, "-----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.expected);
        auto record = makeTrend(1, c.gas);
        // makeTrend has already put the no-data reading into sample 0, so the value under test
        // must replace it.
        record->setValue(0, 0, c.value);
        EXPECT_EQ(SampleText(*record, 0), c.expected);
    }
}

TEST(TrendSearchTableScroll, CentresTheMomentRow)
{
    // The results match 362 less half the argument, with halves going to the even row: 21 gives
    // 351.5 and so 352, 23 gives 350.5 and so 350, and 20 gives 352 exactly.
    EXPECT_EQ(CentredTopRow(21), 352);
    EXPECT_EQ(CentredTopRow(23), 350);
    EXPECT_EQ(CentredTopRow(20), 352);
    EXPECT_EQ(CentredTopRow(1), 362); // 361.5 to the even row
}
