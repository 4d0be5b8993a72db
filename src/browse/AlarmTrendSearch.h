#pragma once
// Finding the alarm trend recorded around an event of an interval trend:
// another log of kind 2 of the same serial number whose moment lies within
// the trend search window around the event, the nearest one, and never one
// 600 seconds or more away.
#include <QString>

class LogDatabase;

namespace AlarmTrendSearch {

constexpr int ToleranceSeconds = 600;

// The event words a click may search from: on the graph the whole label, in
// the table the first four characters of a coloured cell.
bool IsSearchLabel(const QString& label);
bool IsSearchCell(const QString& text, bool coloured);

// The SeqNo of the alarm trend chosen for the event, or -1 when there is
// none (or the database cannot be read; the reason then goes to *error).
// Between two equally near trends the earlier wins.
qint64 FindAlarmTrendNear(LogDatabase& database, qint64 seqNo, const QString& serialNo, double eventTime,
                          int beforeSeconds, int afterSeconds, QString* error = nullptr);

} // namespace AlarmTrendSearch
