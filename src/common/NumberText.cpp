#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace {

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

// The shortest general text of the value, written into a buffer of the
// caller's: no allocation. Empty when it does not fit.
template <typename T>
QLatin1StringView shortestGeneral(T value, char (&buffer)[64])
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return {};
    std::replace(buffer, result.ptr, 'e', 'E');
    return QLatin1StringView(buffer, result.ptr);
}

// The shortest fixed text of the value, rounded to the given decimals a half
// away from zero and padded with zeros to exactly that many; a rounded zero
// has no sign. Worked in buffers on the stack: a long trend formats every
// value of every gas.
template <typename T>
QString formatFixed(T value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = std::clamp(decimals, 0, 15);
    char text[512];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return {};
    const char* begin = text;
    const char* const end = written.ptr;
    const bool negative = begin != end && *begin == '-';
    if (negative)
        ++begin;
    const char* const dot = std::find(begin, end, '.');
    const char* const fraction = dot == end ? end : dot + 1;
    const std::ptrdiff_t fractionDigits = end - fraction;

    // The whole and the kept fraction digits, with one place in front for
    // a carry out of the first digit.
    char digits[sizeof text + 20];
    std::ptrdiff_t count = 1;
    if (dot == begin)
        digits[count++] = '0';
    for (const char* c = begin; c != dot; ++c)
        digits[count++] = *c;
    for (std::ptrdiff_t i = 0; i < decimals; ++i)
        digits[count++] = i < fractionDigits ? fraction[i] : '0';
    std::ptrdiff_t first = 1;
    if (fractionDigits > decimals && fraction[decimals] >= '5') {
        std::ptrdiff_t i = count - 1;
        for (; i >= first; --i) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        if (i < first)
            digits[first = 0] = '1';
    }
    const bool allZero = std::all_of(digits + first, digits + count, [](char c) { return c == '0'; });
    const std::ptrdiff_t whole = count - first - decimals;

    char out[sizeof digits + 2];
    std::ptrdiff_t length = 0;
    if (negative && !allZero)
        out[length++] = '-';
    for (std::ptrdiff_t i = 0; i < whole; ++i)
        out[length++] = digits[first + i];
    if (decimals > 0) {
        out[length++] = '.';
        for (std::ptrdiff_t i = whole; i < count - first; ++i)
            out[length++] = digits[first + i];
    }
    return QString::fromLatin1(out, qsizetype(length));
}

} // namespace

namespace NumberText {

std::optional<double> toNumber(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;

    std::string plain;
    qsizetype i = begin;
    auto at = [&](qsizetype k) { return k < end ? text.at(k).unicode() : char16_t(0); };
    if (at(i) == u'+' || at(i) == u'-')
        plain += static_cast<char>(text.at(i++).unicode());
    int mantissaDigits = 0;
    bool dotSeen = false;
    for (; i < end; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch >= u'0' && ch <= u'9') {
            ++mantissaDigits;
        } else if (ch == u'.' && !dotSeen) {
            dotSeen = true;
        } else {
            break;
        }
        plain += static_cast<char>(ch);
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (at(i) == u'e' || at(i) == u'E')) {
        plain += 'e';
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            plain += static_cast<char>(text.at(i++).unicode());
        int exponentDigits = 0;
        for (; i < end && at(i) >= u'0' && at(i) <= u'9'; ++i, ++exponentDigits)
            plain += static_cast<char>(text.at(i).unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    if (plain.front() == '+')
        plain.erase(plain.begin());
    double value = 0.0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isNumeric(const QString& text)
{
    return toNumber(text).has_value();
}

QString formatSingle(float value, int decimals)
{
    return formatFixed(value, decimals);
}

QString formatDouble(double value, int decimals)
{
    return formatFixed(value, decimals);
}

QString generalSingle(float value)
{
    QString text;
    appendGeneralSingle(text, value);
    return text;
}

void appendGeneralSingle(QString& text, float value)
{
    char buffer[64];
    if (std::isfinite(value))
        text += shortestGeneral(value, buffer);
}

QString generalDouble(double value)
{
    char buffer[64];
    return std::isfinite(value) ? QString(shortestGeneral(value, buffer)) : QString();
}

namespace {

double sevenDigitValueOf(double exact)
{
    // Seven digits are decided at once unless the value lies at a half of
    // the seventh digit or next to one: then the eighth digit is a 5, and
    // the general conversion settles the tie as it always has.
    char buffer[64];
    const auto eight = std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::scientific, 7);
    const char* firstDigit = buffer[0] == '-' ? buffer + 1 : buffer;
    if (eight.ec != std::errc() || firstDigit[8] == '5')
        return QString::number(exact, 'g', 7).toDouble();
    const auto seven = std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::general, 7);
    double rounded = exact;
    if (seven.ec != std::errc() || std::from_chars(buffer, seven.ptr, rounded).ec != std::errc())
        return QString::number(exact, 'g', 7).toDouble();
    return rounded;
}

} // namespace

double sevenDigitValue(float value)
{
    const double exact = double(value);
    if (!std::isfinite(exact))
        return exact;
    // Stores write every reading this way, and a log head repeats the values
    // of the one before (ranges, alarm levels): the last result for each of
    // a few hundred values is kept.
    struct Kept {
        quint32 bits = 0;
        bool used = false;
        double result = 0.0;
    };
    thread_local std::array<Kept, 256> kept{};
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Kept& slot = kept[(bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24)) & 0xFF];
    if (!slot.used || slot.bits != bits)
        slot = {bits, true, sevenDigitValueOf(exact)};
    return slot.result;
}

} // namespace NumberText
