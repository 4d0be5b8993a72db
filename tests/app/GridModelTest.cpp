// The grid table without a display.
#include "app/FlexGridModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(GridModelTest, ResizingKeepsTextsAndOutsideWritesAreRefused)
{
    FlexGridModel grid;
    grid.setRows(2);
    grid.setCols(3);
    ASSERT_TRUE(grid.setTextMatrix(1, 2, "x"));
    // Rows 0 and 1 exist, so row 2 is the first one outside, and a refused write answers false.
    EXPECT_FALSE(grid.setTextMatrix(2, 0, "y"));
    EXPECT_FALSE(grid.setTextMatrix(0, -1, "y"));
    EXPECT_EQ(grid.TextMatrix(5, 5), "");
    grid.setRows(4);
    EXPECT_EQ(grid.TextMatrix(1, 2), "x");
    // Narrowing to two columns drops the text of column 2, so widening again brings an empty cell.
    grid.setCols(2);
    grid.setCols(3);
    EXPECT_EQ(grid.TextMatrix(1, 2), "");
    // Column 7 lies outside the three columns, so the width is not kept and reads as -1.
    grid.setColWidth(7, 100);
    EXPECT_EQ(grid.ColWidth(7), -1);
}

TEST(GridModelTest, FormatStringAndMergedRuns)
{
    FlexGridModel grid;
    grid.setFormatString("Gas|Enable|Current Reading");
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 2), "Current Reading");

    grid.setRows(2);
    grid.setCols(5);
    // Row 1 reads Title, Title, Title, an empty text, x: the three equal texts form a run, the two
    // single cells none.
    for (int c = 0; c < 5; ++c)
        grid.setTextMatrix(1, c, c < 3 ? "Title" : (c == 3 ? "" : "x"));
    EXPECT_TRUE(grid.mergedRuns(1).isEmpty()); // the row's flag is off
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    grid.setMergeRow(1, true);
    const QList<QPair<int, int>> expected = {{0, 3}};
    EXPECT_EQ(grid.mergedRuns(1), expected);
}

TEST(GridModelTest, CellSettingsOverARangeAreCutAtTheTable)
{
    FlexGridModel grid;
    grid.setRows(3);
    grid.setCols(3);
    // The range runs to (9, 9), but the table ends at (2, 2), the last cell to get the setting.
    grid.Cell(FlexGridModel::SettingAlignment, 1, 1, 9, 9, FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(grid.CellAlignmentAt(2, 2), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(grid.CellAlignmentAt(0, 0), FlexGridModel::AlignGeneral);
    grid.setRow(2);
    grid.setCol(0);
    grid.setCellBackColor(0x0000FF);
    EXPECT_EQ(grid.CellBackColorAt(2, 0), 0x0000FFu);
    // An uncoloured cell has no value at all, which keeps it apart from black, whose number is 0.
    EXPECT_FALSE(grid.CellBackColorAt(1, 0).has_value());
}

TEST(GridModelTest, ChangesWhileRedrawIsOffShowOnceWhenItIsBackOn)
{
    FlexGridModel grid;
    grid.setRows(2);
    grid.setCols(2);
    QSignalSpy cells(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
    grid.setRedraw(false);
    grid.setRows(100);
    for (int r = 0; r < 100; ++r)
        grid.setTextMatrix(r, 1, QString::number(r));
    EXPECT_EQ(cells.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    // One reset stands for the added rows and the hundred texts together.
    grid.setRedraw(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.TextMatrix(99, 1), "99");
}
