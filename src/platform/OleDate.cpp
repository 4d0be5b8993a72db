#include "platform/OleDate.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr qint64 SecondsPerDay = 86400;
// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
constexpr qsizetype DateTextLength = 10;
constexpr qsizetype DateTimeTextLength = 19;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

bool inRange(const QDate& date)
{
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

// Seconds on one linear scale (negative before the epoch) so arithmetic works
// across the odd encoding of dates before 1899-12-30.
std::optional<qint64> toLinearSeconds(double oleDate)
{
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3.0e6)
        return std::nullopt;
    const double dayPart = std::trunc(oleDate);
    const double timePart = std::fabs(oleDate - dayPart);
    const qint64 seconds = static_cast<qint64>(dayPart) * SecondsPerDay + std::llround(timePart * SecondsPerDay);
    return seconds;
}

// The day that holds the instant (floor division) and the seconds into it.
std::pair<qint64, qint64> splitDays(qint64 seconds)
{
    qint64 days = seconds / SecondsPerDay;
    qint64 rest = seconds % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    return {days, rest};
}

// The date and the whole second of the day of a value, within the years 100
// to 9999.
struct WallClock {
    QDate date;
    int secondOfDay;
};

std::optional<WallClock> splitWallClock(double oleDate)
{
    const auto seconds = toLinearSeconds(oleDate);
    if (!seconds)
        return std::nullopt;
    const auto [days, rest] = splitDays(*seconds);
    const QDate date = epoch().addDays(days);
    if (!inRange(date))
        return std::nullopt;
    return WallClock{date, static_cast<int>(rest)};
}

double fromLinearSeconds(qint64 seconds)
{
    const auto [days, rest] = splitDays(seconds);
    const double fraction = static_cast<double>(rest) / SecondsPerDay;
    if (days >= 0)
        return static_cast<double>(days) + fraction;
    // Before the epoch the fraction still adds time of day to a negative day.
    return static_cast<double>(days) - fraction;
}

double fromDateAndTime(const QDate& date, int msecsOfDay)
{
    const qint64 days = epoch().daysTo(date);
    const double fraction = msecsOfDay / (SecondsPerDay * 1000.0);
    if (days >= 0)
        return static_cast<double>(days) + fraction;
    return static_cast<double>(days) - fraction;
}

} // namespace

namespace OleDate {

double fromDateTime(const QDateTime& dateTime)
{
    return fromDateAndTime(dateTime.date(), dateTime.time().msecsSinceStartOfDay());
}

QDateTime toDateTime(double oleDate)
{
    const auto wallClock = splitWallClock(oleDate);
    if (!wallClock)
        return {};
    return QDateTime(wallClock->date, QTime(0, 0).addSecs(wallClock->secondOfDay), Qt::UTC);
}

std::optional<double> make(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    if (!inRange(date) || !QTime::isValid(hour, minute, second, 0))
        return std::nullopt;
    return fromDateAndTime(date, ((hour * 60 + minute) * 60 + second) * 1000);
}

QString toSqlText(double oleDate)
{
    // Written by hand: a download stores a date in every detail row, and a
    // QDateTime pattern costs more than the database insert itself.
    const auto wallClock = splitWallClock(oleDate);
    if (!wallClock)
        return {};
    int year = 0;
    int month = 0;
    int day = 0;
    wallClock->date.getDate(&year, &month, &day);
    const int rest = wallClock->secondOfDay;
    const int parts[] = {year, month, day, rest / 3600, rest / 60 % 60, rest % 60};
    const int widths[] = {4, 2, 2, 2, 2, 2};
    const char separators[] = {'-', '-', ' ', ':', ':', '\0'};
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < 6; ++i) {
        int value = parts[i];
        for (int digit = widths[i] - 1; digit >= 0; --digit, value /= 10)
            out[digit] = QChar(u'0' + value % 10);
        out += widths[i];
        if (separators[i])
            *out++ = QChar(QLatin1Char(separators[i]));
    }
    return text;
}

std::optional<double> fromSqlText(const QString& text)
{
    // Read as plain numbers, never through the local time zone: a stored
    // wall-clock time inside a daylight-saving gap ("2023-03-26 02:30:00" in
    // Berlin) is still the instrument's time. Read by position, not by a
    // pattern: a list of a fleet's logs reads tens of thousands of these.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.size() != DateTextLength && trimmed.size() != DateTimeTextLength)
        return std::nullopt;
    const auto field = [&trimmed](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype i = from; i < from + digits; ++i) {
            const char16_t c = trimmed[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const auto at = [&trimmed](qsizetype i, char16_t c) { return trimmed[i].unicode() == c; };
    if (!at(4, u'-') || !at(7, u'-'))
        return std::nullopt;
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (trimmed.size() == DateTimeTextLength) {
        if (!at(10, u' ') || !at(13, u':') || !at(16, u':'))
            return std::nullopt;
        hour = field(11, 2);
        minute = field(14, 2);
        second = field(17, 2);
    }
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return make(year, month, day, hour, minute, second);
}

double addSeconds(double oleDate, qint64 seconds)
{
    const auto linear = toLinearSeconds(oleDate);
    if (!linear)
        return oleDate;
    return fromLinearSeconds(*linear + seconds);
}

SecondsAfter::SecondsAfter(double oleDate) : date_(oleDate), linear_(toLinearSeconds(oleDate)) {}

double SecondsAfter::at(qint64 seconds) const
{
    return linear_ ? fromLinearSeconds(*linear_ + seconds) : date_;
}

double now()
{
    // The local date and second are worked out once a second: the local time
    // reads the zone file each time it is asked, and a store asks it for
    // every row. Zones change their offset on whole seconds only.
    struct Second {
        qint64 utc = std::numeric_limits<qint64>::min();
        QDate date;
        int msecsOfDay = 0;
    };
    thread_local Second cached;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    if (second != cached.utc) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
        cached = {second, local.date(), local.time().msecsSinceStartOfDay()};
    }
    return fromDateAndTime(cached.date, cached.msecsOfDay + static_cast<int>(msecs - second * 1000));
}

QString format(double oleDate, const QString& pattern)
{
    const QDateTime dateTime = toDateTime(oleDate);
    if (!dateTime.isValid())
        return {};
    return dateTime.toString(pattern);
}

} // namespace OleDate
