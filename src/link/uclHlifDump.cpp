// Copying the instrument's logger memory into the memory image file, handing
// the image to the log collections, and the memory list of the factory mode.
#include "link/uclHlif.h"

#include "common/BinaryDump.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/SerialLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>

#include <algorithm>

namespace {

constexpr int TextDumpStarted = 5569;
constexpr int TextDumpFinished = 5570;
constexpr int kLastBlock = modBinaryDump::LastDumpBlock;
constexpr int kListingChunk = 128;
// After this many blocks in a row that are not wholly used a range is done.
constexpr int kStopRuleBlocks = 3;
// The record of the event, history and snapshot areas: the unit in which the
// stop rule tests a block.
constexpr int kRecordBytes = int(modBinaryDump::PowerEventArea.pageSize);
static_assert(modBinaryDump::SnapShotArea.pageSize == kRecordBytes
              && modBinaryDump::AlarmEventArea.pageSize == kRecordBytes
              && modBinaryDump::TroubleEventArea.pageSize == kRecordBytes
              && modBinaryDump::HistoryArea.pageSize == kRecordBytes);
// An alarm-trend record: its header and the 360 rows before the alarm fill its
// first 12 blocks and the 13th starts with the alarm moment; these are read
// whole, the 16-byte rows after them only as far as they are written.
constexpr int kAlarmBlocksPerRecord = int(modBinaryDump::AlarmTrendArea.pageSize / modBinaryDump::DumpBlockBytes);
constexpr int kAlarmWholeBlocks = 13;
constexpr int kAlarmRowBytes = 16;

// Ticks the line must stay quiet after the last block of a memory copy that
// met a time-out or stray bytes. An answer already asked for (the one a block
// would have taken the place of when the answers ran one behind the requests)
// starts well within this. The wait only keeps such an answer out of the
// store; the clear after a copy rests on its proof (ProveCopy), never on it.
constexpr int kCopyEndQuietTicks = 5;

// How the fast dump reads an area that one probe block tells about: a wholly
// erased probe sends it to emptyStart..emptyEnd, a wholly used one to
// usedStart..usedEnd, and a partly used one holds all there is.
struct FastArea {
    int probe;
    int emptyStart;
    int emptyEnd;
    int usedStart;
    int usedEnd;
    constexpr bool operator==(const FastArea&) const = default;
};

// An area filled in two halves: its first block tells which half is in use.
constexpr FastArea byHalves(const modBinaryDump::ImageArea& area)
{
    const int half = (area.firstBlock() + area.lastBlock() + 1) / 2;
    return {area.firstBlock(), half, area.lastBlock(), area.firstBlock() + 1, half - 1};
}

// An area filled from the bottom: its last block tells whether it is full,
// and a full one is read whole.
constexpr FastArea byLastBlock(const modBinaryDump::ImageArea& area)
{
    return {area.lastBlock(), area.firstBlock(), area.lastBlock() - 1, area.firstBlock(), area.lastBlock() - 1};
}

constexpr FastArea kFastPowerEvents = byHalves(modBinaryDump::PowerEventArea);
constexpr FastArea kFastSnapShots = byLastBlock(modBinaryDump::SnapShotArea);
constexpr FastArea kFastIntervals = byLastBlock(modBinaryDump::IntervalArea);
constexpr FastArea kFastAlarmEvents = byHalves(modBinaryDump::AlarmEventArea);
constexpr FastArea kFastTroubleEvents = byHalves(modBinaryDump::TroubleEventArea);
constexpr FastArea kFastHistories = byHalves(modBinaryDump::HistoryArea);
// The block numbers the instrument's fast dump has always used.
static_assert(kFastPowerEvents == FastArea{0, 64, 127, 1, 63});
static_assert(kFastSnapShots == FastArea{511, 384, 510, 384, 510});
static_assert(kFastIntervals == FastArea{639, 512, 638, 512, 638});
static_assert(kFastAlarmEvents == FastArea{640, 704, 767, 641, 703});
static_assert(kFastTroubleEvents == FastArea{768, 832, 895, 769, 831});
static_assert(kFastHistories == FastArea{896, 960, 1023, 897, 959});
static_assert(modBinaryDump::AlarmTrendArea.firstBlock() == 128 && kAlarmBlocksPerRecord == 24);

// The probe of an area filled from the bottom is its last block.
constexpr bool probesLastBlock(int probe)
{
    return probe == kFastSnapShots.probe || probe == kFastIntervals.probe;
}

QString elapsedText(const QElapsedTimer& timer)
{
    return QTime(0, 0).addMSecs(int(qMin<qint64>(timer.elapsed(), 86399999))).toString(QStringLiteral("hh:mm:ss"));
}

// How far a copy is: "Get FLASH Image 01A3" as the copy has always named its
// block, and under it the share of the copy behind it (~1 the block's text,
// ~2 the percent). The block's text stands first in both tables: the
// progress window shows the block texts of a copy only so often.
constexpr int TextCopyProgress = 21446;

// The percent of the blocks first..last behind the copy once `block` is read.
int percentThrough(int block, int first, int last)
{
    const qint64 blocks = qMax(last, first) - first + 1;
    return int(qBound(qint64(0), (qint64(block) - first + 1) * 100 / blocks, qint64(100)));
}

// The first block of the area a bottom-filled area's probe (its last block)
// stands for.
constexpr int probedAreaStart(int probe)
{
    return probe == kFastSnapShots.probe ? modBinaryDump::SnapShotArea.firstBlock()
                                         : modBinaryDump::IntervalArea.firstBlock();
}

// How far a copy is once `block` of the range sb..eb is read. The full copy
// (GetBinDump) reads its range's blocks in turn. The fast copy learns how
// much it reads only as it probes each area: what lies behind it is the
// memory below the block, read or passed over as erased, and the probe of a
// bottom-filled area, read before the rest of it, stands at its start.
int copyPercent(int block, int sb, int eb, bool fullCopy)
{
    if (fullCopy)
        return percentThrough(block, sb, eb);
    const bool probe = sb == eb && probesLastBlock(block);
    return percentThrough(probe ? probedAreaStart(block) - 1 : block, 0, kLastBlock);
}

QString blockProgressText(int block, int percent)
{
    static const QString head = QStringLiteral("Get FLASH Image ");
    QString text;
    text.reserve(head.size() + 4);
    text += head;
    text += QLatin1String(LinkFrame::blockNumber(block));
    return modMain::LoadResText(TextCopyProgress, {text, percent});
}

// 1 all records erased, 2 all used, 3 mixed; the test stops at the first
// erased record when stopAtEmpty, and always once both kinds are seen.
int recordTest(QByteArrayView block, int recsize, bool stopAtEmpty)
{
    bool used = false;
    bool empty = false;
    for (qsizetype at = 0; at < block.size(); at += recsize) {
        const QByteArrayView record = block.sliced(at, qMin<qsizetype>(recsize, block.size() - at));
        const bool erased = std::all_of(record.begin(), record.end(), [](char c) { return c == char(0xFF); });
        (erased ? empty : used) = true;
        if ((erased && stopAtEmpty) || (used && empty))
            break;
    }
    return (used ? 2 : 0) + (empty ? 1 : 0);
}

} // namespace

