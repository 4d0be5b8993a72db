/*
 * Holds the header and gas values of a log record and gives access to them by index through
 * QVariant. Writing goes through set, which converts with variantNumber and variantDate, then
 * rounds and clamps to the width of the field; a number or date that cannot be read leaves the old
 * value in place. Reading goes through get, which answers an invalid variant for an unknown index.
 * gasListInfo and setGasListInfo add a bounds check on the slot before passing the call on.
 */
#include "logbook/LogRecordFields.h"

#include "common/Rounding.h"
#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Passed to BlankToDashes to say which identity text it is given.
enum IdentityKind : int { UserKind = 0, StationKind = 1, SerialKind = 2 };

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

} // namespace

std::optional<double> variantNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: {
        const double d = value.toDouble();
        // Infinity and NaN are refused here, so the rounding and clamping in the setters work on
        // finite numbers.
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> variantDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional<double>(OleDate::fromDateTime(value.toDateTime()))
                                            : std::nullopt;
    case QMetaType::QDate:
        // Midnight is taken in UTC, where no daylight-saving change can move the start of a day.
        return value.toDate().isValid()
            ? std::optional<double>(OleDate::fromDateTime(value.toDate().startOfDay(Qt::UTC)))
            : std::nullopt;
    // Of the number types just a double is read as a date; an int or a float falls to the default
    // and gives nullopt.
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
    case QMetaType::QString:
        return OleDate::fromSqlText(value.toString().trimmed());
    default:
        return std::nullopt;
    }
}

LogHeaderFields::LogHeaderFields()
{
    clear();
}

void LogHeaderFields::clear()
{
    Names.clear();
    Dates = OleDate::Empty;
    // The identity fields start in the form set gives a blank text, so a cleared header and one
    // filled with blanks read the same.
    UserID = modMain::BlankToDashes(QString(), UserKind);
    StationID = modMain::BlankToDashes(QString(), StationKind);
    SerialNo = modMain::BlankToDashes(QString(), SerialKind);
    FolderID.clear();
    Interval = 0;
    Sampling = 0;
    Dcount = 0;
    LunchBreak = 0;
    Ranges.fill(0);
}

QVariant LogHeaderFields::get(int index) const
{
    switch (index) {
    case BaseInfoIndex::Names:
        return Names;
    case BaseInfoIndex::LogNo:
        return LogNo;
    case BaseInfoIndex::Dates:
        return Dates;
    case BaseInfoIndex::UserID:
        // Applied on reading as well as in set, so the result has the dashed form however the
        // field was filled.
        return modMain::BlankToDashes(this->UserID, UserKind);
    case BaseInfoIndex::StationID:
        return modMain::BlankToDashes(this->StationID, StationKind);
    case BaseInfoIndex::SerialNo:
        return modMain::BlankToDashes(this->SerialNo, SerialKind);
    case BaseInfoIndex::FolderID:
        return FolderID;
    case BaseInfoIndex::Interval:
        return Interval;
    case BaseInfoIndex::Sampling:
        return int(Sampling);
    case BaseInfoIndex::Dcount:
        return Dcount;
    case BaseInfoIndex::LunchBreak:
        return int(LunchBreak);
    default:
        // The range indexes run without a gap from LEL_lo to vol_hi, and their offset from LEL_lo
        // is the place in Ranges: LEL_lo reads Ranges[0], LEL_lo + 5 reads Ranges[5]. Ranges must
        // be at least as long as that span.
        if (index >= BaseInfoIndex::LEL_lo && index <= BaseInfoIndex::vol_hi)
            return Ranges[static_cast<size_t>(index - BaseInfoIndex::LEL_lo)];
        return {};
    }
}

void LogHeaderFields::set(int index, const QVariant& value)
{
    switch (index) {
    case BaseInfoIndex::Names:
        Names = value.toString();
        return;
    case BaseInfoIndex::LogNo:
        // llround takes halves away from zero, unlike the half-even rounding of the numbers
        // further down: 2.5 becomes 3 here but 2 as an Interval.
        if (const auto n = variantNumber(value))
            LogNo = static_cast<qint16>(std::clamp(std::llround(*n), -32768LL, 32767LL));
        return;
    case BaseInfoIndex::Dates:
        if (const auto d = variantDate(value))
            Dates = *d;
        return;
    case BaseInfoIndex::UserID:
        this->UserID = modMain::BlankToDashes(value.toString(), UserKind);
        return;
    case BaseInfoIndex::StationID:
        this->StationID = modMain::BlankToDashes(value.toString(), StationKind);
        return;
    case BaseInfoIndex::SerialNo:
        this->SerialNo = modMain::BlankToDashes(value.toString(), SerialKind);
        return;
    case BaseInfoIndex::FolderID:
        FolderID = value.toString();
        return;
    default:
        break;
    }
    const auto n = variantNumber(value);
    if (!n)
        return;
    // Clamping comes before the narrowing casts below, so a Sampling of 40000 is kept as 32767
    // instead of wrapping to -25536.
    const auto whole = [](double v, double lo, double hi) {
        return static_cast<qint64>(std::clamp(roundHalfEven(v), lo, hi));
    };
    switch (index) {
    case BaseInfoIndex::Interval:
        Interval = static_cast<qint32>(whole(*n, -2147483648.0, 2147483647.0));
        return;
    case BaseInfoIndex::Sampling:
        Sampling = static_cast<qint16>(whole(*n, -32768.0, 32767.0));
        return;
    case BaseInfoIndex::Dcount:
        Dcount = static_cast<qint32>(whole(*n, -2147483648.0, 2147483647.0));
        return;
    case BaseInfoIndex::LunchBreak:
        LunchBreak = static_cast<qint16>(whole(*n, -32768.0, 32767.0));
        return;
    default:
        // A range word passes through single precision first, so large values lose their last
        // digits: 16777217 is stored as 16777216. The clamp still has to follow, because
        // 2147483647 rises to 2147483648 as a float.
        if (index >= BaseInfoIndex::LEL_lo && index <= BaseInfoIndex::vol_hi)
            Ranges[static_cast<size_t>(index - BaseInfoIndex::LEL_lo)] =
                static_cast<qint32>(whole(static_cast<float>(*n), -2147483648.0, 2147483647.0));
        return;
    }
}

