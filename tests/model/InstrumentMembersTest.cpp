// Accessor rules and change flags of the instrument model, one row per case.
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using M = InstrumentMember;
using F = InstrumentFlag;

// LogCapture is given this category; the tests look only at whether it collected a message, not at
// the wording.
constexpr const char* ModelCategory = "mv4820.model";

// One assignment and what must follow from it. A row may stop after the flag, since the last two
// fields default to false. A row that logs has to spell out flagReads as well, because aggregate
// initialisation fills the fields in order, as AnalogValue at index 9 does.
struct MemberCase {
    M member;
    int index;
    QVariant value;
    QVariant expected;      // what the member reads after the assignment
    std::optional<F> flag;  // the member's flag; nullopt: it has none
    bool flagReads = false; // that flag at the index after the assignment
    bool logged = false;    // the index is a caller's fault
};

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

// Each row runs on a new model, so a value has to differ from the starting value for its flag to
// rise: autoBackLight starts at 1 and is set to 0, while Intervals set to its starting 0 stays
// unflagged. The identity members differ: UserID already starts as 16 dashes, yet assigning an
// empty text, which stores the same dashes, still raises the flag. Reading outside a range gives
// the zero or empty value of the type, not the starting value: StationList at 128 reads empty
// rather than dashes, and GasPoint at -3 reads 0 rather than -101.
const MemberCase kMemberCases[] = {
    // identity: trimmed, dashes when empty, flagged
    {M::UserID, 0, text(""), dashes(16), F::Change_UserID, true},
    {M::UserID, 0, text("   "), dashes(16), F::Change_UserID, true},
    {M::StationID, 0, text("  ST-01  "), text("ST-01"), F::Change_StationID, true},
    {M::SerialNo, 0, text(""), dashes(20), F::Change_SerialNo, true},
    {M::SerialNo, 0, text("SN 1234"), text("SN 1234"), F::Change_SerialNo, true},
    {M::DummySerial, 0, text(" M1 "), text("M1"), F::Change_DummySerial, true},
    // options: stored unchanged, no range test
    {M::HcMode, 0, 2, 2, F::Change_HCMode, true},
    {M::AlarmMode, 0, 1, 1, F::Change_AlarmMode, true},
    {M::Intervals, 0, 60, 60, F::Change_Interval, true},
    {M::Intervals, 0, 0, 0, F::Change_Interval, false}, // the value already held
    {M::DispCalLimit, 0, 1, 1, F::Change_DispCalLimit, true},
    {M::CalLimit, 0, 500, 500, F::Change_CalLimit, true},
    {M::CalLimit, 0, 1000, 1000, F::Change_CalLimit, true},
    {M::CalCheck, 0, 2, 2, F::Change_CalCheck, true},
    {M::Confermation, 0, 5, 5, F::Change_Confermation, true},
    {M::LogOverWrite, 0, 1, 1, F::Change_LogOverWrite, true},
    {M::LcdBackLight, 0, 60, 60, F::Change_LcdBackLight, true},
    {M::autoBackLight, 0, 0, 0, F::Change_autoBackLight, true},
    {M::AlarmOnOff, 0, 0, 0, F::Change_AlarmOnOff, true},
    {M::StelTwaOnOff, 0, 0, 0, F::Change_StelTwaOnOff, true},
    {M::BumpFunction, 0, 1, 1, F::Change_BumpFunction, true},
    {M::DispBumpLimit, 0, 1, 1, F::Change_DispBumpLimit, true},
    {M::BumpLimit, 0, 30, 30, F::Change_BumpLimit, true},
    {M::BumpCheck, 0, 1, 1, F::Change_BumpCheck, true},
    {M::BumpTime, 0, 3, 3, F::Change_BumpTime, true},
    {M::BumpThreshold, 0, 4, 4, F::Change_BumpThreshold, true},
    {M::BumpFailAfter, 0, 0, 0, F::Change_BumpFailAfter, true},
    {M::BumpFailCalTime, 0, 1, 1, F::Change_BumpFailCalTime, true},
    {M::LcBhMode, 0, 1, 1, F::Change_LcBhMode, true},
    {M::BhTime, 0, 2, 2, F::Change_BhTime, true},
    {M::LcBuzzer, 0, 1, 1, F::Change_LcBuzzer, true},
    {M::AlarmO2, 0, 0, 0, F::Change_AlarmO2, true},
    {M::AutoZero, 0, 1, 1, F::Change_AutoZero, true},
    {M::DemandZero, 0, 1, 1, F::Change_DemandZero, true},
    {M::UseUserPassword, 0, 1, 1, F::Change_UseUserPassword, true},
    {M::UserPassword2, 0, text("1234"), text("1234"), F::Change_UserPassword2, true},
    {M::SpecType, 0, text("2"), text("2"), F::Change_SpecType, true},
    {M::FlowLevel, 0, 0x1A2B3, 0x1A2B3, F::Change_FlowLevel, true},
    // run-time values: no flags
    {M::Key, 0, text("k"), text("k"), std::nullopt},
    {M::MessageString, 0, text("Reading"), text("Reading"), std::nullopt},
    {M::FailLine, 0, text("HC,R"), text("HC,R"), std::nullopt},
    {M::CommFlags, 0, true, true, std::nullopt},
    {M::ImportFlag, 0, 3, 3, std::nullopt},
    {M::RomNumber, 0, 123456, 123456, std::nullopt},
    {M::SUM, 0, text("AB12"), text("AB12"), std::nullopt},
    {M::SysDate, 0, 45000.5, 45000.5, std::nullopt},
    {M::SysDateOffset, 0, -0.25, -0.25, std::nullopt},
    {M::AnalogValue, 8, 1234, 1234, std::nullopt},
    {M::AnalogValue, 9, 1234, 0, std::nullopt, false, true},
    {M::AnalogValue, -1, 1234, 0, std::nullopt, false, true},
    {M::AdrealValue, 0, 1.5f, 1.5f, std::nullopt},
    {M::LimitValue, 5, 2.5f, 2.5f, std::nullopt},
    {M::LimitValue, 6, 2.5f, 0.0f, std::nullopt, false, true},
    {M::FlowValue, 0, 128, 128, std::nullopt},
    // lists: entries 0..127, others ignored silently
    {M::StationList, 127, text("ST-127"), text("ST-127"), F::Change_StationList, true},
    {M::StationList, 128, text("ST-128"), text(""), F::Change_StationList, false},
    {M::UserList, 0, text("U1"), text("U1"), F::Change_UserList, true},
    {M::UserList, -1, text("U0"), text(""), F::Change_UserList, false},
    // gas slots: tested 0..4
    {M::GasName, 0, text("CO"), text("CO"), std::nullopt},
    {M::GasName, 5, text("X"), text(""), std::nullopt},
    {M::GasName, -1, text("X"), text(""), std::nullopt},
    {M::GasDesit, 1, 0.5f, 0.5f, std::nullopt},
    {M::GasPoint, 2, 1, 1, F::Change_GasPoint, true},
    {M::GasPoint, -3, 1, 0, F::Change_GasPoint, false},
    {M::GasUnit, 3, text("ppm"), text("ppm"), std::nullopt},
    {M::GasFullScale, 4, 500.0f, 500.0f, std::nullopt},
    {M::GasEnabled, 0, true, true, F::Change_GasEnable, true},
    {M::GasEnabled, 7, true, false, F::Change_GasEnable, false},
    {M::CalibDate, 0, 45000.25, 45000.25, std::nullopt},
    {M::CalibDate, 7, 45000.25, 0.0, std::nullopt},
    {M::CalibBefore, 1, 1.5f, 1.5f, std::nullopt},
    {M::CalibAfter, 2, 2.5f, 2.5f, std::nullopt},
    {M::AutoCalib, 3, 50.0f, 50.0f, F::Change_AutoCal, true},
    {M::AutoCalib, 5, 50.0f, 0.0f, F::Change_AutoCal, false},
    {M::BumpDates, 4, 45001.0, 45001.0, std::nullopt},
    {M::BumpResult, 0, 99.0f, 99.0f, std::nullopt},
    {M::BumpConcentration, 1, 50.0f, 50.0f, std::nullopt},
    {M::Zero, 2, 1, 1, F::Change_Zero, true},
    {M::OverScale, 3, 1, 1, F::Change_OverScale, true},
    {M::Ratio, 4, 1.25f, 1.25f, F::Change_Ratio, true},
    {M::Ratio, 5, 1.25f, 0.0f, F::Change_Ratio, false},
    {M::LogMax, 0, 10.0f, 10.0f, std::nullopt},
    {M::LogMin, 1, 1.0f, 1.0f, std::nullopt},
    {M::LogAvr, 2, 5.0f, 5.0f, std::nullopt},
    {M::LogMaxDate, 3, 45000.0, 45000.0, std::nullopt},
    {M::LogMinDate, 4, 45001.0, 45001.0, std::nullopt},
    // alarm points reach slot 5 directly; its flag cannot be read
    {M::Warning, 0, 10.0f, 10.0f, F::Change_Warn, true},
    {M::Warning, 5, 12.5f, 12.5f, F::Change_Warn, false},
    {M::Warning, 6, 12.5f, 0.0f, F::Change_Warn, false, true},
    {M::Warning, -1, 12.5f, 0.0f, F::Change_Warn, false, true},
    {M::Alarm, 5, 20.0f, 20.0f, F::Change_Alarm, false},
    {M::Alarm, 1, 20.0f, 20.0f, F::Change_Alarm, true},
    {M::Stel, 1, 200.0f, 200.0f, F::Change_Stel, true},
    {M::Twa, 2, 25.0f, 25.0f, F::Change_Twa, true},
    {M::Twa, 6, 25.0f, 0.0f, F::Change_Twa, false, true},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// MemberCase. Without it a failing row would be shown as raw bytes instead of, for example, the
// member's name followed by (127) = ST-127.
void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << InstrumentMembers::member(c.member).name << "(" << c.index << ") = " << c.value.toString().toStdString();
}

