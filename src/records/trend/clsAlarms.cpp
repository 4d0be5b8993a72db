/*
 * Finds the alarm trends in a memory image and turns each block with a log header into a clsAlarm.
 * scanImage works out where the ring starts and how it wraps, or falls back to scanShortImage for
 * an image that ends early. Both pass block addresses to readBlock, which gets or makes the record
 * and lets parseBlock fill it and its pending trend file. A bad block is noted and marked, and the
 * scan goes on, so the result can be Failed while other logs were read.
 */
#include "records/trend/clsAlarms.h"

#include "common/BinaryDump.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "common/MessageCatalog.h"
#include "logbook/TrendStore.h"
#include "platform/OleDate.h"
#include "records/UiPacer.h"

namespace {

// Judges by the first four bytes alone; a block counts as erased when all four are 0xFF.
bool erased(const ImageBuffer& image, qint64 block)
{
    for (int i = 0; i < 4; ++i) {
        if (image.u8(block + i) != 0xFF)
            return false;
    }
    return true;
}

} // namespace

// Each path that returns false first sets why, which must not be null. The pending file may
// already have been begun by then; readBlock discards it.
bool clsAlarms::parseBlock(clsAlarm& record, const ImageBuffer& image, const QByteArray& block, QString* why)
{
    const int logNo = modBinaryDump::WordAt(block, 2);
    int cursor = 0;
    if (!record.SetHeader(block, cursor)) {
        *why = QStringLiteral("its header runs past the end of its block");
        return false;
    }
    // An impossible date would store the log as 1900-01-01, and a second such
    // log would be dropped as its duplicate.
    if (record.header().Dates == OleDate::Empty) {
        *why = QStringLiteral("its date is not a valid date");
        return false;
    }
    // The log number picks the block that holds the rows, which need not be the one the header was
    // read from, so it has to be below Blocks.
    if (logNo >= Blocks) {
        *why = QStringLiteral("its log number %1 names no block of the alarm area").arg(logNo);
        return false;
    }
    if (!record.OpenTrendFile()) {
        *why = QStringLiteral("its trend file cannot be written");
        return false;
    }
    if (!image.has(FirstBlock + logNo * BlockSize, BlockSize)) {
        *why = QStringLiteral("its rows lie beyond the end of the memory image");
        return false;
    }
    const QByteArray rows = image.view(FirstBlock + logNo * BlockSize, BlockSize);
    cursor = clsAlarm::HeaderBytes;
    // Rows 1 to 720 get offsets -360 to 359, which puts row 361 on the alarm moment. They take 384
    // + 720 * 16 = 11904 bytes, within the 12 KB block.
    for (int k = 1; k <= clsAlarm::Rows; ++k) {
        record.SetData(rows, cursor, k - 361);
        UiPacer::breathe();
    }
    record.CloseTrendFile();
    // Results of the single rows are not looked at in the loop; the pending file is asked once,
    // after closing.
    if (record.pendingTrendFile().failed()) {
        *why = QStringLiteral("its trend file cannot be written");
        return false;
    }
    return true;
}

bool clsAlarms::readBlock(const ImageBuffer& image, qint64 address, bool& anyUsed)
{
    const QByteArray block = image.view(address, BlockSize);
    // A block without the mark is unused: no failure, and anyUsed stays as it was.
    if (!LogBlockMarks::hasHeaderMark(block))
        return true;
    anyUsed = true;
    const QString key = blockKey(address);
    clsAlarm* record = Item(key);
    if (!record)
        record = append(key, 0);
    // The key comes from the address, so a further scan can meet a record that is already filled;
    // it is emptied before parsing.
    record->ClearDatas();
    QString why;
    if (parseBlock(*record, image, block, &why))
        return true;
    record->setError(true);
    record->DiscardTrendFile();
    noteProblem(QStringLiteral("alarm trends: block at 0x%1 not read: %2").arg(address, 0, 16).arg(why));
    return false;
}

ScanResult clsAlarms::scanShortImage(const ImageBuffer& image)
{
    bool failed = false;
    bool anyUsed = false;
    for (int k = 0; k < Blocks; ++k) {
        const qint64 address = FirstBlock + k * BlockSize;
        // Blocks are read in address order, so the first one that is not wholly there ends the
        // loop.
        if (!image.has(address, BlockSize)) {
            noteProblem(
                QStringLiteral("alarm trends: the memory image is short (%1 bytes); blocks from 0x%2 on are not read")
                    .arg(image.size())
                    .arg(address, 0, 16));
            failed = true;
            break;
        }
        if (!readBlock(image, address, anyUsed))
            failed = true;
        UiPacer::breathe();
    }
    if (failed)
        return ScanResult::Failed;
    return anyUsed ? ScanResult::Parsed : ScanResult::Empty;
}

ScanResult clsAlarms::scanImage(const ImageBuffer& image)
{
    // A local image that ends early still gives every log it holds whole.
    if (image.isShort() && !image.has(FirstBlock, Blocks * BlockSize))
        return scanShortImage(image);
    modBinaryDump::RingArea area = modBinaryDump::FindAlarmArea(image);
    bool failed = false;
    if (area.start < 0) {
        bool anyErased = false;
        for (int k = 0; k < Blocks; ++k)
            anyErased = anyErased || erased(image, FirstBlock + k * BlockSize);
        if (anyErased) {
            noteProblem(QStringLiteral("alarm trends: the area holds data but no log header"));
            return ScanResult::Failed;
        }
        // Every block in use: the oldest cannot be told, but no trend is lost.
        area.start = FirstBlock;
        area.end = TopBlock;
        area.mode = RingMode::NoWrap;
    }
    if (area.mode == RingMode::Empty)
        return ScanResult::Empty;

    RingMode mode = area.mode;
    // Rounds the start down to a block boundary: 30000 bytes past FirstBlock becomes 24576 with 12
    // KB blocks.
    qint64 address = FirstBlock + (area.start - FirstBlock) / BlockSize * BlockSize;
    bool anyUsed = false;
    // The step limit ends the walk even if the end address is never met.
    for (int step = 0; step <= Blocks; ++step) {
        if (!readBlock(image, address, anyUsed))
            failed = true;
        UiPacer::breathe();
        // A wrapped ring is read up to TopBlock and goes on from FirstBlock. With ten blocks, a
        // start in block 7 and an end in block 2 give 7, 8, 9, 0, 1, 2.
        if (mode == RingMode::Wrapped) {
            if (address >= TopBlock) {
                address = FirstBlock;
                mode = RingMode::AfterWrap;
            } else {
                address += BlockSize;
            }
        } else {
            // Tested after reading, so the end block itself is included.
            if (address >= area.end)
                break;
            address += BlockSize;
        }
    }
    if (failed)
        return ScanResult::Failed;
    return anyUsed ? ScanResult::Parsed : ScanResult::Empty;
}
