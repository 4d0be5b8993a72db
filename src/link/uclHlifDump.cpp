// Copying the instrument's logger memory into the memory image file, handing
// the image to the log collections, and the memory list of the factory mode.
#include "link/uclHlif.h"

#include "common/BinaryDump.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/BinaryLogReader.h"
#include "link/LinkFrame.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>

namespace {

constexpr int TextDumpStarted = 5569;
constexpr int TextDumpFinished = 5570;
constexpr int kLastBlock = 1023;
constexpr int kListingChunk = 128;
constexpr int kListingLines = 16;
// After this many blocks in a row that are not wholly used a range is done.
constexpr int kStopRuleBlocks = 3;

QString nowText()
{
    return modMain::GeneralDateTimeText(QDateTime::currentDateTime());
}

QString elapsedText(const QElapsedTimer& timer)
{
    return QTime(0, 0).addMSecs(int(qMin<qint64>(timer.elapsed(), 86399999))).toString(QStringLiteral("hh:mm:ss"));
}

QByteArray blockNumber(int block) { return QByteArray::number(block & 0xFFFF, 16).toUpper().rightJustified(4, '0'); }

} // namespace

bool uclHlif::createImage(const QString& path, bool throughInfrared)
{
    QString error;
    if (throughInfrared) {
        infrared_->setDumpFilePath(path);
        if (infrared_->CreateImage(ImageBytes))
            return true;
        error = QStringLiteral("the infrared control could not create it");
    } else if (modBinaryDump::CreateBlankImage(path, ImageBytes, &error)) {
        return true;
    }
    writeSerialLog(QStringLiteral("<<< Image create error >>> %1 (%2)").arg(path, error));
    return false;
}

