#pragma once
// The values a reply's fields hold, each read only when the whole field is
// one: a decimal, a whole number that fits its type, a hexadecimal number of
// 16 or 32 bits. A field that is none is nullopt, never a value made up.
#include <QByteArray>

#include <cmath>
#include <limits>
#include <optional>

namespace ReplyValues {

// The field without the blanks around it.
QByteArray trimBlanks(const QByteArray& field);

std::optional<double> decimalValue(const QByteArray& field);

// Nearest integer, a half to the even one, when it fits the type.
template <typename Int>
std::optional<Int> decimalInteger(const QByteArray& field)
{
    const auto value = decimalValue(field);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

std::optional<float> decimalSingle(const QByteArray& field);

// Up to four digits are a 16-bit number ("FFFF" is -1), up to eight a 32-bit
// one; longer texts overflow.
std::optional<qint32> hexInt32(const QByteArray& field);
std::optional<qint16> hexInt16(const QByteArray& field);

} // namespace ReplyValues
