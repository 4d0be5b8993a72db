#pragma once
// Alarm trends for the trend search tests, built in memory through the
// record's own setters: a CO trend as the instrument records it (720
// samples every 5 s, the alarm moment at sample 360) with a few readings
// that show as words, OVER or no data.
#include "logbook/LogRecordFields.h"
#include "logbook/TrendStore.h"
#include "platform/OleDate.h"
#include "records/TrendTestSupport.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsAlarms.h"
#include "support/ImageBuilder.h"

#include <QString>

#include <memory>

#include <gtest/gtest.h>

namespace TrendSearchFixtures {

// The header of a CO alarm trend in a memory image, as the downloads that
// fill the window's database write it.
inline HeaderSpec coImageHeader()
{
    HeaderSpec h;
    h.interval = 5;
    GasBlockSpec co;
    co.code = 0x03;
    co.name = "CO";
    co.full = 5000;
    co.format = 0x21; // ppm, 1 decimal
    h.gases = {GasBlockSpec{}, co};
    h.date = ImageBytes::date(2015, 6, 23, 10, 20, 30);
    return h;
}

inline double moment()
{
    return *OleDate::make(2014, 3, 5, 10, 20, 30);
}

struct GasSpec {
    QString name = QStringLiteral("CO");
    float full = 500.0f;
    int point = 1;
    QString unit = QStringLiteral("ppm");
    bool enabled = true;
    float warning = 25.0f;
    float alarm = 50.0f;
    float ratio = -101.0f;
};

// Readings of the first samples that the fixture sets on top of the ramp.
inline float readingAt(int i)
{
    switch (i) {
    case 0:
        return -101.0f; // no data
    case 1:
        return -103.0f; // WARNING
    case 2:
        return 600.0f; // above the full scale
    case 3:
        return -5.0f; // negative, no listed word
    case 4:
        return 500.0f; // exactly the full scale
    case 5:
        return 12.25f; // a half
    default:
        return float(i % 100) * 0.5f;
    }
}

inline std::unique_ptr<clsAlarm> makeTrend(int samples = 720, const GasSpec& gas = {})
{
    using namespace BaseInfoIndex;
    auto record = std::make_unique<clsAlarm>();
    record->setGasBaseInfo(Names, QStringLiteral("al05102030_ABC123"));
    record->setGasBaseInfo(Dates, moment());
    record->setGasBaseInfo(SerialNo, QStringLiteral("ABC123"));
    record->setGasBaseInfo(StationID, QStringLiteral("ST01"));
    record->setGasBaseInfo(UserID, QStringLiteral("USER01"));
    record->setGasBaseInfo(Interval, 5);
    record->setGasBaseInfo(Sampling, 0);
    record->setGasListInfo(0, GasInfoIndex::Name, gas.name);
    record->setGasListInfo(0, GasInfoIndex::Full, gas.full);
    record->setGasListInfo(0, GasInfoIndex::Point, gas.point);
    record->setGasListInfo(0, GasInfoIndex::Unit, gas.unit);
    record->setGasListInfo(0, GasInfoIndex::Enable, gas.enabled);
    record->setGasListInfo(0, GasInfoIndex::Warning, gas.warning);
    record->setGasListInfo(0, GasInfoIndex::Alarm, gas.alarm);
    record->setGasListInfo(0, GasInfoIndex::Ratio, gas.ratio);
    for (int i = 0; i < samples; ++i) {
        record->setDateTimes(i, OleDate::addSeconds(moment(), (i - 360) * 5));
        record->setValue(0, i, readingAt(i));
    }
    record->setDataCount(samples);
    return record;
}

// Stores the CO trend of a built image in `root`; its SeqNo, -1 when none.
inline qint64 storeAlarmTrend(TrendDataRoot& root)
{
    ImageBuilder image;
    image.alarmBlock(0, coImageHeader(), ImageBuilder::alarmRows());
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    logs.ReadBinaryLog(image.image());
    EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::Stored);
    auto rows = root.db()->query(QStringLiteral("SELECT SeqNo FROM Log_Head"));
    return rows && rows->next() ? rows->value(QStringLiteral("SeqNo")).toLongLong() : -1;
}

} // namespace TrendSearchFixtures
