/*
 * Checks what the option grid and the calibration grid show for a gas, and two gas table functions
 * that supply their values. The fixture keeps two models with different gases, so the name in a
 * row tells which one a fill read: HC(2000ppm) comes from the live model, CH4(100%LEL) from the
 * defaults. The fill input then selects the layout, with or without instrument data, normal or
 * factory. Fill writes the texts and colours anew from the models, while Color follows a changed
 * model on a grid already filled. Tests therefore change the live model first and call one of the
 * two before looking at the cells.
 */
#include "InstrumentTestSupport.h"
#include "support/GridRows.h"

#include "app/FlexGridModel.h"
#include "common/GasTable.h"
#include "instrument/CalibrationGrid.h"
#include "instrument/DueDates.h"
#include "instrument/OptionGrid.h"
#include "model/clsInstrument.h"

using namespace instrumenttest;

namespace {

// The live gas starts in order: warning 200 below alarm 500, auto calibration 1000 between the
// warning and the full scale 2000. Nothing is red until a test moves a point.
class OptionGridTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        defaults.setGasName(0, QStringLiteral("CH4"));
        defaults.setGasUnit(0, QStringLiteral("%LEL"));
        defaults.setGasFullScale(0, 100);
        defaults.setAutoCalib(0, 50);
        live.setGasName(0, QStringLiteral("HC"));
        live.setGasUnit(0, QStringLiteral("ppm"));
        live.setGasFullScale(0, 2000);
        live.setGasPoint(0, 0);
        live.setGasEnabled(0, true);
        live.setWarning(0, 200);
        live.setAlarm(0, 500);
        live.setStel(0, -101);
        live.setTwa(0, -101);
        live.setAutoCalib(0, 1000);
    }
    clsInstrument defaults;
    clsInstrument live;
    FlexGridModel grid;
};

// Without data only the gas name is taken from the defaults; their auto calibration of 50 does not
// appear. STEL and TWA are hidden, yet still carry the fixed colour.
TEST_F(OptionGridTest, BlankLayoutShowsTheDefaultGasWhateverTheModelHolds)
{
    OptionGrid::Fill(grid, live, defaults, {});
    const QString title = QStringLiteral("Warning and Alarm point");
    EXPECT_EQ(row(grid, 0), (QStringList{"", title, title, title, title, ""}));
    EXPECT_EQ(row(grid, 1), (QStringList{"Gas", "Warning", "Alarm", "STEL", "TWA", "Auto Cal."}));
    EXPECT_EQ(row(grid, 2), (QStringList{"CH4(100%LEL)", D, D, D, D, D}));
    EXPECT_TRUE(grid.ColHidden(3));
    EXPECT_TRUE(grid.ColHidden(4));
    EXPECT_EQ(grid.CellBackColorAt(2, 3), FlexGridModel::FixedBackColor);
    EXPECT_EQ(grid.CellBackColorAt(2, 4), FlexGridModel::FixedBackColor);
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).has_value());
}

TEST_F(OptionGridTest, DataLayoutShowsTheModelAndMarksOutOfOrderPoints)
{
    OptionGrid::FillInput input;
    input.dataPresent = true;
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(row(grid, 0), (QStringList{"", "Sensor", "Sensor", "Sensor", "Sensor", "Sensor"}));
    EXPECT_EQ(row(grid, 2), (QStringList{"HC(2000ppm)", "200", "500", D, D, "1000"}));
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).has_value());

    // 600 is above the alarm of 500. The rule concerns the pair, so both cells turn red, not only
    // the one that moved.
    live.setWarning(0, 600);
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.CellBackColorAt(2, 1), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 2), DueDates::Red);
    // Each red cell says the rule it breaks, naming the other point.
    EXPECT_EQ(grid.index(2, 1).data(Qt::ToolTipRole).toString().toStdString(),
              "The warning point must not be above the alarm point (500).");
    EXPECT_EQ(grid.index(2, 2).data(Qt::ToolTipRole).toString().toStdString(),
              "The alarm point must not be below the warning point (600).");
    // The auto-calibration cell is coloured only after an edit.
    live.setAutoCalib(0, 100);
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_FALSE(grid.CellBackColorAt(2, 5).has_value());

    // An unset point never turns red.
    live.setWarning(0, -101);
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.TextMatrix(2, 1), D);
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).has_value());
    // The earlier fill left a tooltip on this cell. It has to go with the colour, or the cell
    // would go on naming a rule it no longer breaks.
    EXPECT_TRUE(grid.index(2, 1).data(Qt::ToolTipRole).isNull());
}

