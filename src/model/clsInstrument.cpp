/*
 * Stores and serves one instrument's settings through a table of member descriptions instead of a
 * hand-written body for each property. A named accessor or a QVariant call ends in get() or set(),
 * which look up the member's entry, test the index, locate the value in the shared data block and
 * convert it between the stored and the requested type. set() also raises the member's change flag
 * where the entry asks for it, and assignFrom() uses those flags to carry edits from one model to
 * another. ClearDatas() gives the starting state and must end with the flags lowered, because some
 * of its steps go through the setters. The accessors at the end are generated by macros, so a rule
 * changed in get() or set() applies to all of them.
 */
#include "model/clsInstrument.h"

#include "common/AppSettings.h"
#include "common/SharedFunctions.h"

#include <QLoggingCategory>

#include <type_traits>

// Index warnings are logged under this category name, so Qt's logging rules can turn them on or
// off apart from other output.
Q_LOGGING_CATEGORY(lcInstrumentModel, "mv4820.model")

using namespace InstrumentMembers;

namespace {

// Reads the object at p according to how it is stored, then converts it to the type the caller
// wants. storage must describe the real object behind p, because the cast from void* has no check
// of its own.
template <class T>
T readAs(const void* p, ValueType storage)
{
    // The text case is split off at compile time, so the numeric casts below are not instantiated
    // for QString. A number asked for as text gives an empty string, not its digits.
    if constexpr (std::is_same_v<T, QString>) {
        return storage == ValueType::Text ? *static_cast<const QString*>(p) : QString();
    } else {
        switch (storage) {
        case ValueType::Boolean:
            return static_cast<T>(*static_cast<const bool*>(p));
        case ValueType::Integer:
            return static_cast<T>(*static_cast<const qint16*>(p));
        case ValueType::Long:
            return static_cast<T>(*static_cast<const qint32*>(p));
        case ValueType::Single:
            return static_cast<T>(*static_cast<const float*>(p));
        case ValueType::Double:
            return static_cast<T>(*static_cast<const double*>(p));
        // Text asked for as a number is not parsed; it falls through to T{}, that is 0 or false.
        case ValueType::Text:
            break;
        }
        return T{};
    }
}

// Counterpart of readAs with the same condition on p and storage. A mismatch between text and
// number writes nothing.
template <class T>
void writeAs(void* p, ValueType storage, const T& v)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (storage == ValueType::Text)
            *static_cast<QString*>(p) = v;
    } else {
        // The value is cast to the stored type without a range check. A qint32 of 40000 written to
        // Integer storage, for example, would be kept as 40000 - 65536 = -25536, so the storage
        // type in the table must be wide enough for the member.
        switch (storage) {
        // Any nonzero number is stored as true, so a 2 written here reads back as 1.
        case ValueType::Boolean:
            *static_cast<bool*>(p) = static_cast<bool>(v);
            break;
        case ValueType::Integer:
            *static_cast<qint16*>(p) = static_cast<qint16>(v);
            break;
        case ValueType::Long:
            *static_cast<qint32*>(p) = static_cast<qint32>(v);
            break;
        case ValueType::Single:
            *static_cast<float*>(p) = static_cast<float>(v);
            break;
        case ValueType::Double:
            *static_cast<double*>(p) = static_cast<double>(v);
            break;
        case ValueType::Text:
            break;
        }
    }
}

// An index outside a directly addressed array is a fault of the caller; it is
// answered with the empty value so that a bad reply or page never stops the
// program, and logged so that the fault can be found.
void logIndexError(const char* name, int index, IndexRule rule)
{
    // noquote() keeps QDebug from putting the finished text in quotation marks. With the name
    // Warning, index 7 and a rule of 0..5 the line reads "clsInstrument: Warning(7) outside 0..5,
    // ignored".
    qCWarning(lcInstrumentModel).noquote() << QStringLiteral("clsInstrument: %1(%2) outside %3..%4, ignored")
                                                  .arg(QLatin1String(name))
                                                  .arg(index)
                                                  .arg(firstIndex(rule))
                                                  .arg(lastIndex(rule));
}

