/*
 * Checks what happens to text typed into the set-point grid. Most tests build a model with gas0,
 * give validateEdit a row, a column and the typed text, and compare the verdict, the cell's new
 * text, the range told on refusal and what the model holds afterwards. Row 2 belongs to gas slot 0
 * and row 3 to slot 1. The last argument chooses the factory layout, which moves the warning from
 * column 1 to 2 and the auto calibration from 5 to 6. An accepted set point is written into the
 * model by the call itself, so later calls on the same model work with it.
 */
#include "InstrumentTestSupport.h"

#include "app/FlexGridModel.h"
#include "instrument/OptionGrid.h"
#include "instrument/OptionGridEdit.h"
#include "model/clsInstrument.h"

using namespace instrumenttest;
using OptionGridEdit::validateEdit;

namespace {

// Gas 0: CH4 with step 1, no decimals, full scale 100, warning 10.
clsInstrument gas0()
{
    clsInstrument m;
    m.setGasName(0, QStringLiteral("CH4"));
    m.setGasDesit(0, 1);
    m.setGasPoint(0, 0);
    m.setGasFullScale(0, 100);
    m.setWarning(0, 10);
    m.setAlarm(0, 50);
    m.setAutoCalib(0, 50);
    // Cleared last, so that a change flag seen by a test comes from the edit and not from the
    // setters above.
    m.ClearChangeFlags();
    return m;
}

// One typed entry with all it must lead to. A refused entry leaves the stored value as it was, but
// the cell's text may still differ from what was typed: an empty warning shows dashes while the
// model keeps 10.
struct EditCase {
    const char* name;
    int col;
    const char* typed;
    bool accepted;
    const char* shown; // the cell afterwards
    float stored;      // the model's value of that column afterwards
};

// Takes column numbers of the normal layout only. Whatever is not 1 to 4 gives the auto
// calibration, so a factory column number would read the wrong value without an error.
float storedAt(const clsInstrument& m, int col)
{
    switch (col) {
    case 1:
        return m.Warning(0);
    case 2:
        return m.Alarm(0);
    case 3:
        return m.Stel(0);
    case 4:
        return m.Twa(0);
    default:
        return m.AutoCalib(0);
    }
}

TEST(OptionGridEditTest, TypedValuesAreCheckedRoundedAndStored)
{
    // The limits come from gas0: the alarm may reach 0.6 x 100 = 60, and the auto calibration may
    // lie from the warning point 10 to the full scale 100, both ends included. Dashes empty the
    // auto calibration to -101, the value for no data, even inside other text, but are refused for
    // a warning.
    const EditCase cases[] = {
        {"warning rounds up", 1, "12.6", true, "13", 13},
        {"a half goes to the even step", 1, "12.5", true, "12", 12},
        {"negative warning stores 0", 1, "-4", true, "0", 0},
        {"blanks around a number", 1, " 7 ", true, "7", 7},
        {"empty warning refused", 1, "", false, "-----", 10},
        {"dashes refused for a warning", 1, "--", false, "--", 10},
        {"text refused", 1, "abc", false, "abc", 10},
        {"alarm at 0.6 of full scale", 2, "60", true, "60", 60},
        {"alarm above it", 2, "61", false, "61", 50},
        {"STEL never", 3, "5", false, "5", -101},
        {"TWA never", 4, "5", false, "5", -101},
        {"warning too long for the instrument", 1, "123456", false, "123456", 10},
        {"auto cal at the warning point", 5, "10", true, "10", 10},
        {"auto cal at full scale", 5, "100", true, "100", 100},
        {"auto cal below the warning point", 5, "9", false, "9", 50},
        {"auto cal above full scale", 5, "101", false, "101", 50},
        {"auto cal emptied", 5, "", true, "-----", -101},
        {"auto cal dashes", 5, "-----", true, "-----", -101},
        {"auto cal any text with dashes", 5, "x--y", true, "-----", -101},
        {"auto cal text", 5, "abc", false, "abc", 50},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument m = gas0();
        // gas0 sets neither STEL nor TWA. Starting them at -101 shows that a refused 5 leaves them
        // alone.
        m.setStel(0, -101);
        m.setTwa(0, -101);
        m.ClearChangeFlags();
        const OptionGridEdit::Outcome outcome = validateEdit(m, 2, c.col, QString::fromLatin1(c.typed), false);
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_EQ(outcome.text, QString::fromLatin1(c.shown));
        EXPECT_EQ(storedAt(m, c.col), c.stored);
        // Each accepted case stores a value other than the starting one (13 for 10, 60 for 50), so
        // a flag is due; a refusal must raise none.
        const bool flagged =
            m.Change_Warn(0) || m.Change_Alarm(0) || m.Change_Stel(0) || m.Change_Twa(0) || m.Change_AutoCal(0);
        EXPECT_EQ(flagged, c.accepted);
    }
}

// A refused entry tells what the cell takes; an accepted one tells nothing.
TEST(OptionGridEditTest, ARefusedEntryTellsTheAcceptedRange)
{
    struct Case {
        const char* name;
        int col;
        const char* typed;
        const char* told;
    };
    const Case cases[] = {
        {"letters in the warning cell", 1, "abc", "Accepted: 0 or more"},
        {"empty warning", 1, "", "Accepted: 0 or more"},
        {"alarm above 0.6 of full scale", 2, "61", "Accepted: up to 60"},
        {"STEL of the combustible gas", 3, "5", "No value can be entered in this cell."},
        {"auto cal below the warning point", 5, "9", "Accepted: 10 to 100, or empty for no data"},
        {"letters in the auto cal cell", 5, "abc", "Accepted: 10 to 100, or empty for no data"},
        {"an accepted alarm", 2, "60", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument m = gas0();
        EXPECT_EQ(validateEdit(m, 2, c.col, QString::fromLatin1(c.typed), false).accepts, QString::fromLatin1(c.told));
    }
    // Oxygen in its falling-alarm mode, with its single decimal.
    clsInstrument m = gas0();
    // Slot 1 is edited through row 3. Its single decimal is why the range reads 18.0 and not 18;
    // the 17 typed lies below it and is refused.
    m.setGasName(1, QStringLiteral("OXY"));
    m.setGasDesit(1, 0.1f);
    m.setGasPoint(1, 1);
    m.setGasFullScale(1, 25);
    m.setAlarmO2(1);
    EXPECT_EQ(validateEdit(m, 3, 1, QStringLiteral("17"), false).accepts, QStringLiteral("Accepted: 18.0 to 20.9"));
}

TEST(OptionGridEditTest, AutoCalWithoutWarningPointAndOxygen)
{
    clsInstrument m = gas0();
    m.setWarning(0, -101);
    // 9.5 would round to the accepted 10, so its refusal shows that the limit is held against the
    // number as typed.
    EXPECT_FALSE(validateEdit(m, 2, 5, QStringLiteral("9.5"), false).accepted);
    EXPECT_TRUE(validateEdit(m, 2, 5, QStringLiteral("10"), false).accepted);

    // The same model turned into oxygen with a falling alarm: the warning point is now the upper
    // limit, so 19.5 passes and 20 is refused although the full scale is 25.
    m.setGasName(0, QStringLiteral("OXY"));
    m.setGasFullScale(0, 25);
    m.setGasDesit(0, 0.1f);
    m.setGasPoint(0, 1);
    m.setAlarmO2(1);
    m.setWarning(0, 19.5f);
    EXPECT_TRUE(validateEdit(m, 2, 5, QStringLiteral("19.5"), false).accepted);
    EXPECT_FALSE(validateEdit(m, 2, 5, QStringLiteral("20"), false).accepted);
}

TEST(OptionGridEditTest, FactoryLayoutShiftsColumnsAndShowsTheStoredAutoCal)
{
    clsInstrument m = gas0();
    EXPECT_TRUE(validateEdit(m, 2, 1, QString(), true).accepted);
    EXPECT_EQ(validateEdit(m, 2, 1, QString(), true).text, D);
    EXPECT_TRUE(validateEdit(m, 2, 1, QStringLiteral("1"), true).accepted);
    EXPECT_FALSE(validateEdit(m, 2, 1, QStringLiteral("x"), true).accepted);
    EXPECT_TRUE(validateEdit(m, 2, 2, QStringLiteral("20"), true).accepted);
    EXPECT_EQ(m.Warning(0), 20.0f);
    EXPECT_FALSE(validateEdit(m, 2, 3, QStringLiteral("61"), true).accepted);

    // A refused auto calibration puts the stored 50 back into the cell here, where the normal
    // layout leaves the typed text standing.
    const OptionGridEdit::Outcome refused = validateEdit(m, 2, 6, QStringLiteral("5"), true);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.text, QStringLiteral("50"));
    // Column 5 is TWA in this layout. Read as the normal layout's auto calibration, the empty text
    // would have been accepted.
    EXPECT_FALSE(validateEdit(m, 2, 5, QString(), true).accepted);
}

// MayEdit gets the grid and no model, so the grid has to be filled before it is asked.
TEST(OptionGridEditTest, OnlyValueCellsOpenAnEditor)
{
    clsInstrument m = gas0();
    FlexGridModel grid;
    OptionGrid::FillInput input;
    input.dataPresent = true;
    OptionGrid::Fill(grid, m, m, input);
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 0, 1));
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 1, 1));
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 2, 0));
    EXPECT_TRUE(OptionGridEdit::MayEdit(grid, 2, 1));
    EXPECT_TRUE(OptionGridEdit::MayEdit(grid, 2, 2));
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 2, 3));
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 2, 4));
    EXPECT_TRUE(OptionGridEdit::MayEdit(grid, 2, 5));
    EXPECT_FALSE(OptionGridEdit::MayEdit(grid, 3, 1));
}

} // namespace
