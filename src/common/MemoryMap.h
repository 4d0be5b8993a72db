#pragma once
// The memory map of the instrument's logger: where each log kind lives in
// the 512 KB flash memory, as the memory image file holds it byte for byte.
// Named once here; the dumps (in blocks of the link) and the collections (in
// pages of their area) derive every address and block number from these.
#include <QtGlobal>

#include <array>

namespace modBinaryDump {

// The whole logger memory, and so the size of the memory image file.
constexpr qint64 ImageSize = 0x80000;
// The unit of one memory read on the link: a dump asks for blocks by number.
constexpr qint64 DumpBlockBytes = 0x200;
// The highest block number a dump may ask for (1023).
constexpr int LastDumpBlock = int(ImageSize / DumpBlockBytes) - 1;

// One area of the image: bytes first..last, walked in pages of pageSize (each
// page one record, except in the interval ring, where records run on across
// pages).
struct ImageArea {
    qint64 first;
    qint64 last;
    qint64 pageSize;

    constexpr qint64 end() const { return last + 1; }
    constexpr qint64 pages() const { return (last + 1 - first) / pageSize; }
    // The first and last dump block of the area.
    constexpr int firstBlock() const { return int(first / DumpBlockBytes); }
    constexpr int lastBlock() const { return int(last / DumpBlockBytes); }
};

// Power on/off events: 256 records of 256 bytes, filled in two halves.
constexpr ImageArea PowerEventArea{0x00000, 0x0FFFF, 0x100};
// Alarm trends: a ring of ten records of 12 KB, each a header and the rows
// around one alarm moment.
constexpr ImageArea AlarmTrendArea{0x10000, 0x2DFFF, 0x3000};
// 0x2E000..0x2FFFF holds no log: no collection reads it and the fast dump
// passes it over.

// Snapshots: 256 records of 256 bytes, filled from the bottom.
constexpr ImageArea SnapShotArea{0x30000, 0x3FFFF, 0x100};
// Interval trends: a ring of 256-byte pages in which the logs run on from
// page to page.
constexpr ImageArea IntervalArea{0x40000, 0x4FFFF, 0x100};
// Alarm events, trouble events and calibration/bump histories: 256 records of
// 256 bytes each, filled in two halves.
constexpr ImageArea AlarmEventArea{0x50000, 0x5FFFF, 0x100};
constexpr ImageArea TroubleEventArea{0x60000, 0x6FFFF, 0x100};
constexpr ImageArea HistoryArea{0x70000, 0x7FFFF, 0x100};

// The records of the alarm-trend ring.
constexpr int AlarmTrendRecords = int(AlarmTrendArea.pages());
// Highest page of each ring: where a walk turns back to the bottom.
constexpr qint64 IntervalTopPage = IntervalArea.end() - IntervalArea.pageSize;
constexpr qint64 AlarmTopPage = AlarmTrendArea.end() - AlarmTrendArea.pageSize;

// Every area, in address order.
constexpr std::array<ImageArea, 7> ImageAreas{PowerEventArea, AlarmTrendArea,   SnapShotArea, IntervalArea,
                                              AlarmEventArea, TroubleEventArea, HistoryArea};

// True when every area lies inside the image, starts and ends on a dump
// block, holds whole pages, and ends before the next one begins.
constexpr bool MemoryMapIsSound()
{
    qint64 freeFrom = 0;
    for (const ImageArea& area : ImageAreas) {
        if (area.first < freeFrom || area.last >= ImageSize || area.last < area.first || area.pageSize <= 0)
            return false;
        if (area.first % DumpBlockBytes != 0 || area.end() % DumpBlockBytes != 0)
            return false;
        if ((area.end() - area.first) % area.pageSize != 0)
            return false;
        freeFrom = area.end();
    }
    return true;
}
static_assert(MemoryMapIsSound(), "the areas of the memory map overlap or leave the image");

} // namespace modBinaryDump