// The one index gate for get(), set() and the flag accessors. Both failing results make the caller
// do nothing or return an empty value; they differ only in that Error is logged and Ignored is
// silent.
bool passes(IndexRule rule, int index, const char* name)
{
    switch (checkIndex(rule, index)) {
    case IndexCheck::Ok:
        return true;
    case IndexCheck::Ignored:
        return false;
    case IndexCheck::Error:
        logIndexError(name, index, rule);
        return false;
    }
    // Reached only if checkIndex returned a value outside the enumeration; such an index is
    // refused as well.
    return false;
}

// The address functions in the table take a non-const reference, so one table serves both reading
// and writing. Use this for reads only: a write through it would skip the detach and change every
// model that shares the block.
InstrumentData& mutableView(const InstrumentData* data)
{
    // Locators hand out writable addresses; reading through them is safe on a
    // shared (not detached) copy.
    return const_cast<InstrumentData&>(*data);
}

} // namespace

clsInstrument::clsInstrument() : d(new InstrumentData)
{
    // The data block must exist before this call, since ClearDatas writes through d, partly by way
    // of the setters.
    ClearDatas();
}

// A copy shares the data block and raises its reference count. The blocks part at the first
// non-const access through d on either side, even if that access changes no value.
clsInstrument::clsInstrument(const clsInstrument&) = default;
clsInstrument& clsInstrument::operator=(const clsInstrument&) = default;
// Moving hands over the pointer and leaves the source without a data block. A moved-from model may
// be assigned to or destroyed, but its accessors must not be called before it has been given a
// value again.
clsInstrument::clsInstrument(clsInstrument&&) noexcept = default;
clsInstrument& clsInstrument::operator=(clsInstrument&&) noexcept = default;
clsInstrument::~clsInstrument() = default;

// --- Generic engine ----------------------------------------------------------

template <class T>
T clsInstrument::get(Member m, int index) const
{
    const MemberInfo& info = member(m);
    // A refused index looks the same as a stored 0, false or empty text. A caller that must tell
    // them apart has to check the index first.
    if (!passes(info.index, index, info.name))
        return T{};
    // constData() does not detach, so reading a member leaves copies sharing one block.
    const void* p = info.locate(mutableView(d.constData()), index);
    if constexpr (std::is_same_v<T, QString>) {
        // A kind of 0 or more marks an identity text, a negative one an ordinary text that is
        // returned as stored. Normalising here as well as in set() covers text written straight
        // into the data block, which does not pass through set().
        if (info.identityKind >= 0)
            return modMain::BlankToDashes(readAs<QString>(p, info.storage), info.identityKind);
    }
    return readAs<T>(p, info.storage);
}

template <class T>
void clsInstrument::set(Member m, int index, const T& v)
{
    const MemberInfo& info = member(m);
    if (!passes(info.index, index, info.name))
        return;
    // For these members an equal value ends the call before anything is detached, and the flag
    // stays as it was. With Intervals at 0 and its flag down, setIntervals(0) does nothing;
    // setIntervals(5) stores 5 and raises the flag; a following setIntervals(0) stores 0 and
    // leaves the flag up, because set() does not lower flags.
    if (info.flagWhen == FlagWhen::OnChange) {
        const void* current = info.locate(mutableView(d.constData()), index);
        if (readAs<T>(current, info.storage) == v)
            return;
    }
    // The non-const access detaches here if the block is shared. The address must therefore be
    // looked up again below: the one used for the comparison may belong to the block that other
    // copies still hold.
    InstrumentData& data = *d;
    void* p = info.locate(data, index);
    if constexpr (std::is_same_v<T, QString>) {
        // Identity text is normalised before it is stored, so a blank entry is kept as dashes and
        // not as blanks.
        if (info.identityKind >= 0) {
            writeAs<QString>(p, info.storage, modMain::BlankToDashes(v, info.identityKind));
        } else {
            writeAs<QString>(p, info.storage, v);
        }
    } else {
        writeAs<T>(p, info.storage, v);
    }
    // The flag sits at the same index as the value; the value's index test has
    // already bounded it (Warning(5) reaches the flag of slot 5 this way).
    if (info.flagWhen != FlagWhen::Never)
        *static_cast<bool*>(flag(info.flag).locate(data, index)) = true;
}