void uclHlif::doubtCopy(const QString& why)
{
    if (copy_.markInDoubt())
        SerialLog::writeLine(QStringLiteral("<<< Memory copy out of step: %1 >>>").arg(why));
    // After the copy's end another exchange may run: only the copy fails.
    if (copy_.running())
        transport_.setStatus(StatusFailure);
}

bool uclHlif::extraBytesSpoilBlock(qint64 offset, qsizetype extraBytes)
{
    // The instrument answers a request with exactly one block: more means
    // this block may be the tail of one answer and the head of another.
    if (!copy_.running())
        return false;
    doubtCopy(QStringLiteral("%1 bytes beyond block %2")
                  .arg(extraBytes)
                  .arg(QLatin1String(LinkFrame::blockNumber(int(offset / BlockBytes)))));
    return true;
}

bool uclHlif::storeBlock(qint64 offset, QByteArrayView block)
{
    // The block goes to the image in one write once the whole of it is here
    // (it comes in many small pieces, or whole from the infrared control);
    // one cut short by its time-out leaves the image as it was.
    if (!copy_.running()) {
        if (copy_.writeOutside(binDumpPath_, offset, block))
            return true;
    } else {
        switch (copy_.store(offset, block)) {
        case MemoryCopy::Block::Stored:
            return true;
        case MemoryCopy::Block::ReadOtherwise:
            // Read once more in this download (the copy after a time-out) and
            // read otherwise: a late answer taken for it, never written.
            doubtCopy(QStringLiteral("block %1 read otherwise than before in this download")
                          .arg(QLatin1String(LinkFrame::blockNumber(int(offset / BlockBytes)))));
            return false;
        case MemoryCopy::Block::NotWritten:
            break;
        }
    }
    SerialLog::writeLine(QStringLiteral("<<< Image write error >>> %1 (%2)").arg(binDumpPath_, copy_.writeError()));
    return false;
}