// The fixture holds no state; GoogleTest constructs it anew for each row, and the test body builds
// its own model, so rows can't affect one another.
class MemberRules : public ::testing::TestWithParam<MemberCase> {};

// Takes a row through the generic, enum-driven accessors: assign, read back, check the log, then
// check the flag and finally that the other flags kept their state.
TEST_P(MemberRules, AssignReadAndFlag)
{
    const MemberCase& c = GetParam();
    clsInstrument model;
    // Taken before the assignment, so the comparison at the end shows what the assignment itself
    // changed.
    const std::vector<bool> before = flagSnapshot(model);

    // The capture has to exist before setValue. It spans both the write and the read, so a message
    // from either one counts as logged.
    LogCapture log(ModelCategory);
    model.setValue(c.member, c.index, c.value);
    const QVariant read = model.value(c.member, c.index);
    EXPECT_EQ(read, c.expected) << read.toString().toStdString();
    // Checked before the flag calls below, because those can log for a bad index too and would
    // blur what the member access reported.
    EXPECT_EQ(!log.messages().isEmpty(), c.logged);

    // Compares two optionals: a row with nullopt passes only if the model also reports no flag for
    // the member.
    EXPECT_EQ(clsInstrument::flagOf(c.member), c.flag);
    if (c.flag) {
        EXPECT_EQ(model.changeFlag(*c.flag, c.index), c.flagReads);
        // Lowering the member's own flag brings the model back to the earlier snapshot, provided
        // that nothing else was raised. Without this step each flagged row would fail the
        // comparison below.
        model.setChangeFlag(*c.flag, c.index, false);
    }
    // For a member without a flag nothing was lowered above, so here the comparison proves that
    // the assignment raised no flag at all.
    EXPECT_EQ(flagSnapshot(model), before) << "another flag changed";
}

