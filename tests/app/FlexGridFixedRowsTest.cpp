// Fixed rows on screen: the caption rows stay at the top of a grid while the
// rows below them scroll, as in a long trend table centred on its alarm.
#include "app/FlexGrid.h"
#include "graph/LongRgb.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Rows of a long table with one or two caption rows; row r reads "r".
struct LongTable {
    explicit LongTable(int fixedRows)
    {
        FlexGridModel& m = grid.model();
        m.setRows(400);
        m.setCols(3);
        m.setFixedRows(fixedRows);
        for (int r = 0; r < m.Rows(); ++r)
            for (int c = 0; c < m.Cols(); ++c)
                m.setTextMatrix(r, c, r < fixedRows ? QStringLiteral("Caption%1").arg(r) : QString::number(r));
        grid.resize(300, 240);
        grid.show();
        QApplication::processEvents();
    }
    // The colour drawn halfway into row `band` of the fixed rows' band.
    QColor colourOfBandRow(int band) const
    {
        const QImage picture = grid.viewport()->grab().toImage();
        const int y = band * grid.rowHeight(0) + grid.rowHeight(0) / 2;
        return picture.pixelColor(grid.columnViewportPosition(1) + 2, y);
    }
    FlexGrid grid;
};

TEST(FlexGridFixedRowsTest, CaptionRowsStayInPlaceWhileTheDataScrolls)
{
    const QColor fixedBack = LongRgb::toQColor(FlexGridModel::FixedBackColor);
    for (int fixedRows : {1, 2}) {
        SCOPED_TRACE(fixedRows);
        LongTable table(fixedRows);
        FlexGrid& grid = table.grid;
        const int band = fixedRows * grid.rowHeight(0);

        // Scrolled down as a page centres its alarm row.
        grid.model().setTopRow(361);
        QApplication::processEvents();
        EXPECT_EQ(grid.model().TopRow(), 361);
        EXPECT_EQ(grid.rowViewportPosition(361), band) << "the top row shows just below the captions";
        for (int r = 0; r < fixedRows; ++r) {
            EXPECT_EQ(table.colourOfBandRow(r), fixedBack) << "caption row " << r << " drawn at the top";
            EXPECT_EQ(grid.indexAt(QPoint(grid.columnViewportPosition(1) + 2, r * grid.rowHeight(0) + 2)).row(), r)
                << "a point on caption row " << r << " finds that row";
        }
        EXPECT_EQ(grid.indexAt(QPoint(2, band + 2)).row(), 361);
        EXPECT_GT(grid.BottomRow(), 361);

        // The operator's scrolling keeps them too, and the top row follows it.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() - 100);
        QApplication::processEvents();
        EXPECT_EQ(table.colourOfBandRow(0), fixedBack);
        EXPECT_EQ(grid.rowViewportPosition(grid.model().TopRow()), band);

        // Back at the top: the captions in their own place, the first data row below.
        grid.model().setTopRow(fixedRows);
        QApplication::processEvents();
        EXPECT_EQ(grid.rowViewportPosition(0), 0);
        EXPECT_EQ(grid.rowViewportPosition(fixedRows), band);
        EXPECT_EQ(table.colourOfBandRow(0), fixedBack);
        EXPECT_NE(table.colourOfBandRow(fixedRows), fixedBack);
    }
}

// A screen reader finds the caption rows where they are painted, not where
// the scrolled table would have put them (far above the view).
TEST(FlexGridFixedRowsTest, ScreenReadersFindTheCaptionRowsWhereTheyArePainted)
{
    for (int fixedRows : {1, 2}) {
        SCOPED_TRACE(fixedRows);
        LongTable table(fixedRows);
        FlexGrid& grid = table.grid;
        grid.model().setTopRow(361);
        QApplication::processEvents();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
        ASSERT_TRUE(face && face->tableInterface());
        const QRect view(grid.viewport()->mapToGlobal(QPoint(0, 0)), grid.viewport()->size());
        const int gridLine = grid.showGrid() ? 1 : 0;
        for (int r = 0; r < fixedRows; ++r) {
            for (int c = 0; c < grid.Cols(); ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << r << ", " << c);
                QAccessibleInterface* cell = face->tableInterface()->cellAt(r, c);
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Caption%1").arg(r));
                const QRect painted(view.topLeft() + QPoint(grid.columnViewportPosition(c), r * grid.rowHeight(0)),
                                    QSize(grid.columnWidth(c) - gridLine, grid.rowHeight(r) - gridLine));
                EXPECT_EQ(cell->rect(), painted);
                EXPECT_TRUE(view.contains(cell->rect()));
                EXPECT_FALSE(cell->state().invisible);
                EXPECT_FALSE(cell->state().offscreen);
            }
        }
        // The top row below them is where it shows too.
        QAccessibleInterface* top = face->tableInterface()->cellAt(361, 0);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->rect().top(), view.top() + fixedRows * grid.rowHeight(0));
        EXPECT_FALSE(top->state().invisible);
    }
}

// A grid without fixed rows scrolls as a whole, its top row at the top.
TEST(FlexGridFixedRowsTest, WithoutFixedRowsTheTopRowIsAtTheTop)
{
    LongTable table(0);
    FlexGrid& grid = table.grid;
    grid.model().setTopRow(200);
    QApplication::processEvents();
    EXPECT_EQ(grid.rowViewportPosition(200), 0);
    EXPECT_EQ(grid.indexAt(QPoint(2, 2)).row(), 200);
    EXPECT_NE(table.colourOfBandRow(0), LongRgb::toQColor(FlexGridModel::FixedBackColor));
}

} // namespace
