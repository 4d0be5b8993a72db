#pragma once
// Texts of readings, limits and special values; instrument event and status
// codes; number formats by decimal places; gas captions and the instrument's
// 25-character gas descriptor. Every table, graph, print and export shows
// values through these functions.
#include "common/GasInfoSource.h"
#include "common/ValueCodes.h"

#include <QString>

#include <optional>

namespace modGasCommon {

// What kind of text ValueText produced.
enum ValueKind : int {
    NumberKind = 0,
    AlarmStateKind = 1,    // an alarm state or its end
    FailureFirstKind = 2,  // -130 to -137
    FailureSecondKind = 3, // -150 to -158
    OperationKind = 4,     // -170 to -180
    NoValueKind = 9,
};

// The display text of a value: the word of a special value or raw marker
// word, otherwise the number with 1, 2 or 3 decimals ("#0" for any other
// count). Records the kind for LastValueKind and in *kind when given.
QString ValueText(float value, int decimals, int* kind = nullptr);
// The kind of the text ValueText gave last (on this thread).
int LastValueKind();
// The kind ValueText gives for a value.
int ValueKindOf(float value);

// The status word of a special value code; "" for every other code, -101 too.
QString CodeText(qint32 code);

// "-----" for a full scale of -101; a text that is not a number unchanged;
// a number from 0 to the full scale unchanged; "OVER" below 0 or above it.
QString OverText(const QString& valueText, float fullScale);

// With a ratio above 0 the unit of the mode (" %LEL", " ppm", " vol%", else
// ""); otherwise " " and the over-range unit when one is given and the value
// is above the full scale, else " " and the unit.
QString UnitSuffix(int modeCode, float ratio, float value, float fullScale, const QString& overRangeUnit,
                   const QString& unit);

// The special value of an instrument event code given as decimal text; 0 when
// the text is not a number, -101 for a number that is not an event code.
int EventCodeToValue(const QString& codeText);
// The same for a code already a number (an image byte): no text to read.
int EventCodeToValue(int code);
// The alarm state of a snapshot gas status byte.
int StatusToCode(int status);
// A reply value: its number, or the state named by its first three letters
// ("OVE", "WAR", "ALR", "STE", "TWA", "NOR"); "FAI", "MAX", "MIN" give 0,
// anything else -101.
float TextToValue(const QString& text);
// Full scales and limits above 53248 in a log block header are stored in
// steps of 100 above 50000.
float ExpandHeaderValue(qint64 headerValue);

// "#0", "#0.0", "#0.00" ... up to 9 decimals; "" (the general number) for any
// other count.
QString DecimalFormat(int decimals);
// The value formatted as DecimalFormat(decimals) describes.
QString FormatByDecimals(float value, int decimals);
// Values of write commands: "*****" below 0, otherwise 1 to 3 decimals ("#0"
// for any other count) in exactly 5 characters, right-aligned; a wider text
// keeps its last 5 characters.
QString FormatValue5(float value, int decimals);
// Whether FormatValue5 shows the value whole (not cut to its last 5 characters).
bool FitsValue5(float value, int decimals);
// The number of characters after the first "." (0 without one).
int DecimalsOf(const QString& numberText);
// 0 below 0 or for a step of 0; otherwise the nearest multiple of the step
// (a half to the even multiple).
float RoundToStep(float value, float step);
// Position in the interval list 10, 20, 30, 60, 180, 300, 600; 5 for any
// value not listed.
int IntervalIndex(int seconds);

// "name(full scale unit)" of gas n of a record; "----(---)" for an empty name
// or no record.
QString GasCaption(const GasInfoSource* record, int gas);
QString GasCaption(const GasInfoSource& record, int gas);
// "----(---)" for an empty name, "name(unit)" for a full scale of -1,
// otherwise "name(full scale unit)".
QString GasCaptionOf(const QString& name, const QString& unit, float fullScale, int decimals);
inline const QString EmptyGasCaption = QStringLiteral("----(---)");

// The instrument's 25-character text of one gas channel.
struct GasDescriptor {
    QString name;
    bool enabled = false;
    float fullScale = 0;
    float desit = 0;  // resolution step
    qint16 point = 0; // decimals
    QString unit;
};
constexpr int GasDescriptorLength = 25;
// 25 "*" is an empty channel. nullopt when the full scale or the resolution
// step is not a number.
std::optional<GasDescriptor> ParseGasDescriptor(const QString& text);

// Fills gas slot `slot` of an instrument model through its own setters, in
// the order name, enabled, full scale, resolution, decimals, unit. A
// descriptor that cannot be read changes nothing and gives false.
template <typename Model>
bool SetGasDescriptor(const QString& text, Model& model, int slot)
{
    const std::optional<GasDescriptor> descriptor = ParseGasDescriptor(text);
    if (!descriptor)
        return false;
    model.setGasName(slot, descriptor->name);
    model.setGasEnabled(slot, descriptor->enabled);
    model.setGasFullScale(slot, descriptor->fullScale);
    model.setGasDesit(slot, descriptor->desit);
    model.setGasPoint(slot, descriptor->point);
    model.setGasUnit(slot, descriptor->unit);
    return true;
}

} // namespace modGasCommon
