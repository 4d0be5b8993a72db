/*
 * Turns the text of reply fields into numbers by narrowing: the single-precision reader builds on
 * the decimal one and the 16-bit reader on the 32-bit one, so a refusal below passes up as
 * nullopt.
 */
#include "link/ReplyValues.h"

#include "link/LinkFrame.h"

namespace ReplyValues {

QByteArray trimBlanks(const QByteArray& field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field.at(begin) == ' ')
        ++begin;
    while (end > begin && field.at(end - 1) == ' ')
        --end;
    return field.mid(begin, end - begin);
}

std::optional<double> decimalValue(const QByteArray& field)
{
    if (!LinkFrame::isDecimalField(field))
        return std::nullopt;
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> decimalSingle(const QByteArray& field)
{
    const auto value = decimalValue(field);
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined.
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<qint32> hexInt32(const QByteArray& field)
{
    if (!LinkFrame::isHexField(field) || field.size() > 8)
        return std::nullopt;
    bool ok = false;
    const quint32 raw = field.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // The digit count, not the value, decides the sign: "FFFF" gives -1, but "0000FFFF" gives
    // 65535, which hexInt16 then refuses, while it takes "FFFFFFFF" as -1.
    if (field.size() <= 4)
        return static_cast<qint32>(static_cast<qint16>(static_cast<quint16>(raw)));
    return static_cast<qint32>(raw);
}

std::optional<qint16> hexInt16(const QByteArray& field)
{
    const auto value = hexInt32(field);
    if (!value || *value < std::numeric_limits<qint16>::min() || *value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(*value);
}

} // namespace ReplyValues
