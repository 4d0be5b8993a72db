/*
 * Turns instrument readings and codes into display text, and some texts back into values. States
 * such as an alarm travel in the same number as a reading, as reserved values: -104 reads "ALARM".
 * Raw event codes and status bits are first mapped to these values, which then get their words
 * from one of two tables, ValueWords for displays and CodeWords for event lists. ValueText() also
 * leaves the kind of its result in a variable of the thread, so LastValueKind() must be asked on
 * that thread before the next ValueText(). The other functions format numbers, build gas captions
 * and cut up the gas descriptor.
 */
#include "common/GasCommon.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/SharedFunctions.h"

#include <cmath>

namespace {

// The code is compared as a float, so it must be a whole number that a float holds exactly.
struct ValueWord {
    int code;
    const char* text;
    int kind;
};

// Texts of special values on displays.
constexpr ValueWord ValueWords[] = {
    {-101, "-----", modGasCommon::NoValueKind},
    {-102, "NORMAL", modGasCommon::AlarmStateKind},
    {-103, "WARNING", modGasCommon::AlarmStateKind},
    {-104, "ALARM", modGasCommon::AlarmStateKind},
    {-105, "STEL", modGasCommon::AlarmStateKind},
    {-106, "TWA", modGasCommon::AlarmStateKind},
    {-107, "OVER", modGasCommon::AlarmStateKind},
    {-118, "-----", modGasCommon::NoValueKind},
    {-121, "*****", modGasCommon::NoValueKind},
    {-130, "Fail(Air)", modGasCommon::FailureFirstKind},
    {-131, "Fail(Span)", modGasCommon::FailureFirstKind},
    {-132, "Fail(Sen.)", modGasCommon::FailureFirstKind},
    {-133, "Fail(Com.)", modGasCommon::FailureFirstKind},
    {-134, "Fail(Ram)", modGasCommon::FailureFirstKind},
    {-135, "Fail(Rom)", modGasCommon::FailureFirstKind},
    {-136, "Fail(Ext.)", modGasCommon::FailureFirstKind},
    {-137, "Fail(Fol.)", modGasCommon::FailureFirstKind},
    {-150, "Fail(ALK.)", modGasCommon::FailureSecondKind},
    {-151, "Fail(Li-ion)", modGasCommon::FailureSecondKind},
    {-152, "Fail(FLOW)", modGasCommon::FailureSecondKind},
    {-153, "Fail(RAM)", modGasCommon::FailureSecondKind},
    {-154, "Fail(ROM)", modGasCommon::FailureSecondKind},
    {-155, "Fail(FRAM)", modGasCommon::FailureSecondKind},
    {-156, "Fail(FLA.)", modGasCommon::FailureSecondKind},
    {-157, "Fail(CLO.)", modGasCommon::FailureSecondKind},
    {-158, "NORMAL", modGasCommon::FailureSecondKind},
    {-170, "CAL ON", modGasCommon::OperationKind},
    {-171, "CAL OFF", modGasCommon::OperationKind},
    {-172, "CLEAR", modGasCommon::OperationKind},
    {-173, "LEL", modGasCommon::OperationKind},
    {-174, "ppm", modGasCommon::OperationKind},
    {-175, "vol", modGasCommon::OperationKind},
    {-176, "ELE ON", modGasCommon::OperationKind},
    {-177, "ELE OFF", modGasCommon::OperationKind},
    {-178, "CAT ON", modGasCommon::OperationKind},
    {-179, "CAT OFF", modGasCommon::OperationKind},
    {-180, "AIR", modGasCommon::OperationKind},
    {-193, "-WARNING", modGasCommon::AlarmStateKind},
    {-194, "-ALARM", modGasCommon::AlarmStateKind},
    {-195, "-STEL", modGasCommon::AlarmStateKind},
    {-196, "-TWA", modGasCommon::AlarmStateKind},
    {-197, "-OVER", modGasCommon::AlarmStateKind},
    {SpecialValue::RawWordDD, "*****", modGasCommon::NoValueKind},
    {SpecialValue::RawWordFF07, "-----", modGasCommon::NoValueKind},
    {SpecialValue::RawWordFF, "-----", modGasCommon::NoValueKind},
};

// The event-list words carry no kind. They must stay apart from ValueWords: -121 is "NODATA" here
// and "*****" there.
struct CodeWord {
    int code;
    const char* text;
};

// Status words of codes in event lists; several differ from the display texts.
constexpr CodeWord CodeWords[] = {
    {-102, "NORMAL"},      {-103, "WARNING"},    {-104, "ALARM"},        {-105, "STEL"},       {-106, "TWA"},
    {-107, "OVER"},        {-118, "*****"},      {-121, "NODATA"},       {-130, "Fail(Air)"},  {-131, "Fail(Span)"},
    {-132, "Fail(Sens.)"}, {-133, "Fail(Com.)"}, {-134, "Fail(Ram)"},    {-135, "Fail(Rom)"},  {-136, "Fail(Ext.)"},
    {-137, "Fail(Fol.)"},  {-150, "Fail(ALK.)"}, {-151, "Fail(Li-ion)"}, {-152, "Fail(FLOW)"}, {-153, "Fail(RAM)"},
    {-154, "Fail(ROM)"},   {-155, "Fail(FRAM)"}, {-156, "Fail(FLA.)"},   {-157, "Fail(CLO.)"}, {-158, "NORMAL"},
    {-170, "CALON"},       {-171, "CALOFF"},     {-172, "CLR"},          {-173, "LEL"},        {-174, "ppm"},
    {-175, "vol"},         {-176, "EL. ON"},     {-177, "EL.OFF"},       {-178, "CATON"},      {-179, "CATOFF"},
    {-180, "AIR"},         {-193, "-WARNING"},   {-194, "-ALARM"},       {-195, "-STEL"},      {-196, "-TWA"},
    {-197, "-OVER"},
};

// Instrument event codes come in runs: first code, last code, special value
// of the first.
struct EventRun {
    // Both ends belong to the run, and the special value falls by one for each code after the
    // first.
    int first;
    int last;
    int value;
};
// The codes between the runs, such as 11 to 15, have no meaning here and become NoData. Each value
// the runs can give has a word in both tables above, so a longer run needs new entries in both.
constexpr EventRun EventRuns[] = {
    {0, 5, -102}, {6, 10, -193}, {16, 23, -130}, {32, 40, -150}, {48, 58, -170},
};

// Each thread has its own copy, so a ValueText() call on one thread does not disturb what another
// reads.
thread_local int lastValueKind = modGasCommon::NumberKind;

// An exact comparison is enough, as the codes are whole numbers: -104 is a word, -104.5 a plain
// number. NaN equals nothing and gives nullptr.
const ValueWord* valueWordOf(float value)
{
    for (const ValueWord& word : ValueWords) {
        if (value == static_cast<float>(word.code))
            return &word;
    }
    return nullptr;
}

// A count outside 1 to 3 means no decimals and is not brought to the nearest limit: 4 gives 0, not
// 3.
int displayDecimals(int decimals)
{
    return decimals >= 1 && decimals <= 3 ? decimals : 0;
}

} // namespace

