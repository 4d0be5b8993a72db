#include "common/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

template <typename T>
std::string shortestFixed(T value)
{
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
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

// Rounds a plain decimal text ("-12.345") to the given decimals, a half away
// from zero, and pads it with zeros to exactly that many decimals.
QString roundDecimalText(const std::string& text, int decimals)
{
    if (text.empty())
        return {};
    const bool negative = text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    std::string intPart = digits;
    std::string fracPart;
    if (const auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        fracPart = digits.substr(dot + 1);
    }
    if (intPart.empty())
        intPart.assign(1, '0');
    bool roundUp = false;
    if (static_cast<int>(fracPart.size()) > decimals) {
        roundUp = fracPart[static_cast<size_t>(decimals)] >= '5';
        fracPart.resize(static_cast<size_t>(decimals));
    }
    fracPart.append(static_cast<size_t>(decimals) - fracPart.size(), '0');
    std::string all = intPart + fracPart;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    const size_t intLength = all.size() - static_cast<size_t>(decimals);
    std::string result = all.substr(0, intLength);
    if (decimals > 0) {
        result.push_back('.');
        result.append(all, intLength, std::string::npos);
    }
    const bool allZero = std::all_of(all.begin(), all.end(), [](char c) { return c == '0'; });
    if (negative && !allZero)
        result.insert(result.begin(), '-');
    return QString::fromLatin1(result.c_str());
}

template <typename T>
QString formatFixed(T value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    return roundDecimalText(shortestFixed(value), std::clamp(decimals, 0, 15));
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

} // namespace NumberText
