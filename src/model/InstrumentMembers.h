#pragma once
// The member table of the instrument model: for every property its value type,
// the rule its index follows, the change flag an assignment sets and where its
// value is stored. clsInstrument's typed accessors and its generic access both
// run through this one table, so the rules cannot drift apart member by member.
#include "model/InstrumentData.h"

#include <optional>
#include <span>

enum class InstrumentMember : int {
    Key,
    MessageString,
    FailLine,
    CommFlags,
    ImportFlag,
    RomNumber,
    SUM,
    UserID,
    StationID,
    SerialNo,
    SysDate,
    SysDateOffset,
    DummySerial,
    HcMode,
    AlarmMode,
    Intervals,
    DispCalLimit,
    CalLimit,
    CalCheck,
    Confermation,
    LogOverWrite,
    LcdBackLight,
    autoBackLight,
    AlarmOnOff,
    StelTwaOnOff,
    BumpFunction,
    DispBumpLimit,
    BumpLimit,
    BumpCheck,
    BumpTime,
    BumpThreshold,
    BumpFailAfter,
    BumpFailCalTime,
    LcBhMode,
    BhTime,
    LcBuzzer,
    StationList,
    UserList,
    AlarmO2,
    AutoZero,
    DemandZero,
    UseUserPassword,
    UserPassword2,
    SpecType,
    FlowLevel,
    // gas slots
    GasName,
    GasDesit,
    GasPoint,
    GasUnit,
    GasFullScale,
    GasEnabled,
    Warning,
    Alarm,
    Stel,
    Twa,
    CalibDate,
    CalibBefore,
    CalibAfter,
    AutoCalib,
    BumpDates,
    BumpResult,
    BumpConcentration,
    Zero,
    OverScale,
    Ratio,
    LogMax,
    LogMin,
    LogAvr,
    LogMaxDate,
    LogMinDate,
    // run-time arrays and values
    AnalogValue,
    AdrealValue,
    LimitValue,
    FlowValue,
    // line-item library
    LI_Name,
    LI_FullScale,
    LI_Digit,
    LI_Point,
    LI_Unit,
    LI_elem_vol,
    LI_Ratio,
    LI_Linear1_a,
    LI_Linear1_b,
    LI_Linear1_c,
    LI_Linear1_d,
    LI_Linear2_a,
    LI_Linear2_b,
    LI_Linear2_c,
    LI_Linear2_d,
    LS_Name,
    LS_FullScale,
    LS_Digit,
    LS_Point,
    LS_Unit,
    LS_elem_vol,
    LS_Ratio,
    LS_Linear1_a,
    LS_Linear1_b,
    LS_Linear1_c,
    LS_Linear1_d,
    LS_Linear2_a,
    LS_Linear2_b,
    LS_Linear2_c,
    LS_Linear2_d,
    Count_
};

enum class InstrumentFlag : int {
    Change_UserID,
    Change_StationID,
    Change_SerialNo,
    Change_DummySerial,
    Change_HCMode,
    Change_AlarmMode,
    Change_Interval,
    Change_DispCalLimit,
    Change_CalLimit,
    Change_CalCheck,
    Change_Confermation,
    Change_LogOverWrite,
    Change_LcdBackLight,
    Change_autoBackLight,
    Change_AlarmOnOff,
    Change_StelTwaOnOff,
    Change_BumpFunction,
    Change_DispBumpLimit,
    Change_BumpLimit,
    Change_BumpCheck,
    Change_BumpTime,
    Change_BumpThreshold,
    Change_BumpFailAfter,
    Change_BumpFailCalTime,
    Change_LcBhMode,
    Change_BhTime,
    Change_LcBuzzer,
    Change_StationList,
    Change_UserList,
    Change_AlarmO2,
    Change_AutoZero,
    Change_DemandZero,
    Change_UseUserPassword,
    Change_UserPassword2,
    Change_SpecType,
    Change_FlowLevel,
    // per gas slot
    Change_GasPoint,
    Change_GasEnable,
    Change_Warn,
    Change_Alarm,
    Change_Stel,
    Change_Twa,
    Change_AutoCal,
    Change_Zero,
    Change_OverScale,
    Change_Ratio,
    // line-item library
    Change_LSData,
    Count_
};

namespace InstrumentMembers {

// Type of a value as the model stores or offers it. Dates are Double.
enum class ValueType { Text, Boolean, Integer, Long, Single, Double };

// What an index does to an accessor.
enum class IndexRule {
    None,          // scalar; the index is not looked at
    Slot,          // gas slot: outside 0..4 a Let is ignored, a Get gives the empty value
    SlotUnchecked, // gas slot 0..5 reached directly; outside it is an index error
    ListEntry,     // station/user list entry: outside 0..127 ignored / empty value
    Analog,        // 0..8, outside is an index error
    Limit,         // 0..5, outside is an index error
    LineItemLI,    // 0..200, outside is an index error
    LineItemLS,    // 0..1, outside is an index error
};

enum class IndexCheck { Ok, Ignored, Error };

// When an assignment sets the member's change flag.
enum class FlagWhen { Never, OnAssign, OnChange };

using Locator = void* (*)(InstrumentData&, int index);

struct MemberInfo {
    InstrumentMember id;
    const char* name;
    ValueType type;    // type of the property
    ValueType storage; // type of the stored field (differs only for LI_elem_vol)
    IndexRule index;
    FlagWhen flagWhen;
    InstrumentFlag flag; // meaningful unless flagWhen is Never
    int identityKind;    // BlankToDashes kind for identity texts, -1 otherwise
    Locator locate;      // address of the value at an index that passed the check
};

struct FlagInfo {
    InstrumentFlag id;
    const char* name;
    IndexRule index; // None, Slot, ListEntry or LineItemLS
    bool bulk;       // covered by SetChangeFlags
    Locator locate;
};

const MemberInfo& member(InstrumentMember m);
const FlagInfo& flag(InstrumentFlag f);
std::span<const MemberInfo> allMembers();
std::span<const FlagInfo> allFlags();

// Index range a rule accepts when it is tested, as [first, last].
int firstIndex(IndexRule rule);
int lastIndex(IndexRule rule);
// Storage range; a bulk or direct write may reach entries past the tested range.
int storageCount(IndexRule rule);
IndexCheck checkIndex(IndexRule rule, int index);

} // namespace InstrumentMembers