bool uclHlif::openImageFile()
{
    closeImageFile();
    if (infraredActive() || binDumpPath_.isEmpty())
        return false;
    // Unbuffered, so that the record test reads what has been written.
    imageFile_ = std::make_unique<QFile>(binDumpPath_);
    if (imageFile_->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return true;
    imageFile_.reset();
    return false;
}

void uclHlif::closeImageFile()
{
    if (imageFile_)
        imageFile_->close();
    imageFile_.reset();
}

bool uclHlif::GetBinDump(const QString& FilePath, int sb, int eb)
{
    if (refuseUnconnected()) {
        emit Beep();
        return false;
    }
    cancel_ = false;
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    blockSize_ = BlockBytes;
    const bool whole = sb == 0 && eb == kLastBlock;
    if (infraredActive())
        infrared_->setDumpFilePath(FilePath);
    if ((!QFile::exists(FilePath) || whole) && !createImage(FilePath, infraredActive())) {
        status_ = StatusReady;
        return false;
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    writeSerialLog(modMain::LoadResText(TextDumpStarted, {nowText()}));
    binDumpPath_ = FilePath;
    binaryRetry_ = false;
    openImageFile();
    const bool ok = readBlockRange(sb, eb, 0, true);
    closeImageFile();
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
    cancel_ = false;
    int notFull = 0;
    for (int block = sb;; ++block) {
        ReadMemoryBlock(block);
        emit DumpMessage(QStringLiteral("Get FLASH Image ") + QString::fromLatin1(blockNumber(block)));
        if (logBlocks)
            writeSerialLog(modMain::LoadResText(TextDumpFinished, {nowText(), QString()}));
        // Any end but success stops here: going on would leave a hole in the
        // image that a later good block would hide.
        if (status_ != StatusSuccess || cancel_)
            break;
        if (recsize > 0) {
            notFull = inRecord(qint64(block) * BlockBytes, recsize, true) == 2 ? 0 : notFull + 1;
            if (notFull >= kStopRuleBlocks)
                break;
        }
        if (block >= eb || block >= kLastBlock)
            break;
    }
    if (status_ == StatusSuccess && !cancel_)
        return true;
    status_ = StatusReady;
    writeSerialLog(QStringLiteral("<<< Dump read failed >>>"));
    return false;
}

int uclHlif::inRecord(qint64 address, int recsize, bool stopAtEmpty) const
{
    if (recsize <= 0 || address < 0)
        return 0;
    QByteArray block;
    if (imageFile_ && imageFile_->isOpen() && imageFile_->fileName() == binDumpPath_) {
        // The dump's own handle; the next block is written at its place anyway.
        if (imageFile_->seek(address))
            block = imageFile_->read(BlockBytes);
    } else {
        QFile image(binDumpPath_);
        if (image.open(QIODevice::ReadOnly) && image.seek(address))
            block = image.read(BlockBytes);
    }
    // What the file does not hold reads as erased memory.
    if (block.size() < BlockBytes)
        block.append(QByteArray(BlockBytes - block.size(), char(0xFF)));
    bool used = false;
    bool empty = false;
    for (int at = 0; at < BlockBytes; at += recsize) {
        const QByteArray record = block.mid(at, recsize);
        const bool erased = record.count(char(0xFF)) == record.size();
        (erased ? empty : used) = true;
        if ((erased && stopAtEmpty) || (used && empty))
            break;
    }
    return (used ? 2 : 0) + (empty ? 1 : 0);
}

bool uclHlif::readFastArea(int probe, int emptyStart, int emptyEnd, int usedStart, int usedEnd, bool& anyFailed)
{
    if (!readBlockRange(probe, probe, 0, false)) {
        anyFailed = true;
        return false;
    }
    const int test = inRecord(qint64(probe) * BlockBytes, probe == 511 || probe == 639 ? BlockBytes : 256, false);
    int start = -1;
    int end = -1;
    int recsize = 256;
    if (test == 1) {
        start = emptyStart;
        end = emptyEnd;
    } else if (test == 2) {
        start = usedStart;
        end = usedEnd;
        // Snapshot and interval areas are taken whole once their last block is used.
        if (probe == 511 || probe == 639)
            recsize = 0;
    }
    if (start >= 0 && !readBlockRange(start, end, recsize, false))
        anyFailed = true;
    if (!cancel_)
        writeSerialLog(QStringLiteral("---"));
    return !cancel_;
}

bool uclHlif::GetFastBinDump(const QString& FilePath)
{
    if (refuseUnconnected()) {
        emit Beep();
        return false;
    }
    cancel_ = false;
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    blockSize_ = BlockBytes;
    // Blocks the fast dump skips must read as erased, so the image always
    // starts over.
    infrared_->setDumpFilePath(FilePath);
    if (!createImage(FilePath, infraredActive())) {
        status_ = StatusReady;
        return false;
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    writeSerialLog(modMain::LoadResText(TextDumpStarted, {nowText()}));
    QElapsedTimer started;
    started.start();
    binDumpPath_ = FilePath;
    binaryRetry_ = false;
    openImageFile();

    bool anyFailed = false;
    auto finish = [&] {
        closeImageFile();
        if (!anyFailed && !cancel_ && status_ == StatusSuccess) {
            writeSerialLog(modMain::LoadResText(TextDumpFinished, {nowText(), elapsedText(started)}));
            return true;
        }
        status_ = StatusReady;
        writeSerialLog(QStringLiteral("<<< Fast dump incomplete >>>"));
        emit Beep();
        return false;
    };

    // Power events: block 0 tells which half is in use.
    if (!readFastArea(0, 64, 127, 1, 63, anyFailed))
        return finish();
    // Alarm trends: ten records of 24 blocks.
    for (int record = 0; record < 10; ++record) {
        const int s = 128 + record * 24;
        if (!readBlockRange(s, s, 0, false)) {
            anyFailed = true;
            return finish();
        }
        if (inRecord(qint64(s) * BlockBytes, 256, true) >= 2) {
            if (!readBlockRange(s + 1, s + 12, 0, false))
                anyFailed = true;
            if (cancel_)
                return finish();
            if (!readBlockRange(s + 13, s + 23, 16, false))
                anyFailed = true;
            if (cancel_)
                return finish();
        }
    }
    writeSerialLog(QStringLiteral("---"));
    // Snapshots and the interval trend: probed at their last block.
    if (!readFastArea(511, 384, 510, 384, 510, anyFailed) || !readFastArea(639, 512, 638, 512, 638, anyFailed))
        return finish();
    // Alarm events, trouble events, histories.
    if (!readFastArea(640, 704, 767, 641, 703, anyFailed) || !readFastArea(768, 832, 895, 769, 831, anyFailed)
        || !readFastArea(896, 960, 1023, 897, 959, anyFailed))
        return finish();
    return finish();
}

ScanResult uclHlif::ReadBinDump(const QString& FilePath, BinaryLogReader& obj)
{
    writeSerialLog(modMain::LoadResText(TextDumpStarted, {nowText()}));
    // The findings of a failed scan are the caller's to log, once.
    const ScanResult result = obj.ReadBinaryLog(FilePath);
    writeSerialLog(modMain::LoadResText(TextDumpFinished, {nowText(), QString()}));
    return result;
}

bool uclHlif::GetRomDump2(const QString& FileNames)
{
    writeSerialLog(modMain::LoadResText(TextDumpStarted, {nowText()}));
    QElapsedTimer started;
    started.start();
    if (refuseUnconnected())
        return false;
    dumpListFile_ = std::make_unique<QFile>(FileNames);
    if (!dumpListFile_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeSerialLog(QStringLiteral("<<< Listing file error >>> ") + FileNames);
        dumpListFile_.reset();
        status_ = StatusReady;
        return false;
    }
    writeDumpListLine(QStringLiteral(";\tMV-4820 Data Logger Program"));
    writeDumpListLine(QStringLiteral(";\tFlush ROM Dump (EF) List ") + nowText());
    writeDumpListLine(QStringLiteral(";\tMV-4820 Companion"));
    writeDumpListLine(QString());

    dumpLineCount_ = 0;
    dumpLineAddress_.fill(0);
    for (QByteArray& hex : dumpLineHex_)
        hex.clear();
    cancel_ = false;
    status_ = StatusMultiRead;
    DataSend(BuildFrame("EF,R,", LinkFrame::EOT), true);
    // Every frame of the listing may take a whole exchange.
    const qint64 frames = ImageBytes / kListingChunk + 1;
    if (!pumpWhile([this] { return status_ == StatusMultiRead; }, exchangeBoundMs() * frames)) {
        writeSerialLog(QStringLiteral("= no answer within the wait limit ="));
        status_ = StatusFailure;
    }

    if (dumpLineCount_ > 0) {
        for (int line = dumpLineCount_; line < kListingLines; ++line) {
            dumpLineHex_[size_t(line)] = QByteArray(32, 'F');
            dumpLineAddress_[size_t(line)] = dumpLineAddress_[size_t(line - 1)] + 16;
        }
        writeDumpLines();
        dumpLineCount_ = 0;
    }
    writeDumpListLine(QString());
    writeDumpListLine(QStringLiteral(";\tTotal Download Time = ") + elapsedText(started));
    dumpListFile_->close();
    dumpListFile_.reset();
    if (status_ == StatusSuccess)
        return true;
    status_ = StatusReady;
    return false;
}
