/*
 * Writes numbers and OLE dates as text by format patterns, with the separators of the default
 * locale. For a number, the pattern is split into prefix, digit part and suffix; the value is
 * formatted with all the decimals allowed, then optional zeros are trimmed, the integer part is
 * padded and the decimal sign is put in last. A date pattern is walked in runs of one repeated
 * letter, each run replaced by its part of the date or time. The locale is asked anew on each
 * call, so nothing is kept between calls.
 */
#include "graph/ZetGraphFormat.h"

#include "common/NumberText.h"
#include "platform/OleDate.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

// Letters, spaces and quotes are passed over: "dd.MM.yyyy" gives ".", and "h:mm AP" gives ":".
QChar firstSeparatorIn(const QString& pattern, QChar fallback)
{
    for (const QChar c : pattern)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return fallback;
}

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

// "0.0## bar" is read as no prefix, 1 forced integer digit, 1 forced decimal, 2 optional decimals
// and the suffix " bar".
struct NumberPattern {
    QString prefix;
    QString suffix;
    int forcedIntegerDigits = 0;
    int forcedDecimals = 0;
    int optionalDecimals = 0;
    bool hasPoint = false;
};

// Returns false when the pattern holds no digit placeholder.
bool parseNumberPattern(const QString& pattern, NumberPattern& out)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (isDigitPlaceholder(c) || ((c == QLatin1Char('.') || c == QLatin1Char(',')) && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (first >= 0) {
            // The first other character ends the digit part, so a later "0" or "#" is plain suffix
            // text.
            break;
        }
    }
    if (first < 0)
        return false;
    out.prefix = pattern.left(first);
    out.suffix = pattern.mid(last + 1);
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('.')) {
            if (afterPoint)
                break;
            afterPoint = true;
            out.hasPoint = true;
        } else if (c == QLatin1Char('0')) {
            afterPoint ? ++out.forcedDecimals : ++out.forcedIntegerDigits;
        } else if (c == QLatin1Char('#') && afterPoint) {
            ++out.optionalDecimals;
        }
    }
    return true;
}

// Expects "." as the point, whatever the locale. With 3 forced digits "-7.5" becomes "-007.5";
// with none "0.50" becomes ".50".
QString applyIntegerDigits(QString digits, int forcedIntegerDigits)
{
    const bool negative = digits.startsWith(QLatin1Char('-'));
    // The sign comes off first so that the zeros are padded behind it.
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point);
    if (integer == QLatin1String("0") && forcedIntegerDigits == 0)
        integer.clear();
    while (integer.size() < forcedIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    QString result = integer + fraction;
    // A value rounded to nothing loses its minus: "-0.00" is shown as "0.00".
    const bool allZero = std::none_of(result.cbegin(), result.cend(),
                                      [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (negative && !allZero)
        result.prepend(QLatin1Char('-'));
    return result;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Counts how many times the character at pos repeats (case-insensitive).
qsizetype runLength(const QString& pattern, qsizetype pos)
{
    const QChar c = pattern.at(pos).toLower();
    // Never less than 1, so the loop in date() moves on at every turn. The position must lie
    // inside the pattern.
    qsizetype n = 1;
    while (pos + n < pattern.size() && pattern.at(pos + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

namespace ZetGraphFormat {

QChar decimalSign()
{
    const QString sign = QLocale().decimalPoint();
    return sign.isEmpty() ? QLatin1Char('.') : sign.at(0);
}

QChar dateSeparator()
{
    return firstSeparatorIn(QLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar timeSeparator()
{
    return firstSeparatorIn(QLocale().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString number(float value, const QString& pattern)
{
    QString text;
    NumberPattern parsed;
    if (pattern.isEmpty()) {
        text = NumberText::generalSingle(value);
    } else if (!parseNumberPattern(pattern, parsed)) {
        return pattern; // a pattern without digits is shown as it is
    } else {
        text = NumberText::formatSingle(value, parsed.forcedDecimals + parsed.optionalDecimals);
        // Returned bare, without the pattern's prefix and suffix.
        if (text.isEmpty())
            return text;
        if (parsed.optionalDecimals > 0) {
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            qsizetype keep = text.size();
            // Only zeros beyond the forced decimals go: with "0.0##" the text "2.500" is cut to
            // "2.5". With "0.##" the text "2.00" becomes "2.", as the point itself stays.
            while (keep > point + 1 + parsed.forcedDecimals && text.at(keep - 1) == QLatin1Char('0'))
                --keep;
            text.truncate(keep);
        }
        text = parsed.prefix + applyIntegerDigits(text, parsed.forcedIntegerDigits) + parsed.suffix;
    }
    // Done last, because the steps above look for "." in the text.
    text.replace(QLatin1Char('.'), decimalSign());
    return text;
}

QString date(double oleDate, const QString& pattern)
{
    const QDateTime dateTime = OleDate::toDateTime(oleDate);
    // A date that cannot be converted gives an empty text.
    if (!dateTime.isValid())
        return {};
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    QString out;
    // Tells the two meanings of "m" apart: minutes when the last letter run handled was an hour,
    // otherwise the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        const qsizetype n = runLength(pattern, i);
        if (c == QLatin1Char('y')) {
            // Four or more letters give the full year, fewer its last two digits: 2024 becomes
            // "24".
            out += n >= 4 ? QString::number(d.year()) : twoDigits(d.year() % 100);
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            const int v = afterHour ? t.minute() : d.month();
            out += n >= 2 ? twoDigits(v) : QString::number(v);
            // Cleared once used: in "hh:mm dd/mm" the first "mm" is the minute and the second the
            // month.
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            out += n >= 2 ? twoDigits(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += n >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            // Other characters leave afterHour as it is, so the ":" in "hh:mm" does not turn the
            // minutes into a month. They are copied from the pattern and not from c, which is in
            // lower case.
            for (qsizetype k = 0; k < n; ++k) {
                if (c == QLatin1Char('/'))
                    out += dateSeparator();
                else if (c == QLatin1Char(':'))
                    out += timeSeparator();
                else
                    out += pattern.at(i + k);
            }
        }
        i += n;
    }
    return out;
}

} // namespace ZetGraphFormat
