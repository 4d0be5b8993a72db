/*
 * Builds two constant tables, one row per instrument member and one per change flag, and answers
 * lookups and index checks from them. Each row joins a description of a value to a locator, a
 * small function generated from a pointer to member that returns the value's address as void*. The
 * intended path is to fetch the row, pass its index rule and the index to checkIndex, call the
 * locator only on Ok, and then read or write the address as the row's storage type. Static
 * assertions tie the row order to the enums, so a lookup is plain array indexing. The tables are
 * constant, and the values themselves stay in the InstrumentData handed to a locator.
 */
#include "model/InstrumentMembers.h"

#include <type_traits>
#include <utility>

namespace InstrumentMembers {
namespace {

using M = InstrumentMember;
using F = InstrumentFlag;
using D = InstrumentData;

// Turns a C++ field type into its ValueType tag at compile time. The tag is all that is left of
// the type once a locator has returned void*, so whoever uses the address has to cast by it.
template <class T>
constexpr ValueType typeOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return ValueType::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueType::Boolean;
    else if constexpr (std::is_same_v<T, qint16>)
        return ValueType::Integer;
    else if constexpr (std::is_same_v<T, qint32>)
        return ValueType::Long;
    else if constexpr (std::is_same_v<T, float>)
        return ValueType::Single;
    else {
        // The condition depends on T, so it is judged only when this branch is chosen: a field of
        // a type not listed above stops the build instead of getting a wrong tag.
        static_assert(std::is_same_v<T, double>, "unsupported member type");
        return ValueType::Double;
    }
}

// Locators: one per storage shape. The index has already been checked.
template <auto Field>
void* top(D& d, int)
{
    // The index is unused; the parameter is there so that the function fits the Locator signature
    // shared by all storage shapes.
    return &(d.*Field);
}
// For fields of InstrumentData that are arrays themselves. There is no bounds test, and the cast
// would turn -1 into a huge offset, so checkIndex has to come first.
template <auto Array>
void* entry(D& d, int n)
{
    return &(d.*Array)[static_cast<size_t>(n)];
}
// For fields that repeat per gas: the index picks the slot, then the pointer to member picks the
// field within it. The same locator shape serves the per-slot values and their change flags.
template <auto Field>
void* gas(D& d, int n)
{
    return &(d.Slots[static_cast<size_t>(n)].*Field);
}
// Reaches a field of an entry in the LI array. It differs from lineSet only in the array it
// indexes, as both hold entries with LineItem's fields.
template <auto Field>
void* lineItem(D& d, int n)
{
    return &(d.LI[static_cast<size_t>(n)].*Field);
}
// Reaches a field of an entry in the LS array, and also the entry's Changed mark through the
// Change_LSData row.
template <auto Field>
void* lineSet(D& d, int n)
{
    return &(d.LS[static_cast<size_t>(n)].*Field);
}

// Applying a pointer to member to an lvalue gives a reference type, so the reference is stripped
// here; otherwise the exact comparisons in typeOf would match none of the listed types.
template <auto Field>
using FieldType = std::remove_cvref_t<decltype(std::declval<D&>().*Field)>;
// The same for pointers to members of GasSlot, which cannot be applied to an InstrumentData.
template <auto Field>
using GasFieldType = std::remove_cvref_t<decltype(std::declval<GasSlot&>().*Field)>;
// The same for pointers to members of LineItem; it serves both the LI and the LS rows.
template <auto Field>
using ItemFieldType = std::remove_cvref_t<decltype(std::declval<LineItem&>().*Field)>;

// What the member row helpers need to know about storage. The functions below derive both parts
// from one pointer to member, so the type tag and the address cannot come to disagree.
struct Access {
    // Type of the field in memory, which the row helpers also take as the property type.
    ValueType storage;
    // Instantiated for exactly one field; the index is the only thing left to supply besides the
    // data.
    Locator locate;
};
// Access to a single field of InstrumentData.
template <auto Field>
constexpr Access scalar()
{
    return {typeOf<FieldType<Field>>(), &top<Field>};
}
// Tags the element type, not the array type. It needs a container with a nested value_type, such
// as std::array; a built-in array would not compile here.
template <auto Array>
constexpr Access arrayEntry()
{
    return {typeOf<typename FieldType<Array>::value_type>(), &entry<Array>};
}
// Access to a field that each gas slot has its own copy of.
template <auto Field>
constexpr Access slot()
{
    return {typeOf<GasFieldType<Field>>(), &gas<Field>};
}
// Access to a field of the LI entries. For example li<&LineItem::elem_vol>() gives storage Long,
// the field's own type, and a locator that returns the address of LI[n].elem_vol.
template <auto Field>
constexpr Access li()
{
    return {typeOf<ItemFieldType<Field>>(), &lineItem<Field>};
}
// Access to the same LineItem fields in the LS entries, so LI_Ratio and LS_Ratio share a pointer
// to member and a type but not an address.
template <auto Field>
constexpr Access ls()
{
    return {typeOf<ItemFieldType<Field>>(), &lineSet<Field>};
}

// A row for a member that marks no change. F::Count_ only fills the flag column: it is one past
// the last flag row, so flagWhen must be tested before the flag is looked up.
constexpr MemberInfo plain(M id, const char* name, IndexRule rule, Access a)
{
    return {id, name, a.storage, a.storage, rule, FlagWhen::Never, F::Count_, -1, a.locate};
}
// A row whose assignment marks a change. By default the mark is set on each assignment, even of an
// equal value; Intervals is the one row that asks for OnChange.
constexpr MemberInfo flagged(M id, const char* name, IndexRule rule, Access a, F flag,
                             FlagWhen when = FlagWhen::OnAssign)
{
    return {id, name, a.storage, a.storage, rule, when, flag, -1, a.locate};
}
// A row for one of the identity texts. The kind runs from 0 to 3 in the order UserID, StationID,
// SerialNo, DummySerial and is passed on as a bare number, so moving a row must not renumber it.
constexpr MemberInfo identity(M id, const char* name, Access a, F flag, int kind)
{
    return {id, name, a.storage, a.storage, IndexRule::None, FlagWhen::OnAssign, flag, kind, a.locate};
}
// The LS columns all share Change_LSData, whose locator takes the same index as the value.
// Assigning LS_Ratio at index 1 thus points to LS[1].Changed, which marks the entry as a whole and
// does not tell which column changed.
constexpr MemberInfo lineSetMember(M id, const char* name, Access a)
{
    return {id, name, a.storage, a.storage, IndexRule::LineItemLS, FlagWhen::OnAssign, F::Change_LSData, -1, a.locate};
}

// Short names that keep the table rows below to one line each.
constexpr IndexRule S = IndexRule::None;
constexpr IndexRule G = IndexRule::Slot;
// Used by the Warning, Alarm, Stel and Twa rows, which accept one slot more than the G rows and
// treat a bad index as an error instead of passing over it.
constexpr IndexRule G5 = IndexRule::SlotUnchecked;
constexpr IndexRule L = IndexRule::ListEntry;
constexpr IndexRule LI = IndexRule::LineItemLI;

// The one row whose property type differs from its storage type. LS_elem_vol has no such exception
// and is Long in both columns.
constexpr MemberInfo liElemVol()
{
    // The Integer property over the Long field: a Let widens, a Get narrows.
    MemberInfo info = plain(M::LI_elem_vol, "LI_elem_vol", LI, li<&LineItem::elem_vol>());
    // Only the property type changes; storage stays Long and must be used for the access, since
    // the address points to a 32-bit field. A stored 40000, for instance, fits the field but not
    // the 16-bit property.
    info.type = ValueType::Integer;
    return info;
}

// In the order of InstrumentMember; member() checks that the order holds.
constexpr MemberInfo kMembers[] = {
    plain(M::Key, "Key", S, scalar<&D::Key>()),
    plain(M::MessageString, "MessageString", S, scalar<&D::MessageString>()),
    plain(M::FailLine, "FailLine", S, scalar<&D::FailLine>()),
    plain(M::CommFlags, "CommFlags", S, scalar<&D::CommFlags>()),
    plain(M::ImportFlag, "ImportFlag", S, scalar<&D::ImportFlag>()),
    plain(M::RomNumber, "RomNumber", S, scalar<&D::RomNumber>()),
    plain(M::SUM, "SUM", S, scalar<&D::SUM>()),
    identity(M::UserID, "UserID", scalar<&D::UserID>(), F::Change_UserID, 0),
    identity(M::StationID, "StationID", scalar<&D::StationID>(), F::Change_StationID, 1),
    identity(M::SerialNo, "SerialNo", scalar<&D::SerialNo>(), F::Change_SerialNo, 2),
    plain(M::SysDate, "SysDate", S, scalar<&D::SysDate>()),
    plain(M::SysDateOffset, "SysDateOffset", S, scalar<&D::SysDateOffset>()),
    identity(M::DummySerial, "DummySerial", scalar<&D::DummySerial>(), F::Change_DummySerial, 3),
    flagged(M::HcMode, "HcMode", S, scalar<&D::HcMode>(), F::Change_HCMode),
    flagged(M::AlarmMode, "AlarmMode", S, scalar<&D::AlarmMode>(), F::Change_AlarmMode),
    flagged(M::Intervals, "Intervals", S, scalar<&D::Intervals>(), F::Change_Interval, FlagWhen::OnChange),
    flagged(M::DispCalLimit, "DispCalLimit", S, scalar<&D::DispCalLimit>(), F::Change_DispCalLimit),
    flagged(M::CalLimit, "CalLimit", S, scalar<&D::CalLimit>(), F::Change_CalLimit),
    flagged(M::CalCheck, "CalCheck", S, scalar<&D::CalCheck>(), F::Change_CalCheck),
    flagged(M::Confermation, "Confermation", S, scalar<&D::Confermation>(), F::Change_Confermation),
    flagged(M::LogOverWrite, "LogOverWrite", S, scalar<&D::LogOverWrite>(), F::Change_LogOverWrite),
    flagged(M::LcdBackLight, "LcdBackLight", S, scalar<&D::LcdBackLight>(), F::Change_LcdBackLight),
    flagged(M::autoBackLight, "autoBackLight", S, scalar<&D::autoBackLight>(), F::Change_autoBackLight),
    flagged(M::AlarmOnOff, "AlarmOnOff", S, scalar<&D::AlarmOnOff>(), F::Change_AlarmOnOff),
    flagged(M::StelTwaOnOff, "StelTwaOnOff", S, scalar<&D::StelTwaOnOff>(), F::Change_StelTwaOnOff),
    flagged(M::BumpFunction, "BumpFunction", S, scalar<&D::BumpFunction>(), F::Change_BumpFunction),
    flagged(M::DispBumpLimit, "DispBumpLimit", S, scalar<&D::DispBumpLimit>(), F::Change_DispBumpLimit),
    flagged(M::BumpLimit, "BumpLimit", S, scalar<&D::BumpLimit>(), F::Change_BumpLimit),
    flagged(M::BumpCheck, "BumpCheck", S, scalar<&D::BumpCheck>(), F::Change_BumpCheck),
    flagged(M::BumpTime, "BumpTime", S, scalar<&D::BumpTime>(), F::Change_BumpTime),
    flagged(M::BumpThreshold, "BumpThreshold", S, scalar<&D::BumpThreshold>(), F::Change_BumpThreshold),
    flagged(M::BumpFailAfter, "BumpFailAfter", S, scalar<&D::BumpFailAfter>(), F::Change_BumpFailAfter),
    flagged(M::BumpFailCalTime, "BumpFailCalTime", S, scalar<&D::BumpFailCalTime>(), F::Change_BumpFailCalTime),
    flagged(M::LcBhMode, "LcBhMode", S, scalar<&D::LcBhMode>(), F::Change_LcBhMode),
    flagged(M::BhTime, "BhTime", S, scalar<&D::BhTime>(), F::Change_BhTime),
    flagged(M::LcBuzzer, "LcBuzzer", S, scalar<&D::LcBuzzer>(), F::Change_LcBuzzer),
    flagged(M::StationList, "StationList", L, arrayEntry<&D::StationList>(), F::Change_StationList),
    flagged(M::UserList, "UserList", L, arrayEntry<&D::UserList>(), F::Change_UserList),
    flagged(M::AlarmO2, "AlarmO2", S, scalar<&D::AlarmO2>(), F::Change_AlarmO2),
    flagged(M::AutoZero, "AutoZero", S, scalar<&D::AutoZero>(), F::Change_AutoZero),
    flagged(M::DemandZero, "DemandZero", S, scalar<&D::DemandZero>(), F::Change_DemandZero),
    flagged(M::UseUserPassword, "UseUserPassword", S, scalar<&D::UseUserPassword>(), F::Change_UseUserPassword),
    flagged(M::UserPassword2, "UserPassword2", S, scalar<&D::UserPassword2>(), F::Change_UserPassword2),
    flagged(M::SpecType, "SpecType", S, scalar<&D::SpecType>(), F::Change_SpecType),
    flagged(M::FlowLevel, "FlowLevel", S, scalar<&D::FlowLevel>(), F::Change_FlowLevel),

    plain(M::GasName, "GasName", G, slot<&GasSlot::GasName>()),
    plain(M::GasDesit, "GasDesit", G, slot<&GasSlot::GasDesit>()),
    flagged(M::GasPoint, "GasPoint", G, slot<&GasSlot::GasPoint>(), F::Change_GasPoint),
    plain(M::GasUnit, "GasUnit", G, slot<&GasSlot::GasUnit>()),
    plain(M::GasFullScale, "GasFullScale", G, slot<&GasSlot::GasFullScale>()),
    flagged(M::GasEnabled, "GasEnabled", G, slot<&GasSlot::GasEnabled>(), F::Change_GasEnable),
    flagged(M::Warning, "Warning", G5, slot<&GasSlot::Warning>(), F::Change_Warn),
    flagged(M::Alarm, "Alarm", G5, slot<&GasSlot::Alarm>(), F::Change_Alarm),
    flagged(M::Stel, "Stel", G5, slot<&GasSlot::Stel>(), F::Change_Stel),
    flagged(M::Twa, "Twa", G5, slot<&GasSlot::Twa>(), F::Change_Twa),
    plain(M::CalibDate, "CalibDate", G, slot<&GasSlot::CalibDate>()),
    plain(M::CalibBefore, "CalibBefore", G, slot<&GasSlot::CalibBefore>()),
    plain(M::CalibAfter, "CalibAfter", G, slot<&GasSlot::CalibAfter>()),
    flagged(M::AutoCalib, "AutoCalib", G, slot<&GasSlot::AutoCalib>(), F::Change_AutoCal),
    plain(M::BumpDates, "BumpDates", G, slot<&GasSlot::BumpDates>()),
    plain(M::BumpResult, "BumpResult", G, slot<&GasSlot::BumpResult>()),
    plain(M::BumpConcentration, "BumpConcentration", G, slot<&GasSlot::BumpConcentration>()),
    flagged(M::Zero, "Zero", G, slot<&GasSlot::Zero>(), F::Change_Zero),
    flagged(M::OverScale, "OverScale", G, slot<&GasSlot::OverScale>(), F::Change_OverScale),
    flagged(M::Ratio, "Ratio", G, slot<&GasSlot::Ratio>(), F::Change_Ratio),
    plain(M::LogMax, "LogMax", G, slot<&GasSlot::LogMax>()),
    plain(M::LogMin, "LogMin", G, slot<&GasSlot::LogMin>()),
    plain(M::LogAvr, "LogAvr", G, slot<&GasSlot::LogAvr>()),
    plain(M::LogMaxDate, "LogMaxDate", G, slot<&GasSlot::LogMaxDate>()),
    plain(M::LogMinDate, "LogMinDate", G, slot<&GasSlot::LogMinDate>()),

    plain(M::AnalogValue, "AnalogValue", IndexRule::Analog, arrayEntry<&D::AnalogValue>()),
    plain(M::AdrealValue, "AdrealValue", S, scalar<&D::AdrealValue>()),
    plain(M::LimitValue, "LimitValue", IndexRule::Limit, arrayEntry<&D::LimitValue>()),
    plain(M::FlowValue, "FlowValue", S, scalar<&D::FlowValue>()),

    plain(M::LI_Name, "LI_Name", LI, li<&LineItem::Name>()),
    plain(M::LI_FullScale, "LI_FullScale", LI, li<&LineItem::FullScale>()),
    plain(M::LI_Digit, "LI_Digit", LI, li<&LineItem::Digit>()),
    plain(M::LI_Point, "LI_Point", LI, li<&LineItem::Point>()),
    plain(M::LI_Unit, "LI_Unit", LI, li<&LineItem::Unit>()),
    liElemVol(),
    plain(M::LI_Ratio, "LI_Ratio", LI, li<&LineItem::Ratio>()),
    plain(M::LI_Linear1_a, "LI_Linear1_a", LI, li<&LineItem::Linear1_a>()),
    plain(M::LI_Linear1_b, "LI_Linear1_b", LI, li<&LineItem::Linear1_b>()),
    plain(M::LI_Linear1_c, "LI_Linear1_c", LI, li<&LineItem::Linear1_c>()),
    plain(M::LI_Linear1_d, "LI_Linear1_d", LI, li<&LineItem::Linear1_d>()),
    plain(M::LI_Linear2_a, "LI_Linear2_a", LI, li<&LineItem::Linear2_a>()),
    plain(M::LI_Linear2_b, "LI_Linear2_b", LI, li<&LineItem::Linear2_b>()),
    plain(M::LI_Linear2_c, "LI_Linear2_c", LI, li<&LineItem::Linear2_c>()),
    plain(M::LI_Linear2_d, "LI_Linear2_d", LI, li<&LineItem::Linear2_d>()),

    lineSetMember(M::LS_Name, "LS_Name", ls<&LineItem::Name>()),
    lineSetMember(M::LS_FullScale, "LS_FullScale", ls<&LineItem::FullScale>()),
    lineSetMember(M::LS_Digit, "LS_Digit", ls<&LineItem::Digit>()),
    lineSetMember(M::LS_Point, "LS_Point", ls<&LineItem::Point>()),
    lineSetMember(M::LS_Unit, "LS_Unit", ls<&LineItem::Unit>()),
    lineSetMember(M::LS_elem_vol, "LS_elem_vol", ls<&LineItem::elem_vol>()),
    lineSetMember(M::LS_Ratio, "LS_Ratio", ls<&LineItem::Ratio>()),
    lineSetMember(M::LS_Linear1_a, "LS_Linear1_a", ls<&LineItem::Linear1_a>()),
    lineSetMember(M::LS_Linear1_b, "LS_Linear1_b", ls<&LineItem::Linear1_b>()),
    lineSetMember(M::LS_Linear1_c, "LS_Linear1_c", ls<&LineItem::Linear1_c>()),
    lineSetMember(M::LS_Linear1_d, "LS_Linear1_d", ls<&LineItem::Linear1_d>()),
    lineSetMember(M::LS_Linear2_a, "LS_Linear2_a", ls<&LineItem::Linear2_a>()),
    lineSetMember(M::LS_Linear2_b, "LS_Linear2_b", ls<&LineItem::Linear2_b>()),
    lineSetMember(M::LS_Linear2_c, "LS_Linear2_c", ls<&LineItem::Linear2_c>()),
    lineSetMember(M::LS_Linear2_d, "LS_Linear2_d", ls<&LineItem::Linear2_d>()),
};
// The array takes its length from the rows written, so a new enum value without a row, or a row
// too many, stops the build here.
static_assert(std::size(kMembers) == static_cast<size_t>(M::Count_), "one row per member");

// Compares each row's id with its position. The count alone would not notice two swapped rows:
// with HcMode and AlarmMode exchanged the length still fits, but position 13 would hold AlarmMode
// and the loop returns false there.
constexpr bool membersInOrder()
{
    for (size_t i = 0; i < std::size(kMembers); ++i)
        if (static_cast<size_t>(kMembers[i].id) != i)
            return false;
    return true;
}
// member() relies on this, as it indexes by the enum value and never compares the id.
static_assert(membersInOrder(), "member rows follow the enum order");

// A row for a flag that exists once in InstrumentData. Flag rows carry no type tag, so unlike with
// the member rows nothing here checks the type of the field behind the address.
template <auto Field>
constexpr FlagInfo scalarFlag(F id, const char* name, bool bulk = true)
{
    return {id, name, IndexRule::None, bulk, &top<Field>};
}
// A row for a flag kept in each gas slot; these all take part in the bulk reset.
template <auto Field>
constexpr FlagInfo slotFlag(F id, const char* name)
{
    return {id, name, IndexRule::Slot, true, &gas<Field>};
}

// Rows stand in the order of InstrumentFlag. The two list flags and Change_LSData are written out
// because the helpers cover only scalars and gas slots. Bulk is false for BumpFunction,
// DispBumpLimit, BumpLimit, BumpCheck, FlowLevel and LSData; the remaining bump flags, from
// BumpTime to BumpFailCalTime, are covered by the bulk reset.
constexpr FlagInfo kFlags[] = {
    scalarFlag<&D::Change_UserID>(F::Change_UserID, "Change_UserID"),
    scalarFlag<&D::Change_StationID>(F::Change_StationID, "Change_StationID"),
    scalarFlag<&D::Change_SerialNo>(F::Change_SerialNo, "Change_SerialNo"),
    scalarFlag<&D::Change_DummySerial>(F::Change_DummySerial, "Change_DummySerial"),
    scalarFlag<&D::Change_HCMode>(F::Change_HCMode, "Change_HCMode"),
    scalarFlag<&D::Change_AlarmMode>(F::Change_AlarmMode, "Change_AlarmMode"),
    scalarFlag<&D::Change_Interval>(F::Change_Interval, "Change_Interval"),
    scalarFlag<&D::Change_DispCalLimit>(F::Change_DispCalLimit, "Change_DispCalLimit"),
    scalarFlag<&D::Change_CalLimit>(F::Change_CalLimit, "Change_CalLimit"),
    scalarFlag<&D::Change_CalCheck>(F::Change_CalCheck, "Change_CalCheck"),
    scalarFlag<&D::Change_Confermation>(F::Change_Confermation, "Change_Confermation"),
    scalarFlag<&D::Change_LogOverWrite>(F::Change_LogOverWrite, "Change_LogOverWrite"),
    scalarFlag<&D::Change_LcdBackLight>(F::Change_LcdBackLight, "Change_LcdBackLight"),
    scalarFlag<&D::Change_autoBackLight>(F::Change_autoBackLight, "Change_autoBackLight"),
    scalarFlag<&D::Change_AlarmOnOff>(F::Change_AlarmOnOff, "Change_AlarmOnOff"),
    scalarFlag<&D::Change_StelTwaOnOff>(F::Change_StelTwaOnOff, "Change_StelTwaOnOff"),
    // The bump flags are the instrument's own business: the reply parser clears
    // them one by one, the bulk reset leaves them.
    scalarFlag<&D::Change_BumpFunction>(F::Change_BumpFunction, "Change_BumpFunction", false),
    scalarFlag<&D::Change_DispBumpLimit>(F::Change_DispBumpLimit, "Change_DispBumpLimit", false),
    scalarFlag<&D::Change_BumpLimit>(F::Change_BumpLimit, "Change_BumpLimit", false),
    scalarFlag<&D::Change_BumpCheck>(F::Change_BumpCheck, "Change_BumpCheck", false),
    scalarFlag<&D::Change_BumpTime>(F::Change_BumpTime, "Change_BumpTime"),
    scalarFlag<&D::Change_BumpThreshold>(F::Change_BumpThreshold, "Change_BumpThreshold"),
    scalarFlag<&D::Change_BumpFailAfter>(F::Change_BumpFailAfter, "Change_BumpFailAfter"),
    scalarFlag<&D::Change_BumpFailCalTime>(F::Change_BumpFailCalTime, "Change_BumpFailCalTime"),
    scalarFlag<&D::Change_LcBhMode>(F::Change_LcBhMode, "Change_LcBhMode"),
    scalarFlag<&D::Change_BhTime>(F::Change_BhTime, "Change_BhTime"),
    scalarFlag<&D::Change_LcBuzzer>(F::Change_LcBuzzer, "Change_LcBuzzer"),
    {F::Change_StationList, "Change_StationList", IndexRule::ListEntry, true, &entry<&D::Change_StationList>},
    {F::Change_UserList, "Change_UserList", IndexRule::ListEntry, true, &entry<&D::Change_UserList>},
    scalarFlag<&D::Change_AlarmO2>(F::Change_AlarmO2, "Change_AlarmO2"),
    scalarFlag<&D::Change_AutoZero>(F::Change_AutoZero, "Change_AutoZero"),
    scalarFlag<&D::Change_DemandZero>(F::Change_DemandZero, "Change_DemandZero"),
    scalarFlag<&D::Change_UseUserPassword>(F::Change_UseUserPassword, "Change_UseUserPassword"),
    scalarFlag<&D::Change_UserPassword2>(F::Change_UserPassword2, "Change_UserPassword2"),
    scalarFlag<&D::Change_SpecType>(F::Change_SpecType, "Change_SpecType"),
    scalarFlag<&D::Change_FlowLevel>(F::Change_FlowLevel, "Change_FlowLevel", false),
    slotFlag<&GasSlot::Change_GasPoint>(F::Change_GasPoint, "Change_GasPoint"),
    slotFlag<&GasSlot::Change_GasEnable>(F::Change_GasEnable, "Change_GasEnable"),
    slotFlag<&GasSlot::Change_Warn>(F::Change_Warn, "Change_Warn"),
    slotFlag<&GasSlot::Change_Alarm>(F::Change_Alarm, "Change_Alarm"),
    slotFlag<&GasSlot::Change_Stel>(F::Change_Stel, "Change_Stel"),
    slotFlag<&GasSlot::Change_Twa>(F::Change_Twa, "Change_Twa"),
    slotFlag<&GasSlot::Change_AutoCal>(F::Change_AutoCal, "Change_AutoCal"),
    slotFlag<&GasSlot::Change_Zero>(F::Change_Zero, "Change_Zero"),
    slotFlag<&GasSlot::Change_OverScale>(F::Change_OverScale, "Change_OverScale"),
    slotFlag<&GasSlot::Change_Ratio>(F::Change_Ratio, "Change_Ratio"),
    {F::Change_LSData, "Change_LSData", IndexRule::LineItemLS, false, &lineSet<&LineItem::Changed>},
};
// Same guard as for the members: a flag added to the enum needs its row in the same change.
static_assert(std::size(kFlags) == static_cast<size_t>(F::Count_), "one row per flag");

// The counterpart of membersInOrder for the flag rows; a swapped pair would otherwise make an
// assignment mark the wrong setting as changed.
constexpr bool flagsInOrder()
{
    for (size_t i = 0; i < std::size(kFlags); ++i)
        if (static_cast<size_t>(kFlags[i].id) != i)
            return false;
    return true;
}
// flag() relies on this order in the same way as member() does on its own.
static_assert(flagsInOrder(), "flag rows follow the enum order");

} // namespace

