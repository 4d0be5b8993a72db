/*
 * Builds language and locale ids with bit masks and answers a few locale items from Qt's system
 * locale.
 */
#include "common/LocaleInfo.h"

#include <QLocale>

namespace modMain {

int MakeLangId(int primaryLanguage, int subLanguage)
{
    // The factor 1024 lifts the sub language to bit 10: 17 and 1 give 17 + 1024 = 1041.
    return (primaryLanguage & 255) | ((subLanguage & 255) * 1024);
}

qint32 MakeLcid(int languageId)
{
    return static_cast<qint32>(languageId & 0xFFFF);
}

QString GetLocaleText(qint32 localeItem)
{
    switch (localeItem) {
    case LOCALE_ICALENDARTYPE:
        // Qt formats dates in the Gregorian calendar only.
        return QStringLiteral("1");
    case LOCALE_SSHORTDATE:
        return QLocale::system().dateFormat(QLocale::ShortFormat);
    default:
        return {};
    }
}

void GetOsVersion()
{
    OsPlatformId = 0;
    OsVersionCode = 0;
}

} // namespace modMain