// Flags are located through their own table with their own index rule, which may differ from that
// of the value. A refused index reads as "not changed".
bool clsInstrument::getFlag(Flag f, int index) const
{
    const FlagInfo& info = flag(f);
    if (!passes(info.index, index, info.name))
        return false;
    return *static_cast<const bool*>(info.locate(mutableView(d.constData()), index));
}

// Writes the flag alone and leaves the value untouched. This is the way to lower a single flag,
// since set() can only raise one.
void clsInstrument::putFlag(Flag f, int index, bool v)
{
    const FlagInfo& info = flag(f);
    if (!passes(info.index, index, info.name))
        return;
    *static_cast<bool*>(info.locate(*d, index)) = v;
}

QVariant clsInstrument::value(Member m, int index) const
{
    // The declared type picks the instantiation, while get() converts from the storage type; the
    // two are separate table entries and may differ. A refused index still gives a valid variant
    // holding 0, false or empty text, not an invalid one.
    switch (member(m).type) {
    case ValueType::Text:
        return get<QString>(m, index);
    case ValueType::Boolean:
        return get<bool>(m, index);
    case ValueType::Integer:
        // fromValue keeps the 16-bit type inside the variant; returning the number directly would
        // promote it to int.
        return QVariant::fromValue(get<qint16>(m, index));
    case ValueType::Long:
        return QVariant::fromValue(get<qint32>(m, index));
    case ValueType::Single:
        return QVariant::fromValue(get<float>(m, index));
    case ValueType::Double:
        return get<double>(m, index);
    }
    return {};
}

// Converts the variant to the member's declared type and passes it to set(), so the index,
// identity and flag rules hold here too. A failed conversion is not reported: the text "abc" given
// to an Integer member is stored as 0, and the flag is raised like that of a real edit.
void clsInstrument::setValue(Member m, int index, const QVariant& v)
{
    switch (member(m).type) {
    case ValueType::Text:
        // An invalid variant becomes an empty string, which an identity member then stores as
        // dashes.
        set<QString>(m, index, v.toString());
        break;
    case ValueType::Boolean:
        set<bool>(m, index, v.toBool());
        break;
    case ValueType::Integer:
        set<qint16>(m, index, v.value<qint16>());
        break;
    case ValueType::Long:
        set<qint32>(m, index, v.value<qint32>());
        break;
    case ValueType::Single:
        set<float>(m, index, v.value<float>());
        break;
    case ValueType::Double:
        set<double>(m, index, v.toDouble());
        break;
    }
}

bool clsInstrument::changeFlag(Flag f, int index) const
{
    return getFlag(f, index);
}

void clsInstrument::setChangeFlag(Flag f, int index, bool v)
{
    putFlag(f, index, v);
}

// No value means that writing the member raises no flag. Such a member cannot be recognised as
// edited, which is why assignFrom with onlyChanged passes it over.
std::optional<clsInstrument::Flag> clsInstrument::flagOf(Member m)
{
    const MemberInfo& info = member(m);
    if (info.flagWhen == FlagWhen::Never)
        return std::nullopt;
    return info.flag;
}

bool clsInstrument::assignFrom(const clsInstrument& source, Member m, int index, bool onlyChanged)
{
    const MemberInfo& info = member(m);
    // Uses checkIndex directly and not passes(), so an index outside the range is answered with
    // false but not logged.
    if (checkIndex(info.index, index) != IndexCheck::Ok)
        return false;
    // The flag is read at the same index as the value. If gas 2 was edited in the source and gas 3
    // was not, a call for index 2 copies and a call for index 3 returns false.
    if (onlyChanged) {
        const std::optional<Flag> f = flagOf(m);
        if (!f || !source.getFlag(*f, index))
            return false;
    }
    // Both sides use the same table entry, so the variant carries the declared type and needs no
    // conversion. The result true means that the setter was called; with Intervals an equal value
    // is neither stored nor flagged, yet the answer is still true.
    setValue(m, index, source.value(m, index));
    return true;
}

