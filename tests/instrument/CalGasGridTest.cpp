// The calibration gas grid: the value check as a table, and the editor in
// the window writing the factory auto-calibration value.
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/OptionPageBinding.h"
#include "instrument/CalGasGrid.h"
#include "model/clsInstrument.h"

#include <QLineEdit>
#include <QTest>

using namespace CalGasGrid;

namespace {

// "CH4" with full scale 100, warning point 10: the range check wants at
// least the warning point.
GasContext ch4(float stored = 50, float step = 1, int decimals = 0, float fullScale = 100)
{
    // Every table row gets its own context, so no row can see what another one changed.
    GasContext gas;
    gas.fullScale = fullScale;
    // Accepted values are rounded to a whole number of steps: with step 0.5, 10.3 is 20.6 steps,
    // which becomes 21 steps, or 10.5. The decimals only shape the text.
    gas.step = step;
    gas.decimals = decimals;
    // The value a refused entry falls back to in the table, so refusal rows pass 20 to tell the
    // restored text from what was typed.
    gas.stored = stored;
    // Negative values pass here so that -101, which stands for no data, is not refused. There is
    // no upper bound either, so the refusals of -5 and 120 in the table must come from
    // ValidateEdit's own limits.
    gas.autoCalInRange = [](float v) { return v < 0 || v >= 10; };
    return gas;
}

} // namespace

// Runs ValidateEdit without a window: all it needs comes in as arguments, and its whole answer is
// the returned outcome.
TEST(CalGasGridCheck, ValidateEditTable)
{
    struct Case {
        const char* name;
        int row;
        int col;
        const char* text;
        GasContext gas;
        bool accept;
        const char* shown;
        // Empty means there is nothing to write. That goes with each refusal, but also with an
        // accepted edit outside the value column.
        std::optional<float> stored;
        // Set only where the entry is empty or blank; dashes are taken as 0 and leave the tick
        // alone.
        bool uncheck;
    };
    // The order of the checks shows in two rows: 100.4 would round to 100 but is refused because
    // the range is checked first, while 32767.5 passes the range and fails later, when half to
    // even makes it 32768 steps, one more than 16 signed bits hold.
    const Case cases[] = {
        {"in range", 1, 2, "50", ch4(20), true, "50", 50.0f, false},
        {"full scale", 1, 2, "100", ch4(), true, "100", 100.0f, false},
        {"below warning point", 1, 2, "5", ch4(20), false, "20", std::nullopt, false},
        {"above full scale", 1, 2, "120", ch4(20), false, "20", std::nullopt, false},
        {"negative", 1, 2, "-5", ch4(20), false, "20", std::nullopt, false},
        {"half to even down", 1, 2, "12.5", ch4(), true, "12", 12.0f, false},
        {"half to even up", 1, 2, "13.5", ch4(), true, "14", 14.0f, false},
        {"checked before rounding", 1, 2, "100.4", ch4(), false, "50", std::nullopt, false},
        {"step 0.5, decimals 1", 1, 2, "10.3", ch4(50, 0.5f, 1), true, "10.5", 10.5f, false},
        {"blanks around", 1, 2, "  60 ", ch4(), true, "60", 60.0f, false},
        {"empty", 1, 2, "", ch4(), true, "", -101.0f, true},
        {"blanks only", 1, 2, "   ", ch4(), true, "", -101.0f, true},
        {"dashes", 1, 2, "--", ch4(), true, "0", 0.0f, false},
        {"dashes in text", 1, 2, "-----", ch4(50, 0.01f, 2), true, "0.00", 0.0f, false},
        {"text", 1, 2, "abc", ch4(20), false, "20", std::nullopt, false},
        {"infinity", 1, 2, "inf", ch4(20), false, "20", std::nullopt, false},
        {"not a number", 1, 2, "nan", ch4(20), false, "20", std::nullopt, false},
        {"exponent", 1, 2, "5e1", ch4(), true, "50", 50.0f, false},
        {"no data shown as dashes", 1, 2, "x", ch4(-101), false, "-----", std::nullopt, false},
        // 40000 steps of 1 do not fit the instrument's count.
        {"overflow", 1, 2, "40000", ch4(20, 1, 0, 50000), false, "20", std::nullopt, false},
        {"largest count", 1, 2, "32767", ch4(20, 1, 0, 50000), true, "32767", 32767.0f, false},
        {"count rounds over", 1, 2, "32767.5", ch4(20, 1, 0, 50000), false, "20", std::nullopt, false},
        {"other column as edited", 1, 1, "x", ch4(), true, "x", std::nullopt, false},
        {"header row", 0, 2, "50", ch4(), false, "50", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const EditOutcome out = ValidateEdit(c.row, c.col, c.text, c.gas);
        EXPECT_EQ(out.accept, c.accept) << c.name;
        EXPECT_EQ(out.text, c.shown) << c.name;
        // Exact comparison works because each expected value, such as 10.5, has an exact float
        // form.
        EXPECT_EQ(out.stored, c.stored) << c.name;
        EXPECT_EQ(out.uncheckUse, c.uncheck) << c.name;
    }
}

TEST(CalGasGridCheck, BeforeEdit)
{
    EXPECT_TRUE(BeforeEdit(1, 2, false));
    EXPECT_TRUE(BeforeEdit(1, 1, false));
    EXPECT_FALSE(BeforeEdit(1, 3, false)); // current reading
    EXPECT_FALSE(BeforeEdit(0, 2, false)); // header
    // The same cell as in the first check, so the flag alone turns the answer.
    EXPECT_FALSE(BeforeEdit(1, 2, true));  // painted read-only
}

namespace {

// Opens the main window in factory mode with one CH4 gas in grid row 1, whose tick is in column 1
// and whose value is in column 2.
class CalGasGridWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A global that outlives the window, so TearDown has to reset it or later tests would run
        // in factory mode.
        Globals::FactoryMode = true;
        start();
        clsInstrument& model = window->Instrument();
        model.setGasName(0, "CH4");
        model.setGasFullScale(0, 100);
        model.setGasDesit(0, 1);
        model.setGasPoint(0, 0);
        model.setGasEnabled(0, true);
        model.setWarning(0, 10);
        AppSettings().FactAutoCal[0] = 50;
        // Comes after the model and setting are filled in, since the grid takes its rows from
        // them; the enabled gas gives the tick that the empty-entry test starts from.
        OptionPageBinding::FillCalibrationGrid(*window);
        window->vfgCal->model().setTextMatrix(1, 2, "50");
        editor = window->findChild<CalGasGridEditor*>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        Globals::FactoryMode = false;
        MainWindowTest::TearDown();
    }
    int useState() const { return window->vfgCal->model().CellCheckedAt(1, 1); }
    CalGasGridEditor* editor = nullptr;
};

} // namespace

