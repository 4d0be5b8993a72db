// Column widths on screen: the last column without a width of its own takes
// the room the others leave, never less than the default width.
#include "app/FlexGrid.h"
#include "app/UiShared.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

int px(const FlexGrid& grid, int twips)
{
    return int(std::lround(twips / UiShared::twipsPerPixelX(&grid)));
}

TEST(FlexGridColumnsTest, LastColumnWithoutWidthFillsTheGrid)
{
    FlexGrid grid;
    grid.model().setRows(2);
    grid.model().setCols(3);
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 1500);
    grid.resize(500, 200);
    grid.show();
    QApplication::processEvents();
    const int others = grid.columnWidth(0) + grid.columnWidth(1);
    EXPECT_EQ(grid.columnWidth(2), grid.viewport()->width() - others);

    // Wider and narrower windows: it follows, down to the default width.
    grid.resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), grid.viewport()->width() - others);
    grid.resize(others / 2, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), px(grid, 960));

    // A width of its own is kept as given.
    grid.resize(800, 200);
    grid.setColWidth(2, 900);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), px(grid, 900));
}

TEST(FlexGridColumnsTest, NoShownColumnIsNarrowerThanItsText)
{
    // Widths given in twips were measured for other faces and texts: a gas
    // caption or a date must not be cut to "...".
    const QString caption = QStringLiteral("CH4(100.0%LEL)");
    const QString date = QStringLiteral("15 Mar 2024 09:41:07");
    struct Case {
        const char* name;
        int twips;    // given width of column 1
        bool merged;  // the text is merged across columns 1 and 2
        bool widened; // column 1 shows at least the text's width
    };
    const std::vector<Case> cases = {
        {"narrow width", 100, false, true},
        {"no width of its own", -1, false, true},
        {"hidden by a width of 0", 0, false, false},
        {"merged across two columns", 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid grid;
        grid.resize(800, 200);
        grid.show();
        FlexGridModel& model = grid.model();
        model.setRows(3);
        model.setCols(3);
        model.setTextMatrix(0, 1, caption);
        model.setTextMatrix(1, 1, date);
        model.setTextMatrix(2, 2, QStringLiteral("x"));
        if (c.merged) {
            model.setTextMatrix(0, 2, caption);
            model.setTextMatrix(1, 2, date);
            model.setMergeCells(FlexGridModel::MergeRestrictRows);
            model.setMergeRow(0, true);
            model.setMergeRow(1, true);
        }
        grid.setColWidth(1, c.twips);
        grid.setColWidth(2, 900);
        QApplication::processEvents();
        const int text =
            std::max(grid.fontMetrics().horizontalAdvance(caption), grid.fontMetrics().horizontalAdvance(date));
        if (c.widened)
            EXPECT_GT(grid.columnWidth(1), text);
        else
            EXPECT_LT(grid.columnWidth(1), text);
    }
}

// The grid elides a text whose fractional width passes the room inside the
// item margins and the grid line by any part of a pixel ("100" in the
// program's face is a little over 20 px): such a column is one pixel wider.
TEST(FlexGridColumnsTest, ColumnsHoldTheFractionalWidthOfTheirTexts)
{
    FlexGrid grid;
    grid.resize(800, 200);
    grid.show();
    const QStringList texts{QStringLiteral("100"), QStringLiteral("128"), QStringLiteral("CH4(100.0%LEL)"),
                            QStringLiteral("15 Mar 2024 09:41:07")};
    FlexGridModel& model = grid.model();
    model.setRows(1);
    model.setCols(texts.size() + 1);
    for (int c = 0; c < texts.size(); ++c) {
        model.setTextMatrix(0, c, texts[c]);
        grid.setColWidth(c, 100);
    }
    QApplication::processEvents();
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    for (int c = 0; c < texts.size(); ++c) {
        SCOPED_TRACE(texts[c].toStdString());
        const double text = QFontMetricsF(grid.font()).horizontalAdvance(texts[c]);
        EXPECT_GE(grid.columnWidth(c) - margins, text);
    }
}

TEST(FlexGridColumnsTest, ColumnsWithRoomToSpareNarrowBeforeTheGridScrolls)
{
    // A date widens column 0 past its given width; columns 1 and 2 hold
    // short numbers in wide given widths, and the last column fills.
    const QString date = QStringLiteral("15 Mar 2024 09:41:07");
    FlexGrid grid;
    FlexGridModel& model = grid.model();
    model.setRows(2);
    model.setCols(4);
    model.setTextMatrix(1, 0, date);
    model.setTextMatrix(1, 1, QStringLiteral("25.0"));
    model.setTextMatrix(1, 2, QStringLiteral("24.9"));
    model.setTextMatrix(1, 3, QStringLiteral("Expired"));
    grid.setColWidth(0, 600);
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 1500);
    grid.setColWidth(3, -1);
    grid.show();
    const auto widthOf = [&](int column) { return grid.columnWidth(column); };
    const auto total = [&] { return widthOf(0) + widthOf(1) + widthOf(2) + widthOf(3); };
    const int dateWidth = grid.fontMetrics().horizontalAdvance(date);

    struct Case {
        const char* name;
        int gridWidth;
        bool fitsWithoutScrolling;
    };
    const std::vector<Case> cases = {
        {"room for the given widths", 600, true},
        {"room only once the numbers' columns narrow", px(grid, 600 + 960) + dateWidth + 120, true},
        {"too little room even for the texts", dateWidth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.resize(c.gridWidth, 200);
        QApplication::processEvents();
        EXPECT_GT(widthOf(0), dateWidth);
        EXPECT_GE(widthOf(1), grid.fontMetrics().horizontalAdvance(QStringLiteral("25.0")));
        EXPECT_GE(widthOf(3), px(grid, 960));
        if (c.fitsWithoutScrolling)
            EXPECT_LE(total(), grid.viewport()->width());
        else
            EXPECT_GT(total(), grid.viewport()->width());
    }
}

// A grid that may wrap keeps every column in view where the texts on one
// line would pass its edge: the dates break before their time onto a second
// line, the rows grow to hold it, and no column lies behind the vertical
// scroll bar that taller rows bring. Where there is room, one line a row.
TEST(FlexGridColumnsTest, AWrappingGridBreaksDatesRatherThanScroll)
{
    const QString date = QStringLiteral("15 Mar 2024 09:41:07");
    // An ID with a blank inside: the columns of identities never break.
    const QString id = QStringLiteral("OPERATOR MMMMMMM");
    FlexGrid grid;
    FlexGridModel& model = grid.model();
    model.setRows(8);
    model.setCols(4);
    model.setColBreak(0, CellBreak::Never);
    model.setColBreak(1, CellBreak::Never);
    model.setTextMatrix(0, 0, QStringLiteral("UserID"));
    model.setTextMatrix(0, 2, QStringLiteral("CH4"));
    model.setTextMatrix(0, 3, QStringLiteral("Last Download"));
    for (int r = 1; r < 8; ++r) {
        model.setTextMatrix(r, 0, id);
        model.setTextMatrix(r, 1, id);
        model.setTextMatrix(r, 2, date);
        model.setTextMatrix(r, 3, date);
    }
    for (int c = 0; c < 3; ++c)
        grid.setColWidth(c, 1000);
    const QFontMetricsF metrics(grid.font());
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    const double oneLine = 2 * metrics.horizontalAdvance(id) + 2 * metrics.horizontalAdvance(date) + 4 * margins;
    const auto total = [&] {
        int sum = 0;
        for (int c = 0; c < 4; ++c)
            sum += grid.columnWidth(c);
        return sum;
    };
    struct Case {
        const char* name;
        bool wrap;
        int width;
        bool breaks;
    };
    // Between what the texts need on two lines and on one, with the frame
    // and a scroll bar beside.
    const double dateOnTwo = std::max(metrics.horizontalAdvance(QStringLiteral("15 Mar 2024")),
                                      metrics.horizontalAdvance(QStringLiteral("09:41:07")))
        + 1;
    const double twoLines = 2 * metrics.horizontalAdvance(id) + 2 * dateOnTwo + 4 * margins;
    const int narrow = int((oneLine + twoLines) / 2) + 2 + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::vector<Case> cases = {
        {"room for one line", true, int(oneLine) + 40, false},
        {"too narrow, wrapping", true, narrow, true},
        {"too narrow, not wrapping: it scrolls", false, narrow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setWrapWhenNarrow(c.wrap);
        // Short enough for the rows of two lines to need the scroll bar.
        grid.resize(c.width, int(5 * metrics.height()));
        grid.show();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(grid.wordWrap(), c.breaks);
        if (c.breaks) {
            EXPECT_GE(grid.rowHeight(1), int(2 * metrics.height()));
            EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
            EXPECT_LT(grid.columnWidth(3) - margins, metrics.horizontalAdvance(date)) << "the date breaks";
        }
        if (c.wrap)
            EXPECT_LE(total(), grid.viewport()->width());
        else
            EXPECT_GT(total(), grid.viewport()->width());
        for (int c2 = 0; c2 < 2; ++c2)
            EXPECT_GE(grid.columnWidth(c2) - margins, metrics.horizontalAdvance(id)) << "an ID never breaks";
    }
}

} // namespace