namespace modGasCommon {

// The special values are looked up before any formatting, or -103 would show as a number and not
// as "WARNING". The kind goes to the thread's variable and, where the pointer is not null, to the
// caller as well.
QString ValueText(float value, int decimals, int* kind)
{
    const ValueWord* word = valueWordOf(value);
    lastValueKind = word ? word->kind : NumberKind;
    if (kind)
        *kind = lastValueKind;
    if (word)
        return QString::fromLatin1(word->text);
    const QString text = NumberText::formatSingle(value, displayDecimals(decimals));
    if (text.isEmpty()) {
        // A value that is no number at all (from a damaged record) shows as none.
        lastValueKind = NoValueKind;
        // The caller's copy was set to NumberKind above and has to change along with the thread's.
        if (kind)
            *kind = NoValueKind;
        return QStringLiteral("-----");
    }
    return text;
}

int LastValueKind()
{
    return lastValueKind;
}

// Sorts a value as ValueText() does but leaves the thread's last kind alone, so it can be called
// between ValueText() and LastValueKind(). NaN and infinity count as no value.
int ValueKindOf(float value)
{
    const ValueWord* word = valueWordOf(value);
    if (word)
        return word->kind;
    return std::isfinite(value) ? NumberKind : NoValueKind;
}

// A code without an entry, such as -101, gives an empty text.
QString CodeText(qint32 code)
{
    for (const CodeWord& word : CodeWords) {
        if (code == word.code)
            return QString::fromLatin1(word.text);
    }
    return {};
}

// Text that is no number, such as a state word, passes unchanged. The full scale itself is still
// in range: with 100, "100" stays and "101" becomes "OVER", as does a number below 0.
QString OverText(const QString& valueText, float fullScale)
{
    if (fullScale == static_cast<float>(SpecialValue::NoData))
        return QStringLiteral("-----");
    const auto number = NumberText::toNumber(valueText);
    if (!number)
        return valueText;
    // Narrowed to float so that both sides are rounded alike. As a double, 20.9 is slightly more
    // than the float 20.9 and would count as over its own full scale.
    const float value = static_cast<float>(*number);
    if (value < 0.0f || value > fullScale)
        return QStringLiteral("OVER");
    return valueText;
}

QString UnitSuffix(int modeCode, float ratio, float value, float fullScale, const QString& overRangeUnit,
                   const QString& unit)
{
    // A ratio above 0 lets the mode alone choose the unit; the value, the full scale and both unit
    // texts are then ignored.
    if (ratio > 0.0f) {
        switch (modeCode) {
        case SpecialValue::UnitLel:
            return QStringLiteral(" %LEL");
        case SpecialValue::UnitPpm:
            return QStringLiteral(" ppm");
        case SpecialValue::UnitVol:
            return QStringLiteral(" vol%");
        default:
            return {};
        }
    }
    // Only a value above the full scale takes the other unit; one equal to it keeps the normal
    // unit.
    if (!overRangeUnit.isEmpty() && value > fullScale)
        return QLatin1Char(' ') + overRangeUnit;
    return QLatin1Char(' ') + unit;
}

namespace {

// Code 34 lies in the run from 32, two after its start: -150 - 2 = -152, "Fail(FLOW)".
int eventValue(double number)
{
    for (const EventRun& run : EventRuns) {
        if (number >= run.first && number <= run.last)
            return run.value - static_cast<int>(number - run.first);
    }
    return SpecialValue::NoData;
}

} // namespace

// Text that is no number gives 0, whereas a number that fits no run gives NoData.
int EventCodeToValue(const QString& codeText)
{
    const auto number = NumberText::toNumber(codeText);
    if (!number)
        return 0;
    // Without this test 7.5 would be cut down and pass for code 7.
    if (std::trunc(*number) != *number)
        return SpecialValue::NoData;
    return eventValue(*number);
}

int EventCodeToValue(int code)
{
    return eventValue(code);
}

int StatusToCode(int status)
{
    // Must come first: 255 has every bit set and would otherwise be taken for STEL.
    if (status == 255)
        return SpecialValue::NoData;
    // Several bits may be set at once, and the order of the tests decides which one counts: STEL,
    // TWA, OVER, ALARM, WARNING. A status of 10 (8 + 2) gives STEL, and 3 (2 + 1) gives ALARM.
    if (status & 8)
        return SpecialValue::Stel;
    if (status & 16)
        return SpecialValue::Twa;
    if (status & 128)
        return SpecialValue::Over;
    if (status & 2)
        return SpecialValue::Alarm;
    if (status & 1)
        return SpecialValue::Warning;
    return SpecialValue::NoData;
}

float TextToValue(const QString& text)
{
    if (const auto number = NumberText::toNumber(text))
        return static_cast<float>(*number);
    // Blanks go before the cut, so leading ones do not use up the three letters that are compared.
    // " Warning" gives "WAR".
    const QString prefix = modMain::TrimBlanks(text.toUpper()).left(3);
    struct Prefix {
        const char* text;
        int value;
    };
    static constexpr Prefix prefixes[] = {
        {"OVE", SpecialValue::Over},
        {"WAR", SpecialValue::Warning},
        {"ALR", SpecialValue::Alarm},
        {"STE", SpecialValue::Stel},
        {"TWA", SpecialValue::Twa},
        {"NOR", SpecialValue::Normal},
        {"FAI", 0},
        {"MAX", 0},
        {"MIN", 0},
    };
    for (const Prefix& p : prefixes) {
        if (prefix == QLatin1String(p.text))
            return static_cast<float>(p.value);
    }
    return static_cast<float>(SpecialValue::NoData);
}

// Up to 53248 the number stands for itself; above that each step counts 100, starting from 50000.
// 53348 gives 100 * 100 + 50000 = 60000.
float ExpandHeaderValue(qint64 headerValue)
{
    if (headerValue <= 53248)
        return static_cast<float>(headerValue);
    return static_cast<float>((headerValue - 53248) * 100 + 50000);
}

// Two decimals give "#0.00"; a count outside 0 to 9 gives an empty pattern.
QString DecimalFormat(int decimals)
{
    if (decimals < 0 || decimals > 9)
        return {};
    if (decimals == 0)
        return QStringLiteral("#0");
    return QStringLiteral("#0.") + QString(decimals, QLatin1Char('0'));
}

QString FormatByDecimals(float value, int decimals)
{
    if (decimals < 0 || decimals > 9)
        return NumberText::generalSingle(value);
    return NumberText::formatSingle(value, decimals);
}

QString FormatValue5(float value, int decimals)
{
    if (value < 0.0f)
        return QStringLiteral("*****");
    const QString padded = QStringLiteral("    ") + NumberText::formatSingle(value, displayDecimals(decimals));
    return padded.right(5);
}

// Must format just as FormatValue5() does. A negative value fits because it shows as five stars.
bool FitsValue5(float value, int decimals)
{
    return value < 0.0f || NumberText::formatSingle(value, displayDecimals(decimals)).size() <= 5;
}

// Trailing zeros count, so "5.00" gives 2; text without a point gives 0.
int DecimalsOf(const QString& numberText)
{
    const qsizetype dot = numberText.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : static_cast<int>(numberText.size() - dot - 1);
}

// A value of 7 with a step of 5 is 1.4 steps, rounded to 1, and gives 5. Negative values, and with
// them the negative special values, give 0, and a step of 0 is caught before the division.
float RoundToStep(float value, float step)
{
    if (value < 0.0f || step == 0.0f)
        return 0.0f;
    const double steps = roundHalfEven(static_cast<double>(value) / static_cast<double>(step));
    return static_cast<float>(steps * static_cast<double>(step));
}

int IntervalIndex(int seconds)
{
    switch (seconds) {
    case 10:
        return 0;
    case 20:
        return 1;
    case 30:
        return 2;
    case 60:
        return 3;
    case 180:
        return 4;
    case 600:
        return 6;
    // Index 5 takes every interval not listed, so 300 gives 5 and so does 7.
    default:
        return 5;
    }
}

QString GasCaption(const GasInfoSource* record, int gas)
{
    if (!record)
        return EmptyGasCaption;
    return GasCaption(*record, gas);
}

QString GasCaption(const GasInfoSource& record, int gas)
{
    const QString name = record.GasListInfo(gas, GasInfoSource::GasNameField).toString();
    // A blank name marks a channel without a gas; its other fields are then not read.
    if (modMain::TrimBlanks(name).isEmpty())
        return EmptyGasCaption;
    const float fullScale = record.GasListInfo(gas, GasInfoSource::GasFullField).toFloat();
    const int decimals = record.GasListInfo(gas, GasInfoSource::GasPointField).toInt();
    const QString unit = record.GasListInfo(gas, GasInfoSource::GasUnitField).toString();
    return name + QLatin1Char('(') + FormatByDecimals(fullScale, decimals) + unit + QLatin1Char(')');
}

QString GasCaptionOf(const QString& name, const QString& unit, float fullScale, int decimals)
{
    if (modMain::TrimBlanks(name).isEmpty())
        return EmptyGasCaption;
    // A full scale of -1 leaves the number out, so only the unit stands in the brackets.
    if (fullScale == -1.0f)
        return name + QLatin1Char('(') + unit + QLatin1Char(')');
    return name + QLatin1Char('(') + FormatByDecimals(fullScale, decimals) + unit + QLatin1Char(')');
}

std::optional<GasDescriptor> ParseGasDescriptor(const QString& text)
{
    GasDescriptor descriptor;
    // A text of stars only is a channel not in use, returned as a disabled descriptor and not as
    // nullopt. It has to be caught before the numbers are read, since stars would fail there as
    // damaged text.
    if (text == QString(GasDescriptorLength, QLatin1Char('*'))) {
        descriptor.enabled = false;
        descriptor.fullScale = static_cast<float>(SpecialValue::NoData);
        descriptor.desit = 0.0f;
        descriptor.point = static_cast<qint16>(SpecialValue::NoData);
        return descriptor;
    }
    // Fixed columns, counted from 0: name 0 to 9, full scale 11 to 15, resolution 16 to 20, unit
    // 21 to 24. Column 10 is not read. mid() past the end gives a short or empty text, so a
    // descriptor cut off before its numbers ends in the warning below.
    const QString fullScaleText = text.mid(11, 5);
    const auto fullScale = NumberText::toNumber(fullScaleText);
    const auto desit = NumberText::toNumber(text.mid(16, 5));
    if (!fullScale || !desit) {
        qWarning("Gas descriptor \"%s\" holds no full scale or resolution", qUtf8Printable(text));
        return std::nullopt;
    }
    descriptor.name = modMain::TrimBlanks(text.left(10));
    descriptor.enabled = true;
    descriptor.fullScale = static_cast<float>(*fullScale);
    descriptor.desit = static_cast<float>(*desit);
    // Counted in the text, because the number no longer knows its zeros: "10.00" has 2 decimals,
    // while 10 as a float has none to count.
    descriptor.point = static_cast<qint16>(DecimalsOf(fullScaleText));
    descriptor.unit = modMain::TrimBlanks(text.mid(21, 4));
    return descriptor;
}

} // namespace modGasCommon
