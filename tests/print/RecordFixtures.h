/*
 * Builds records in memory, so a report can be tested without a database. Each builder makes a
 * record, fills its head and gas slots through shared templates, then writes the values by index
 * and hands ownership to the caller. Heads, times and limits are fixed, so the texts a report
 * should show are known beforehand; only the sample count and the values vary.
 */
#pragma once
// Small trend and snapshot records for the report tests, filled through
// their index setters as ReLoad would fill them.
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

#include <memory>

namespace RecordFixtures {

// OLE dates count in days, so times are made by adding fractions of a day to this one.
inline const double Start = *OleDate::make(2024, 3, 5, 10, 0, 0);
constexpr double OneSecond = 1.0 / 86400.0;

template <typename Record>
void setHead(Record& record, const QString& names)
{
    record.setGasBaseInfo(BaseInfoIndex::Names, names);
    record.setGasBaseInfo(BaseInfoIndex::Dates, Start);
    record.setGasBaseInfo(BaseInfoIndex::UserID, QStringLiteral("USER-A"));
    record.setGasBaseInfo(BaseInfoIndex::StationID, QStringLiteral("STATION-B"));
    record.setGasBaseInfo(BaseInfoIndex::SerialNo, QStringLiteral("SERIAL-C"));
    // Agrees with the 10 s step at which the builders below place their samples.
    record.setGasBaseInfo(BaseInfoIndex::Interval, 10);
}

// Gas slot g: CO, 500 ppm full scale, one decimal, enabled, warning 25, alarm 50.
template <typename Record>
void setGas(Record& record, int g, const QString& name = QStringLiteral("CO"), float full = 500.0f)
{
    record.setGasListInfo(g, GasInfoIndex::Name, name);
    record.setGasListInfo(g, GasInfoIndex::Full, full);
    record.setGasListInfo(g, GasInfoIndex::Point, 1);
    record.setGasListInfo(g, GasInfoIndex::Unit, QStringLiteral("ppm"));
    record.setGasListInfo(g, GasInfoIndex::Enable, true);
    record.setGasListInfo(g, GasInfoIndex::Warning, 25.0f);
    record.setGasListInfo(g, GasInfoIndex::Alarm, 50.0f);
}

// count samples 10 s apart; every gas reads value(i, gas).
template <typename ValueOf>
std::unique_ptr<clsInterval> interval(qint64 count, ValueOf valueOf)
{
    auto record = std::make_unique<clsInterval>();
    setHead(*record, QStringLiteral("iv05100000_SERIAL-C"));
    setGas(*record, 0);
    // The count is set before samples are written by index. With 0 the record has a head and a gas
    // but no samples.
    record->setDataCount(count);
    for (qint64 i = 0; i < count; ++i) {
        // Sample 3, for example, lies 30 s after Start, at 10:00:30.
        record->setDateTimes(i, Start + static_cast<double>(i) * 10 * OneSecond);
        // All five slots get values, though only slot 0 is named and enabled.
        for (int gas = 0; gas < 5; ++gas)
            record->setGasValue(gas, i, valueOf(i, gas));
    }
    return record;
}

// For tests where the values do not matter: each reads 1.0, well below the warning at 25.
inline std::unique_ptr<clsInterval> interval(qint64 count)
{
    return interval(count, [](qint64, int) { return 1.0f; });
}

// Works like interval(), but the index passed to `valueOf` is an int.
template <typename ValueOf>
std::unique_ptr<clsAlarm> alarm(int count, ValueOf valueOf)
{
    auto record = std::make_unique<clsAlarm>();
    setHead(*record, QStringLiteral("al05100000_SERIAL-C"));
    setGas(*record, 0);
    record->setDataCount(count);
    for (int i = 0; i < count; ++i) {
        record->setDateTimes(i, Start + static_cast<double>(i) * 10 * OneSecond);
        for (int gas = 0; gas < 5; ++gas)
            record->setValue(gas, i, valueOf(i, gas));
    }
    return record;
}

inline std::unique_ptr<clsSnapShot> snapshot(float slot0, float slot4)
{
    auto record = std::make_unique<clsSnapShot>();
    setHead(*record, QStringLiteral("ss05100000_SERIAL-C"));
    setGas(*record, 0);
    // Only the name and full scale differ from slot 0; the limits stay at 25 and 50, so a `slot4`
    // of 60 is above the alarm though within the full scale of 100.
    setGas(*record, 4, QStringLiteral("CH4"), 100.0f);
    record->setGasValue(0, slot0);
    record->setGasValue(4, slot4);
    return record;
}

} // namespace RecordFixtures
