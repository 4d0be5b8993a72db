#pragma once
// What the text-line entries of the trend records share: the error numbers
// their serial-log lines carry, as the text entries have always written
// them, and the test for a field the instrument left without a value.
#include <QLatin1Char>
#include <QString>

namespace TextLineEntry {

constexpr int SubscriptError = 9;
constexpr int TypeMismatch = 13;
constexpr int FileAccessError = 75;

// A field of `width` stars or blanks: no value.
inline bool isBlankOrStars(const QString& text, int width)
{
    return text == QString(width, QLatin1Char('*')) || text == QString(width, QLatin1Char(' '));
}

} // namespace TextLineEntry
