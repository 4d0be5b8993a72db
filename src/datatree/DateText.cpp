#include "datatree/DateText.h"

#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <QFontMetricsF>

#include <algorithm>
#include <functional>

namespace DateText {

QString General(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    return moment.isValid() ? modMain::GeneralDateText(moment) : QString();
}

QString General(const std::optional<double>& oleDate)
{
    return oleDate ? General(*oleDate) : QString();
}

namespace {

// Which of first..last makes the widest text.
int widestOf(const QFontMetricsF& metrics, int first, int last, const std::function<QString(int)>& text)
{
    int widest = first;
    qreal widestWidth = -1;
    for (int i = first; i <= last; ++i) {
        const qreal width = metrics.horizontalAdvance(text(i));
        if (width > widestWidth) {
            widest = i;
            widestWidth = width;
        }
    }
    return widest;
}

QString measureWidestGeneral(const QFont& font, const QLocale& locale)
{
    const QFontMetricsF metrics(font);
    // Each part of a date is as wide as it is alone: the widest day and
    // month of a leap year, then the widest year the instrument's two-digit
    // years give for that day.
    const QDate leapYear(2000, 1, 1);
    const auto dayText = [&](int i) { return locale.toString(leapYear.addDays(i), QLocale::ShortFormat); };
    const QDate day = leapYear.addDays(widestOf(metrics, 0, leapYear.daysInYear() - 1, dayText));
    const auto dateIn = [&day](int year) {
        return QDate(year, day.month(), std::min(day.day(), QDate(year, day.month(), 1).daysInMonth()));
    };
    const auto dateText = [&](int year) { return locale.toString(dateIn(year), QLocale::ShortFormat); };
    const QString date = dateText(widestOf(metrics, 2000, 2099, dateText));
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString hours = twoDigits(widestOf(metrics, 0, 23, twoDigits));
    const QString minutes = twoDigits(widestOf(metrics, 0, 59, twoDigits));
    return date + QLatin1Char(' ') + hours + QLatin1Char(':') + minutes + QLatin1Char(':') + minutes;
}

} // namespace

QString WidestGeneral(const QFont& font, const QLocale& locale)
{
    // Measured once for each face and date format: a list is laid out at
    // every click on a folder.
    static QHash<QString, QString> measured;
    const QString key =
        font.key() + QLatin1Char('\n') + locale.name() + QLatin1Char('\n') + locale.dateFormat(QLocale::ShortFormat);
    auto found = measured.constFind(key);
    if (found == measured.constEnd())
        found = measured.insert(key, measureWidestGeneral(font, locale));
    return *found;
}

GeneralFormatter::GeneralFormatter() : locale_(QLocale::system()) {}

QString GeneralFormatter::operator()(const std::optional<double>& oleDate) const
{
    if (!oleDate)
        return {};
    const QDateTime moment = OleDate::toDateTime(*oleDate);
    if (!moment.isValid())
        return {};
    const QDate date = moment.date();
    auto day = days_.constFind(date.toJulianDay());
    if (day == days_.constEnd())
        day = days_.insert(date.toJulianDay(), locale_.toString(date, QLocale::ShortFormat));
    // The time as modMain::GeneralDateText writes it: none at midnight, else
    // " HH:mm:ss".
    const int seconds = moment.time().msecsSinceStartOfDay() / 1000;
    if (moment.time() == QTime(0, 0))
        return *day;
    const int parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    QString text(day->size() + 9, Qt::Uninitialized);
    QChar* out = std::copy(day->cbegin(), day->cend(), text.data());
    for (int i = 0; i < 3; ++i) {
        *out++ = i == 0 ? QLatin1Char(' ') : QLatin1Char(':');
        *out++ = QChar(u'0' + parts[i] / 10);
        *out++ = QChar(u'0' + parts[i] % 10);
    }
    return text;
}

} // namespace DateText
