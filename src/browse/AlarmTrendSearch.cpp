/*
 * Decides whether a clicked event word may start a search for the matching alarm trend, and passes
 * the search itself to LogQueries with the fixed tolerance added.
 */
#include "browse/AlarmTrendSearch.h"

#include "logbook/LogQueries.h"

namespace AlarmTrendSearch {

bool IsSearchLabel(const QString& label)
{
    return label == QLatin1String("WARNING") || label == QLatin1String("ALARM") || label == QLatin1String("OVER");
}

bool IsSearchCell(const QString& text, bool coloured)
{
    if (!coloured)
        return false;
    // Just the first four characters count, so "WARN" and "WARNING" both pass, while a text
    // shorter than four characters cannot.
    const QString head = text.left(4);
    return head == QLatin1String("WARN") || head == QLatin1String("ALAR") || head == QLatin1String("OVER");
}

qint64 FindAlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime,
                          int beforeSeconds, int afterSeconds, QString* error)
{
    return LogQueries::AlarmTrendNear(database, seqNo, serialNo, eventTime, beforeSeconds, afterSeconds,
                                      ToleranceSeconds, error);
}

} // namespace AlarmTrendSearch
