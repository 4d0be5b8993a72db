#pragma once
// The kinds of stored log, as the Types column of Log_Head numbers them (there
// is no 4), with the detail tables that hold each kind's rows and whether its
// samples live in a trend file. Every page, report and deletion asks here
// instead of keeping a map of its own.
#include <QList>
#include <QString>
#include <QStringList>

enum LogKind : int {
    KindNone = 0,
    KindInterval = 1,
    KindAlarmTrend = 2,
    KindCalHistory = 3,
    KindAlarmEvents = 5,
    KindTroubleEvents = 6,
    KindPowerEvents = 7,
    KindSensorHistory = 8,
    KindBarHole = 9,
    KindBumpTest = 10,
    KindSnapShot = 11,
};

namespace LogKinds {

// The kind a stored Types number names. A number of no kind (4, a damaged
// row) stays what it is, so IsLogKind tells it apart; one beyond the range
// of the type is KindNone.
LogKind FromTypes(qint64 types);

// Whether the kind is one of those above (not KindNone, not a number of no kind).
bool IsLogKind(LogKind kind);

// The detail tables of a kind, their rows keyed by RelNo = the head's SeqNo;
// empty for a number that is no kind.
const QStringList& DetailTables(LogKind kind);

// The kind's one detail table, or an empty text; every kind but the interval
// and bar-hole trends (data and events) has exactly one.
QString DetailTable(LogKind kind);

// Interval, bar-hole and alarm trends keep their samples in a trend file.
bool HasTrendFile(LogKind kind);
// Those kinds, in their order.
const QList<LogKind>& TrendFileKinds();

// The events read back from the database row by row: alarm, trouble and
// power events and the sensor history.
bool IsEventKind(LogKind kind);

// A table the program reads but never makes (the sensor history), so a file
// may lack it.
bool IsForeignTable(const QString& table);

// Every detail table this program writes, each once, in the order of the
// kinds; the foreign table is left out, so emptying them all leaves it alone.
const QStringList& WrittenDetailTables();

} // namespace LogKinds
