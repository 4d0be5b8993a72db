// The memory copy over the infrared channel, where the control, not the link,
// collects the blocks and writes them into the image; and what the logs are
// read from after a copy on either channel.
#include "Mv4820Simulator.h"
#include "SimPortControl.h"
#include "SimulatedLink.h"

#include "common/AppSettings.h"
#include "common/MemoryImageFile.h"
#include "common/MessageCatalog.h"
#include "download/DownloadSequences.h"
#include "download/DownloadTexts.h"
#include "download/HlifLinkOperations.h"
#include "link/LinkFrame.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/ManualTickSource.h"
#include "support/BoundedChild.h"
#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakeLink.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

// An infrared control over the in-process simulator with the dump mode of the
// real one: received bytes are collected into blocks of the set length, one
// data event per block, and WriteBlock() stores the oldest block into the dump
// file. It can be told to refuse the write of one block.
class BlockCollectingInfrared : public PortControl {
public:
    explicit BlockCollectingInfrared(Mv4820Simulator* simulator) : line_(simulator)
    {
        connect(&line_, &PortControl::portEvent, this, &BlockCollectingInfrared::onLineEvent);
    }

    bool Available() const override { return true; }
    bool PortOpen() const override { return line_.PortOpen(); }
    bool setPortOpen(bool open) override { return line_.setPortOpen(open); }
    int CommPort() const override { return 1; }
    void setCommPort(int) override {}
    QString PortName() const override { return QStringLiteral("ircomm-sim"); }
    void setPortName(const QString&) override {}
    QString Settings() const override { return line_.Settings(); }
    bool setSettings(const QString& settings) override { return line_.setSettings(settings); }
    bool DTREnable() const override { return false; }
    void setDTREnable(bool) override {}
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    int Handshaking() const override { return NoHandshaking; }
    void setHandshaking(int) override {}
    bool SendText(const QByteArray& data) override { return line_.SendText(data); }
    QByteArray ReceivedData() override
    {
        QByteArray bytes = std::exchange(text_, {});
        for (const QByteArray& block : std::exchange(blocks_, {}))
            bytes += block;
        return bytes + std::exchange(partial_, {});
    }
    bool HasReceivedData() const override { return !text_.isEmpty() || !blocks_.isEmpty() || !partial_.isEmpty(); }
    int LineStatus() const override { return 0; }
    int ErrorNumber() const override { return line_.ErrorNumber(); }

    int BlockLength() const override { return blockLength_; }
    void setBlockLength(int length) override
    {
        blockLength_ = qMax(0, length);
        partial_.clear();
        blocks_.clear();
    }
    QByteArray CollectedBlock() const override { return blocks_.isEmpty() ? QByteArray() : blocks_.first(); }
    QString DumpFilePath() const override { return dumpFilePath_; }
    void setDumpFilePath(const QString& path) override { dumpFilePath_ = path; }
    bool CreateImage(qint64 size) override
    {
        QFile file(dumpFilePath_);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(QByteArray(size, char(0xFF))) == size;
    }
    bool WriteBlock(qint64 offset) override
    {
        if (blocks_.isEmpty())
            return false;
        const QByteArray block = blocks_.takeFirst();
        if (offset == refusedOffset_)
            return false;
        QFile file(dumpFilePath_);
        return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(block) == block.size();
    }

    // The write of the block at this place in the image fails (a full disk).
    void refuseWriteAt(qint64 offset) { refusedOffset_ = offset; }
    // The instrument's infrared side came in sight.
    void raiseConnected() { line_.raiseEvent(IrConnected); }
    bool hasPendingDelivery() const { return line_.hasPendingDelivery(); }
    // Bytes on the line as if the instrument had sent them.
    void inject(const QByteArray& bytes) { line_.inject(bytes); }

private:
    void onLineEvent(int eventCode)
    {
        if (eventCode != DataReceived) {
            emit portEvent(eventCode);
            return;
        }
        const QByteArray bytes = line_.ReceivedData();
        if (blockLength_ == 0) {
            text_ += bytes;
            emit portEvent(DataReceived);
            return;
        }
        partial_ += bytes;
        while (blockLength_ > 0 && partial_.size() >= blockLength_) {
            blocks_.append(partial_.left(blockLength_));
            partial_.remove(0, blockLength_);
            emit portEvent(DataReceived);
        }
    }