// The value is not range-checked: Count_ or a number cast from outside the enum would read past
// the table. The reference stays valid for the whole run, as the table is static.
const MemberInfo& member(InstrumentMember m)
{
    return kMembers[static_cast<size_t>(m)];
}

// Must not be called with the flag of a row whose flagWhen is Never, because that is Count_ and
// lies just past the last row.
const FlagInfo& flag(InstrumentFlag f)
{
    return kFlags[static_cast<size_t>(f)];
}

// A view of the static table, so it may be kept. The position of a row equals the numeric value of
// its member.
std::span<const MemberInfo> allMembers()
{
    return kMembers;
}

// As allMembers(), for the flags; a loop over it has to look at each row's index rule to know how
// many flags stand behind the row.
std::span<const FlagInfo> allFlags()
{
    return kFlags;
}

// Each rule starts at 0, so the argument is not used; callers can still write their ranges as
// first to last without assuming that.
int firstIndex(IndexRule)
{
    return 0;
}

// Last index that passes checkIndex, both ends included. The switch has no default, so a compiler
// that warns about unhandled enum values can point here when a rule is added.
int lastIndex(IndexRule rule)
{
    switch (rule) {
    case IndexRule::None:
        // A scalar counts as one entry, so a loop from firstIndex to lastIndex visits it exactly
        // once.
        return 0;
    case IndexRule::Slot:
        // Ends at the used slots, 0 to 4, although the storage has one slot more.
        return D::UsedSlots - 1;
    case IndexRule::SlotUnchecked:
        // Runs to the end of the storage, so slot 5 is reachable for these members only.
        return D::SlotCount - 1;
    case IndexRule::ListEntry:
        // Ends at the used entries; the size of the array itself comes from storageCount.
        return D::UsedListEntries - 1;
    case IndexRule::Analog:
        return D::AnalogCount - 1;
    case IndexRule::Limit:
        return D::LimitCount - 1;
    case IndexRule::LineItemLI:
        return D::LineItemCount - 1;
    case IndexRule::LineItemLS:
        return D::LineSetCount - 1;
    }
    // Reached only by a value that is not one of the named rules; it is then given the range of a
    // scalar.
    return 0;
}

