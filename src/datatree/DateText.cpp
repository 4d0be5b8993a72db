#include "datatree/DateText.h"

#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <algorithm>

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