    SimPortControl line_;
    QByteArray text_;
    int blockLength_ = 0;
    QByteArray partial_;
    QList<QByteArray> blocks_;
    QString dumpFilePath_;
    qint64 refusedOffset_ = -1;
};

class InfraredDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        auto infrared = std::make_unique<BlockCollectingInfrared>(&sim);
        auto ticks = std::make_unique<ManualTickSource>();
        ir = infrared.get();
        ticks->setAutoAdvance(true);
        ticks->setQuietCheck([this] { return !ir->hasPendingDelivery(); });
        QObject::connect(ticks.get(), &ManualTickSource::advanced, &sim, &Mv4820Simulator::tick);
        clock = ticks.get();
        link =
            std::make_unique<uclHlif>(std::make_unique<SimPortControl>(nullptr), std::move(infrared), std::move(ticks));
        link->setSerialComm(false);
        link->setTimeout(1);
        link->setRetry(1);
        link->setPortOpen(true);
        ir->raiseConnected();
        ASSERT_TRUE(tickUntil([this] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }));
        sim.clearHistory();
    }
    void TearDown() override
    {
        link.reset();
        root_.reset();
        AppSettings().CompletelyRead = false;
    }

    bool tickUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && !condition(); ++i) {
            clock->tick();
            QCoreApplication::processEvents();
        }
        return condition();
    }
    static QByteArray imageBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<int> requestedBlocks() const
    {
        QList<int> blocks;
        for (const QByteArray& body : sim.receivedBodies())
            if (body.startsWith("EP,R,"))
                blocks.append(body.mid(5).toInt(nullptr, 16));
        return blocks;
    }

    TempFolder folder;
    Mv4820Simulator sim;
    BlockCollectingInfrared* ir = nullptr;
    ManualTickSource* clock = nullptr;
    std::unique_ptr<uclHlif> link;

private:
    std::optional<DataRoot> root_;
};

} // namespace