// --- Bulk operations ---------------------------------------------------------

void clsInstrument::SetChangeFlags(bool value)
{
    // Detaches once before the loop, so the addresses located below all belong to this model's own
    // block.
    InstrumentData& data = *d;
    for (const FlagInfo& info : allFlags()) {
        // Membership in the bulk set is a property of the flag's table entry. A new flag without
        // it is left alone here and by ClearDatas, and must be lowered through its own setter.
        if (!info.bulk)
            continue;
        // The limit comes from the flag's index rule: a rule of 0..127 gives 128 writes, one of
        // 0..4 gives five.
        const int last = lastIndex(info.index);
        for (int n = 0; n <= last; ++n)
            *static_cast<bool*>(info.locate(data, n)) = value;
    }
}

// Lowers the bulk set only; flags outside it, such as Change_FlowLevel and Change_LSData, keep
// their state.
void clsInstrument::ClearChangeFlags()
{
    SetChangeFlags(false);
}

// Resets the members named below and no others: FailLine, SUM and BumpFunction, for example, keep
// what they held. A new member that needs a starting value must be added here.
void clsInstrument::ClearDatas()
{
    // Detaches once, so copies of this model keep their values. The setters called further down
    // then find the block unshared and write to the same one, which keeps x valid throughout.
    InstrumentData& x = *d;
    x.Key.clear();
    x.MessageString.clear();
    // Cleared together with the connection and the identity, so that an emptied model no longer
    // passes for one read from an instrument.
    x.CommFlags = false;
    x.ReadConnection = 0;
    x.ReadIdentity.reset();

    // A single blank is turned into the dashes for its kind, so the block already holds the same
    // form that set() would store.
    x.UserID = modMain::BlankToDashes(QStringLiteral(" "), modMain::UserIdKind);
    x.StationID = modMain::BlankToDashes(QStringLiteral(" "), modMain::StationIdKind);
    x.SerialNo = modMain::BlankToDashes(QStringLiteral(" "), modMain::SerialNoKind);
    x.DummySerial = modMain::BlankToDashes(QStringLiteral(" "), modMain::DummySerialKind);

    // Assignments through x bypass set() and raise no flags.
    x.RomNumber = 0;
    x.SysDate = 0;
    x.SysDateOffset = 0;

    x.AlarmMode = 0;
    x.Intervals = 0;
    x.HcMode = 0;
    x.DispCalLimit = 0;
    x.CalLimit = 1;
    x.AlarmO2 = 1;
    x.CalCheck = 0;
    x.LogOverWrite = 0;
    x.LcdBackLight = 0;
    x.AutoZero = 0;
    x.DemandZero = 0;
    x.UseUserPassword = 0;
    // Taken from the application settings at each clear, so models cleared before and after a
    // change of that setting start with different values.
    x.UserPassword2 = AppSettings().InstrumentUserPassword;
    x.BumpTime = 2;
    x.autoBackLight = 1;
    x.AlarmOnOff = 1;
    x.StelTwaOnOff = 1;
    x.BumpThreshold = 1;
    x.BumpFailAfter = 1;
    x.BumpFailCalTime = 0;
    x.LcBhMode = 0;
    x.BhTime = 0;
    x.LcBuzzer = 0;

    // The text is built once for each list; the 128 entries then share one string buffer through
    // QString's implicit sharing.
    const QString noStation = modMain::BlankToDashes(QStringLiteral(" "), modMain::StationIdKind);
    const QString noUser = modMain::BlankToDashes(QStringLiteral(" "), modMain::UserIdKind);
    for (int n = 0; n < InstrumentData::UsedListEntries; ++n)
        x.StationList[static_cast<size_t>(n)] = noStation;
    for (int n = 0; n < InstrumentData::UsedListEntries; ++n)
        x.UserList[static_cast<size_t>(n)] = noUser;

    x.SpecType = QStringLiteral("0");

    for (int n = 0; n < UsedSlots; ++n) {
        GasSlot& s = x.Slots[static_cast<size_t>(n)];
        s.GasName.clear();
        // NoData is -101, which float and double hold exactly, so a comparison with NoData finds
        // these fields again.
        s.AutoCalib = NoData;
        s.GasDesit = 0;
        s.GasEnabled = false;
        s.GasPoint = 0;
        s.Alarm = NoData;
        s.Stel = NoData;
        s.Twa = NoData;
        s.Warning = NoData;
        s.CalibAfter = NoData;
        s.CalibBefore = NoData;
        s.CalibDate = NoData;
        s.Ratio = NoData;
        s.Zero = 0;
        s.OverScale = 0;
        // The texts as read go together with the values. Otherwise LevelAsRead would still give
        // the fields of the instrument read before.
        s.WarningAsRead.clear();
        s.AlarmAsRead.clear();
        s.StelAsRead.clear();
        s.TwaAsRead.clear();
        s.AutoCalibAsRead.clear();
    }
    // An empty gas descriptor, assigned through the properties as the gas-list
    // decoding does; the flags it sets are cleared below.
    for (int n = 0; n < UsedSlots; ++n) {
        setGasName(n, QString());
        setGasEnabled(n, false);
        setGasFullScale(n, NoData);
        setGasDesit(n, 0);
        // The cast gives exactly -101. This later assignment decides the starting value, not the 0
        // written directly in the loop above.
        setGasPoint(n, static_cast<qint16>(NoData));
        setGasUnit(n, QString());
    }
    // Has to stay behind the last setter call; a setter added after it would leave a fresh model
    // marked as edited.
    ClearChangeFlags();
}