// ValuesIn numbers the generated tests by row position, starting at 0. Inserting a row in the
// middle therefore shifts the numbers of the later ones, which matters to anyone filtering by test
// name.
INSTANTIATE_TEST_SUITE_P(Table, MemberRules, ::testing::ValuesIn(kMemberCases));

// The typed accessors are the ones the rest of the program calls; they run
// through the same table.
TEST(InstrumentTypedAccess, MatchesTheTable)
{
    clsInstrument model;
    model.setUserID(QStringLiteral(" A "));
    EXPECT_EQ(model.UserID(), QStringLiteral("A"));
    EXPECT_TRUE(model.Change_UserID());
    // Slot 5 stores the value but its flag reads false, so a caller can't detect a change there
    // through Change_Warn.
    model.setWarning(5, 12.5f);
    EXPECT_EQ(model.Warning(5), 12.5f);
    EXPECT_FALSE(model.Change_Warn(5));
    model.setGasName(0, QStringLiteral("CO"));
    model.setGasFullScale(0, 500);
    EXPECT_EQ(model.GasName(0), QStringLiteral("CO"));
    // Neither the name nor the full scale raises the point flag. Only setGasPoint does, and 1
    // counts as a change because the slot starts at -101.
    EXPECT_FALSE(model.Change_GasPoint(0));
    model.setGasPoint(0, 1);
    EXPECT_TRUE(model.Change_GasPoint(0));
    // The largest signed 32-bit value must come back whole, which rules out a narrower type or a
    // trip through float, where 2147483647 would round to 2147483648.
    model.setFlowLevel(0x7FFFFFFF);
    EXPECT_EQ(model.FlowLevel(), 0x7FFFFFFF);
}