// Number of entries in memory, a count and not a last index. For Slot it gives 6 while lastIndex
// gives 4, so an index taken from this count may be refused by checkIndex.
int storageCount(IndexRule rule)
{
    switch (rule) {
    case IndexRule::Slot:
    case IndexRule::SlotUnchecked:
        return D::SlotCount;
    case IndexRule::ListEntry:
        return D::ListSize;
    default:
        // For the other rules the tested range is the whole storage, so the count follows from it:
        // 0 + 1 = 1 for a scalar, 8 + 1 = 9 for Analog.
        return lastIndex(rule) + 1;
    }
}

// Has to be asked before a locator is called, since the locators do no test of their own. Index 5
// shows the difference between the gas rules: under Slot it lies past 4 and is Ignored, under
// SlotUnchecked it is Ok, and 6 is an Error there.
IndexCheck checkIndex(IndexRule rule, int index)
{
    // Comes before the range test because a scalar accepts any index, even -1, while its range
    // would allow only 0.
    if (rule == IndexRule::None)
        return IndexCheck::Ok;
    if (index >= firstIndex(rule) && index <= lastIndex(rule))
        return IndexCheck::Ok;
    // Slot and list accessors test their index and pass over a bad one; the
    // others address their array directly, so a bad index is a caller's fault.
    if (rule == IndexRule::Slot || rule == IndexRule::ListEntry)
        return IndexCheck::Ignored;
    return IndexCheck::Error;
}

} // namespace InstrumentMembers
