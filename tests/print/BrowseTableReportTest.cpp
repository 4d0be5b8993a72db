// The browse table report: the calling window's table copied below the
// summary, with headings, alignments, the alarm moment's line and page breaks.
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "print/BrowseTableReport.h"

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

// Row 0 is the heading and data row n carries the number n, so a printed number tells which grid
// row it came from. Row 2, for instance, reads "2", "03/05 10:2", "2.0", "further gas".
std::unique_ptr<FlexGridModel> trendTable(int dataRows)
{
    QList<QStringList> rows{{"No", "Date/Time", "CO(500.0ppm)", "H2S"}};
    for (int n = 1; n <= dataRows; ++n)
        rows << QStringList{QString::number(n), QStringLiteral("03/05 10:%1").arg(n), QStringLiteral("%1.0").arg(n),
                            "further gas"};
    return grid(rows, 4);
}

// The surface sits on the heap because the frame that prints on it keeps to the function that made
// it: the recording must outlive the frame and keep its address when this struct is returned.
struct Printed {
    std::unique_ptr<RecordingReportSurface> surface = std::make_unique<RecordingReportSurface>();
    bool ok = false;
    double startY = 0;
};

// Takes the place of a whole job without its summary: the header is printed, the position is set
// by hand, and the table starts from there. The language is global state, so it is set on each
// call and does not depend on the test that ran before.
Printed printTable(int kind, const FlexGridModel& table, const GasInfoSource* record, double startY = 3000)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    Printed p;
    ReportFrame frame(*p.surface, kind, QString());
    frame.PrintPageHeader();
    // This must follow the header, which leaves a position of its own; the expected rows are all
    // counted from startY.
    p.surface->twips().setCurrentY(startY);
    p.startY = startY;
    p.ok = BrowseTableReport::PrintBrowseTable(frame, table, record);
    return p;
}

// Two blank rows come before the heading, hence two steps. This holds for the first page only;
// after a page break the heading is at 1100.
double headingY(const Printed& p)
{
    return p.startY + 2 * RowStep;
}

} // namespace

TEST(BrowseTableReportTest, HeadingOnlyTablePrintsBlankRowsHeadingAndRule)
{
    auto record = interval(0);
    auto table = trendTable(0);
    const Printed p = printTable(1, *table, record.get());
    ASSERT_TRUE(p.ok);
    const QList<RecordedOp> ops = p.surface->recording().ops();
    // The table has four columns but only three are expected: the second gas column is left out.
    EXPECT_EQ(rowAt(ops, headingY(p)), (QStringList{"No", "Date/Time", "CO(500.0ppm)"}));
    const QList<RecordedOp> drawn = lines(ops);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_DOUBLE_EQ(drawn[0].y1, headingY(p) + RowStep + 30);
    // Three texts of the page header and three headings. The total shows that nothing else was
    // printed, the fourth column included.
    EXPECT_EQ(textList(ops).size(), 3 + 3);
}

TEST(BrowseTableReportTest, IntervalCellsWithAColourStartAtTheColumnEdge)
{
    auto record = interval(2);
    auto table = trendTable(2);
    // Only the cell in row 2, column 2 gets a colour, so "1.0" in the row above stays as the
    // centred cell to compare it with.
    table->setTextMatrix(2, 2, "ALARM");
    table->setCellBackColorAt(2, 2, 0x0000FFu);
    const Printed p = printTable(1, *table, record.get());
    const QList<RecordedOp> ops = p.surface->recording().ops();
    // The value column starts at 0.25 x 11000 = 2750 and is 1650 wide. Centring puts the three
    // characters of "1.0" half the remaining width in from 2750, while the coloured cell starts at
    // 2750 itself.
    const double w = 0.15 * 11000;
    EXPECT_NEAR(findText(ops, "1.0")->x1, 0.25 * 11000 + (w - 3 * CharWidth) / 2, 1e-6);
    EXPECT_NEAR(findText(ops, "ALARM")->x1, 0.25 * 11000, 1e-6);
    // Other columns of that row stay centred; the further gas is never printed.
    EXPECT_NEAR(findText(ops, "2")->x1, 0.02 * 11000 + (0.03 * 11000 - CharWidth) / 2, 1e-6);
    EXPECT_EQ(findText(ops, "further gas"), nullptr);
}

TEST(BrowseTableReportTest, AlarmTrendLineUnderTheMomentRowOnly)
{
    auto record = alarm(720, [](int, int) { return 1.0f; });
    auto table = trendTable(720);
    const Printed p = printTable(2, *table, record.get());
    ASSERT_TRUE(p.ok);
    // Counted over all pages, because 720 rows take several and the line must appear once in the
    // whole job, not once a page.
    int momentLines = 0;
    for (const QList<RecordedOp>& page : p.surface->pages()) {
        for (const RecordedOp& op : lines(page)) {
            const QStringList rowAbove = rowAt(page, op.y1 - RowStep);
            // Rules lie 30 twips below a row's step; the moment's line lies on it.
            if (!rowAbove.isEmpty() && rowAbove.first() == "361") {
                ++momentLines;
                EXPECT_DOUBLE_EQ(op.x1, 0);
                EXPECT_DOUBLE_EQ(op.x2, 11000);
            }
        }
    }
    EXPECT_EQ(momentLines, 1);
    // Dates are left-aligned in the alarm table, in a column moved right so
    // that three-digit row numbers keep their margins.
    const QList<RecordedOp> first = p.surface->pages().first();
    EXPECT_NEAR(findText(first, "03/05 10:1")->x1, 0.02 * 11000 + 3 * CharWidth + 2 * ReportFrame::CellMargin, 1e-6);
}

