// The page header, row printer, cell alignments, rules and page-break rule
// every report body shares.
#include "PrintTestSupport.h"

using namespace PrintTest;

TEST(ReportFrameTest, HeaderSuffixNamesEveryKind)
{
    struct Case {
        int kind;
        int sampling;
        const char* suffix;
    };
    // Sampling matters here for kind 2: with sampling 2 an alarm trend is titled as an interval
    // trend, while 0 and 1 leave it alone. The two leading blanks belong to the suffix, since the
    // header prints it right behind the title with no gap of its own. Kinds 0 and 13, just outside
    // the range, give an empty text.
    const Case cases[] = {
        {1, 0, "  (Interval Trend)"},
        {2, 0, "  (Alarm Trend)"},
        {2, 1, "  (Alarm Trend)"},
        {2, 2, "  (Interval Trend)"},
        {3, 0, "  (Calibration History)"},
        {4, 0, "  (Last Calibration)"},
        {5, 0, "  (Alarm Event)"},
        {6, 0, "  (Trouble Event)"},
        {7, 0, "  (Power Event)"},
        {8, 0, "  (Sensor History)"},
        {9, 0, "  (Bar Hole)"},
        {10, 0, "  (Bump Test)"},
        {11, 0, "  (Snap Shot)"},
        {12, 0, "  (Last Bump Test)"},
        {0, 0, ""},
        {13, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportFrame::HeaderSuffix(c.kind, c.sampling), QString::fromLatin1(c.suffix)) << c.kind;
}

TEST(ReportFrameTest, PageHeaderLaysOutTitleSuffixAndDate)
{
    RecordingReportSurface surface;
    ReportFrame frame(surface, 5, QStringLiteral("FormFace"));
    frame.PrintPageHeader();
    const QList<RecordedOp> ops = surface.recording().ops();
    const QList<RecordedOp> printed = texts(ops);
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printed[0].text, QStringLiteral("MV-4820 Data Logger"));
    EXPECT_DOUBLE_EQ(printed[0].x1, 0.02 * 11000 + 10);
    EXPECT_DOUBLE_EQ(printed[0].y1, 10);
    EXPECT_DOUBLE_EQ(printed[0].fontSize, 12);
    EXPECT_TRUE(printed[0].bold);
    EXPECT_EQ(printed[1].text, QStringLiteral("  (Alarm Event)"));
    // The left margin is two percent of the 11000 twip width plus 10, so 230. A 12-point character
    // is 120 twips wide on this surface and the title has 19 of them, which puts the suffix at 230
    // + 2280 = 2510.
    EXPECT_DOUBLE_EQ(printed[1].x1, 230 + 19 * 120);
    EXPECT_DOUBLE_EQ(printed[1].y1, 10);
    // The date ends 300 twips before the right edge, at 9 points, bold.
    EXPECT_DOUBLE_EQ(printed[2].fontSize, 9);
    EXPECT_TRUE(printed[2].bold);
    EXPECT_DOUBLE_EQ(printed[2].y1, 10);
    EXPECT_DOUBLE_EQ(printed[2].x1 + printed[2].text.size() * CharWidth, 11000 - 300);
    // Left at 9 points, not bold, with the form's face, on the next line.
    TwipSurface& page = surface.twips();
    EXPECT_DOUBLE_EQ(page.fontSize(), 9);
    EXPECT_FALSE(page.fontBold());
    EXPECT_EQ(surface.fontName(), QStringLiteral("FormFace"));
    EXPECT_DOUBLE_EQ(page.currentY(), 10 + 180);
}

