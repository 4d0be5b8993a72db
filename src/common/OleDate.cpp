/*
 * Converts between QDateTime, SQL text and OLE dates, doubles that count days from 1899-12-30 with
 * the time of day as the fraction. Before that day the fraction still runs forward from midnight,
 * so -1.25 is 06:00 on 1899-12-29 and plain addition across the epoch goes wrong. Reading and
 * adding therefore pass through whole seconds on a linear scale. Text output goes through
 * toDateTime, so a value it rejects formats as empty text.
 */
#include "common/OleDate.h"

#include <cmath>

namespace {

constexpr qint64 SecondsPerDay = 86400;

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
    // The bound lies just above the last day of year 9999 (2958465) and keeps the cast below
    // within qint64; toDateTime applies the exact year limits.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3.0e6)
        return std::nullopt;
    const double dayPart = std::trunc(oleDate);
    // -1.25 splits into day -1 and 0.25, giving -86400 + 21600 = -64800. A fraction that rounds up
    // to 86400 seconds carries into the next day.
    const double timePart = std::fabs(oleDate - dayPart);
    const qint64 seconds = static_cast<qint64>(dayPart) * SecondsPerDay
        + std::llround(timePart * SecondsPerDay);
    return seconds;
}

double fromLinearSeconds(qint64 seconds)
{
    // floor division: the day that holds the instant, then the time of day.
    qint64 days = seconds / SecondsPerDay;
    qint64 rest = seconds % SecondsPerDay;
    // Division truncates toward zero: -64800 gives day 0 and rest -64800, corrected here to day -1
    // and rest 21600, which encodes as -1.25 again.
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    const double fraction = static_cast<double>(rest) / SecondsPerDay;
    if (days >= 0)
        return static_cast<double>(days) + fraction;
    // Before the epoch the fraction still adds time of day to a negative day.
    return static_cast<double>(days) - fraction;
}

} // namespace

namespace OleDate {

double fromDateTime(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const qint64 days = epoch().daysTo(date);
    // Milliseconds survive here, whereas toDateTime rounds to whole seconds.
    const double fraction = time.msecsSinceStartOfDay() / (SecondsPerDay * 1000.0);
    if (days >= 0)
        return static_cast<double>(days) + fraction;
    return static_cast<double>(days) - fraction;
}

QDateTime toDateTime(double oleDate)
{
    const auto seconds = toLinearSeconds(oleDate);
    if (!seconds)
        return {};
    qint64 days = *seconds / SecondsPerDay;
    qint64 rest = *seconds % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    const QDate date = epoch().addDays(days);
    if (!inRange(date))
        return {};
    // UTC has no clock changes, so the stored time of day comes back exactly as it was.
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(rest)), Qt::UTC);
}

std::optional<double> make(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    if (!inRange(date) || !QTime::isValid(hour, minute, second, 0))
        return std::nullopt;
    return fromDateTime(QDateTime(date, QTime(hour, minute, second), Qt::UTC));
}

QString toSqlText(double oleDate)
{
    return format(oleDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<double> fromSqlText(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDateTime dateTime = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dateTime.isValid()) {
        const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return std::nullopt;
        dateTime = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    if (!inRange(dateTime.date()))
        return std::nullopt;
    return fromDateTime(dateTime);
}

double addSeconds(double oleDate, qint64 seconds)
{
    const auto linear = toLinearSeconds(oleDate);
    // NaN, infinity or a value beyond the bound comes back unchanged.
    if (!linear)
        return oleDate;
    return fromLinearSeconds(*linear + seconds);
}

double now()
{
    // Local clock time, because fromDateTime reads the date and time fields without converting the
    // zone.
    return fromDateTime(QDateTime::currentDateTime());
}

QString format(double oleDate, const QString& pattern)
{
    const QDateTime dateTime = toDateTime(oleDate);
    if (!dateTime.isValid())
        return {};
    return dateTime.toString(pattern);
}

} // namespace OleDate