bool uclHlif::copyEndsQuiet()
{
    // Bytes already on their way behind the last block are no answer of it.
    transport_.dropPendingInput("after the last block");
    // Without a time-out or a stray byte every answer of the copy came in its
    // place, so none can still be on its way.
    if (!copy_.lateAnswerPossible() || copy_.inDoubt())
        return !copy_.inDoubt();
    transport_.waitQuiet(kCopyEndQuietTicks, [this] { return !copy_.inDoubt(); });
    return !copy_.inDoubt();
}

void uclHlif::BeginMemoryCopy()
{
    transport_.setBinaryRetry(false);
    copy_.beginDownload();
}

bool uclHlif::beginCopyPass(const QString& path, bool fresh)
{
    // Only the copy run again after a time-out is compared with what came
    // before it: any other starts afresh. The answer to a block that timed
    // out in the pass before (or to another exchange) may still come, and
    // take a block's place in this one.
    const bool again = transport_.BinaryRetry();
    if (copy_.begin(path, {.fresh = fresh, .again = again, .lateAnswerPossible = again || transport_.lineUnsettled()}))
        return true;
    SerialLog::writeLine(QStringLiteral("<<< Image create error >>> %1 (%2)").arg(path, copy_.writeError()));
    return false;
}

bool uclHlif::endCopyPass(bool complete)
{
    if (copy_.end(complete) || !complete)
        return complete;
    SerialLog::writeLine(QStringLiteral("<<< Image write error >>> %1 (%2)").arg(copy_.path(), copy_.writeError()));
    return false;
}

