// Column widths on screen: the last column without a width of its own takes
// the room the others leave, never less than the default width.
#include "app/FlexGrid.h"
#include "app/UiShared.h"

#include <QApplication>

#include <cmath>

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

} // namespace