// Red must come and go by Color alone, without another Fill, since an edit can put a point back in
// order as well as out of it.
TEST_F(OptionGridTest, ColourFollowsTheChecksBothWays)
{
    OptionGrid::FillInput input;
    input.dataPresent = true;
    OptionGrid::Fill(grid, live, defaults, input);
    live.setWarning(0, 600);
    live.setAutoCalib(0, 100); // below the warning point of a non-oxygen gas
    OptionGrid::Color(grid, live, false);
    EXPECT_EQ(grid.CellBackColorAt(2, 1), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 2), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 5), DueDates::Red);
    // Color moves the grid's current cell and leaves it on the auto calibration, so a caller
    // cannot count on the cell it had selected before.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 5);

    // Puts all three cells right at once: the warning of 100 is below the alarm of 500, and the
    // auto calibration of 100 equals the warning, which still counts as in order.
    live.setWarning(0, 100);
    OptionGrid::Color(grid, live, false);
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).has_value());
    EXPECT_FALSE(grid.CellBackColorAt(2, 2).has_value());
    EXPECT_FALSE(grid.CellBackColorAt(2, 5).has_value());
}

// The extra column shifts the rest by one, so the hidden STEL and TWA are columns 4 and 5 here.
// The lock on gas 0 shows as the fixed colour of its box, which stays checked because the live gas
// is enabled.
TEST_F(OptionGridTest, FactoryLayoutAddsTheEnableColumn)
{
    OptionGrid::FillInput input;
    input.dataPresent = true;
    input.factory = true;
    input.gas0Locked = true;
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(row(grid, 1), (QStringList{"Gas", "Enable", "Warning", "Alarm", "STEL", "TWA", "Auto Cal."}));
    EXPECT_EQ(row(grid, 2), (QStringList{"HC(2000ppm)", "", "200", "500", D, D, "1000"}));
    EXPECT_EQ(grid.CellCheckedAt(2, 1), FlexGridModel::Checked);
    EXPECT_EQ(grid.CellBackColorAt(2, 1), FlexGridModel::FixedBackColor);
    EXPECT_TRUE(grid.ColHidden(4));
    EXPECT_TRUE(grid.ColHidden(5));

    // Without data the box is cleared although the live gas is still enabled.
    input.dataPresent = false;
    OptionGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.CellCheckedAt(2, 1), FlexGridModel::Unchecked);
}

