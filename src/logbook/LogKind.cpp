/*
 * Answers questions about a kind of stored log from one static table that pairs each kind with its
 * detail tables and a trend-file mark. The lookups scan that table, and the two derived lists are
 * built from it on first use and then kept. IsEventKind stands apart: it compares the enum's
 * numbers and so depends on their order.
 */
#include "logbook/LogKind.h"

#include "common/DatabaseSchema.h"

#include <array>
#include <limits>

namespace LogKinds {

namespace {

struct KindTables {
    LogKind kind;
    QStringList tables;
    bool trendFile;
};

const std::array<KindTables, 10>& kinds()
{
    // The order of these rows is the order in which TrendFileKinds and WrittenDetailTables list
    // their results.
    static const std::array<KindTables, 10> all{{
        {KindInterval, {QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event")}, true},
        {KindAlarmTrend, {QStringLiteral("Alarm_Data")}, true},
        {KindCalHistory, {QStringLiteral("cHistory")}, false},
        {KindAlarmEvents, {QStringLiteral("Alarm_Event")}, false},
        {KindTroubleEvents, {QStringLiteral("Trouble_Event")}, false},
        {KindPowerEvents, {QStringLiteral("Power_Event")}, false},
        {KindSensorHistory, {QStringLiteral("SensorHistory")}, false},
        {KindBarHole, {QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event")}, true},
        {KindBumpTest, {QStringLiteral("Bump")}, false},
        {KindSnapShot, {QStringLiteral("SnapShot")}, false},
    }};
    return all;
}

const KindTables* find(LogKind kind)
{
    for (const KindTables& k : kinds()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

} // namespace

LogKind FromTypes(qint64 types)
{
    // Checked before the cast, because narrowing could turn a damaged number into a real kind:
    // 4294967297 would wrap to 1, KindInterval.
    if (types < std::numeric_limits<int>::min() || types > std::numeric_limits<int>::max())
        return KindNone;
    return static_cast<LogKind>(types);
}

bool IsLogKind(LogKind kind)
{
    return find(kind) != nullptr;
}

const QStringList& DetailTables(LogKind kind)
{
    static const QStringList none;
    const KindTables* k = find(kind);
    return k ? k->tables : none;
}

QString DetailTable(LogKind kind)
{
    // Two tables give an empty name rather than the first, so callers cannot take interval samples
    // for the whole log.
    const QStringList& tables = DetailTables(kind);
    return tables.size() == 1 ? tables.front() : QString();
}

bool HasTrendFile(LogKind kind)
{
    const KindTables* k = find(kind);
    return k && k->trendFile;
}

const QList<LogKind>& TrendFileKinds()
{
    static const QList<LogKind> withFiles = [] {
        QList<LogKind> list;
        for (const KindTables& k : kinds()) {
            if (k.trendFile)
                list << k.kind;
        }
        return list;
    }();
    return withFiles;
}

bool IsEventKind(LogKind kind)
{
    // Holds for 5 to 8; a kind numbered between them would count as an event too.
    return kind >= KindAlarmEvents && kind <= KindSensorHistory;
}

bool IsForeignTable(const QString& table)
{
    // A table the schema does not describe counts as not foreign.
    const TableDescriptor* descriptor = DatabaseSchema::Find(table);
    return descriptor && !descriptor->createdByProgram;
}

const QStringList& WrittenDetailTables()
{
    static const QStringList written = [] {
        QStringList tables;
        for (const KindTables& k : kinds()) {
            for (const QString& t : k.tables) {
                // Interval_Data and Interval_Event come up again under KindBarHole; the contains
                // test keeps one of each.
                if (!IsForeignTable(t) && !tables.contains(t))
                    tables << t;
            }
        }
        return tables;
    }();
    return written;
}

} // namespace LogKinds