// A block the control could not put into the image is a hole in it (erased
// bytes where logs were): the copy fails there, at once, and the operator is
// told why, instead of the logs of that block being lost unnoticed.
TEST_F(InfraredDumpTest, ABlockTheControlCannotWriteFailsTheCopyWithTheReason)
{
    constexpr int kBlock = Mv4820Simulator::BlockSize;
    sim.setImage(QByteArray(Mv4820Simulator::ImageSize, char(0x21)));
    const struct {
        const char* name;
        bool wholeMemory;
        int refusedBlock;
        QList<int> requested;
    } cases[] = {
        {"whole copy", true, 2, {0, 1, 2}},
        {"fast copy, its first probe", false, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearHistory();
        ir->refuseWriteAt(qint64(c.refusedBlock) * kBlock);
        HlifLinkOperations ops(*link);
        ListReport report;
        clsInstrument instrument;
        DownloadSequences sequences(ops, report, instrument, folder.path());

        EXPECT_FALSE(sequences.DownloadLogData(c.wholeMemory));
        EXPECT_FALSE(sequences.LogsSafelyStored());
        EXPECT_EQ(requestedBlocks(), c.requested);
        const qint64 written = qint64(c.refusedBlock) * kBlock;
        EXPECT_EQ(imageBytes(sequences.imagePath()).left(written), QByteArray(written, char(0x21)));
        EXPECT_TRUE(report.has(modMain::LoadResText(DownloadTexts::BoxLogDataFailed), LogBoxColor::Failure));
        const QString why = link->ImageWriteError();
        ASSERT_FALSE(why.isEmpty());
        const QString image = QDir::toNativeSeparators(sequences.imagePath());
        EXPECT_TRUE(
            report.has(modMain::LoadResText(DownloadTexts::BoxImageNotWritten, {image, why}), LogBoxColor::Failure));
    }
}

namespace {

// Runs the real operations, and lets something else take the image's name
// once the copy has ended.
class OpsThenSwap : public HlifLinkOperations {
public:
    OpsThenSwap(uclHlif& link, std::function<void(const QString&)> swap)
        : HlifLinkOperations(link)
        , swap_(std::move(swap))
    {
    }
    bool GetFastBinDump(QString& filePath) override
    {
        const bool copied = HlifLinkOperations::GetFastBinDump(filePath);
        swap_(filePath);
        return copied;
    }

private:
    std::function<void(const QString&)> swap_;
};

} // namespace

// The logs are read from the bytes the copy wrote, never from what stands
// under the image's name by then: a blank image renamed over it, a link to
// one or a FIFO put there during or after the copy, on either channel. Each
// made the download store nothing and report it stored (so the instrument
// would be cleared), or hold it for good on the FIFO. Each download runs in a
// child, so that a hang fails the test instead of holding it.
TEST_F(InfraredDumpTest, TheLogsAreStoredFromTheBytesTheCopyWroteWhateverTakesTheImagesName)
{
    HeaderSpec header;
    header.interval = 5;
    EventImageBuilder memory;
    memory.alarmBlock(0, header, ImageBuilder::alarmRows());
    memory.alarmEventBlock(0, header, EventBytes::event(0, 2));
    const QByteArray blank(Mv4820Simulator::ImageSize, char(0xFF));
    TempFolder outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideBlank = outside.file(QStringLiteral("blank.DAT"));
    {
        QFile file(outsideBlank);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(blank) == blank.size());
    }
    auto renameBlankOver = [&](const QString& image) {
        const QString staged = QFileInfo(image).dir().filePath(QStringLiteral(".s"));
        QFile file(staged);
        return file.open(QIODevice::WriteOnly) && file.write(blank) == blank.size()
            && ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(image).constData()) == 0;
    };
    auto linkToBlank = [&](const QString& image) { return QFile::remove(image) && QFile::link(outsideBlank, image); };
    auto fifo = [&](const QString& image) {
        return QFile::remove(image) && ::mkfifo(QFile::encodeName(image).constData(), 0600) == 0;
    };
    const struct {
        const char* name;
        bool infrared;
        bool duringCopy;
        std::function<bool(const QString&)> swap;
    } cases[] = {
        {"serial, a blank image renamed over it after the copy", false, false, renameBlankOver},
        {"serial, a link to a blank image after the copy", false, false, linkToBlank},
        {"serial, a FIFO after the copy", false, false, fifo},
        {"serial, a blank image renamed over it during the copy", false, true, renameBlankOver},
        {"infrared, a blank image renamed over it after the copy", true, false, renameBlankOver},
        {"infrared, a link to a blank image after the copy", true, false, linkToBlank},
        {"infrared, a FIFO after the copy", true, false, fifo},
        {"infrared, a blank image renamed over it during the copy", true, true, renameBlankOver},
    };
    enum Outcome { Stored = 0, SwapFailed, CopyFailed, NotSafelyStored, LogsMissing };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<int> ended = RunInChildWithin([&] {
            TempFolder start;
            DataRoot root(start.path());
            std::optional<SimulatedLink> serial;
            uclHlif* used = link.get();
            if (c.infrared) {
                sim.setImage(memory.bytes());
            } else {
                serial.emplace();
                serial->sim().setImage(memory.bytes());
                if (!serial->connect())
                    return int(CopyFailed);
                used = &serial->link();
            }
            bool swapped = false;
            auto swapOnce = [&](const QString& image) {
                if (!swapped)
                    swapped = c.swap(image);
            };
            const QString image = MemoryImageFile::pathIn(start.path());
            // Once the alarm trend's first block (128) is in the image.
            QObject::connect(used, &uclHlif::DumpMessage, used, [&](const QString& message) {
                if (c.duringCopy && message == QStringLiteral("Get FLASH Image 0080"))
                    swapOnce(image);
            });
            OpsThenSwap ops(*used, [&](const QString& path) {
                if (!c.duringCopy)
                    swapOnce(path);
            });
            ListReport report;
            clsInstrument instrument;
            DownloadSequences sequences(ops, report, instrument, start.path());
            if (!sequences.DownloadLogData(false))
                return int(CopyFailed);
            if (!swapped)
                return int(SwapFailed);
            if (!sequences.LogsSafelyStored())
                return int(NotSafelyStored);
            // The alarm trend and its alarm event.
            return DataRoot::count(QStringLiteral("Log_Head")) == 2 ? int(Stored) : int(LogsMissing);
        });
        // No result: the download waited on what took the image's name.
        EXPECT_EQ(ended, std::optional<int>(Stored));
    }
}

namespace {

constexpr int kBlock = Mv4820Simulator::BlockSize;

// Every block filled with its own number, so a block out of place shows.
QByteArray numberedMemory()
{
    QByteArray memory;
    memory.reserve(Mv4820Simulator::ImageSize);
    for (int block = 0; block < Mv4820Simulator::BlockCount; ++block) {
        const char number[] = {char(block >> 8), char(block & 0xFF)};
        for (int at = 0; at < kBlock; at += 2)
            memory.append(number, 2);
    }
    return memory;
}

} // namespace

