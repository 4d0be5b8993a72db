// The last calibration and last bump-test lists: the history grids' first
// six columns, heading, page breaks and rules.
#include "PrintTestSupport.h"

#include "print/LastListReport.h"

using namespace PrintTest;

namespace {

// Seven columns, one more than the report prints: "Extra" and the "hidden" cells under it must
// stay off the page, so the tests compare printed headings with Heading.mid(0, 6).
const QStringList Heading{"No.", "SerialNo", "UserID", "StationID", "Gas", "Last Download", "Extra"};

// The row number goes into the serial, so SER1 or SER2 picks out one row on a page when findText
// looks for it.
QStringList row(int n)
{
    return {QString::number(n), QStringLiteral("SER%1").arg(n), "U", "S", "CO", "2024/03/05", "hidden"};
}

// Row 0 is the heading, so the grid has dataRows + 1 rows; zero leaves a heading with no data
// under it.
std::unique_ptr<FlexGridModel> listGrid(int dataRows)
{
    QList<QStringList> rows{Heading};
    for (int n = 1; n <= dataRows; ++n)
        rows << row(n);
    return grid(rows, 7);
}

} // namespace

TEST(LastListReportTest, HeadingOnlyGridPrintsRuleBlankHeadingAndClosingRule)
{
    RecordingReportSurface surface(15000, 11000, ReportSurface::Landscape);
    ReportFrame frame(surface, 4, QString());
    surface.twips().setFontSize(9);
    auto g = listGrid(0);
    ASSERT_TRUE(LastListReport::PrintLastCalibration(frame, *g, 9));
    const QList<RecordedOp> ops = surface.recording().ops();
    const QList<RecordedOp> drawn = lines(ops);
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_DOUBLE_EQ(drawn[0].y1, 11000 / 20.0 + 30);
    EXPECT_DOUBLE_EQ(drawn[0].penWidth, 1);
    // A blank row, then the heading: six cells, never the seventh column.
    const double headingY = 11000 / 20.0 + 30 + RowStep;
    EXPECT_EQ(rowAt(ops, headingY), Heading.mid(0, 6));
    // With no data row the closing rule follows one row step and 30 below the heading; the pen
    // width, 4 against 1, tells it from the opening rule.
    EXPECT_DOUBLE_EQ(drawn[1].y1, headingY + RowStep + 30);
    EXPECT_DOUBLE_EQ(drawn[1].penWidth, 4);
    EXPECT_EQ(findText(ops, "Extra"), nullptr);
}

TEST(LastListReportTest, ColumnEdgesDifferOnlyInTheFirstColumn)
{
    for (int kind : {4, 12}) {
        RecordingReportSurface surface(15000, 11000, ReportSurface::Landscape);
        ReportFrame frame(surface, kind, QString());
        surface.twips().setFontSize(9);
        auto g = listGrid(1);
        ASSERT_TRUE(kind == 4 ? LastListReport::PrintLastCalibration(frame, *g, 9)
                              : LastListReport::PrintLastBumpTest(frame, *g, 9));
        const QList<RecordedOp> ops = surface.recording().ops();
        // The first column spans 300 to 600 for kind 4 and 0 to 600 for kind 12, so a centred
        // number has its middle at 450 or 300.
        const double left = kind == 4 ? 0.02 * 15000 : 0.0;
        const double right = 0.04 * 15000;
        const RecordedOp* number = findText(ops, "1");
        ASSERT_NE(number, nullptr);
        // A centred one-character text starts half a character left of the column's middle.
        EXPECT_NEAR(number->x1, left + (right - left - CharWidth) / 2, 1e-6) << kind;
        // Data cells start at their column's left edge; the last column's
        // heading is centred on the 0.57 line.
        EXPECT_NEAR(findText(ops, "SER1")->x1, 0.04 * 15000, 1e-6);
        EXPECT_NEAR(findText(ops, "2024/03/05")->x1, 0.57 * 15000, 1e-6);
        // "Last Download" has 13 characters, so it starts 6.5 character widths left of 8550.
        EXPECT_NEAR(findText(ops, "Last Download")->x1, 0.57 * 15000 - 13 * CharWidth / 2, 1e-6);
    }
}

TEST(LastListReportTest, PageBreakRepeatsHeadingWithRuleAndNeverFollowsTheLastRow)
{
    // Rows start at 550 + 30 + 2 steps; the page holds rows until the print
    // position passes 0.95 x 11000 = 10450.
    RecordingReportSurface surface(15000, 11000, ReportSurface::Landscape);
    ReportFrame frame(surface, 12, QString());
    surface.twips().setFontSize(9);
    const double firstRowY = 550 + 30 + 2 * RowStep;
    // Counts the rows whose start is not past 10450; the + 1 is for the row at firstRowY itself.
    // With a step of 300, say, firstRowY is 1180, 9270 / 300 floors to 30, and 31 rows fit, the
    // last at 10180.
    const int perFirstPage = static_cast<int>(std::floor((10450 - firstRowY) / RowStep)) + 1;
    auto exact = listGrid(perFirstPage);
    ASSERT_TRUE(LastListReport::PrintLastBumpTest(frame, *exact, 9));
    EXPECT_EQ(surface.pageCount(), 1) << "a list that fills the page exactly gets no empty page";

    RecordingReportSurface longer(15000, 11000, ReportSurface::Landscape);
    ReportFrame frame2(longer, 12, QString());
    longer.twips().setFontSize(9);
    auto g = listGrid(perFirstPage + 1);
    ASSERT_TRUE(LastListReport::PrintLastBumpTest(frame2, *g, 9));
    ASSERT_EQ(longer.pageCount(), 2);
    const QList<RecordedOp> second = longer.pages()[1];
    EXPECT_NE(findText(second, "MV-4820 Data Logger"), nullptr);
    EXPECT_EQ(rowAt(second, 1500), Heading.mid(0, 6)); // 0.1 x the width
    const QList<RecordedOp> drawn = lines(second);
    // A later page has no rule above its heading: the first one lies under the heading, the second
    // closes the list.
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_DOUBLE_EQ(drawn[0].y1, 1500 + RowStep + 30);
    EXPECT_EQ(rowAt(second, 1500 + RowStep + 30).value(0), QString::number(perFirstPage + 1));
    EXPECT_DOUBLE_EQ(drawn[1].penWidth, 4);
}

TEST(LastListReportTest, PortraitFallbackKeepsTheReducedSizeOnEveryPage)
{
    RecordingReportSurface surface(11000, 15000, ReportSurface::Portrait);
    ReportFrame frame(surface, 4, QString());
    frame.PrintPageHeader();
    auto g = listGrid(150);
    // The caller asks for size 10, but on this portrait page, 11000 wide, the list is printed at
    // 6.5.
    ASSERT_TRUE(LastListReport::PrintLastCalibration(frame, *g, 10));
    ASSERT_GE(surface.pageCount(), 2);
    for (const QList<RecordedOp>& page : surface.pages()) {
        for (const RecordedOp& op : texts(page)) {
            if (op.text.startsWith("SER") || op.text == "SerialNo") {
                EXPECT_DOUBLE_EQ(op.fontSize, 6.5) << op.text.toStdString();
            }
        }
    }
}
