#pragma once
// What the program asks of the system's regional settings and version. On
// this platform the answers come from Qt's view of the user's locale.
#include <QString>

namespace modMain {

// Locale items the program reads.
constexpr qint32 LOCALE_SSHORTDATE = 0x001F;
constexpr qint32 LOCALE_ICALENDARTYPE = 0x1009;

// (primary & 255) | ((sub & 255) * 1024)
int MakeLangId(int primaryLanguage, int subLanguage);
// The language id in the low word, the default sort order (0) in the high word.
qint32 MakeLcid(int languageId);

// The text of one item of the user's default locale: the calendar type ("1",
// the Gregorian calendar) and the short date format (QDateTime pattern
// letters, the same as the system's: "d", "M", "yy", "yyyy"); "" for any
// other item.
QString GetLocaleText(qint32 localeItem);

// Set by GetOsVersion; no other code reads them. There is no Windows here, so
// both are 0 ("anything else").
inline qint32 OsPlatformId = 0;
inline qint32 OsVersionCode = 0;
void GetOsVersion();

} // namespace modMain