// One flag entry and whether the bulk calls reach it. The index must lie in the range where the
// flag can be read, or the checks that expect true would fail.
struct FlagCase {
    F flag;
    int index;
    bool bulk; // covered by SetChangeFlags
};

// Shared by the three tests below. Indexed flags are sampled rather than listed in full: both
// lists appear at their ends, 0 and 127, and GasPoint at 0 and 4. A new flag needs a row here with
// the right bulk value to be covered by these tests.
const FlagCase kFlagCases[] = {
    {F::Change_UserID, 0, true},
    {F::Change_StationID, 0, true},
    {F::Change_SerialNo, 0, true},
    {F::Change_DummySerial, 0, true},
    {F::Change_HCMode, 0, true},
    {F::Change_AlarmMode, 0, true},
    {F::Change_Interval, 0, true},
    {F::Change_DispCalLimit, 0, true},
    {F::Change_CalLimit, 0, true},
    {F::Change_CalCheck, 0, true},
    {F::Change_Confermation, 0, true},
    {F::Change_LogOverWrite, 0, true},
    {F::Change_LcdBackLight, 0, true},
    {F::Change_autoBackLight, 0, true},
    {F::Change_AlarmOnOff, 0, true},
    {F::Change_StelTwaOnOff, 0, true},
    {F::Change_BumpFunction, 0, false},
    {F::Change_DispBumpLimit, 0, false},
    {F::Change_BumpLimit, 0, false},
    {F::Change_BumpCheck, 0, false},
    {F::Change_BumpTime, 0, true},
    {F::Change_BumpThreshold, 0, true},
    {F::Change_BumpFailAfter, 0, true},
    {F::Change_BumpFailCalTime, 0, true},
    {F::Change_LcBhMode, 0, true},
    {F::Change_BhTime, 0, true},
    {F::Change_LcBuzzer, 0, true},
    {F::Change_StationList, 0, true},
    {F::Change_StationList, 127, true},
    {F::Change_UserList, 0, true},
    {F::Change_UserList, 127, true},
    {F::Change_AlarmO2, 0, true},
    {F::Change_AutoZero, 0, true},
    {F::Change_DemandZero, 0, true},
    {F::Change_UseUserPassword, 0, true},
    {F::Change_UserPassword2, 0, true},
    {F::Change_SpecType, 0, true},
    {F::Change_FlowLevel, 0, false},
    {F::Change_GasPoint, 0, true},
    {F::Change_GasPoint, 4, true},
    {F::Change_GasEnable, 4, true},
    {F::Change_Warn, 0, true},
    {F::Change_Alarm, 1, true},
    {F::Change_Stel, 2, true},
    {F::Change_Twa, 3, true},
    {F::Change_AutoCal, 4, true},
    {F::Change_Zero, 0, true},
    {F::Change_OverScale, 1, true},
    {F::Change_Ratio, 2, true},
    {F::Change_LSData, 0, false},
    {F::Change_LSData, 1, false},
};

