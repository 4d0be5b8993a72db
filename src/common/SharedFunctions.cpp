/*
 * Turns instrument bytes, key codes, tree keys and OLE dates into plain values and display texts,
 * and answers input it cannot use with an empty text, 0, false or nullopt. The GeneralDateText
 * overloads and GeneralDateNow all end in one local helper, and MediumDateTimeText builds on
 * MediumDateText, so a change of either date form reaches its dependents. Only the fixed dash
 * texts and the per-thread text of GeneralDateNow outlive a call.
 */
#include "common/SharedFunctions.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/Windows1252.h"
#include "platform/OleDate.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isAsciiLetterOrDigit(int code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

QString generalDate(const QDateTime& moment, const QLocale& locale)
{
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    // The comparison includes milliseconds: half a second past midnight still prints as 00:00:00,
    // and only the exact start of a day loses its time.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

// Takes one or two digits, so the value stays at 255 or below and the final cast loses nothing. A
// single digit counts by itself: "A" gives 10, not 160.
std::optional<quint8> hexByte(const QString& pair)
{
    if (pair.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar ch : pair) {
        const int digit = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0'
            : (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))             ? ch.unicode() - 'a' + 10
            : (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))             ? ch.unicode() - 'A' + 10
                                                                             : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    return static_cast<quint8>(value);
}

} // namespace

namespace modMain {

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of blanks alone moves begin up to end, so the second loop does not run and the result
    // is empty.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString InstrumentText(const QByteArray& bytes)
{
    QByteArray text = bytes;
    // Decoding keeps a zero byte as a character, and TrimBlanks strips nothing but blanks, so zero
    // padding has to become blanks here to be trimmed later.
    text.replace('\0', ' ');
    return Windows1252::toText(text);
}

QString BlankToDashes(const QString& text, int identityKind)
{
    const QString trimmed = TrimBlanks(text);
    if (!trimmed.isEmpty())
        return trimmed;
    // Shared texts: every record header is cleared to these, many times per image.
    static const QString idDashes(UserIdWidth, QLatin1Char('-'));
    static const QString serialDashes(SerialNoWidth, QLatin1Char('-'));
    switch (identityKind) {
    case UserIdKind:
    case StationIdKind:
        return idDashes;
    case SerialNoKind:
    case DummySerialKind:
        return serialDashes;
    default:
        return QStringLiteral("*");
    }
}

bool IsIdKey(int keyCode)
{
    return keyCode == 8 || isAsciiLetterOrDigit(keyCode) || keyCode == ' ' || keyCode == '*' || keyCode == '-';
}

bool IsNameKey(int keyCode)
{
    return keyCode == 8 || isAsciiLetterOrDigit(keyCode) || keyCode == ' ' || keyCode == '-' || keyCode == '_'
        || keyCode == '/';
}

bool IsNameText(const QString& text)
{
    for (const QChar ch : text) {
        // IsNameKey lets backspace through as an editing key; within a finished text it would be a
        // control character, hence the separate test.
        if (ch.unicode() == 8 || !IsNameKey(ch.unicode()))
            return false;
    }
    return true;
}

bool IsDigits(const QString& text)
{
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

qint64 FirstWordValue(const QString& key)
{
    if (key.isEmpty())
        return 0;
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    const QString word = TrimBlanks(blank < 0 ? key : key.left(blank));
    const auto number = NumberText::toNumber(word);
    // The limit lies just under 2^53 (about 9.007e15), where a double still holds every whole
    // number exactly, so the cast to qint64 can neither overflow nor change the value.
    if (!number || std::fabs(*number) > 9.0e15) {
        qWarning("Tree key \"%s\" holds no number", qUtf8Printable(key));
        return 0;
    }
    return static_cast<qint64>(roundHalfEven(*number));
}

QString DropLastTwo(const QString& key)
{
    // Drops the blank and the letter of a key: "12 A" becomes "12".
    if (key.size() < 3)
        return {};
    return key.left(key.size() - 2);
}

QString LastWord(const QString& key)
{
    QString text = key;
    // Each pass cuts through the first blank and trims the rest, so the text shrinks until no
    // blank is left: "12 A B" becomes "A B", then "B".
    for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0; blank = text.indexOf(QLatin1Char(' ')))
        text = TrimBlanks(text.mid(blank + 1));
    return text;
}

QString FormatEventTime(float value, double oleDate)
{
    // -118 has an exact float form, so == is reliable here. This test comes first, and the date is
    // then not looked at.
    if (value == -118.0f)
        return QStringLiteral("-----");
    // Within half a second of 1900-01-01 00:00:00 counts as the empty date.
    if (std::fabs(oleDate - OleDate::Empty) < 0.5 / 86400.0)
        return QStringLiteral("*****");
    return OleDate::format(oleDate, QStringLiteral("MM/dd HH:mm:ss"));
}

QVariant FormatEventTimeVar(float value, double oleDate)
{
    return QVariant(FormatEventTime(value, oleDate));
}

QString GeneralDateText(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    if (!moment.isValid())
        return {};
    return generalDate(moment, QLocale::system());
}

QString GeneralDateText(const QDateTime& moment)
{
    return generalDate(moment, QLocale::system());
}

QString GeneralDateText(const QDateTime& moment, const QLocale& locale)
{
    return generalDate(moment, locale);
}

QString GeneralDateNow()
{
    // Worked out once a second: the local time reads the zone file each time,
    // and a memory copy writes a dated line for every block.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Tests for a different second, not a later one, so a clock that is set back also renews the
    // text.
    if (now != second) {
        text = GeneralDateText(QDateTime::fromSecsSinceEpoch(now));
        second = now;
    }
    return text;
}

QString MediumDateText(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    if (!moment.isValid())
        return {};
    // This locale follows QLocale::setDefault, while the general dates ask for the system locale;
    // the two can differ.
    const QLocale locale;
    // Japanese month names are numbers ("6月"), and a Japanese reader meets
    // every other date of the program in the regional short form
    // ("2014/03/05"): the graph titles take that form too.
    if (locale.language() == QLocale::Japanese)
        return locale.toString(moment.date(), QLocale::ShortFormat);
    return locale.toString(moment.date(), QStringLiteral("dd-MMM-yy"));
}

QString MediumDateTimeText(double oleDate)
{
    const QString date = MediumDateText(oleDate);
    // Tested before the time is added, or an invalid date would still yield a blank. Unlike the
    // general date, midnight is written out as 00:00:00.
    if (date.isEmpty())
        return {};
    return date + QLatin1Char(' ') + OleDate::toDateTime(oleDate).time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace modMain

namespace modHexSingle {

std::optional<float> HexToSingle(const QString& text)
{
    // Seven characters leave one digit for the fourth pair, which hexByte accepts: "4120000" reads
    // as 41, 20, 00, 0 and gives 10.0. Characters after the eighth are ignored.
    if (text.size() < 7)
        return std::nullopt;
    quint32 word = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = hexByte(text.mid(i * 2, 2));
        if (!byte)
            return std::nullopt;
        // The first pair ends up in the top byte whatever the byte order of the machine: 0x41,
        // 0x4120, 0x412000, 0x41200000.
        word = (word << 8) | *byte;
    }
    float value = 0.0f;
    static_assert(sizeof value == sizeof word);
    // Copies the bit pattern without converting the number. Patterns for infinity and NaN pass
    // through as values, so a result is not necessarily finite.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace modHexSingle
