/*
 * Builds interval and alarm trend records in memory, with no database or file involved. Both
 * builders stamp the same identity on a new record, fill in gas 0, give the row count and then
 * write the rows by index; the interval builder adds its events last. Times are given as whole
 * seconds and turned into dates counted from one shared start, so expected values can be worked
 * out by hand. The caller owns the returned record.
 */
#pragma once
// Small logs built in memory for the Log Browse tests: an interval trend of
// a few samples and events, an alarm trend of a few rows, one gas each.
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"

#include <QString>

#include <memory>
#include <ostream>
#include <vector>

// Stands outside the namespace because GoogleTest finds PrintTo by argument-dependent lookup, in
// the namespace of the printed type; a failed comparison then shows readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace BrowseFixture {

// The digits 23102000 in the record names and the folder 06/15 agree with this moment, so change
// them together.
inline const double Start = *OleDate::make(2015, 6, 23, 10, 20, 0);

inline double at(int seconds)
{
    return OleDate::addSeconds(Start, seconds);
}

struct Sample {
    int second;
    float value;
    // Same filler as interval() writes to channels 1 to 3, so {10, 6} gives a reading on channel 0
    // alone.
    float channel4 = -101.0f;
};
struct Event {
    int second;
    int code;
};

struct Gas {
    QString name = QStringLiteral("CO");
    float full = 500.0f;
    int point = 0;
    QString unit = QStringLiteral("ppm");
    float ratio = 0.0f;
    bool enabled = true;
    float avr = 12.0f;
    float max = 40.0f;
    double maxDate = at(30);
    float warning = 25.0f;
    float alarm = 50.0f;
};

template <typename Record>
void setGas(Record& r, const Gas& g)
{
    r.setGasListInfo(0, GasInfoIndex::Name, g.name);
    r.setGasListInfo(0, GasInfoIndex::Full, g.full);
    r.setGasListInfo(0, GasInfoIndex::Point, g.point);
    r.setGasListInfo(0, GasInfoIndex::Unit, g.unit);
    r.setGasListInfo(0, GasInfoIndex::Ratio, g.ratio);
    r.setGasListInfo(0, GasInfoIndex::Enable, g.enabled);
    r.setGasListInfo(0, GasInfoIndex::Avr, g.avr);
    r.setGasListInfo(0, GasInfoIndex::Max, g.max);
    r.setGasListInfo(0, GasInfoIndex::MaxDate, g.maxDate);
    r.setGasListInfo(0, GasInfoIndex::Warning, g.warning);
    r.setGasListInfo(0, GasInfoIndex::Alarm, g.alarm);
}

template <typename Record>
void setIdentity(Record& r, const QString& names)
{
    r.setGasBaseInfo(BaseInfoIndex::Names, names);
    r.setGasBaseInfo(BaseInfoIndex::Dates, Start);
    r.setGasBaseInfo(BaseInfoIndex::SerialNo, QStringLiteral("SN00000001"));
    r.setGasBaseInfo(BaseInfoIndex::StationID, QStringLiteral("ST01"));
    r.setGasBaseInfo(BaseInfoIndex::UserID, QStringLiteral("USER01"));
    // Only recorded in the head: row times come from each sample's own second, or from the fixed
    // step in alarm().
    r.setGasBaseInfo(BaseInfoIndex::Interval, 10);
    r.setGasBaseInfo(BaseInfoIndex::FolderID, QStringLiteral("06/15"));
}

// Held in memory, the trend has no end date (only a stored log has one).
inline std::unique_ptr<clsInterval> interval(const std::vector<Sample>& samples, const std::vector<Event>& events,
                                             const Gas& gas = Gas{})
{
    auto r = std::make_unique<clsInterval>();
    setIdentity(*r, QStringLiteral("iv23102000_SN00000001"));
    setGas(*r, gas);
    r->setDataCount(qint64(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        r->setDateTimes(qint64(i), at(samples[i].second));
        r->setGasValue(0, qint64(i), samples[i].value);
        for (int g = 1; g < 4; ++g)
            r->setGasValue(g, qint64(i), -101.0f);
        r->setGasValue(4, qint64(i), samples[i].channel4);
    }
    for (const Event& e : events)
        r->AddEvents(0, at(e.second), e.code, Start);
    return r;
}

inline std::unique_ptr<clsAlarm> alarm(const std::vector<float>& values, const Gas& gas = Gas{})
{
    auto r = std::make_unique<clsAlarm>();
    setIdentity(*r, QStringLiteral("al23102000_SN00000001"));
    setGas(*r, gas);
    r->setDataCount(int(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        // Rows lie 5 seconds apart, so the third value (i = 2) is stamped 10:20:10.
        r->setDateTimes(int(i), at(int(i) * 5));
        r->setValue(0, int(i), values[i]);
    }
    return r;
}

} // namespace BrowseFixture
