/*
 * Turns a stored date number into text, formatting the day by the system locale.
 */
#include "common/GeneralDate.h"

#include "common/LocaleInfo.h"
#include "platform/OleDate.h"

#include <QLocale>

namespace modMain {

QString GeneralDateText(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    if (!moment.isValid())
        return {};
    const QString date = QLocale::system().toString(moment.date(), GetLocaleText(LOCALE_SSHORTDATE));
    // QTime compares milliseconds too, so only exact midnight drops the time.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace modMain
