#include "MemoryImages.h"

#include <QDateTime>

#include <vector>

namespace {

using namespace MemoryImages;

HeaderSpec header(const LogIdentity& who, quint16 logNo, const QDateTime& at, quint8 type = 0x00)
{
    HeaderSpec h = FourGasLog::header(who.serialNo, logNo, ImageBytes::date(at), type);
    h.userId = who.userId;
    h.stationId = who.stationId;
    return h;
}

TrailerSpec trailer(quint8 family, const QDateTime& end)
{
    return FourGasLog::trailer(family, ImageBytes::date(end));
}

// Half an hour of readings every ten seconds with a methane alarm, its end,
// a pump failure and a sensor fault: four events.
constexpr int ShiftEvents = 4;
std::vector<QByteArray> shift(int seed)
{
    using namespace IntervalItem;
    std::vector<QByteArray> items;
    for (int minute = 0; minute < 30; ++minute) {
        const bool alarm = minute >= 10 && minute < 14;
        items.push_back(run(static_cast<quint16>(alarm ? 520 + 5 * minute : 3 * ((minute + seed) % 4)), 0, 6));
        items.push_back(run(static_cast<quint16>(209 - (minute % 3 == 0 ? 1 : 0)), 1, 6));
        items.push_back(run(static_cast<quint16>((minute + seed) % 3), 2, 6));
        items.push_back(run(4, 3, 6));
        if (minute == 10)
            items.push_back(event(5, 0, 2));
        if (minute == 14)
            items.push_back(event(2, 0, 7));
        if (minute == 22)
            items.push_back(event(1200, 15, 34));
        if (minute == 25)
            items.push_back(event(0, 1, 48));
    }
    return items;
}

// Half an hour of readings every ten seconds whose first gas's events come
// in pairs a few seconds apart, as an instrument logs them: a warning and a
// failed air calibration, a calibration's start and end, and an alarm and its
// end in the first and the last minute.
constexpr int CloseEventPairs = 4;
std::vector<QByteArray> shiftWithClosePairs()
{
    using namespace IntervalItem;
    constexpr quint8 Warning = 1;
    constexpr quint8 Alarm = 2;
    constexpr quint8 AlarmOff = 7;
    constexpr quint8 FailAir = 16;
    constexpr quint8 CalibrationOn = 48;
    constexpr quint8 CalibrationOff = 49;
    std::vector<QByteArray> items;
    for (int minute = 0; minute < 30; ++minute) {
        const bool warning = minute >= 8 && minute < 12;
        items.push_back(run(static_cast<quint16>(warning ? 260 : 3 * (minute % 4)), 0, 6));
        items.push_back(run(209, 1, 6));
        items.push_back(run(static_cast<quint16>(minute % 3), 2, 6));
        items.push_back(run(4, 3, 6));
        if (minute == 0) {
            items.push_back(event(0, 0, Alarm));
            items.push_back(event(0, 0, AlarmOff));
        }
        if (minute == 8) {
            items.push_back(event(1, 0, Warning));
            items.push_back(event(5, 0, FailAir));
        }
        if (minute == 20) {
            items.push_back(event(2, 0, CalibrationOn));
            items.push_back(event(6, 0, CalibrationOff));
        }
        if (minute == 28) {
            items.push_back(event(9, 0, Alarm));
            items.push_back(event(9, 0, AlarmOff));
        }
    }
    return items;
}

// Half an hour of readings every ten seconds with a high plateau of the
// first gas from the fifth minute to the twenty-fifth, and on it two crowds
// of events ten seconds long: 25 from 07:12:00 and 30 from 07:18:00, far more than their
// labels have room for. A calibration's start and end at 07:00:00 and
// 07:00:01 come before the first reading, at 07:00:10.
constexpr int FirstCrowd = 25;
constexpr int SecondCrowd = 30;
constexpr int CrowdedEvents = 2 + FirstCrowd + SecondCrowd;
std::vector<QByteArray> shiftWithCrowds()
{
    using namespace IntervalItem;
    constexpr quint8 Codes[] = {1, 2, 7, 16, 48, 49};
    std::vector<QByteArray> items;
    const auto crowd = [&items, &Codes](int count) {
        for (int k = 0; k < count; ++k)
            items.push_back(event(static_cast<quint16>(k * 10 / count), 0, Codes[k % 6]));
    };
    for (int minute = 0; minute < 30; ++minute) {
        const bool plateau = minute >= 5 && minute < 25;
        items.push_back(run(209, 1, 6));
        if (minute == 0) {
            // Timed by the first gas's readings, of which none is logged yet.
            items.push_back(event(0, 0, 48));
            items.push_back(event(1, 0, 49));
        }
        items.push_back(run(static_cast<quint16>(plateau ? 450 : 30 + minute % 4), 0, 6));
        // A reading that changes every minute keeps every minute's samples
        // apart on the graph.
        items.push_back(run(static_cast<quint16>(minute % 3), 2, 6));
        items.push_back(run(4, 3, 6));
        if (minute == 11)
            crowd(FirstCrowd);
        if (minute == 17)
            crowd(SecondCrowd);
    }
    return items;
}

QString trendFile(const char* prefix, const QDateTime& at, const QByteArray& serialNo)
{
    return at.toString(QStringLiteral("yy/MM/")) + QLatin1String(prefix) + at.toString(QStringLiteral("ddHHmmss"))
        + QLatin1Char('_') + QString::fromLatin1(serialNo) + QStringLiteral(".Dat");
}

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// The moment of log k of a long series: one a day, each at its own minute.
QDateTime nth(int k, int year = 2020)
{
    return at(year + k / 336, 1 + (k / 28) % 12, 1 + k % 28, 8, k % 60, k % 50);
}

// One interval trend of half an hour from 07:00 on 2021-03-04, its data
// sections as given, holding `events` events.
ComposedImage halfHourShift(const LogIdentity& who, const std::vector<QByteArray>& data, int events)
{
    ComposedImage c;
    const QDateTime when = at(2021, 3, 4, 7, 0);
    c.image.ring().header(header(who, 1, when)).data(data).trailer(trailer(0x20, when.addSecs(1800)));
    c.logsByKind[IntervalTrend] = 1;
    c.detailRows[QStringLiteral("Interval_Event")] = events;
    c.trendFiles << trendFile("iv", when, who.serialNo);
    return c;
}

} // namespace

