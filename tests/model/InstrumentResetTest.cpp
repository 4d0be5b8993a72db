// Starting values of the model, what a reset leaves alone, and the line-item
// library.
#include "ModelTestSupport.h"

#include "common/AppSettings.h"

#include <gtest/gtest.h>

namespace {

using M = InstrumentMember;
using F = InstrumentFlag;
using InstrumentMembers::ValueType;

// Gives one recognisable value per type, chosen to differ from the starting values. The fractions
// 7.5 and 777.25 are exact in binary, so they can be compared with ==, and 70000 doesn't fit in 16
// bits. The switch has no default, which lets a compiler warn when a ValueType is added; such a
// type would otherwise yield an invalid QVariant.
QVariant junkOf(ValueType type)
{
    switch (type) {
    case ValueType::Text:
        return QStringLiteral("junk");
    case ValueType::Boolean:
        return true;
    case ValueType::Integer:
        return 77;
    case ValueType::Long:
        return 70000;
    case ValueType::Single:
        return 7.5f;
    case ValueType::Double:
        return 777.25;
    }
    return {};
}

// Every reachable member entry and every flag set to a value no reset gives.
clsInstrument junkModel()
{
    clsInstrument model;
    for (const InstrumentMembers::MemberInfo& info : InstrumentMembers::allMembers()) {
        // lastIndex is the last valid index, not a count, hence the <= here and in the flag loops.
        for (int n = 0; n <= InstrumentMembers::lastIndex(info.index); ++n)
            model.setValue(info.id, n, junkOf(info.type));
    }
    // Runs after the values, so each flag is raised explicitly and the result doesn't depend on
    // which setters raise one.
    for (const InstrumentMembers::FlagInfo& info : InstrumentMembers::allFlags())
        for (int n = 0; n <= InstrumentMembers::lastIndex(info.index); ++n)
            model.setChangeFlag(info.id, n, true);
    return model;
}

// A member entry and the value it must hold both in a new model and after ClearDatas.
struct ResetCase {
    M member;
    int index;
    QVariant expected;
};

// The -101 rows are the "no data" value, written in the type of the member: int for GasPoint,
// float for Warning, double for CalibDate. The UserPassword2 row holds only while the application
// settings keep their default, since the model takes that text from there. Alarm slots stop at 4
// because a reset leaves slot 5 as it was.
const ResetCase kResetCases[] = {
    {M::Key, 0, QString()},
    {M::MessageString, 0, QString()},
    {M::CommFlags, 0, false},
    {M::UserID, 0, dashes(16)},
    {M::StationID, 0, dashes(16)},
    {M::SerialNo, 0, dashes(20)},
    {M::DummySerial, 0, dashes(20)},
    {M::RomNumber, 0, 0},
    {M::SysDate, 0, 0.0},
    {M::SysDateOffset, 0, 0.0},
    {M::AlarmMode, 0, 0},
    {M::Intervals, 0, 0},
    {M::HcMode, 0, 0},
    {M::DispCalLimit, 0, 0},
    {M::CalLimit, 0, 1},
    {M::AlarmO2, 0, 1},
    {M::CalCheck, 0, 0},
    {M::LogOverWrite, 0, 0},
    {M::LcdBackLight, 0, 0},
    {M::AutoZero, 0, 0},
    {M::DemandZero, 0, 0},
    {M::UseUserPassword, 0, 0},
    {M::UserPassword2, 0, QStringLiteral("8261")},
    {M::BumpTime, 0, 2},
    {M::autoBackLight, 0, 1},
    {M::AlarmOnOff, 0, 1},
    {M::StelTwaOnOff, 0, 1},
    {M::BumpThreshold, 0, 1},
    {M::BumpFailAfter, 0, 1},
    {M::BumpFailCalTime, 0, 0},
    {M::LcBhMode, 0, 0},
    {M::BhTime, 0, 0},
    {M::LcBuzzer, 0, 0},
    {M::StationList, 0, dashes(16)},
    {M::StationList, 127, dashes(16)},
    {M::UserList, 0, dashes(16)},
    {M::UserList, 127, dashes(16)},
    {M::SpecType, 0, QStringLiteral("0")},
    {M::GasName, 0, QString()},
    {M::GasUnit, 4, QString()},
    {M::GasEnabled, 2, false},
    {M::GasDesit, 3, 0.0f},
    {M::GasPoint, 0, -101},
    {M::GasPoint, 4, -101},
    {M::GasFullScale, 1, -101.0f},
    {M::Warning, 0, -101.0f},
    {M::Alarm, 4, -101.0f},
    {M::Stel, 1, -101.0f},
    {M::Twa, 2, -101.0f},
    {M::AutoCalib, 3, -101.0f},
    {M::CalibBefore, 0, -101.0f},
    {M::CalibAfter, 4, -101.0f},
    {M::Ratio, 1, -101.0f},
    {M::CalibDate, 2, -101.0},
    {M::Zero, 3, 0},
    {M::OverScale, 4, 0},
};

TEST(InstrumentReset, NewModelAndClearedModelHoldTheStartingValues)
{
    clsInstrument fresh;
    // Starting from junk proves that ClearDatas writes these values; on a new model they would be
    // there already and the check would pass without any reset.
    clsInstrument cleared = junkModel();
    cleared.ClearDatas();
    for (const ResetCase& c : kResetCases) {
        const char* name = InstrumentMembers::member(c.member).name;
        EXPECT_EQ(fresh.value(c.member, c.index), c.expected) << "new " << name << "(" << c.index << ")";
        EXPECT_EQ(cleared.value(c.member, c.index), c.expected) << "cleared " << name << "(" << c.index << ")";
    }
}

// junkModel raised the flags, so after the reset the bulk ones must be down and the others still
// up. This also means that the assignments a reset makes must not leave bulk flags raised behind
// them.
TEST(InstrumentReset, EveryFlagOfTheBulkSetIsFalseAfterwards)
{
    clsInstrument fresh;
    for (bool v : flagSnapshot(fresh))
        EXPECT_FALSE(v);

    clsInstrument cleared = junkModel();
    cleared.ClearDatas();
    for (const InstrumentMembers::FlagInfo& info : InstrumentMembers::allFlags())
        for (int n = 0; n <= InstrumentMembers::lastIndex(info.index); ++n)
            EXPECT_EQ(cleared.changeFlag(info.id, n), !info.bulk) << info.name << "(" << n << ")";
    // The empty gas descriptor assigned point and enable; the reset clears both.
    EXPECT_FALSE(cleared.Change_GasPoint(0));
    EXPECT_FALSE(cleared.Change_GasEnable(0));
}

// Lists entries that ClearDatas must not touch, mostly one or two sample indexes per member.
// Warning, Alarm, Stel and Twa appear with slot 5 only, as their lower slots are reset.
TEST(InstrumentReset, LeavesItsUntouchedMembersAsTheyWere)
{
    const struct {
        M member;
        int index;
    } kept[] = {
        {M::FailLine, 0},
        {M::ImportFlag, 0},
        {M::SUM, 0},
        {M::Confermation, 0},
        {M::BumpFunction, 0},
        {M::DispBumpLimit, 0},
        {M::BumpLimit, 0},
        {M::BumpCheck, 0},
        {M::FlowLevel, 0},
        {M::FlowValue, 0},
        {M::AdrealValue, 0},
        {M::AnalogValue, 0},
        {M::AnalogValue, 8},
        {M::LimitValue, 0},
        {M::LimitValue, 5},
        {M::BumpDates, 0},
        {M::BumpDates, 4},
        {M::BumpResult, 1},
        {M::BumpConcentration, 2},
        {M::LogMax, 0},
        {M::LogMin, 1},
        {M::LogAvr, 2},
        {M::LogMaxDate, 3},
        {M::LogMinDate, 4},
        {M::Warning, 5},
        {M::Alarm, 5},
        {M::Stel, 5},
        {M::Twa, 5},
        {M::LI_Name, 0},
        {M::LI_Name, 200},
        {M::LI_elem_vol, 5},
        {M::LI_Linear2_d, 7},
        {M::LS_Name, 1},
        {M::LS_elem_vol, 0},
        {M::LS_Linear1_a, 1},
    };
    clsInstrument model = junkModel();
    // A copy is independent of its source, so it keeps the values from before the reset.
    const clsInstrument before = model;
    model.ClearDatas();
    for (const auto& k : kept) {
        const InstrumentMembers::MemberInfo& info = InstrumentMembers::member(k.member);
        EXPECT_EQ(model.value(k.member, k.index), before.value(k.member, k.index))
            << info.name << "(" << k.index << ")";
        // The check above would also pass if the junk had never been stored, since an ignored
        // write leaves both models equal. This one proves that the entry really held junk.
        EXPECT_EQ(model.value(k.member, k.index), junkOf(info.type)) << info.name << "(" << k.index << ")";
    }
}

TEST(InstrumentReset, UserPasswordComesFromTheSettings)
{
    // Copies the text, because AppSettings() gives access to shared settings that other tests read
    // too. The value must be put back or the starting-value table would fail afterwards.
    const QString saved = AppSettings().InstrumentUserPassword;
    AppSettings().InstrumentUserPassword = QStringLiteral("4321");
    clsInstrument model;
    EXPECT_EQ(model.UserPassword2(), QStringLiteral("4321"));
    // Restored before the reset on purpose: the same model now has to pick up the second text,
    // which shows that ClearDatas reads the setting each time. EXPECT_EQ doesn't end the test on
    // failure, so this line still runs after a mismatch above.
    AppSettings().InstrumentUserPassword = saved;
    model.ClearDatas();
    EXPECT_EQ(model.UserPassword2(), saved);
}

// An assignment to a library entry, with the read-back value, the set flag it raises and whether
// it logs.
struct LineItemCase {
    M member;
    int index;
    QVariant value;
    QVariant expected;
    int lsDataSet; // entry of Change_LSData the assignment sets, -1 none
    bool logged;
};

// LI_ members accept 0 to 200 and LS_ members 0 and 1; an index outside logs and reads back empty.
// Values are stored as given: -2 and 70000 both survive for the elem_vol members.
const LineItemCase kLineItemCases[] = {
    {M::LI_Name, 200, QStringLiteral("CO"), QStringLiteral("CO"), -1, false},
    {M::LI_Name, 201, QStringLiteral("CO"), QString(), -1, true},
    {M::LI_Name, -1, QStringLiteral("CO"), QString(), -1, true},
    {M::LI_FullScale, 0, 500.0f, 500.0f, -1, false},
    {M::LI_Digit, 1, 0.5f, 0.5f, -1, false},
    {M::LI_Point, 2, 1, 1, -1, false},
    {M::LI_Unit, 3, QStringLiteral("ppm"), QStringLiteral("ppm"), -1, false},
    {M::LI_elem_vol, 5, -2, -2, -1, false},
    {M::LI_Ratio, 6, 1.5f, 1.5f, -1, false},
    {M::LI_Linear1_a, 7, 0.125, 0.125, -1, false},
    {M::LI_Linear2_d, 199, -3.25, -3.25, -1, false},
    {M::LS_Name, 0, QStringLiteral("HC"), QStringLiteral("HC"), 0, false},
    {M::LS_Name, 2, QStringLiteral("HC"), QString(), -1, true},
    {M::LS_elem_vol, 0, 70000, 70000, 0, false},
    {M::LS_Point, 1, 2, 2, 1, false},
    {M::LS_Linear1_b, 1, 1e-6, 1e-6, 1, false},
    {M::LS_Linear2_d, 1, 2.5, 2.5, 1, false},
};

TEST(InstrumentLineItems, StoreWithoutTestsAndFlagOnlyTheSetEntries)
{
    for (const LineItemCase& c : kLineItemCases) {
        const char* name = InstrumentMembers::member(c.member).name;
        clsInstrument model;
        LogCapture log("mv4820.model");
        model.setValue(c.member, c.index, c.value);
        EXPECT_EQ(model.value(c.member, c.index), c.expected) << name << "(" << c.index << ")";
        EXPECT_EQ(!log.messages().isEmpty(), c.logged) << name << "(" << c.index << ")";
        // Checks both entries for each row: a write to LS_Point(1) must raise entry 1 and leave 0
        // down, and an LI_ row, with -1, must raise neither.
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(model.Change_LSData(n), n == c.lsDataSet) << name << "(" << c.index << ")";
        // Neither bulk clearing nor a reset touches the library.
        model.ClearChangeFlags();
        model.ClearDatas();
        EXPECT_EQ(model.value(c.member, c.index), c.expected) << name;
        // Change_LSData is outside the bulk set, so it must still be up after both calls above.
        if (c.lsDataSet >= 0) {
            EXPECT_TRUE(model.Change_LSData(c.lsDataSet)) << name;
        }
    }
}

} // namespace