// CellX returns an offset from the column's left edge. Centring gives (1000 - 300) / 2 = 350, and
// right alignment keeps 200 twips free at the edge, so 1000 - 300 - 200 = 500.
TEST(ReportFrameTest, CellAlignPlacesTextsByCode)
{
    struct Case {
        int code;
        const char* text;
        double expectedX; // in a column 1000 wide, for a 300-wide text
    };
    // The two IfNumber codes look at the text. AlignRightIfNumber moves numbers right, with blanks
    // around them or a minus sign allowed, and centres a text of dashes. AlignCentreIfNumber
    // centres numbers and texts containing three dashes, and leaves words and the empty text at
    // the left edge.
    const Case cases[] = {
        {AlignLeft, "abc", 0},
        {AlignCentre, "abc", 350},
        {AlignRight, "abc", 500},
        {AlignRightIfNumber, " 12.5 ", 500},
        {AlignRightIfNumber, "-----", 350},
        {AlignRightIfNumber, "-3", 500},
        {AlignCentreIfNumber, "---", 350},
        {AlignCentreIfNumber, "a---b", 350},
        {AlignCentreIfNumber, "12", 350},
        {AlignCentreIfNumber, "abc", 0},
        {AlignCentreIfNumber, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReportFrame::CellX(c.code, QString::fromLatin1(c.text), 1000, 300), c.expectedX)
            << c.code << " '" << c.text << "'";
}

TEST(ReportFrameTest, PrintRowPlacesCellsAndStepsDown)
{
    RecordingReportSurface surface;
    ReportFrame frame(surface, 1, QString());
    surface.twips().setFontSize(9);
    frame.ColumnPos = {0, 1000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 10500};
    // The code given for the last column has no effect, because that column has no right edge to
    // centre against.
    frame.ColumnAlign = {AlignLeft,   AlignCentre, AlignRightIfNumber, AlignCentreIfNumber, AlignCentre, AlignCentre,
                         AlignCentre, AlignCentre, AlignCentre,        AlignCentre,         AlignCentre};
    surface.twips().setCurrentY(500);
    frame.PrintRow({QStringLiteral("No"), QStringLiteral("ab"), QStringLiteral(" 7 "), QStringLiteral("xyz"), QString(),
                    QString(), QString(), QString(), QString(), QString(), QStringLiteral("last")});
    const QList<RecordedOp> printed = texts(surface.recording().ops());
    ASSERT_EQ(printed.size(), 5); // empty cells print nothing
    EXPECT_DOUBLE_EQ(printed[0].x1, 0);
    EXPECT_DOUBLE_EQ(printed[1].x1, 1000 + (2000 - 180) / 2.0);
    EXPECT_DOUBLE_EQ(printed[2].x1, 3000 + 1000 - 270 - 200);
    EXPECT_DOUBLE_EQ(printed[3].x1, 4000);  // letters under code 4 start at the left
    EXPECT_DOUBLE_EQ(printed[4].x1, 10500); // the last column is always left-aligned
    for (const RecordedOp& op : printed)
        EXPECT_DOUBLE_EQ(op.y1, 500);
    EXPECT_DOUBLE_EQ(surface.twips().currentY(), 500 + RowStep);

    // A row without texts still takes its height, so it can serve as a blank line.
    frame.PrintRow({});
    EXPECT_DOUBLE_EQ(surface.twips().currentY(), 500 + 2 * RowStep);
    EXPECT_EQ(texts(surface.recording().ops()).size(), 5);
}

// FitColumn measures the widest text, adds CellMargin on both sides and compares the sum with the
// column's width. A shortfall moves the edges to the right; a column with room to spare keeps its
// width.
TEST(ReportFrameTest, ColumnTooNarrowForItsTextsGrowsAndPushesTheEdgesRightOfIt)
{
    struct Case {
        const char* what;
        int column;
        QStringList texts;
        double shift; // of every edge right of the column
    };
    // Column 1 spans 330 twips; a 9-point character is 90 wide here.
    const Case cases[] = {
        {"fits with its margins", 1, {"12", "1"}, 0},
        {"three digits", 1, {"99", "100"}, 3 * CharWidth + 2 * ReportFrame::CellMargin - 330},
        {"five digits", 1, {"12345"}, 5 * CharWidth + 2 * ReportFrame::CellMargin - 330},
        {"empty texts", 1, {QString(), QString()}, 0},
        {"the last column has no right edge", ReportFrame::Columns - 1, {"12345678901234567890"}, 0},
    };
    for (const Case& c : cases) {
        RecordingReportSurface surface;
        surface.twips().setFontSize(9);
        ReportFrame frame(surface, 1, QString());
        frame.ColumnPos = {0, 200, 530, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
        const auto before = frame.ColumnPos;
        frame.FitColumn(c.column, c.texts);
        // The column's own left edge and those before it stay put. Every later edge moves by the
        // same shift, so the other columns keep their widths. For the text 100 the need is 270
        // plus two margins, and the shift is what exceeds 330.
        for (int i = 0; i < ReportFrame::Columns; ++i)
            EXPECT_DOUBLE_EQ(frame.ColumnPos[i], before[i] + (i > c.column ? c.shift : 0.0)) << c.what << " edge " << i;
    }
}

TEST(ReportFrameTest, RulesDrop30TwipsAndClosingRuleIsHeavy)
{
    RecordingReportSurface surface;
    ReportFrame frame(surface, 1, QString());
    // Each rule first drops 30 twips, draws there and leaves the position on the line, so the
    // second starts from 1030 and lands on 1060.
    surface.twips().setCurrentY(1000);
    frame.RuleLine();
    frame.ClosingRule();
    const QList<RecordedOp> drawn = lines(surface.recording().ops());
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_DOUBLE_EQ(drawn[0].y1, 1030);
    EXPECT_DOUBLE_EQ(drawn[0].x1, 0);
    EXPECT_DOUBLE_EQ(drawn[0].x2, 11000);
    EXPECT_DOUBLE_EQ(drawn[0].penWidth, 1);
    EXPECT_DOUBLE_EQ(drawn[1].y1, 1060);
    EXPECT_DOUBLE_EQ(drawn[1].penWidth, 4);
    // The heavy pen must not leak into later drawing, so ClosingRule puts the width back to 1.
    EXPECT_DOUBLE_EQ(surface.twips().penWidth(), 1);
    EXPECT_DOUBLE_EQ(surface.twips().currentY(), 1060);
}

TEST(ReportFrameTest, PageBreakOnlyOnAPrinterBelowTheLimitAndNotAfterTheLast)
{
    RecordingReportSurface surface;
    ReportFrame frame(surface, 1, QString());
    TwipSurface& page = surface.twips();
    // The limit is 95 percent of the page height, 14250 twips. The comparison is strict, so a
    // break becomes due at 14251.
    page.setCurrentY(0.95 * 15000);
    EXPECT_FALSE(frame.PageBreakDue(false)); // at the limit, not below it
    page.setCurrentY(0.95 * 15000 + 1);
    EXPECT_TRUE(frame.PageBreakDue(false));
    EXPECT_FALSE(frame.PageBreakDue(true));
    surface.recording().setPrinter(false);
    EXPECT_FALSE(frame.PageBreakDue(false));
}

TEST(ReportFrameTest, ContinuationPageStartsAtATenthOfTheWidth)
{
    RecordingReportSurface surface;
    ReportFrame frame(surface, 3, QStringLiteral("Face"));
    ASSERT_TRUE(frame.ContinuationPage());
    EXPECT_EQ(surface.pageCount(), 2);
    EXPECT_NE(findText(surface.recording().ops(), QStringLiteral("MV-4820 Data Logger")), nullptr);
    // A tenth of the width, 11000 / 10, and not of the 15000 height, which would give 1500.
    EXPECT_DOUBLE_EQ(surface.twips().currentY(), 1100);
    // A surface that can't start another page makes ContinuationPage return false, so a caller has
    // to check the result before printing on.
    surface.refuseNewPage = true;
    EXPECT_FALSE(frame.ContinuationPage());
}
