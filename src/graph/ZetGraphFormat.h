#pragma once
// Texts of the graph's scales and readout: numbers in digit patterns such as
// "##0.0" and dates in patterns such as "mm/dd hh:nn:ss", the "." of a number
// pattern and the "/" and ":" of a date pattern standing for the user's
// regional signs.
#include <QString>

namespace ZetGraphFormat {

// "#" is an optional digit, "0" a forced one; the count of digit characters
// after "." gives the decimals ("#" decimals are dropped when they are zero).
// Characters around the digits are kept. An empty pattern gives the general
// number text.
QString number(float value, const QString& pattern);

// Tokens: yyyy, yy, mm / m (month, or minutes right after an hour token),
// dd / d, hh / h (0 to 23), nn / n, ss / s; "/" and ":" become the regional
// date and time separators; anything else is copied. Empty for a date that
// cannot be shown.
QString date(double oleDate, const QString& pattern);

// The regional signs, "." "/" ":" when the locale gives none.
QChar decimalSign();
QChar dateSeparator();
QChar timeSeparator();

} // namespace ZetGraphFormat