namespace {

// Maps a level to the slot field that keeps its text, so the getter and the setter below share one
// list of supported members. A further level needs a case here, a field in GasSlot and a clear()
// in ClearDatas.
QString GasSlot::*levelAsRead(InstrumentMember level)
{
    switch (level) {
    case InstrumentMember::Warning:
        return &GasSlot::WarningAsRead;
    case InstrumentMember::Alarm:
        return &GasSlot::AlarmAsRead;
    case InstrumentMember::Stel:
        return &GasSlot::StelAsRead;
    case InstrumentMember::Twa:
        return &GasSlot::TwaAsRead;
    case InstrumentMember::AutoCalib:
        return &GasSlot::AutoCalibAsRead;
    default:
        return nullptr;
    }
}

} // namespace

QString clsInstrument::LevelAsRead(Member level, int gas) const
{
    QString GasSlot::*field = levelAsRead(level);
    // This range is the five used slots even for Warning, Alarm, Stel and Twa, whose values also
    // reach slot 5. Gas 5 gives an empty text here, and no refused call is logged.
    if (!field || gas < 0 || gas >= UsedSlots)
        return {};
    return d->Slots[static_cast<size_t>(gas)].*field;
}

// Keeps the text beside the numeric value: neither that value nor a change flag is touched, so a
// caller that wants both must also call the level's own setter.
void clsInstrument::setLevelAsRead(Member level, int gas, const QString& field)
{
    QString GasSlot::*kept = levelAsRead(level);
    if (!kept || gas < 0 || gas >= UsedSlots)
        return;
    d->Slots[static_cast<size_t>(gas)].*kept = field;
}

QString clsInstrument::KeepPrintable(const QString& text)
{
    QString kept;
    // The result cannot be longer than the input, so one allocation is enough.
    kept.reserve(text.size());
    // Tests UTF-16 units one by one. "A", a tab, "B", an accented letter and "1" give "AB1"; a
    // character outside the basic plane disappears whole, as both of its surrogates lie far above
    // 126.
    for (const QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 126)
            kept.append(c);
    return kept;
}

// The connection the model was read in: a run-time value outside the member
// table, cleared with CommFlags.
quint64 clsInstrument::ReadConnection() const
{
    return d->ReadConnection;
}

// Records the number only. CommFlags must be set as well before ReadInConnection can answer true.
void clsInstrument::setReadConnection(quint64 connection)
{
    d->ReadConnection = connection;
}