bool uclHlif::GetBinDump(const QString& FilePath, int sb, int eb)
{
    // Stopping: the image of the last copy stays as it is.
    if (transport_.refuseWhenStopping("EP,R,") || refuseUnconnected()) {
        emit Beep();
        return false;
    }
    transport_.setCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    // A copy of some blocks goes into the image of an earlier one.
    const bool whole = sb == 0 && eb == kLastBlock;
    binDumpPath_ = FilePath;
    if (!beginCopyPass(FilePath, whole || !QFile::exists(FilePath))) {
        transport_.setStatus(StatusReady);
        emit Beep();
        return false;
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    SerialLog::writeLine(modMain::LoadResText(TextDumpStarted, {modMain::GeneralDateNow()}));
    transport_.setBinaryRetry(false);
    bool ok = readBlockRange(sb, eb, 0, true);
    if (ok && !copyEndsQuiet()) {
        ok = false;
        transport_.setStatus(StatusReady);
        SerialLog::writeLine(QStringLiteral("<<< Dump read failed >>>"));
    }
    if (!endCopyPass(ok) && ok) {
        ok = false;
        transport_.setStatus(StatusReady);
    }
    if (!ok)
        emit Beep();
    return ok;
}

bool uclHlif::GetBinDump2(int sb, int eb, int recsize)
{
    const bool ok = readBlockRange(sb, eb, recsize, false);
    if (!ok)
        emit Beep();
    return ok;
}

bool uclHlif::readBlockRange(int sb, int eb, int recsize, bool logBlocks)
{
    transport_.setCancel(false);
    // As in the reads in step (readInStep): the lines of the exchanges wait
    // for the next block's answer to be on the line, so that no request
    // waits for them.
    const SerialLog::HeldExchanges held;
    int notFull = 0;
    for (int block = sb;; ++block) {
        ReadMemoryBlock(block);
        emit DumpMessage(blockProgressText(block, copyPercent(block, sb, eb, logBlocks)));
        if (logBlocks)
            SerialLog::exchangeBareLine(modMain::LoadResText(TextDumpFinished, {modMain::GeneralDateNow(), QString()}));
        // Any end but success stops here: going on would leave a hole in the
        // image that a later good block would hide.
        if (transport_.Status() != StatusSuccess || transport_.Cancel())
            break;
        if (recsize > 0) {
            notFull = copiedBlockRecordTest(block, recsize, true) == 2 ? 0 : notFull + 1;
            if (notFull >= kStopRuleBlocks)
                break;
        }
        if (block >= eb || block >= kLastBlock)
            break;
    }
    if (transport_.Status() == StatusSuccess && !transport_.Cancel())
        return true;
    transport_.setStatus(StatusReady);
    SerialLog::writeLine(QStringLiteral("<<< Dump read failed >>>"));
    return false;
}

int uclHlif::inRecord(qint64 address, int recsize, bool stopAtEmpty) const
{
    if (recsize <= 0 || address < 0)
        return 0;
    // What the copy has not written reads as erased memory.
    const QByteArray& image = copy_.image();
    QByteArray block = address < image.size() ? image.mid(address, BlockBytes) : QByteArray();
    if (block.size() < BlockBytes)
        block.append(QByteArray(BlockBytes - block.size(), char(0xFF)));
    return recordTest(block, recsize, stopAtEmpty);
}

int uclHlif::copiedBlockRecordTest(int block, int recsize, bool stopAtEmpty) const
{
    const qint64 address = qint64(block) * BlockBytes;
    // The bytes just written there: reading them back from the file would
    // only hold the next request back.
    const QByteArray& bytes = transport_.blockBytes();
    if (recsize > 0 && address == transport_.wholeBlockAddress() && bytes.size() == BlockBytes)
        return recordTest(bytes, recsize, stopAtEmpty);
    return inRecord(address, recsize, stopAtEmpty);
}

bool uclHlif::readFastArea(int probe, int emptyStart, int emptyEnd, int usedStart, int usedEnd, bool& anyFailed)
{
    if (!readBlockRange(probe, probe, 0, false)) {
        anyFailed = true;
        return false;
    }
    const int test = copiedBlockRecordTest(probe, probesLastBlock(probe) ? BlockBytes : kRecordBytes, false);
    int start = -1;
    int end = -1;
    int recsize = kRecordBytes;
    if (test == 1) {
        start = emptyStart;
        end = emptyEnd;
    } else if (test == 2) {
        start = usedStart;
        end = usedEnd;
        // Snapshot and interval areas are taken whole once their last block is used.
        if (probesLastBlock(probe))
            recsize = 0;
    }
    if (start >= 0 && !readBlockRange(start, end, recsize, false))
        anyFailed = true;
    // A copy out of step goes no further: every later block is in doubt too.
    if (!transport_.Cancel() && !copy_.inDoubt())
        SerialLog::writeLine(QStringLiteral("---"));
    return !transport_.Cancel() && !copy_.inDoubt();
}

bool uclHlif::GetFastBinDump(const QString& FilePath)
{
    // Stopping: the image of the last copy stays as it is.
    if (transport_.refuseWhenStopping("EP,R,") || refuseUnconnected()) {
        emit Beep();
        return false;
    }
    transport_.setCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    binDumpPath_ = FilePath;
    // Blocks the fast dump skips must read as erased, so the image always
    // starts over.
    if (!beginCopyPass(FilePath, true)) {
        transport_.setStatus(StatusReady);
        return false;
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    SerialLog::writeLine(modMain::LoadResText(TextDumpStarted, {modMain::GeneralDateNow()}));
    QElapsedTimer started;
    started.start();
    transport_.setBinaryRetry(false);

    bool anyFailed = false;
    auto finish = [&] {
        const bool quiet =
            !anyFailed && !transport_.Cancel() && transport_.Status() == StatusSuccess && copyEndsQuiet();
        if (endCopyPass(quiet)) {
            SerialLog::writeLine(
                modMain::LoadResText(TextDumpFinished, {modMain::GeneralDateNow(), elapsedText(started)}));
            return true;
        }
        transport_.setStatus(StatusReady);
        SerialLog::writeLine(QStringLiteral("<<< Fast dump incomplete >>>"));
        emit Beep();
        return false;
    };

    auto readArea = [&](const FastArea& area) {
        return readFastArea(area.probe, area.emptyStart, area.emptyEnd, area.usedStart, area.usedEnd, anyFailed);
    };
    if (!readArea(kFastPowerEvents))
        return finish();
    // Alarm trends: a record whose first block is unused is not read further.
    for (int record = 0; record < modBinaryDump::AlarmTrendRecords; ++record) {
        const int s = modBinaryDump::AlarmTrendArea.firstBlock() + record * kAlarmBlocksPerRecord;
        if (!readBlockRange(s, s, 0, false)) {
            anyFailed = true;
            return finish();
        }
        if (copiedBlockRecordTest(s, kRecordBytes, true) >= 2) {
            if (!readBlockRange(s + 1, s + kAlarmWholeBlocks - 1, 0, false))
                anyFailed = true;
            if (transport_.Cancel() || copy_.inDoubt())
                return finish();
            if (!readBlockRange(s + kAlarmWholeBlocks, s + kAlarmBlocksPerRecord - 1, kAlarmRowBytes, false))
                anyFailed = true;
            if (transport_.Cancel() || copy_.inDoubt())
                return finish();
        }
    }
    SerialLog::writeLine(QStringLiteral("---"));
    if (!readArea(kFastSnapShots) || !readArea(kFastIntervals))
        return finish();
    if (!readArea(kFastAlarmEvents) || !readArea(kFastTroubleEvents) || !readArea(kFastHistories))
        return finish();
    return finish();
}

void uclHlif::ReadBinDump(const std::function<void()>& handOver)
{
    SerialLog::writeLine(modMain::LoadResText(TextDumpStarted, {modMain::GeneralDateNow()}));
    // The findings of a failed scan are the caller's to log, once.
    if (handOver)
        handOver();
    SerialLog::writeLine(modMain::LoadResText(TextDumpFinished, {modMain::GeneralDateNow(), QString()}));
}

bool uclHlif::GetRomDump2(const QString& FileNames)
{
    // Stopping: the listing of the last memory list stays as it is.
    if (transport_.refuseWhenStopping("EF,R,"))
        return false;
    SerialLog::writeLine(modMain::LoadResText(TextDumpStarted, {modMain::GeneralDateNow()}));
    QElapsedTimer started;
    started.start();
    if (refuseUnconnected())
        return false;
    if (!listing_.open(FileNames)) {
        SerialLog::writeLine(QStringLiteral("<<< Listing file error >>> ") + FileNames);
        transport_.setStatus(StatusReady);
        return false;
    }
    listing_.writeLine(QStringLiteral(";\tMV-4820 Data Logger Program"));
    listing_.writeLine(QStringLiteral(";\tFlush ROM Dump (EF) List ") + modMain::GeneralDateNow());
    listing_.writeLine(QStringLiteral(";\tMV-4820 Companion"));
    listing_.writeLine(QString());

    transport_.setCancel(false);
    transport_.dropPendingInput("before the request");
    transport_.request(BuildFrame("EF,R,", LinkFrame::EOT), StatusMultiRead);
    // Every frame of the listing may take a whole exchange.
    const qint64 frames = ImageBytes / kListingChunk + 1;
    if (!transport_.pumpWhile([this] { return transport_.Status() == StatusMultiRead; },
                              transport_.exchangeBoundMs() * frames)) {
        SerialLog::writeLine(QStringLiteral("= no answer within the wait limit ="));
        transport_.setStatus(StatusFailure);
    }

    listing_.writeLastPage();
    listing_.writeLine(QString());
    listing_.writeLine(QStringLiteral(";\tTotal Download Time = ") + elapsedText(started));
    listing_.close();
    if (transport_.Status() == StatusSuccess)
        return true;
    transport_.setStatus(StatusReady);
    return false;
}
