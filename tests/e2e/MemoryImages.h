#pragma once
// Memory images that the simulated instrument serves in the end-to-end runs
// and the All Download benchmark, each with what a download must make of it.
// Every log lies where the instrument writes it (the start of its area,
// without gaps), so the fast copy reads all of it and the local image file
// comes out byte for byte as the instrument's memory.
#include "support/EventImageBuilder.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct ComposedImage {
    EventImageBuilder image;
    // Log_Head rows a download leaves, by their Types value.
    QMap<int, qint64> logsByKind;
    // Detail rows a download leaves, by table.
    QMap<QString, qint64> detailRows;
    // Trend files a download leaves: "yy/mm/<name>.Dat" under Data.
    QStringList trendFiles;

    qint64 logCount() const;
};

// Who a log names: the instrument's serial number, its user and station.
struct LogIdentity {
    QByteArray serialNo;
    QByteArray userId = "J.SMITH";
    QByteArray stationId = "TANK-7";
};

namespace MemoryImages {
// Log_Head kinds.
enum Kind : int {
    IntervalTrend = 1,
    AlarmTrend = 2,
    CalibrationHistory = 3,
    AlarmEvents = 5,
    TroubleEvents = 6,
    PowerEvents = 7,
    BarHoleTrend = 9,
    BumpTest = 10,
    SnapShot = 11,
};

// A few logs of every kind: two interval trends and a bar-hole trend, two
// alarm trends, two snapshots, two blocks each of alarm and trouble events, a
// calibration and a bump-test history, three power events.
ComposedImage everyLogKind(const LogIdentity& who);
inline ComposedImage everyLogKind(const QByteArray& serialNo)
{
    return everyLogKind(LogIdentity{serialNo});
}

// One interval trend whose events come in pairs a few seconds apart (a
// warning and a failed air calibration, a calibration's start and end, an
// alarm and its end at either end of the shift): their labels must read
// apart on the graph.
ComposedImage closeEvents(const LogIdentity& who);

// One interval trend of half an hour with two crowds of events on a high plateau,
// 25 and 30 events within ten seconds each, and two events before its first
// reading: the graph counts most of their labels, and its cursor readout
// lists them.
ComposedImage crowdedEvents(const LogIdentity& who);

// One interval trend of four hours whose data blocks 0x201 to 0x204 read
// A B A B: the first gas reads 3.0 in the blocks of one and 4.5 in the blocks
// of the other, every other reading alike. A line out of step there gives a
// block the bytes of a block that reads the same as it.
ComposedImage repeatingBlocks(const LogIdentity& who);

// A healthy instrument's memory that holds moments twice: switched on and
// off within one second, calibrated twice in one minute (two history blocks
// of one date), a snapshot stored twice, a methane alarm recorded twice (its
// event, with another full scale, and its alarm trend, with other readings).
// A download stores each moment once, as its first record gives it: that is
// what the image's counts say, and TwiceFirst what the rows kept hold. The
// later records, each with other values than the first, are kept apart.
ComposedImage momentsRecordedTwice(const LogIdentity& who);
namespace TwiceFirst {
// The moment of the two power events, as the database writes dates.
constexpr const char* PowerMoment = "2021-03-04 06:59:00";
constexpr qint64 PowerLogCnt = 100; // the first event's, a power-on
// The first calibration's and the first snapshot's methane readings.
constexpr double CalibrationBefore = 0.3;
constexpr double SnapShotReading = 0.3;
// The later records of the five kinds, one each.
constexpr qint64 LaterRecords = 5;
} // namespace TwiceFirst

// The same memory once the instrument's ring has moved past the first record
// of each moment recorded twice: newer records stand in their slots and
// blocks, the later records of momentsRecordedTwice are left. Its counts are
// what the database holds after a download of momentsRecordedTwice and then
// of this one.
ComposedImage laterRecordsLeft(const LogIdentity& who);

// A ring wrapped to its bottom page: the logs of the snapshot, alarm-event
// and history areas lie above an erased first block (the instrument went on
// writing from the bottom of the area and erased its first pages). Only a
// copy of the whole memory finds them where they are.
ComposedImage wrappedRing(const LogIdentity& who);

// A memory that holds nothing but power events, which the data clear may
// keep: nothing is there for the clear to erase.
ComposedImage powerEventsOnly(const LogIdentity& who);

// Every area as full as the fast copy reads it: the power events' first half,
// all ten alarm trends, all snapshot slots, an interval ring filled to its
// top, and the first half of the alarm-event, trouble-event and history areas.
ComposedImage fullMemory(const QByteArray& serialNo);
} // namespace MemoryImages