TEST_F(CalGasGridWindowTest, RefusedEntryKeepsTheEditorWithThePreviousValue)
{
    ASSERT_TRUE(editor->StartEdit(1, 2));
    QLineEdit* box = editor->Editor();
    ASSERT_NE(box, nullptr);
    // Below the warning point of 10 set in SetUp, so the commit is refused.
    box->setText("5");
    EXPECT_FALSE(editor->CommitEdit());
    EXPECT_EQ(box->text(), "50");
    // The very same box stays open, which lets the next entry be typed without another StartEdit.
    EXPECT_EQ(editor->Editor(), box);
    EXPECT_FLOAT_EQ(AppSettings().FactAutoCal[0], 50);
    // The flag must be down again after a refused commit as well as after an accepted one.
    EXPECT_FALSE(window->OptionGridBusy);

    box->setText("80");
    EXPECT_TRUE(editor->CommitEdit());
    EXPECT_EQ(editor->Editor(), nullptr);
    EXPECT_FLOAT_EQ(AppSettings().FactAutoCal[0], 80);
    EXPECT_EQ(window->vfgCal->TextMatrix(1, 2), "80");
    EXPECT_FALSE(window->OptionGridBusy);
    // The live model's own auto-calibration value is not this one.
    EXPECT_FALSE(window->Instrument().Change_AutoCal(0));
}

TEST_F(CalGasGridWindowTest, EmptyEntryUnticksUseAndStoresNoData)
{
    ASSERT_EQ(useState(), FlexGridModel::Checked);
    ASSERT_TRUE(editor->StartEdit(1, 2));
    editor->Editor()->setText("");
    EXPECT_TRUE(editor->CommitEdit());
    EXPECT_FLOAT_EQ(AppSettings().FactAutoCal[0], -101);
    EXPECT_EQ(useState(), FlexGridModel::Unchecked);
    EXPECT_EQ(window->vfgCal->TextMatrix(1, 2), "");
}

TEST_F(CalGasGridWindowTest, NoEditorOutsideTheValueCellOrWithoutFactoryMode)
{
    EXPECT_FALSE(editor->StartEdit(0, 2));
    EXPECT_FALSE(editor->StartEdit(1, 3));
    EXPECT_FALSE(editor->StartEdit(1, 0));
    // Rows are counted from 0 with the header included, so this is the first row past the end.
    EXPECT_FALSE(editor->StartEdit(window->vfgCal->Rows(), 2));
    // The window was built in factory mode, so this shows that the mode is looked up when an edit
    // starts.
    Globals::FactoryMode = false;
    EXPECT_FALSE(editor->StartEdit(1, 2));
}

TEST_F(CalGasGridWindowTest, TypingAndEnterThroughTheEditor)
{
    ASSERT_TRUE(editor->StartEdit(1, 2));
    QLineEdit* box = editor->Editor();
    // Typing has to replace the 50 already in the box; if it were added to it, the result would
    // not be 30.
    QTest::keyClicks(box, "30");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FLOAT_EQ(AppSettings().FactAutoCal[0], 30);
    EXPECT_EQ(window->vfgCal->TextMatrix(1, 2), "30");
}

TEST_F(CalGasGridWindowTest, AutoCalRangeFollowsTheGas)
{
    clsInstrument& model = window->Instrument();
    struct Case {
        const char* name;
        qint16 alarmO2;
        float warning;
        float value;
        bool ok;
    };
    // For CH4 the warning point is the lower limit, and 10 still holds when the warning is -101.
    // With alarm setting 1 the warning becomes the upper limit, so 19.5 passes and 20 does not;
    // with 2 the upper limit is 10. A negative value passes, as in the table's own range check.
    const Case cases[] = {
        {"CH4", 0, 10, 9, false},      {"CH4", 0, 10, 10, true},   {"CH4", 0, 10, 100, true},
        {"CH4", 0, -101, 9.5f, false}, {"CH4", 0, -101, 10, true}, {"OXY", 1, 19.5f, 19.5f, true},
        {"OXY", 1, 19.5f, 20, false},  {"O2", 2, 19.5f, 10, true}, {"O2", 2, 19.5f, 10.5f, false},
        {"CH4", 0, 10, -1, true},
    };
    for (const Case& c : cases) {
        // Each case sets all three inputs again, as the model is shared and would otherwise carry
        // over the previous case's values.
        model.setGasName(0, c.name);
        model.setAlarmO2(c.alarmO2);
        model.setWarning(0, c.warning);
        EXPECT_EQ(window->CheckAutoCalRange(0, c.value), c.ok) << c.name << " " << c.value;
    }
}