qint64 ComposedImage::logCount() const
{
    qint64 n = 0;
    for (qint64 rows : logsByKind)
        n += rows;
    return n;
}

namespace MemoryImages {

ComposedImage everyLogKind(const LogIdentity& who)
{
    ComposedImage c;
    EventImageBuilder& b = c.image;

    // Interval ring from its first page: a shift, a bar-hole check, a shift.
    const QDateTime first = at(2021, 3, 4, 7, 0);
    const QDateTime barHole = at(2021, 3, 4, 12, 30);
    const QDateTime second = at(2021, 3, 5, 7, 0);
    HeaderSpec bar = header(who, 2, barHole, 0x40);
    bar.interval = 1;
    auto ring = b.ring();
    ring.header(header(who, 1, first)).data(shift(0)).trailer(trailer(0x20, first.addSecs(1800)));
    ring.header(bar)
        .data({IntervalItem::run(45, 0, 30), IntervalItem::run(209, 1, 30), IntervalItem::run(0, 2, 30),
               IntervalItem::run(3, 3, 30)})
        .trailer(trailer(0x60, barHole.addSecs(30)));
    ring.header(header(who, 3, second)).data(shift(1)).trailer(trailer(0x20, second.addSecs(1800)));
    c.logsByKind[IntervalTrend] = 2;
    c.logsByKind[BarHoleTrend] = 1;
    c.detailRows[QStringLiteral("Interval_Event")] = 2 * ShiftEvents;
    c.trendFiles << trendFile("iv", first, who.serialNo) << trendFile("iv", barHole, who.serialNo)
                 << trendFile("iv", second, who.serialNo);

    // Alarm trends of the two methane alarms.
    const QDateTime alarms[] = {at(2021, 3, 4, 7, 10, 5), at(2021, 3, 5, 7, 10, 5)};
    for (int k = 0; k < 2; ++k) {
        b.alarmBlock(k, header(who, static_cast<quint16>(k), alarms[k]),
                     ImageBuilder::alarmRows(static_cast<quint16>(20 + 5 * k), 0x0F));
        c.trendFiles << trendFile("al", alarms[k], who.serialNo);
    }
    c.logsByKind[AlarmTrend] = 2;

    // Two snapshots of the first shift.
    const std::array<quint8, 5> normal{0, 0, 0, 0, 0};
    b.snapShot(0, header(who, 1, at(2021, 3, 4, 7, 5)), {3, 209, 0, 4, 0xFFFF}, normal);
    b.snapShot(1, header(who, 2, at(2021, 3, 4, 7, 11)), {545, 208, 1, 4, 0xFFFF}, {0x02, 0, 0, 0, 0});
    c.logsByKind[SnapShot] = 2;
    c.detailRows[QStringLiteral("SnapShot")] = 2;

    // Alarm and trouble events of the two days.
    b.alarmEventBlock(0, header(who, 1, first),
                      EventBytes::event(0, 2) + EventBytes::event(0, 3) + EventBytes::event(1, 7));
    b.alarmEventBlock(1, header(who, 2, second), EventBytes::event(0, 2) + EventBytes::event(0, 0));
    c.logsByKind[AlarmEvents] = 1; // one log per instrument, its events from every block
    c.detailRows[QStringLiteral("Alarm_Event")] = 5;
    b.troubleEventBlock(0, header(who, 1, first), EventBytes::event(15, 16) + EventBytes::event(2, 48));
    b.troubleEventBlock(1, header(who, 2, second), EventBytes::event(15, 32));
    c.logsByKind[TroubleEvents] = 1;
    c.detailRows[QStringLiteral("Trouble_Event")] = 3;

    // A calibration and a bump test.
    b.historyBlock(0, header(who, 1, at(2021, 3, 1, 9, 0)),
                   EventBytes::calibration(0, 3, 1000) + EventBytes::calibration(1, 205, 209)
                       + EventBytes::calibration(2, 0, 250));
    b.historyBlock(1, header(who, 2, at(2021, 3, 2, 9, 0)),
                   EventBytes::bump(0, 480, 500, 1) + EventBytes::bump(3, 1, 2, 0));
    c.logsByKind[CalibrationHistory] = 1;
    c.logsByKind[BumpTest] = 1;
    c.detailRows[QStringLiteral("cHistory")] = 1;
    c.detailRows[QStringLiteral("Bump")] = 1;

    // Switched on and off over the two days.
    b.powerEvent(0, 100, ImageBytes::date(first.addSecs(-60)), 1);
    b.powerEvent(1, 101, ImageBytes::date(first.addSecs(4 * 3600)), 0);
    b.powerEvent(2, 102, ImageBytes::date(second.addSecs(-60)), 1);
    c.logsByKind[PowerEvents] = 1;
    c.detailRows[QStringLiteral("Power_Event")] = 3;
    return c;
}

namespace {

// The moments the memories recorded twice, and the later records of each.
QDateTime onOff()
{
    return at(2021, 3, 4, 6, 59);
}
QDateTime calibrated()
{
    return at(2021, 3, 1, 9, 0);
}
QDateTime snapped()
{
    return at(2021, 3, 4, 7, 5);
}
QDateTime alarmed()
{
    return at(2021, 3, 4, 7, 10, 5);
}

// The header of an alarm-event block whose methane full scale is `full`.
HeaderSpec withMethaneFull(HeaderSpec header, quint16 full)
{
    header.gases.front().full = full;
    return header;
}

// The later record of each moment recorded twice, in the slots and blocks
// after the first's: an off with the next count in the same second, a
// calibration reading methane 0.5 before, a snapshot reading 0.4, an alarm
// event of a methane sensor of another full scale, an alarm trend reading
// other values.
void laterRecords(ComposedImage& c, const LogIdentity& who)
{
    EventImageBuilder& b = c.image;
    b.powerEvent(1, 101, ImageBytes::date(onOff()), 0);
    b.historyBlock(1, header(who, 2, calibrated()), EventBytes::calibration(0, 5, 990));
    b.snapShot(1, header(who, 2, snapped()), {4, 208, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    b.alarmEventBlock(1, withMethaneFull(header(who, 2, alarmed()), 500), EventBytes::event(0, 2));
    b.alarmBlock(1, header(who, 2, alarmed()), ImageBuilder::alarmRows(25, 0x0F));
}

} // namespace

ComposedImage momentsRecordedTwice(const LogIdentity& who)
{
    ComposedImage c;
    EventImageBuilder& b = c.image;

    // On and off within a second (the second record an off with the next
    // count), and on again later.
    b.powerEvent(0, 100, ImageBytes::date(onOff()), 1);
    b.powerEvent(2, 102, ImageBytes::date(onOff().addSecs(3600)), 1);
    c.logsByKind[PowerEvents] = 1;
    c.detailRows[QStringLiteral("Power_Event")] = 2;

    // calibrated() twice in one minute: methane 0.3 then 0.5 before.
    b.historyBlock(0, header(who, 1, calibrated()), EventBytes::calibration(0, 3, 1000));
    c.logsByKind[CalibrationHistory] = 1;
    c.detailRows[QStringLiteral("cHistory")] = 1;

    // One snapshot stored twice, the second reading methane 0.4.
    b.snapShot(0, header(who, 1, snapped()), {3, 209, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    c.logsByKind[SnapShot] = 1;
    c.detailRows[QStringLiteral("SnapShot")] = 1;

    // A methane alarm recorded twice: its event, and its alarm trend.
    b.alarmEventBlock(0, header(who, 1, alarmed()), EventBytes::event(0, 2));
    c.logsByKind[AlarmEvents] = 1;
    c.detailRows[QStringLiteral("Alarm_Event")] = 1;
    b.alarmBlock(0, header(who, 1, alarmed()), ImageBuilder::alarmRows(20, 0x0F));
    c.logsByKind[AlarmTrend] = 1;
    c.trendFiles << trendFile("al", alarmed(), who.serialNo);

    laterRecords(c, who);
    return c;
}

ComposedImage laterRecordsLeft(const LogIdentity& who)
{
    ComposedImage c;
    EventImageBuilder& b = c.image;
    // The ring wrote newer records over the first of each moment.
    const QDateTime later = at(2021, 3, 6, 8, 0);
    b.powerEvent(0, 103, ImageBytes::date(later), 0);
    b.powerEvent(2, 102, ImageBytes::date(onOff().addSecs(3600)), 1);
    b.historyBlock(0, header(who, 3, later), EventBytes::calibration(0, 2, 1000));
    b.snapShot(0, header(who, 3, later), {2, 209, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    b.alarmEventBlock(0, header(who, 3, later), EventBytes::event(1, 2));
    b.alarmBlock(0, header(who, 3, later), ImageBuilder::alarmRows(30, 0x0F));
    laterRecords(c, who);
    // With what momentsRecordedTwice left on file: the newer records join it.
    c.logsByKind[PowerEvents] = 1;
    c.detailRows[QStringLiteral("Power_Event")] = 3;
    c.logsByKind[CalibrationHistory] = 1;
    c.detailRows[QStringLiteral("cHistory")] = 2;
    c.logsByKind[SnapShot] = 2;
    c.detailRows[QStringLiteral("SnapShot")] = 2;
    c.logsByKind[AlarmEvents] = 1;
    c.detailRows[QStringLiteral("Alarm_Event")] = 2;
    c.logsByKind[AlarmTrend] = 2;
    c.trendFiles << trendFile("al", alarmed(), who.serialNo) << trendFile("al", later, who.serialNo);
    return c;
}

ComposedImage wrappedRing(const LogIdentity& who)
{
    ComposedImage c;
    EventImageBuilder& b = c.image;
    // Slots and blocks 0 to 3 (the areas' first two blocks) erased.
    const std::array<quint8, 5> normal{0, 0, 0, 0, 0};
    b.snapShot(4, header(who, 1, at(2021, 3, 4, 7, 5)), {3, 209, 0, 4, 0xFFFF}, normal);
    b.snapShot(5, header(who, 2, at(2021, 3, 4, 7, 11)), {545, 208, 1, 4, 0xFFFF}, {0x02, 0, 0, 0, 0});
    c.logsByKind[SnapShot] = 2;
    c.detailRows[QStringLiteral("SnapShot")] = 2;
    const QDateTime day = at(2021, 3, 4, 7, 0);
    b.alarmEventBlock(4, header(who, 1, day), EventBytes::event(0, 2) + EventBytes::event(0, 3));
    c.logsByKind[AlarmEvents] = 1;
    c.detailRows[QStringLiteral("Alarm_Event")] = 2;
    b.historyBlock(4, header(who, 1, at(2021, 3, 1, 9, 0)), EventBytes::calibration(0, 3, 1000));
    c.logsByKind[CalibrationHistory] = 1;
    c.detailRows[QStringLiteral("cHistory")] = 1;
    return c;
}

ComposedImage powerEventsOnly(const LogIdentity& who)
{
    (void)who; // power events name no identity of their own
    ComposedImage c;
    const QDateTime on = at(2021, 3, 4, 6, 59);
    c.image.powerEvent(0, 100, ImageBytes::date(on), 1);
    c.image.powerEvent(1, 101, ImageBytes::date(on.addSecs(4 * 3600)), 0);
    c.logsByKind[PowerEvents] = 1;
    c.detailRows[QStringLiteral("Power_Event")] = 2;
    return c;
}

ComposedImage closeEvents(const LogIdentity& who)
{
    return halfHourShift(who, shiftWithClosePairs(), 2 * CloseEventPairs);
}

ComposedImage crowdedEvents(const LogIdentity& who)
{
    return halfHourShift(who, shiftWithCrowds(), CrowdedEvents);
}

ComposedImage repeatingBlocks(const LogIdentity& who)
{
    // Readings alike every minute: from the ring's second page on, every page
    // (and so every block) holds the same run of items, whatever value the
    // first gas reads. Two such trends differ only in those values.
    const auto steady = [&who](quint16 firstGas) {
        using namespace IntervalItem;
        std::vector<QByteArray> items;
        for (int minute = 0; minute < 240; ++minute) {
            items.push_back(run(firstGas, 0, 6));
            items.push_back(run(209, 1, 6));
            items.push_back(run(1, 2, 6));
            items.push_back(run(4, 3, 6));
        }
        return halfHourShift(who, items, 0);
    };
    ComposedImage c = steady(30);
    const QByteArray other = steady(45).image.bytes();
    constexpr qint64 Block = 512;
    for (const qint64 block : {0x202, 0x204})
        c.image.put(block * Block, other.mid(block * Block, Block));
    return c;
}

ComposedImage fullMemory(const QByteArray& serialNo)
{
    const LogIdentity who{serialNo};
    ComposedImage c;
    EventImageBuilder& b = c.image;
    constexpr int HalfArea = 128; // 256-byte blocks in half an event area

    for (int k = 0; k < HalfArea; ++k)
        b.powerEvent(k, static_cast<quint16>(k + 1), ImageBytes::date(nth(k).addSecs(k % 2 ? 3600 : 0)), k % 2 ? 0 : 1);
    c.logsByKind[PowerEvents] = 1;
    c.detailRows[QStringLiteral("Power_Event")] = HalfArea;

    for (int k = 0; k < 10; ++k) {
        const QDateTime when = nth(k, 2019).addSecs(600);
        b.alarmBlock(k, header(who, static_cast<quint16>(k), when),
                     ImageBuilder::alarmRows(static_cast<quint16>(10 * k), 0x0F));
        c.trendFiles << trendFile("al", when, serialNo);
    }
    c.logsByKind[AlarmTrend] = 10;

    constexpr int SnapShotSlots = 256;
    for (int k = 0; k < SnapShotSlots; ++k) {
        b.snapShot(k, header(who, static_cast<quint16>(k + 1), nth(k, 2018)),
                   {static_cast<quint16>(k % 500), 209, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    }
    c.logsByKind[SnapShot] = SnapShotSlots;
    c.detailRows[QStringLiteral("SnapShot")] = SnapShotSlots;

    // The interval ring up to its top page, one shift after the other.
    auto ring = b.ring();
    int logs = 0;
    while (ring.address() < ImageBuilder::IntervalTopPage - 0x400) {
        const QDateTime when = nth(logs, 2021);
        ring.header(header(who, static_cast<quint16>(logs + 1), when))
            .data(shift(logs))
            .trailer(trailer(0x20, when.addSecs(1800)));
        c.trendFiles << trendFile("iv", when, serialNo);
        ++logs;
    }
    c.logsByKind[IntervalTrend] = logs;
    c.detailRows[QStringLiteral("Interval_Event")] = qint64(logs) * ShiftEvents;

    QByteArray events;
    for (int e = 0; e < 20; ++e)
        events += EventBytes::event(e % 4, static_cast<quint8>(2 + e % 6));
    for (int k = 0; k < HalfArea; ++k) {
        b.alarmEventBlock(k, header(who, static_cast<quint16>(k + 1), nth(k, 2022)), events);
        b.troubleEventBlock(k, header(who, static_cast<quint16>(k + 1), nth(k, 2022)), events);
    }
    c.logsByKind[AlarmEvents] = 1;
    c.logsByKind[TroubleEvents] = 1;
    c.detailRows[QStringLiteral("Alarm_Event")] = HalfArea * 20;
    c.detailRows[QStringLiteral("Trouble_Event")] = HalfArea * 20;

    QByteArray calibrations;
    QByteArray bumps;
    for (int g = 0; g < 4; ++g) {
        calibrations += EventBytes::calibration(g, static_cast<quint16>(g), static_cast<quint16>(100 + g));
        bumps += EventBytes::bump(g, static_cast<quint16>(200 + g), static_cast<quint16>(210 + g), 1);
    }
    for (int k = 0; k < HalfArea; ++k)
        b.historyBlock(k, header(who, static_cast<quint16>(k + 1), nth(k, 2023)), k % 2 ? bumps : calibrations);
    c.logsByKind[CalibrationHistory] = 1;
    c.logsByKind[BumpTest] = 1;
    c.detailRows[QStringLiteral("cHistory")] = HalfArea / 2;
    c.detailRows[QStringLiteral("Bump")] = HalfArea / 2;
    return c;
}

} // namespace MemoryImages