// A new model has its flags down, so a row with bulk false shows that SetChangeFlags(true) left
// that entry alone, for instance BumpFunction or FlowLevel.
TEST(InstrumentFlags, BulkSetCoversTheFlagsOfTheTable)
{
    clsInstrument model;
    model.SetChangeFlags(true);
    for (const FlagCase& c : kFlagCases)
        EXPECT_EQ(model.changeFlag(c.flag, c.index), c.bulk)
            << InstrumentMembers::flag(c.flag).name << "(" << c.index << ")";
}

TEST(InstrumentFlags, ClearLeavesTheFlagsOutsideTheBulkSet)
{
    clsInstrument model;
    // Each entry is raised on its own, because the bulk call would leave the entries outside its
    // set down, and their survival could not be told from never having been raised.
    for (const FlagCase& c : kFlagCases)
        model.setChangeFlag(c.flag, c.index, true);
    model.ClearChangeFlags();
    for (const FlagCase& c : kFlagCases)
        EXPECT_EQ(model.changeFlag(c.flag, c.index), !c.bulk)
            << InstrumentMembers::flag(c.flag).name << "(" << c.index << ")";
}

// Raises and lowers a single flag, then compares the whole set with that of an untouched model.
// Had the setter raised a neighbour as well, lowering the one entry would leave the neighbour up
// and the snapshots would differ.
TEST(InstrumentFlags, AssigningOneFlagSetsOnlyThatFlag)
{
    for (const FlagCase& c : kFlagCases) {
        clsInstrument model;
        model.setChangeFlag(c.flag, c.index, true);
        EXPECT_TRUE(model.changeFlag(c.flag, c.index));
        model.setChangeFlag(c.flag, c.index, false);
        EXPECT_EQ(flagSnapshot(model), flagSnapshot(clsInstrument())) << InstrumentMembers::flag(c.flag).name;
    }
}

// A flag index that can't be read back, with whether using it leaves a message in the log.
struct FlagIndexCase {
    F flag;
    int index;
    bool logged;
};

// Most of these indexes are ignored in silence; of the rows here only Change_LSData at 2 must log.
TEST(InstrumentFlags, IndexOutsideTheTestedRangeReadsFalse)
{
    const FlagIndexCase cases[] = {
        {F::Change_UserList, 128, false}, {F::Change_StationList, -1, false}, {F::Change_Alarm, -1, false},
        {F::Change_GasPoint, 5, false},   {F::Change_Warn, 5, false},         {F::Change_LSData, 2, true},
    };
    for (const FlagIndexCase& c : cases) {
        clsInstrument model;
        // With the bulk flags already up, an index wrongly moved to a valid neighbour would show:
        // 128 treated as 127 would read true. The call stands before the capture, so nothing it
        // might log is counted.
        model.SetChangeFlags(true);
        LogCapture log(ModelCategory);
        model.setChangeFlag(c.flag, c.index, true);
        EXPECT_FALSE(model.changeFlag(c.flag, c.index)) << InstrumentMembers::flag(c.flag).name;
        EXPECT_EQ(!log.messages().isEmpty(), c.logged) << InstrumentMembers::flag(c.flag).name;
    }
}