namespace {

// Ties an index to the member that holds it, so get and set share one table and a new
// single-precision field needs one entry there.
struct SingleField {
    int index;
    float LogGasSlot::*field;
};
// The gas fields held as single-precision values.
constexpr SingleField SingleFields[] = {
    {GasInfoIndex::Full, &LogGasSlot::Full},   {GasInfoIndex::Desit, &LogGasSlot::Desit},
    {GasInfoIndex::Max, &LogGasSlot::Max},     {GasInfoIndex::Min, &LogGasSlot::Min},
    {GasInfoIndex::Avr, &LogGasSlot::Avr},     {GasInfoIndex::Warning, &LogGasSlot::Warning},
    {GasInfoIndex::Alarm, &LogGasSlot::Alarm}, {GasInfoIndex::Stel, &LogGasSlot::Stel},
    {GasInfoIndex::Twa, &LogGasSlot::Twa},     {GasInfoIndex::Ratio, &LogGasSlot::Ratio},
};

// nullptr for a field of another kind.
float LogGasSlot::*singleField(int index)
{
    for (const SingleField& single : SingleFields)
        if (single.index == index)
            return single.field;
    return nullptr;
}

} // namespace

QVariant LogGasSlot::get(int index) const
{
    // Tried first, so the switch below lists just the fields that are not single-precision; these
    // come back as float variants.
    if (const auto field = singleField(index))
        return this->*field;
    switch (index) {
    case GasInfoIndex::Name:
        return this->Name;
    case GasInfoIndex::Point:
        return int(this->Point);
    case GasInfoIndex::Unit:
        return this->Unit;
    case GasInfoIndex::MaxDate:
        return this->MaxDate;
    case GasInfoIndex::MinDate:
        return this->MinDate;
    case GasInfoIndex::Enable:
        return this->Enable;
    default:
        return {};
    }
}

void LogGasSlot::set(int index, const QVariant& value)
{
    switch (index) {
    case GasInfoIndex::Name:
        this->Name = value.toString();
        return;
    case GasInfoIndex::Unit:
        this->Unit = value.toString();
        return;
    case GasInfoIndex::Enable:
        // Text is judged here because QVariant's own toBool takes nearly any text but "0" and
        // "false" as true. By this test "TRUE", "1" and "-1" switch the gas on, while "0.0", "No"
        // and an empty text switch it off.
        this->Enable = isText(value) ? (value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                                        || value.toString().toDouble() != 0.0)
                                     : value.toBool();
        return;
    case GasInfoIndex::MaxDate:
    case GasInfoIndex::MinDate:
        // One conversion serves both dates; the index chooses which member receives it.
        if (const auto d = variantDate(value))
            (index == GasInfoIndex::MaxDate ? this->MaxDate : this->MinDate) = *d;
        return;
    default:
        break;
    }
    const auto n = variantNumber(value);
    if (!n)
        return;
    // An index that is neither a single-precision field nor Point changes nothing.
    if (const auto field = singleField(index))
        this->*field = static_cast<float>(*n);
    else if (index == GasInfoIndex::Point)
        this->Point = static_cast<qint16>(std::clamp(roundHalfEven(*n), -32768.0, 32767.0));
}

QVariant gasListInfo(const LogGasSlots& gases, int gas, int index)
{
    // Slots count from 0, so gas 1 of a stored log is slot 0 and gas 5 is slot 4; the test comes
    // before the cast, which would turn -1 into a huge index.
    if (gas < 0 || gas > 4)
        return {};
    return gases[static_cast<size_t>(gas)].get(index);
}

void setGasListInfo(LogGasSlots& gases, int gas, int index, const QVariant& value)
{
    // A write to a slot outside 0 to 4 is dropped, and the caller gets no sign of it.
    if (gas < 0 || gas > 4)
        return;
    gases[static_cast<size_t>(gas)].set(index, value);
}
