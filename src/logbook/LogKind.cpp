#include "logbook/LogKind.h"

#include "common/DatabaseSchema.h"

#include <array>

namespace LogKinds {

namespace {

struct KindTables {
    LogKind kind;
    QStringList tables;
    bool trendFile;
};

const std::array<KindTables, 10>& kinds()
{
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

const KindTables* find(int kind)
{
    for (const KindTables& k : kinds()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

} // namespace

bool IsLogKind(int kind)
{
    return find(kind) != nullptr;
}

const QStringList& DetailTables(int kind)
{
    static const QStringList none;
    const KindTables* k = find(kind);
    return k ? k->tables : none;
}

QString DetailTable(int kind)
{
    const QStringList& tables = DetailTables(kind);
    return tables.size() == 1 ? tables.front() : QString();
}

bool HasTrendFile(int kind)
{
    const KindTables* k = find(kind);
    return k && k->trendFile;
}

bool IsEventKind(int kind)
{
    return kind >= KindAlarmEvents && kind <= KindSensorHistory;
}

bool IsForeignTable(const QString& table)
{
    const TableDescriptor* descriptor = DatabaseSchema::Find(table);
    return descriptor && !descriptor->createdByProgram;
}

const QStringList& WrittenDetailTables()
{
    static const QStringList written = [] {
        QStringList tables;
        for (const KindTables& k : kinds()) {
            for (const QString& t : k.tables) {
                if (!IsForeignTable(t) && !tables.contains(t))
                    tables << t;
            }
        }
        return tables;
    }();
    return written;
}

} // namespace LogKinds