TEST_F(OptionGridTest, CalibrationGridRows)
{
    CalibrationGrid::FillInput input;
    // No instrument data: six rows, the default gas, fixed-colour cells, and
    // the box following the live model.
    live.setGasEnabled(0, false);
    CalibrationGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(row(grid, 0), (QStringList{"Gas", "Use", "Auto Cal.", "Current Reading"}));
    EXPECT_EQ(row(grid, 1), (QStringList{"CH4(100%LEL)", "", D, ""}));
    EXPECT_EQ(grid.CellCheckedAt(1, 1), FlexGridModel::Unchecked);
    EXPECT_EQ(grid.CellBackColorAt(1, 1), FlexGridModel::FixedBackColor);
    EXPECT_EQ(grid.CellBackColorAt(1, 2), FlexGridModel::FixedBackColor);
    EXPECT_FALSE(CalibrationGrid::Gas0Selected(grid));

    input.dataPresent = true;
    CalibrationGrid::Fill(grid, live, defaults, input);
    // With data the six rows shrink to the heading and one gas row, so rows of the earlier fill
    // must not remain.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(row(grid, 1), (QStringList{"HC(2000ppm)", "", "1000", ""}));
    // A disabled gas gives an unchecked box in the fixed colour; enabling it below checks the box
    // and removes the colour.
    EXPECT_EQ(grid.CellCheckedAt(1, 1), FlexGridModel::Unchecked);
    EXPECT_EQ(grid.CellBackColorAt(1, 1), FlexGridModel::FixedBackColor);

    live.setGasEnabled(0, true);
    live.setAutoCalib(0, -101);
    CalibrationGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.CellCheckedAt(1, 1), FlexGridModel::Checked);
    EXPECT_FALSE(grid.CellBackColorAt(1, 1).has_value());
    EXPECT_EQ(grid.TextMatrix(1, 2), D);
    // Gas0Selected is given only the grid, so it tells the state as last filled and not a later
    // change of the model.
    EXPECT_TRUE(CalibrationGrid::Gas0Selected(grid));

    // In the factory layout the value shown is factAutoCal: 55 appears although the model holds
    // -101. Column widths are shares of widthTwips, here 300 and 100 of 1000.
    input.factory = true;
    input.factAutoCal = 55;
    input.widthTwips = 1000;
    CalibrationGrid::Fill(grid, live, defaults, input);
    EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("Auto Cal.(F)"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("55"));
    EXPECT_EQ(grid.CellBackColorAt(1, 1), CalibrationGrid::FactoryColour);
    EXPECT_EQ(grid.ColWidth(0), 300);
    EXPECT_EQ(grid.ColWidth(1), 100);
}

// Only -101 counts as no data and takes the default of 50. Zero is a real value and is copied as
// 0, replacing the 50 left in the variable by the first call.
TEST_F(OptionGridTest, CopyAutoCalTakesTheDefaultOnlyForNoData)
{
    float fact = 0;
    live.setAutoCalib(0, -101);
    GasTableFunctions::CopyAutoCalValues(live, defaults, fact);
    EXPECT_EQ(fact, 50.0f);
    live.setAutoCalib(0, 0);
    GasTableFunctions::CopyAutoCalValues(live, defaults, fact);
    EXPECT_EQ(fact, 0.0f);
}

TEST_F(OptionGridTest, GasTableEntryReplacesTheSlotAndFlagsIt)
{
    // The gas table is shared by the whole program, so it is copied before the entry is
    // overwritten and put back at the end. The checks after the change do not stop the test when
    // they fail, so the restore is reached.
    GasTableData saved = GasTable();
    GasTableEntry* entry = GasTable().entry(0, 3);
    ASSERT_NE(entry, nullptr);
    *entry = GasTableEntry{};
    entry->Name = QStringLiteral("CO");
    entry->FullScale = 500;
    entry->Warning = 25;
    // Disabled and with its flags cleared, so that the enabling and the flags seen below can only
    // come from applying the entry.
    live.setGasEnabled(0, false);
    live.ClearChangeFlags();
    EXPECT_TRUE(GasTableFunctions::ApplyGasTableEntry(live, 0, 3));
    EXPECT_EQ(live.GasName(0), QStringLiteral("CO"));
    EXPECT_TRUE(live.GasEnabled(0));
    EXPECT_EQ(live.GasFullScale(0), 500.0f);
    EXPECT_EQ(live.Warning(0), 25.0f);
    // The entry sets no auto calibration, and its 0 replaces the 1000 the slot held: nothing of
    // the former gas is kept there.
    EXPECT_EQ(live.AutoCalib(0), 0.0f);
    EXPECT_TRUE(live.Change_GasEnable(0));
    EXPECT_TRUE(live.Change_Warn(0));
    EXPECT_TRUE(live.Change_AutoCal(0));
    EXPECT_FALSE(GasTableFunctions::ApplyGasTableEntry(live, 0, 9));
    GasTable() = saved;
}

} // namespace