bool clsInstrument::ReadInConnection(quint64 connection) const
{
    // Zero is refused first because it stands for "none" and would otherwise equal the cleared
    // field. With 7 stored and CommFlags set, 7 gives true and 8 gives false; with CommFlags down,
    // 7 gives false too.
    return connection != 0 && CommFlags() && d->ReadConnection == connection;
}

std::optional<InstrumentIdentity> clsInstrument::ReadIdentity() const
{
    return d->ReadIdentity;
}

// Passing std::nullopt forgets the identity. UserID, SerialNo and the other editable members are
// not affected.
void clsInstrument::setReadIdentity(const std::optional<InstrumentIdentity>& identity)
{
    d->ReadIdentity = identity;
}

// --- Typed accessors -----------------------------------------------------------
#define MODEL_VALUE(Type, Name)                                                                                        \
    Type clsInstrument::Name() const                                                                                   \
    {                                                                                                                  \
        return get<Type>(Member::Name, 0);                                                                             \
    }                                                                                                                  \
    void clsInstrument::set##Name(Type v)                                                                              \
    {                                                                                                                  \
        set<Type>(Member::Name, 0, v);                                                                                 \
    }
// The name is pasted into the getter, the setter and the Member enumerator, so MODEL_TEXT(Key)
// yields Key() and setKey() on Member::Key. A name missing from the enumeration or the header
// stops the build.
#define MODEL_TEXT(Name)                                                                                               \
    QString clsInstrument::Name() const                                                                                \
    {                                                                                                                  \
        return get<QString>(Member::Name, 0);                                                                          \
    }                                                                                                                  \
    void clsInstrument::set##Name(const QString& v)                                                                    \
    {                                                                                                                  \
        set<QString>(Member::Name, 0, v);                                                                              \
    }
// The index goes on unchecked, since get() and set() test it. Type should agree with the type in
// the member table, which value() and setValue() use: the compiler does not compare them.
#define MODEL_INDEXED(Type, Name)                                                                                      \
    Type clsInstrument::Name(int n) const                                                                              \
    {                                                                                                                  \
        return get<Type>(Member::Name, n);                                                                             \
    }                                                                                                                  \
    void clsInstrument::set##Name(int n, Type v)                                                                       \
    {                                                                                                                  \
        set<Type>(Member::Name, n, v);                                                                                 \
    }
#define MODEL_INDEXED_TEXT(Name)                                                                                       \
    QString clsInstrument::Name(int n) const                                                                           \
    {                                                                                                                  \
        return get<QString>(Member::Name, n);                                                                          \
    }                                                                                                                  \
    void clsInstrument::set##Name(int n, const QString& v)                                                             \
    {                                                                                                                  \
        set<QString>(Member::Name, n, v);                                                                              \
    }
// Flag accessors go to getFlag and putFlag, so setting one by hand does not alter the value it
// belongs to.
#define MODEL_FLAG(Name)                                                                                               \
    bool clsInstrument::Name() const                                                                                   \
    {                                                                                                                  \
        return getFlag(Flag::Name, 0);                                                                                 \
    }                                                                                                                  \
    void clsInstrument::set##Name(bool v)                                                                              \
    {                                                                                                                  \
        putFlag(Flag::Name, 0, v);                                                                                     \
    }
#define MODEL_INDEXED_FLAG(Name)                                                                                       \
    bool clsInstrument::Name(int n) const                                                                              \
    {                                                                                                                  \
        return getFlag(Flag::Name, n);                                                                                 \
    }                                                                                                                  \
    void clsInstrument::set##Name(int n, bool v)                                                                       \
    {                                                                                                                  \
        putFlag(Flag::Name, n, v);                                                                                     \
    }