TEST(BrowseTableReportTest, RowNumbersUpToFiveDigitsEndBeforeTheDate)
{
    const QStringList numbers{"1", "99", "100", "720", "16361"};
    QList<QStringList> rows{{"No", "Date/Time", "CO(500.0ppm)"}};
    for (const QString& n : numbers)
        rows << QStringList{n, "2025/06/10 12:00:00", "1.0"};
    auto table = grid(rows, 3);
    // This local hides the fixture function of the same name, so the call has to be qualified;
    // unqualified, the name would mean the variable being declared.
    auto interval = RecordFixtures::interval(1);
    auto alarm = RecordFixtures::alarm(1, [](int, int) { return 1.0f; });
    const struct {
        int kind;
        const GasInfoSource* record;
    } kinds[] = {{1, interval.get()}, {2, alarm.get()}};
    for (const auto& k : kinds) {
        const Printed p = printTable(k.kind, *table, k.record);
        ASSERT_TRUE(p.ok);
        const QList<RecordedOp> page = p.surface->pages().first();
        for (const QString& n : numbers) {
            const RecordedOp* number = findText(page, n);
            ASSERT_NE(number, nullptr) << n.toStdString();
            const QStringList row = rowAt(page, number->y1);
            ASSERT_GE(row.size(), 2);
            // The date text is the same in every row, so the text alone would match any of them.
            // The height within half a twip picks the cell beside this number.
            const RecordedOp* date = nullptr;
            // A named copy is needed: the date pointer refers to one of its elements and is still
            // used after the loop.
            const QList<RecordedOp> pageTexts = texts(page);
            for (const RecordedOp& op : pageTexts)
                if (op.text == row[1] && std::abs(op.y1 - number->y1) < 0.5)
                    date = &op;
            ASSERT_NE(date, nullptr);
            EXPECT_GE(number->x1, 0.02 * 11000) << "kind " << k.kind << " row " << n.toStdString();
            // The right edge of the number plus one cell margin may touch the date but not pass
            // it. With "16361" that is five character widths from its start.
            EXPECT_LE(number->x1 + n.size() * CharWidth + ReportFrame::CellMargin, date->x1)
                << "kind " << k.kind << " row " << n.toStdString();
        }
    }
}

TEST(BrowseTableReportTest, PageBreaksRepeatHeaderAndHeadingButNotAfterTheLastRow)
{
    // One sample is enough here although the tables are longer: the rows printed are those of the
    // table, not of the record.
    auto record = interval(1);
    // Rows from 3000 + 3 steps + 30; the page breaks once past 14250.
    const double firstRowY = 3000 + 3 * RowStep + 30;
    // Row k starts k - 1 steps below the first, so the count is the whole steps that fit plus one
    // for the first row. Room for 5.4 steps would give 6 rows.
    const int fitting = static_cast<int>(std::floor((14250 - firstRowY) / RowStep)) + 1;
    auto exact = trendTable(fitting);
    EXPECT_EQ(printTable(1, *exact, record.get()).surface->pageCount(), 1);

    auto table = trendTable(fitting + 1);
    const Printed p = printTable(1, *table, record.get());
    ASSERT_EQ(p.surface->pageCount(), 2);
    const QList<RecordedOp> second = p.surface->pages()[1];
    EXPECT_NE(findText(second, "MV-4820 Data Logger"), nullptr);
    // 1100 is 0.1 of the page width. Unlike on the first page, no blank rows come before the
    // repeated heading, and the next table row follows one step and the rule's 30 twips later.
    EXPECT_EQ(rowAt(second, 1100), (QStringList{"No", "Date/Time", "CO(500.0ppm)"}));
    EXPECT_EQ(rowAt(second, 1100 + RowStep + 30).value(0), QString::number(fitting + 1));
}

TEST(BrowseTableReportTest, SnapshotPrintsTheRowsItHasUnderTheShownGas)
{
    // The page fills its table with a heading and two rows; the shown gas is
    // the fifth slot when the first has no reading.
    QList<QStringList> rows{{"No", "Date/Time", "CH4(100.0ppm)"}, {"1", "date", "12.0 ppm"}, {"", "", "ALARM"}};
    auto table = grid(rows, 3);
    auto record = snapshot(-101.0f, 12.0f);
    const Printed p = printTable(11, *table, record.get());
    ASSERT_TRUE(p.ok);
    const QList<RecordedOp> ops = p.surface->recording().ops();
    EXPECT_EQ(rowAt(ops, headingY(p)).value(2), "CH4(100.0ppm)");
    EXPECT_EQ(rowAt(ops, headingY(p) + RowStep + 30), (QStringList{"1", "date", "12.0 ppm"}));
    // Empty cells record no text, so this row consists of its third cell alone.
    EXPECT_EQ(rowAt(ops, headingY(p) + 2 * RowStep + 30), (QStringList{"ALARM"}));
    // Three header texts, three headings and the four cells that are not empty: three in the first
    // row, one in the second.
    EXPECT_EQ(texts(ops).size(), 3 + 3 + 4);

    // Both slots have a reading here and the first one wins. The record above has -101 in its
    // first slot, so the choice falls on index 4.
    auto first = snapshot(5.0f, 12.0f);
    EXPECT_EQ(BrowseTableReport::SnapshotSlot(*first), 0);
    EXPECT_EQ(BrowseTableReport::SnapshotSlot(*record), 4);
}
