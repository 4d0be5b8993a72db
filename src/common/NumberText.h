#pragma once
// Reading and writing numbers as the user and the instrument see them: plain
// decimal text with "." whatever the regional settings.
#include <QString>

#include <optional>

namespace NumberText {

// The number of a text that holds one: blanks around it, an optional sign,
// digits with at most one ".", an optional exponent ("1.5", "-.5", "5.",
// "2E3"). nullopt for anything else, the empty text included.
std::optional<double> toNumber(const QString& text);
bool isNumeric(const QString& text);

// Fixed decimals (0 to 15, "#0" style: at least one digit before the point),
// a half rounded away from zero as the display has always done. The value is
// taken as the shortest decimal text of its own precision, so a reading of
// 0.45 shown with one decimal gives "0.5". Non-finite values give "".
QString formatSingle(float value, int decimals);
QString formatDouble(double value, int decimals);

// The general number text: the shortest decimal text that reads back as the
// same value ("500", "0.5", "-101").
QString generalSingle(float value);
// The same text appended to `text` (nothing for a non-finite value).
void appendGeneralSingle(QString& text, float value);
QString generalDouble(double value);

// The value of the float's text to seven significant digits, the way the
// database keeps a single: 0.1f is kept as 0.1, not 0.100000001490116.
// Correctly rounded, a half away from zero; infinities and NaN as they are.
double sevenDigitValue(float value);

} // namespace NumberText