// ClearChangeFlags lowers the interval flag but not the bump function flag, which lies outside the
// bulk set.
TEST(InstrumentFlags, BumpFunctionFlagSurvivesClear)
{
    clsInstrument model;
    model.setBumpFunction(1);
    model.setIntervals(60);
    model.ClearChangeFlags();
    EXPECT_TRUE(model.Change_BumpFunction());
    // Clearing flags keeps the values, so 60 is already held and assigning it again must not raise
    // the flag.
    model.setIntervals(60);
    EXPECT_FALSE(model.Change_Interval());
}

// Copy construction and copy assignment both carry the values over, list entries included, and
// later writes to one model must not show in the other.
TEST(InstrumentCopy, CopiesAreIndependent)
{
    clsInstrument live;
    live.setUserID(QStringLiteral("LIVE"));
    live.setStationList(3, QStringLiteral("S3"));
    clsInstrument work = live;
    work.setUserID(QStringLiteral("WORK"));
    work.setWarning(0, 5);
    EXPECT_EQ(live.UserID(), QStringLiteral("LIVE"));
    // The write of 5 went to the copy only, so the source still holds the starting value for an
    // unset alarm point.
    EXPECT_EQ(live.Warning(0), clsInstrument::NoData);
    EXPECT_EQ(work.StationList(3), QStringLiteral("S3"));
    live = work;
    EXPECT_EQ(live.UserID(), QStringLiteral("WORK"));
}

// With the fourth argument true, assignFrom copies an entry only if its flag is up in the source,
// and returns whether it copied.
TEST(InstrumentCopy, OnlyChangedCopiesFlaggedMembersAndFlagsTheTarget)
{
    clsInstrument live;
    clsInstrument work = live;
    // Starts the working copy with its bulk flags down, so that of the rows below only the three
    // entries set next count as changed.
    work.ClearChangeFlags();
    work.setCalLimit(30);
    work.setStationList(5, QStringLiteral("NEW"));
    work.setWarning(0, 25);

    // GasName is refused because it has no flag to consult, and StationList at 128 because a flag
    // outside the range reads false. Entry 6 shows that list flags are kept per entry, not per
    // list.
    const struct {
        M member;
        int index;
        bool copied;
    } rows[] = {
        {M::CalLimit, 0, true}, {M::AlarmMode, 0, false}, {M::StationList, 5, true},    {M::StationList, 6, false},
        {M::Warning, 0, true},  {M::GasName, 0, false},   {M::StationList, 128, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(live.assignFrom(work, r.member, r.index, true), r.copied) << InstrumentMembers::member(r.member).name;
    EXPECT_EQ(live.CalLimit(), 30);
    // The copy goes through the setter of the target, so live now reports the change as its own.
    EXPECT_TRUE(live.Change_CalLimit());
    EXPECT_EQ(live.StationList(5), QStringLiteral("NEW"));
    EXPECT_EQ(live.Warning(0), 25.0f);
    EXPECT_FALSE(live.Change_AlarmMode());

    // A whole copy assigns every member through its setter.
    clsInstrument target;
    // Without the fourth argument the source flags are not consulted: GasName has none and
    // SerialNo was never set in work, yet both are copied.
    EXPECT_TRUE(target.assignFrom(work, M::GasName, 0));
    EXPECT_TRUE(target.assignFrom(work, M::SerialNo, 0));
    // Source and target both hold 20 dashes, and the flag still rises, as identity members are
    // flagged even when the text stays the same.
    EXPECT_TRUE(target.Change_SerialNo());
    EXPECT_EQ(target.SerialNo(), dashes(20));
}

// Space and ~ are the ends of the printable ASCII range and stay; tab, 0x7F, carriage return and
// line feed are dropped, not replaced. In the literal the escape \x7F ends at ~ only because that
// is no hex digit; a letter from A to F in its place would be read as part of the number.
TEST(InstrumentMisc, KeepPrintable)
{
    EXPECT_EQ(clsInstrument::KeepPrintable(QStringLiteral("A\tB\x7F~ C\r\n")), QStringLiteral("AB~ C"));
    EXPECT_EQ(clsInstrument::KeepPrintable(QString()), QString());
}

} // namespace