// The order of these lines has no effect. Which flag a value raises comes from the member table
// and not from the spelling, which differs in places: HcMode beside Change_HCMode, Intervals
// beside Change_Interval. A new property needs its enumerator, its table entry, the header
// declarations and a line here.
MODEL_TEXT(Key)
MODEL_TEXT(MessageString)
MODEL_TEXT(FailLine)
MODEL_VALUE(bool, CommFlags)
MODEL_VALUE(qint16, ImportFlag)
MODEL_VALUE(qint32, RomNumber)
MODEL_TEXT(SUM)
MODEL_VALUE(double, SysDate)
MODEL_VALUE(double, SysDateOffset)
MODEL_INDEXED(qint16, AnalogValue)
MODEL_VALUE(float, AdrealValue)
MODEL_INDEXED(float, LimitValue)
MODEL_VALUE(qint16, FlowValue)

MODEL_TEXT(UserID)
MODEL_TEXT(StationID)
MODEL_TEXT(SerialNo)
MODEL_TEXT(DummySerial)

MODEL_VALUE(qint16, HcMode)
MODEL_VALUE(qint16, AlarmMode)
MODEL_VALUE(qint16, Intervals)
MODEL_VALUE(qint16, DispCalLimit)
MODEL_VALUE(qint16, CalLimit)
MODEL_VALUE(qint16, CalCheck)
MODEL_VALUE(qint16, Confermation)
MODEL_VALUE(qint16, LogOverWrite)
MODEL_VALUE(qint16, LcdBackLight)
MODEL_VALUE(qint16, autoBackLight)
MODEL_VALUE(qint16, AlarmOnOff)
MODEL_VALUE(qint16, StelTwaOnOff)
MODEL_VALUE(qint16, BumpFunction)
MODEL_VALUE(qint16, DispBumpLimit)
MODEL_VALUE(qint16, BumpLimit)
MODEL_VALUE(qint16, BumpCheck)
MODEL_VALUE(qint16, BumpTime)
MODEL_VALUE(qint16, BumpThreshold)
MODEL_VALUE(qint16, BumpFailAfter)
MODEL_VALUE(qint16, BumpFailCalTime)
MODEL_VALUE(qint16, LcBhMode)
MODEL_VALUE(qint16, BhTime)
MODEL_VALUE(qint16, LcBuzzer)
MODEL_VALUE(qint16, AlarmO2)
MODEL_VALUE(qint16, AutoZero)
MODEL_VALUE(qint16, DemandZero)
MODEL_VALUE(qint16, UseUserPassword)
MODEL_TEXT(UserPassword2)
MODEL_TEXT(SpecType)
MODEL_VALUE(qint32, FlowLevel)

MODEL_INDEXED_TEXT(StationList)
MODEL_INDEXED_TEXT(UserList)

MODEL_INDEXED_TEXT(GasName)
MODEL_INDEXED(float, GasDesit)
MODEL_INDEXED(qint16, GasPoint)
MODEL_INDEXED_TEXT(GasUnit)
MODEL_INDEXED(float, GasFullScale)
MODEL_INDEXED(bool, GasEnabled)
MODEL_INDEXED(float, Warning)
MODEL_INDEXED(float, Alarm)
MODEL_INDEXED(float, Stel)
MODEL_INDEXED(float, Twa)
MODEL_INDEXED(double, CalibDate)
MODEL_INDEXED(float, CalibBefore)
MODEL_INDEXED(float, CalibAfter)
MODEL_INDEXED(float, AutoCalib)
MODEL_INDEXED(double, BumpDates)
MODEL_INDEXED(float, BumpResult)
MODEL_INDEXED(float, BumpConcentration)
MODEL_INDEXED(qint16, Zero)
MODEL_INDEXED(qint16, OverScale)
MODEL_INDEXED(float, Ratio)
MODEL_INDEXED(float, LogMax)
MODEL_INDEXED(float, LogMin)
MODEL_INDEXED(float, LogAvr)
MODEL_INDEXED(double, LogMaxDate)
MODEL_INDEXED(double, LogMinDate)

