#include "browse/AlarmTrendSearch.h"

#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <cmath>

namespace AlarmTrendSearch {

bool IsSearchLabel(const QString& label)
{
    return label == QLatin1String("WARNING") || label == QLatin1String("ALARM") || label == QLatin1String("OVER");
}

bool IsSearchCell(const QString& text, bool coloured)
{
    if (!coloured)
        return false;
    const QString head = text.left(4);
    return head == QLatin1String("WARN") || head == QLatin1String("ALAR") || head == QLatin1String("OVER");
}

qint64 FindAlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime,
                          int beforeSeconds, int afterSeconds, QString* error)
{
    const QVariant start = LogDatabase::dateParam(OleDate::addSeconds(eventTime, beforeSeconds));
    const QVariant end = LogDatabase::dateParam(OleDate::addSeconds(eventTime, afterSeconds));
    auto rows = database.query(QStringLiteral("SELECT SeqNo, Dates FROM Log_Head WHERE Types=? AND SerialNo=? "
                                              "AND SeqNo<>? AND Dates>=? AND Dates<=? ORDER BY Dates"),
                               {2, serialNo, seqNo, start, end}, error);
    if (!rows)
        return -1;
    qint64 result = -1;
    double best = ToleranceSeconds;
    while (rows->next()) {
        const auto date = rows->date(QStringLiteral("Dates"));
        if (!date)
            continue;
        const double distance = std::fabs(std::nearbyint((*date - eventTime) * 86400.0));
        if (distance < best) {
            best = distance;
            result = rows->value(QStringLiteral("SeqNo")).toLongLong();
        }
    }
    return result;
}

} // namespace AlarmTrendSearch