// The instrument stops answering when a block is asked for and sends what it
// held back later, while the copy run again after the time-out waits for its
// block 0; or a noise burst of a block's length comes in the stall and is
// taken for the stalled block. The control hands over whatever it collected:
// the link's checks must hold here as on the serial line.
TEST_F(InfraredDumpTest, ALateBlockOrANoiseBurstIsNeverTakenForAnotherBlock)
{
    const struct {
        const char* name;
        int stalledBlock;
        int stallTicks;
        bool noise;     // 512 bytes of noise as the stall begins
        int doubtBlock; // the block of the copy run again found out of step
    } cases[] = {
        {"stall at 0x010", 0x010, 100, false, 0},
        {"stall at 0x100", 0x100, 100, false, 0},
        {"stall at 0x200", 0x200, 100, false, 0},
        {"stall at 0x3FF", 0x3FF, 100, false, 0},
        // The late block comes before the copy is run again; the noise taken
        // for block 0x200 in the first copy is not what it reads the second time.
        {"noise in a stall at 0x200", 0x200, 40, true, 0x200},
    };
    // The program's own time-out and retries.
    link->setTimeout(3);
    link->setRetry(3);
    const QByteArray memory = numberedMemory();
    sim.setImage(memory);
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearHistory();
        sim.addFault({"EP,R", Mv4820Simulator::FaultKind::Stall, c.stalledBlock + 1, c.stallTicks});
        const QByteArray stalledRequest = "EP,R," + LinkFrame::blockNumber(c.stalledBlock);
        const auto noise = QObject::connect(&sim, &Mv4820Simulator::frameReceived, ir, [&](const QByteArray& body) {
            if (c.noise && body == stalledRequest && requestedBlocks().count(c.stalledBlock) == 1)
                ir->inject(QByteArray(kBlock, char(0x5A)));
        });

        link->BeginMemoryCopy();
        EXPECT_FALSE(link->GetBinDump(image, 0, 1023));
        ASSERT_TRUE(link->BinaryRetry());
        EXPECT_FALSE(link->GetBinDump(image, 0, 1023));
        EXPECT_TRUE(link->CopyInDoubt());
        EXPECT_EQ(imageBytes(image).mid(c.doubtBlock * kBlock, kBlock), QByteArray(kBlock, char(0xFF)));
        EXPECT_EQ(requestedBlocks().last(), c.doubtBlock) << "the copy run again ends where it fell out of step";
        QObject::disconnect(noise);
        // What the instrument still holds back comes and goes before the next case.
        for (int tick = 0; tick < 150; ++tick) {
            clock->tick();
            QCoreApplication::processEvents();
        }
    }
}

// Bytes the copy did not ask for on the infrared channel: past a block (the
// control keeps them for the next one), between two blocks, after the last.
TEST_F(InfraredDumpTest, BytesTheCopyDidNotAskForPutItInDoubt)
{
    sim.setImage(QByteArray(Mv4820Simulator::ImageSize, char(0x33)));
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    const struct {
        const char* name;
        QByteArray request; // just before its answer, bytes nobody asked for
        int extraBytes;
    } cases[] = {
        {"beyond a block", "EP,R,0002", 200},
        {"between two blocks", "EP,R,0001", kBlock},
        {"after the last block", "EP,R,0003", kBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto more = QObject::connect(&sim, &Mv4820Simulator::frameReceived, ir, [&](const QByteArray& body) {
            if (body == c.request)
                ir->inject(QByteArray(c.extraBytes, char(0x44)));
        });
        link->BeginMemoryCopy();
        EXPECT_FALSE(link->GetBinDump(image, 0, 3));
        EXPECT_TRUE(link->CopyInDoubt());
        EXPECT_FALSE(link->BinaryRetry());
        QObject::disconnect(more);
        for (int tick = 0; tick < 10; ++tick) {
            clock->tick();
            QCoreApplication::processEvents();
        }
        // The next copy starts afresh.
        link->BeginMemoryCopy();
        EXPECT_TRUE(link->GetBinDump(image, 0, 3));
        EXPECT_FALSE(link->CopyInDoubt());
        EXPECT_EQ(imageBytes(image).left(4 * kBlock), QByteArray(4 * kBlock, char(0x33)));
    }
}