MODEL_INDEXED_TEXT(LI_Name)
MODEL_INDEXED(float, LI_FullScale)
MODEL_INDEXED(float, LI_Digit)
MODEL_INDEXED(qint16, LI_Point)
MODEL_INDEXED_TEXT(LI_Unit)
MODEL_INDEXED(qint16, LI_elem_vol)
MODEL_INDEXED(float, LI_Ratio)
MODEL_INDEXED(double, LI_Linear1_a)
MODEL_INDEXED(double, LI_Linear1_b)
MODEL_INDEXED(double, LI_Linear1_c)
MODEL_INDEXED(double, LI_Linear1_d)
MODEL_INDEXED(double, LI_Linear2_a)
MODEL_INDEXED(double, LI_Linear2_b)
MODEL_INDEXED(double, LI_Linear2_c)
MODEL_INDEXED(double, LI_Linear2_d)
MODEL_INDEXED_TEXT(LS_Name)
MODEL_INDEXED(float, LS_FullScale)
MODEL_INDEXED(float, LS_Digit)
MODEL_INDEXED(qint16, LS_Point)
MODEL_INDEXED_TEXT(LS_Unit)
MODEL_INDEXED(qint32, LS_elem_vol)
MODEL_INDEXED(float, LS_Ratio)
MODEL_INDEXED(double, LS_Linear1_a)
MODEL_INDEXED(double, LS_Linear1_b)
MODEL_INDEXED(double, LS_Linear1_c)
MODEL_INDEXED(double, LS_Linear1_d)
MODEL_INDEXED(double, LS_Linear2_a)
MODEL_INDEXED(double, LS_Linear2_b)
MODEL_INDEXED(double, LS_Linear2_c)
MODEL_INDEXED(double, LS_Linear2_d)

MODEL_FLAG(Change_UserID)
MODEL_FLAG(Change_StationID)
MODEL_FLAG(Change_SerialNo)
MODEL_FLAG(Change_DummySerial)
MODEL_FLAG(Change_HCMode)
MODEL_FLAG(Change_AlarmMode)
MODEL_FLAG(Change_Interval)
MODEL_FLAG(Change_DispCalLimit)
MODEL_FLAG(Change_CalLimit)
MODEL_FLAG(Change_CalCheck)
MODEL_FLAG(Change_Confermation)
MODEL_FLAG(Change_LogOverWrite)
MODEL_FLAG(Change_LcdBackLight)
MODEL_FLAG(Change_autoBackLight)
MODEL_FLAG(Change_AlarmOnOff)
MODEL_FLAG(Change_StelTwaOnOff)
MODEL_FLAG(Change_BumpFunction)
MODEL_FLAG(Change_DispBumpLimit)
MODEL_FLAG(Change_BumpLimit)
MODEL_FLAG(Change_BumpCheck)
MODEL_FLAG(Change_BumpTime)
MODEL_FLAG(Change_BumpThreshold)
MODEL_FLAG(Change_BumpFailAfter)
MODEL_FLAG(Change_BumpFailCalTime)
MODEL_FLAG(Change_LcBhMode)
MODEL_FLAG(Change_BhTime)
MODEL_FLAG(Change_LcBuzzer)
MODEL_INDEXED_FLAG(Change_StationList)
MODEL_INDEXED_FLAG(Change_UserList)
MODEL_FLAG(Change_AlarmO2)
MODEL_FLAG(Change_AutoZero)
MODEL_FLAG(Change_DemandZero)
MODEL_FLAG(Change_UseUserPassword)
MODEL_FLAG(Change_UserPassword2)
MODEL_FLAG(Change_SpecType)
MODEL_FLAG(Change_FlowLevel)
MODEL_INDEXED_FLAG(Change_GasPoint)
MODEL_INDEXED_FLAG(Change_GasEnable)
MODEL_INDEXED_FLAG(Change_Warn)
MODEL_INDEXED_FLAG(Change_Alarm)
MODEL_INDEXED_FLAG(Change_Stel)
MODEL_INDEXED_FLAG(Change_Twa)
MODEL_INDEXED_FLAG(Change_AutoCal)
MODEL_INDEXED_FLAG(Change_Zero)
MODEL_INDEXED_FLAG(Change_OverScale)
MODEL_INDEXED_FLAG(Change_Ratio)
MODEL_INDEXED_FLAG(Change_LSData)
