// The gas select dialog: which entries it offers, where they sit and what it
// answers.
#include "app/frmMainTestSupport.h"

#include "app/DialogSupport.h"
#include "instrument/frmGasSel.h"
#include "support/OperatorSight.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Checks the gas select dialog against a gas table that each test fills itself. offer() writes
// entries for channel 0, then setGasNo() on a new dialog brings up the choices for a channel. The
// tests read back the column and row counts, which option buttons are hidden, and the answer left
// in Flags() and SelNum() after a click. The table is shared state reached through GasTable(), so
// offer() comes before setGasNo().
class GasSelectTest : public MainWindowTest {
protected:
    // Entries of channel 0 marked present.
    void offer(std::initializer_list<int> entries)
    {
        // Start from an empty table, so entries of an earlier call in the same test do not add to
        // the count.
        GasTable() = GasTableData{};
        for (int j : entries) {
            GasTableEntry* e = GasTable().entry(0, j);
            e->Enabled = true;
            e->Name = QStringLiteral("G%1").arg(j);
            e->Unit = "ppm";
            e->FullScale = 500;
            e->Points = 0;
        }
    }
};

} // namespace

TEST_F(GasSelectTest, RowsAndColumnsFollowTheNumberOfEntries)
{
    struct Case {
        std::initializer_list<int> entries;
        int columns;
        int rows;
    };
    // Four entries stay in one row, while five take two rows of three columns, half of five
    // rounded up. Entry 8 is enabled but not counted, so it gives the same 0 by 1 as an empty
    // table.
    for (const Case& c : {Case{{0, 1, 2, 3}, 4, 1}, Case{{0, 1, 2, 3, 4}, 3, 2}, Case{{0, 1, 2, 3, 4, 5, 6, 7}, 4, 2},
                          Case{{}, 0, 1}, Case{{8}, 0, 1}}) {
        offer(c.entries);
        frmGasSel dialog;
        dialog.setGasNo(0);
        EXPECT_EQ(dialog.ChoiceColumns(), c.columns) << c.entries.size();
        EXPECT_EQ(dialog.ChoiceRows(), c.rows) << c.entries.size();
    }
}

TEST_F(GasSelectTest, HiddenEntriesKeepTheirPlaces)
{
    offer({2, 3, 5});
    frmGasSel dialog;
    dialog.setGasNo(0);
    // isHidden() tells each button's own state; isVisible() would be false for them all, as the
    // dialog is never shown here.
    EXPECT_TRUE(dialog.optGasList[0]->isHidden());
    EXPECT_TRUE(dialog.optGasList[1]->isHidden());
    EXPECT_FALSE(dialog.optGasList[2]->isHidden());
    EXPECT_EQ(dialog.optGasList[2]->text(), "G2(500ppm)");
    EXPECT_TRUE(dialog.optGasList[4]->isHidden());
    // Three entries: one row of three places; entry 2 is in the third place.
    const frmGasSel::Layout layout = frmGasSel::ArrangeFor(6690, 2500, dialog.ChoiceColumns());
    // Two column steps of 6690 / 3.1 plus the 60 margin, about 4376.1.
    EXPECT_NEAR(layout.options[2].Left, 6690 / 3.1 * 2 + 60, 0.01);
    EXPECT_NEAR(layout.options[2].Top, 240, 0.01);
    EXPECT_NEAR(layout.frame.Height, 2500 - frmGasSel::ButtonHeight - 180, 0.01);
    // (6690 - 90) / 2 - 90 gives 3210, so the second button starts at 3390.
    const double b = std::round((6690 - 90) / 2.0 - 90);
    EXPECT_NEAR(layout.buttons[1].Left, b + 90 + 90, 0.01);
    EXPECT_NEAR(layout.buttons[1].Width, b, 0.01);
}

TEST_F(GasSelectTest, AnswersOfOkAndCancel)
{
    offer({0, 1});
    {
        frmGasSel dialog;
        dialog.setGasNo(0);
        dialog.cmdGasSel_Click(0); // OK without a choice
        EXPECT_FALSE(dialog.Flags());
        EXPECT_EQ(dialog.SelNum(), -1);
    }
    {
        frmGasSel dialog;
        dialog.setGasNo(0);
        dialog.optGasList[1]->click();
        EXPECT_EQ(dialog.SelNum(), 1);
        // The choice made above is still there, so Flags() has to come from the button alone.
        dialog.cmdGasSel_Click(1); // Cancel whatever was chosen
        EXPECT_FALSE(dialog.Flags());
    }
    {
        frmGasSel dialog;
        dialog.setGasNo(0);
        dialog.optGasList[1]->click();
        dialog.cmdGasSel_Click(0);
        EXPECT_TRUE(dialog.Flags());
        EXPECT_EQ(dialog.SelNum(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(GasSelectTest, OnlyEntriesThatExistCanBeChosen)
{
    offer({0});
    frmGasSel dialog;
    dialog.setGasNo(0);
    dialog.optGasList_Click(3); // hidden: no entry behind it
    dialog.optGasList_Click(42);
    EXPECT_EQ(dialog.SelNum(), -1);
    dialog.setGasNo(5); // a channel the table does not have
    for (QRadioButton* option : dialog.optGasList)
        EXPECT_TRUE(option->isHidden());
    // Entry 0 exists in channel 0 but not in the channel now set, so the click must leave nothing
    // chosen for OK to accept.
    dialog.optGasList_Click(0);
    dialog.cmdGasSel_Click(0);
    EXPECT_FALSE(dialog.Flags());
}

TEST_F(GasSelectTest, NeverSmallerThanItsMinimum)
{
    offer({0});
    frmGasSel dialog;
    dialog.resize(100, 100);
    EXPECT_GE(dialog.width(), DialogSupport::toPixels(frmGasSel::MinimumWidth, &dialog));
    EXPECT_GE(dialog.height(), DialogSupport::toPixels(frmGasSel::MinimumHeight, &dialog));
}

TEST_F(GasSelectTest, EveryChoiceTheDialogOffersIsInSight)
{
    // One entry and all eight places are the two ends of the layout.
    for (std::initializer_list<int> entries : {std::initializer_list<int>{0}, {0, 1, 2, 3, 4, 5, 6, 7}}) {
        offer(entries);
        frmGasSel dialog;
        dialog.setGasNo(0);
        dialog.show();
        EXPECT_EQ(operatorsight::Names(operatorsight::UnseenTabStops(&dialog)), "") << entries.size();
    }
}
