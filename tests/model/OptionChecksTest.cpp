/*
 * Pins down which gas set points and calibration values are accepted, by gas position, oxygen mode
 * and the points already stored. The table tests build a fresh model for each row, store what the
 * rule reads, and compare the verdict with the row's last column, so rows share no state and their
 * order does not matter. Bounds are held by values on both sides, such as an alarm on gas 0
 * accepted at 60.0 and refused at 60.1. A trace names the row when a check fails.
 */
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

using namespace OptionChecks;

namespace {

// A model with gas 0 of full scale 100 and gas 1 of full scale 25.
clsInstrument model(qint16 alarmO2 = 0)
{
    clsInstrument m;
    m.setGasFullScale(0, 100);
    m.setGasFullScale(1, 25);
    m.setAlarmO2(alarmO2);
    return m;
}

struct RangeCase {
    int gas;
    qint16 alarmO2;
    float value;
    int kind;
    bool accepted;
};

// With full scale 100, gas 0 takes an alarm up to 60 and has no lower bound for it, while a
// warning only has to be 0 or more. Gas 1 depends on the oxygen mode: 18 to 25 in mode 0, 20.9 but
// not 21.0 as alarm in mode 1, and 19.0 refused in mode 3. The rows with kinds 0 and 5 keep
// unknown kinds refused even where the value 5.0 would fit.
TEST(OptionChecksTest, SetPointRangeByGasModeAndKind)
{
    const RangeCase cases[] = {
        {0, 0, 0.0f, WarningKind, true},
        {0, 0, -0.5f, WarningKind, false},
        {0, 0, 5000.0f, WarningKind, true},
        {0, 0, 60.0f, AlarmKind, true},
        {0, 0, 60.1f, AlarmKind, false},
        {0, 0, -3.0f, AlarmKind, true},
        {0, 0, 1.0f, StelKind, false},
        {0, 0, 1.0f, TwaKind, false},
        {1, 0, 18.0f, WarningKind, true},
        {1, 0, 25.0f, AlarmKind, true},
        {1, 0, 17.9f, WarningKind, false},
        {1, 0, 25.1f, AlarmKind, false},
        {1, 1, 20.9f, WarningKind, true},
        {1, 1, 20.9f, AlarmKind, true},
        {1, 1, 21.0f, AlarmKind, false},
        {1, 0, 19.0f, StelKind, false},
        {1, 3, 19.0f, WarningKind, false},
        {1, 3, 19.0f, AlarmKind, false},
        {2, 0, 0.0f, StelKind, true},
        {2, 0, 30.0f, TwaKind, true},
        {2, 0, 30.1f, WarningKind, false},
        {3, 0, 200.0f, AlarmKind, true},
        {3, 0, 200.5f, AlarmKind, false},
        {4, 0, 1.0f, WarningKind, false},
        {2, 0, 5.0f, 0, false},
        {2, 0, 5.0f, 5, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gas " << c.gas << " mode " << c.alarmO2 << " value " << c.value << " kind "
                                        << c.kind);
        EXPECT_EQ(CheckSetPointRange(model(c.alarmO2), c.gas, c.value, c.kind), c.accepted);
    }
}

// In mode 2 each point is limited by the other one in the model: the warning may reach the stored
// alarm, 20, and the alarm may go down to the stored warning, 19. Equal values pass. Both points
// must be stored before the first check.
TEST(OptionChecksTest, OxygenModeTwoComparesWithTheOtherStoredPoint)
{
    clsInstrument m = model(2);
    m.setWarning(1, 19.0f);
    m.setAlarm(1, 20.0f);
    EXPECT_TRUE(CheckSetPointRange(m, 1, 20.0f, WarningKind));
    EXPECT_FALSE(CheckSetPointRange(m, 1, 20.5f, WarningKind));
    EXPECT_TRUE(CheckSetPointRange(m, 1, 19.0f, AlarmKind));
    EXPECT_TRUE(CheckSetPointRange(m, 1, 25.0f, AlarmKind));
    EXPECT_FALSE(CheckSetPointRange(m, 1, 18.9f, AlarmKind));
    EXPECT_FALSE(CheckSetPointRange(m, 1, 25.5f, AlarmKind));
}

// The alarm limit of gas 0 follows the full scale: 60 at 100, so 0 at 0, where 0.1 is already too
// high.
TEST(OptionChecksTest, FullScaleZeroLeavesOnlyAlarmsAtOrBelowZero)
{
    clsInstrument m = model();
    m.setGasFullScale(0, 0);
    EXPECT_TRUE(CheckSetPointRange(m, 0, 0.0f, AlarmKind));
    EXPECT_FALSE(CheckSetPointRange(m, 0, 0.1f, AlarmKind));
}

struct OrderCase {
    int gas;
    qint16 alarmO2;
    float warning;
    float alarm;
    bool inOrder;
};

// The warning may not lie above the alarm, except on gas 1 in mode 1, where the order is reversed;
// equal points pass either way. A point of -101 is left out of the comparison: warning 50 with
// alarm -101 passes although 50 is the larger.
TEST(OptionChecksTest, AlarmOrder)
{
    const OrderCase cases[] = {
        {0, 0, 10, 50, true},     {0, 0, 50, 10, false},    {0, 0, 20, 20, true},     {0, 0, -101, 10, true},
        {0, 0, 50, -101, true},   {1, 1, 19.5f, 18, true},  {1, 1, 18, 19.5f, false}, {1, 1, 19, 19, true},
        {1, 0, 19.5f, 18, false}, {0, 1, 19.5f, 18, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gas " << c.gas << " W " << c.warning << " A " << c.alarm);
        clsInstrument m = model(c.alarmO2);
        m.setWarning(c.gas, c.warning);
        m.setAlarm(c.gas, c.alarm);
        EXPECT_EQ(CheckAlarmOrder(m, c.gas), c.inOrder);
    }
}

struct AutoCalCase {
    int gas;
    const char* name;
    qint16 alarmO2;
    float warning;
    float value;
    bool accepted;
};

TEST(OptionChecksTest, AutoCalRange)
{
    const AutoCalCase cases[] = {
        {0, "CH4", 0, 10, 10, true},      {0, "CH4", 0, 10, 50, true},      {0, "CH4", 0, 10, 9.9f, false},
        {0, "CH4", 0, -101, 10, true},    {0, "CH4", 0, -101, 9.5f, false}, {0, "CH4", 0, 10, -1, true},
        {0, "O2", 0, 19.5f, 19.5f, true}, {0, "O2", 0, 19.5f, 12, true},    {0, "O2", 0, 19.5f, 20, false},
        {1, "O2", 2, 5, 19.5f, true},     {1, "O2", 2, 25, 19.6f, false},   {1, "OXY", 1, 19.5f, 20, false},
        {0, "o2", 0, 19.5f, 20, true},    {0, "O2 ", 0, 19.5f, 20, true},   {0, "O2", 0, -101, 10, true},
        {0, "O2", 0, -101, 10.5f, false}, {4, "CO", 0, -101, 0, true},      {3, "H2S", 0, -101, 24, false},
    };
    for (const AutoCalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gas " << c.gas << " " << c.name << " W " << c.warning << " v " << c.value);
        clsInstrument m = model(c.alarmO2);
        m.setGasName(c.gas, QString::fromLatin1(c.name));
        m.setWarning(c.gas, c.warning);
        EXPECT_EQ(CheckAutoCalRange(m, c.gas, c.value), c.accepted);
    }
}

} // namespace
