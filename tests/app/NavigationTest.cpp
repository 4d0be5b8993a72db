// Side buttons, the history frames and the grid-row writer.
#include "frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "platform/LogDatabase.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

class NavigationTest : public MainWindowTest {};

TEST_F(NavigationTest, EachSideButtonShowsItsPageAlone)
{
    frmMain& w = start();
    w.show();
    // Indexed by button, giving the page that button must open. The Browse page is missing because
    // no side button leads to it, and cmdInst[5] is left out because it asks about ending the
    // program.
    const int pages[] = {frmMain::PageDownload, frmMain::PageInstrument, frmMain::PageData, frmMain::PageHistory,
                         frmMain::PageOption};
    for (int button = 0; button < 5; ++button) {
        w.cmdInst[button]->click();
        EXPECT_EQ(w.VisiblePage(), pages[button]) << button;
        // All six frames are checked, not just the expected one, so a page left showing beneath
        // the new one fails here too.
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(UiShared::isShownFlag(w.fraMenu[p]), p == pages[button]) << button << " " << p;
    }
    EXPECT_TRUE(w.cmdInst[2]->isEnabled());
    // Indexes outside the buttons change nothing.
    w.SwitchPage(-1);
    // Frames run from 0 to 5, so -1 and 6 are the nearest indexes outside on either side. The loop
    // ended on the Option page, which must still be the visible one.
    w.SwitchPage(6);
    EXPECT_EQ(w.VisiblePage(), frmMain::PageOption);
    // The Log Browse page's Return leads back to the data page.
    w.SwitchPage(frmMain::PageData);
    // The frames are swapped by hand to put the Browse page up, so the return to the data page can
    // only come from the click below.
    w.fraMenu[frmMain::PageData]->hide();
    w.fraMenu[frmMain::PageBrowse]->show();
    w.cmdBrowse[4]->click();
    EXPECT_EQ(w.VisiblePage(), frmMain::PageData);
}

TEST_F(NavigationTest, ExitAnsweredNoLeavesTheCurrentPage)
{
    frmMain& w = start();
    w.show();
    w.SwitchPage(4);
    // The answer has to be in place before the click, because the question is asked while the
    // click is being handled.
    notifier.answers = {false};
    w.cmdInst[5]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.VisiblePage(), frmMain::PageOption);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "End ?");
    // A refused exit must leave the window working, so the timer has to be running still.
    EXPECT_TRUE(w.tmrInter->isActive());
}

TEST_F(NavigationTest, TheBumpFrameFollowsTheStoredRowsEachTimeTheHistoryIsShown)
{
    frmMain& w = start();
    w.show();
    w.SwitchPage(3);
    EXPECT_TRUE(w.BumpHistoryEmpty);
    EXPECT_FALSE(UiShared::isShownFlag(w.fraMenu42));

    auto database = LogDatabase::open(modMain::DatabasePath());
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->exec("INSERT INTO cLatestBumpHist (SeqNo) VALUES (?)", {1}));
    database.reset();
    // The history page is already the current one here. Switching to it again must still look at
    // the stored rows; skipping the switch as a change to the same page would leave the frame
    // hidden.
    w.SwitchPage(3);
    EXPECT_FALSE(w.BumpHistoryEmpty);
    EXPECT_TRUE(UiShared::isShownFlag(w.fraMenu42));
}

TEST(SetGridRowTest, WritesFromTheStartColumnAndPadsWithTheLastValue)
{
    struct Case {
        const char* name;
        QVariantList values;
        int start;
        bool pad;
        QStringList row; // the six cells afterwards; they start as "o"
        bool ok;
    };
    const QVariantList three = {"a", "b", "c"};
    // With a, b, c from column 1 and padding, cells 1 to 3 take the values, cells 4 and 5 repeat
    // c, and cell 0 keeps its "o". Values beyond the last column are dropped and the call still
    // succeeds. A null ends the row at once: later cells are neither written nor padded, and the
    // result is false.
    const std::vector<Case> cases = {
        {"three from 1, padded", three, 1, true, {"o", "a", "b", "c", "c", "c"}, true},
        {"three from 1, not padded", three, 1, false, {"o", "a", "b", "c", "o", "o"}, true},
        {"five from 3 drop the last two", {1, 2, 3, 4, 5}, 3, false, {"o", "o", "o", "1", "2", "3"}, true},
        {"numbers as text", {25.0f, 0.5, -101}, 0, false, {"25", "0.5", "-101", "o", "o", "o"}, true},
        {"nothing written pads empty", {}, 2, true, {"o", "o", "", "", "", ""}, true},
        {"a null value stops the row", {"a", QVariant(), "c"}, 0, true, {"a", "o", "o", "o", "o", "o"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGridModel grid;
        // Row 1 is the one written, and filling it with "o" first makes an untouched cell
        // distinguishable from one written as empty.
        grid.setRows(2);
        grid.setCols(6);
        for (int col = 0; col < 6; ++col)
            grid.setTextMatrix(1, col, "o");
        EXPECT_EQ(frmMain::SetGridRow(grid, 1, c.start, c.pad, c.values), c.ok);
        QStringList row;
        for (int col = 0; col < 6; ++col)
            row << grid.TextMatrix(1, col);
        EXPECT_EQ(row, c.row);
    }
}
