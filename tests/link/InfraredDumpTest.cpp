// The memory copy over the infrared channel, where the control collects the
// blocks and hands them over; what the logs are read from after a copy on
// either channel; and what may follow a copy's last block before its clear.
#include "Mv4820Simulator.h"
#include "SimPortControl.h"
#include "SimulatedLink.h"

#include "common/AppSettings.h"
#include "common/FileFailureText.h"
#include "common/MemoryImageFile.h"
#include "common/MessageCatalog.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/DownloadTexts.h"
#include "download/HlifLinkOperations.h"
#include "link/LinkFrame.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/ManualTickSource.h"
#include "platform/Rows.h"
#include "support/BoundedChild.h"
#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakeLink.h"
#include "support/FakePageView.h"
#include "support/FileSizeLimit.h"
#include "support/NumberedMemory.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <cerrno>

#include <sys/stat.h>

namespace {

// An infrared control over the in-process simulator with the dump mode of the
// real one: received bytes are collected into blocks of the set length, one
// data event per block, handed over one by one (the real control's own
// hand-over is tested on a pseudo-terminal, PtyPortTest).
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
    QByteArray TakeCollectedBlock() override { return blocks_.isEmpty() ? QByteArray() : blocks_.takeFirst(); }

    // The instrument's infrared side came in sight.
    void raiseConnected() { line_.raiseEvent(IrConnected); }
    // It left the beam.
    void raiseOutOfRange() { line_.raiseEvent(IrOutOfRange); }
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
        serial_.reset();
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
    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QList<int> requestedBlocks(const Mv4820Simulator& simulator)
    {
        QList<int> blocks;
        for (const QByteArray& body : simulator.receivedBodies())
            if (body.startsWith("EP,R,"))
                blocks.append(body.mid(5).toInt(nullptr, 16));
        return blocks;
    }
    QList<int> requestedBlocks() const { return requestedBlocks(sim); }
    QString serialLogText() const
    {
        return QString::fromUtf8(imageBytes(folder.file(QStringLiteral("SerialLog.log"))));
    }
    struct Line;
    // The fixture's infrared link, or a serial link made afresh.
    Line line(bool infrared);

    TempFolder folder;
    Mv4820Simulator sim;
    BlockCollectingInfrared* ir = nullptr;
    ManualTickSource* clock = nullptr;
    std::unique_ptr<uclHlif> link;

private:
    std::optional<DataRoot> root_;
    std::optional<SimulatedLink> serial_;
};

} // namespace

namespace {

constexpr int kBlock = Mv4820Simulator::BlockSize;

} // namespace

namespace {

// One channel of the tests below: the fixture's infrared link, or a serial
// link over a simulator of its own.
struct Channel {
    const char* name;
    bool infrared;
};
const Channel Channels[] = {{"serial", false}, {"infrared", true}};

} // namespace

// The link on the channel asked for, its simulator, and ways to move its
// clock and to put bytes on its line.
struct InfraredDumpTest::Line {
    uclHlif* link = nullptr;
    Mv4820Simulator* sim = nullptr;
    std::function<void(int)> tick;
    std::function<void(const QByteArray&)> inject;
    // The instrument leaves the line: unplugged, or out of the beam.
    std::function<void()> lose;
};

InfraredDumpTest::Line InfraredDumpTest::line(bool infrared)
{
    Line l;
    if (infrared) {
        l.link = link.get();
        l.sim = &sim;
        l.tick = [this](int count) {
            for (int i = 0; i < count; ++i) {
                clock->tick();
                QCoreApplication::processEvents();
            }
        };
        l.inject = [this](const QByteArray& bytes) { ir->inject(bytes); };
        l.lose = [this] { ir->raiseOutOfRange(); };
        return l;
    }
    serial_.emplace();
    EXPECT_TRUE(serial_->connect());
    serial_->sim().clearHistory();
    SimulatedLink* s = &*serial_;
    l.link = &s->link();
    l.sim = &s->sim();
    l.tick = [s](int count) { s->tick(count); };
    l.inject = [s](const QByteArray& bytes) { s->port().inject(bytes); };
    l.lose = [s] {
        s->port().setLines(0);
        s->port().raiseEvent(PortControl::DsrChanged);
    };
    return l;
}

// A full disk fails the copy with the system's reason on either channel (on
// the infrared one it was "the infrared control could not write it"), and the
// image of the copy before stays as it was.
TEST_F(InfraredDumpTest, AFullDiskFailsTheCopyWithTheSystemsReasonOnEitherChannel)
{
    const QByteArray before(Mv4820Simulator::ImageSize, char(0x21));
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(QByteArray(Mv4820Simulator::ImageSize, char(0x33)));
        HlifLinkOperations ops(*l.link);
        ListReport report;
        clsInstrument instrument;
        DownloadSequences sequences(ops, report, instrument, folder.path());
        QFile older(sequences.imagePath());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate) && older.write(before) == before.size());
        older.close();
        {
            FileSizeLimit fullDisk(64 * 1024);
            if (!fullDisk.active())
                GTEST_SKIP() << "no file size limit here";
            EXPECT_FALSE(sequences.DownloadLogData(true));
        }
        EXPECT_FALSE(sequences.LogsSafelyStored());
        EXPECT_EQ(requestedBlocks(*l.sim), QList<int>());
        const QString why = l.link->ImageWriteFailure().logText();
        EXPECT_EQ(why, qt_error_string(EFBIG));
        const QString image = QDir::toNativeSeparators(sequences.imagePath());
        EXPECT_TRUE(
            report.has(modMain::LoadResText(DownloadTexts::BoxImageNotWritten, {image, why}), LogBoxColor::Failure));
        EXPECT_TRUE(imageBytes(sequences.imagePath()) == before);
    }
}

// An image that cannot be made is told in the operator's language on either
// channel: in the Japanese program the line holds Japanese words, the paths
// and nothing else.
TEST_F(InfraredDumpTest, AnImageThatCannotBeMadeIsToldInTheOperatorsLanguage)
{
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    for (const Channel& channel : Channels) {
        for (const char* planted : {"MV4820.DAT", "MV4820.DAT.new"}) {
            SCOPED_TRACE(std::string(channel.name) + ", a folder at " + planted);
            Line l = line(channel.infrared);
            HlifLinkOperations ops(*l.link);
            ListReport report;
            clsInstrument instrument;
            DownloadSequences sequences(ops, report, instrument, folder.path());
            const QString folderPath = folder.file(QString::fromLatin1(planted));
            ASSERT_TRUE(QDir().mkpath(folderPath));
            EXPECT_FALSE(sequences.DownloadLogData(true));
            const QString image = QDir::toNativeSeparators(sequences.imagePath());
            const QString why = modMain::LoadResText(21592, {QDir::toNativeSeparators(folderPath)});
            const QString line = modMain::LoadResText(DownloadTexts::BoxImageNotWritten, {image, why});
            EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
            for (const auto& [text, colour] : report.lines) {
                QString words = text;
                // The instrument's name stays as it is.
                words.remove(QDir::toNativeSeparators(folderPath)).remove(image).remove(QStringLiteral("MV-4820"));
                EXPECT_FALSE(words.contains(englishWord)) << text.toStdString();
            }
            ASSERT_TRUE(QDir(folderPath).removeRecursively());
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The instrument is gone from the line at block 80 of a copy (unplugged, out
// of the adapter's sight): the image is still the whole image of the copy
// before, never this instrument's first blocks over an older memory's rest;
// a complete copy then replaces it whole.
TEST_F(InfraredDumpTest, ACopyThatFailsLeavesTheImageOfTheCopyBeforeWhole)
{
    const QByteArray before(Mv4820Simulator::ImageSize, char(0x21));
    const QByteArray memory = numberedMemory();
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(memory);
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate) && older.write(before) == before.size());
        older.close();
        l.link->setTimeout(1);
        l.link->setRetry(1);
        const auto gone = QObject::connect(l.sim, &Mv4820Simulator::frameReceived, l.sim, [&](const QByteArray& body) {
            if (body == "EP,R,0050")
                l.sim->addFault({QByteArray(), Mv4820Simulator::FaultKind::NoAnswer, -1, 0});
        });
        l.link->BeginMemoryCopy();
        EXPECT_FALSE(l.link->GetBinDump(path, 0, 1023));
        QObject::disconnect(gone);
        EXPECT_TRUE(imageBytes(path) == before);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));

        l.sim->clearFaults();
        l.link->BeginMemoryCopy();
        EXPECT_TRUE(l.link->GetBinDump(path, 0, 1023));
        EXPECT_TRUE(imageBytes(path) == before) << "not before it is proven";
        EXPECT_TRUE(l.link->ProveCopy());
        EXPECT_TRUE(imageBytes(path) == memory);
        EXPECT_TRUE(l.link->CopiedImage() == memory);
    }
}

// Any bytes that come after a copy's last block, unasked, before its clear
// put the copy in doubt on either channel: the instrument answered the last
// block's request with the block before it first (the real one came later,
// during the store or just before the clear), or stray bytes came during the
// store. Nothing is erased, and the next clean copy is cleared as usual.
TEST_F(InfraredDumpTest, BytesAfterTheLastBlockPutTheClearOff)
{
    const QByteArray memory = numberedMemory();
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    constexpr int kLast = Mv4820Simulator::BlockCount - 1;
    const QByteArray lastBlock = memory.mid(qint64(kLast) * kBlock, kBlock);
    enum class After { Nothing, RealBlockDuringStore, RealBlockBeforeClear, StrayDuringStore };
    const struct {
        const char* name;
        After after;
    } cases[] = {
        {"a clean copy", After::Nothing},
        {"the last block answered by the one before, the real one during the store", After::RealBlockDuringStore},
        {"the last block answered by the one before, the real one just before the clear", After::RealBlockBeforeClear},
        {"stray bytes during the store", After::StrayDuringStore},
    };
    for (const Channel& channel : Channels) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(channel.name) + ", " + c.name);
            Line l = line(channel.infrared);
            l.sim->setImage(memory);
            l.sim->clearHistory();
            const bool otherFirst = c.after == After::RealBlockDuringStore || c.after == After::RealBlockBeforeClear;
            // The range's fourth request is block 0x3FF's; the real block
            // comes 3 ticks later, or (held by the test) just before the clear.
            if (c.after == After::RealBlockDuringStore)
                l.sim->addFault({"EP,R", Mv4820Simulator::FaultKind::OtherBlockFirst, 4, 3});
            if (c.after == After::RealBlockBeforeClear)
                l.sim->addFault({"EP,R", Mv4820Simulator::FaultKind::OtherBlockFirst, 4, 100000});
            l.link->BeginMemoryCopy();
            ASSERT_TRUE(l.link->GetBinDump(path, kLast - 3, kLast));
            EXPECT_EQ(l.link->CopiedImage().mid(qint64(kLast) * kBlock, kBlock) == lastBlock, !otherFirst);
            // The store: the line's clock runs.
            if (c.after == After::StrayDuringStore)
                l.inject("\x06\x15zz");
            l.tick(10);
            if (c.after == After::RealBlockBeforeClear)
                l.inject(lastBlock);
            const bool cleared = l.link->ClearAfterCopy();
            EXPECT_EQ(cleared, c.after == After::Nothing);
            EXPECT_EQ(l.sim->dataClears(), c.after == After::Nothing ? 1 : 0);
            EXPECT_EQ(l.sim->countReceived("XC,W"), c.after == After::Nothing ? 1 : 0);
            EXPECT_EQ(l.link->CopyInDoubt(), c.after != After::Nothing);
            if (cleared)
                continue;
            // The next clean download stores and erases as usual.
            l.sim->clearFaults();
            l.tick(10);
            l.link->BeginMemoryCopy();
            ASSERT_TRUE(l.link->GetBinDump(path, kLast - 3, kLast));
            EXPECT_FALSE(l.link->CopyInDoubt());
            EXPECT_TRUE(l.link->CopiedImage().mid(qint64(kLast) * kBlock, kBlock) == lastBlock);
            EXPECT_TRUE(l.link->ClearAfterCopy());
            EXPECT_EQ(l.sim->dataClears(), 1);
        }
    }
}

namespace {

// Runs the real operations, and lets something else take the image's name
// once the proven copy's image has taken it.
class OpsThenSwap : public HlifLinkOperations {
public:
    OpsThenSwap(uclHlif& link, std::function<void(const QString&)> swap)
        : HlifLinkOperations(link)
        , swap_(std::move(swap))
    {
    }
    bool GetFastBinDump(QString& filePath) override
    {
        path_ = filePath;
        return HlifLinkOperations::GetFastBinDump(filePath);
    }
    bool ProveCopy(const ProofProgress& told) override
    {
        const bool proven = HlifLinkOperations::ProveCopy(told);
        swap_(path_);
        return proven;
    }

private:
    std::function<void(const QString&)> swap_;
    QString path_;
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
                if (c.duringCopy && message.startsWith(QStringLiteral("Get FLASH Image 0080")))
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

// The instrument stops answering when a block is asked for and sends what it
// held back later, while the copy run again after the time-out waits for its
// block 0; or a noise burst of a block's length comes in the stall and is
// taken for the stalled block. The control hands over whatever it collected:
// the link's checks must hold here as on the serial line.
// Instrument A leaves the beam and B is put in front: the logs "Download
// Logger Data" copies then are B's and are filed under B, never under the
// identity read from A.
TEST_F(InfraredDumpTest, LogsCopiedAfterAnotherInstrumentCameIntoTheBeamAreFiledUnderIt)
{
    const QString serialB = QStringLiteral("4820A00077");
    clsInstrument live;
    link->setInstrument(&live);
    sim.setSerialNo(QStringLiteral("4820A00011"));
    sim.setStationId(QStringLiteral("STATION-A"));
    sim.setUserId(QStringLiteral("USER-A"));
    sim.setImage(EventImageBuilder().bytes());
    HlifLinkOperations ops(*link);
    FakePageView view;
    DownloadPage page(ops, view, live, folder.path());
    page.cmdDown_Click(DownloadPage::InstrumentInfo);
    ASSERT_EQ(live.SerialNo(), QStringLiteral("4820A00011"));

    ir->raiseOutOfRange();
    tickUntil([this] { return !link->Connected(); });
    EventImageBuilder b;
    b.powerEvent(0, 1, ImageBytes::date(2022, 5, 6, 6, 55, 0), 1);
    b.powerEvent(1, 2, ImageBytes::date(2022, 5, 6, 17, 5, 0), 0);
    sim.setSerialNo(serialB);
    sim.setStationId(QStringLiteral("STATION-B"));
    sim.setUserId(QStringLiteral("USER-B"));
    sim.setImage(b.bytes());
    ir->raiseConnected();
    ASSERT_TRUE(tickUntil([this] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }));
    page.cmdDown_Click(DownloadPage::LoggerData);

    EXPECT_EQ(live.SerialNo(), serialB);
    EXPECT_EQ(DataRoot::count(QStringLiteral("Power_Event")), 2);
    const auto db = DataRoot::open();
    auto rows = db->query(
        QStringLiteral("SELECT COUNT(*) AS n FROM Log_Head WHERE Types=7 AND SerialNo=? AND StationID=? AND UserID=?"),
        {serialB, QStringLiteral("STATION-B"), QStringLiteral("USER-B")});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(QStringLiteral("n")).toLongLong(), 1) << "B's power events under B's identity";
}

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
        EXPECT_EQ(link->CopiedImage().mid(c.doubtBlock * kBlock, kBlock), QByteArray(kBlock, char(0xFF)));
        EXPECT_FALSE(QFileInfo::exists(image)) << "no image is made of a copy in doubt";
        EXPECT_EQ(requestedBlocks().last(), c.doubtBlock) << "the copy run again ends where it fell out of step";
        QObject::disconnect(noise);
        // What the instrument still holds back comes and goes before the next case.
        for (int tick = 0; tick < 150; ++tick) {
            clock->tick();
            QCoreApplication::processEvents();
        }
    }
}

// Bytes the copy did not ask for, on either channel: past a block (the
// infrared control keeps them for the next one), between two blocks, after
// the last. The copy fails in doubt, without a time-out, and the next copy
// starts afresh.
TEST_F(InfraredDumpTest, BytesTheCopyDidNotAskForPutItInDoubt)
{
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    const QByteArray memory(Mv4820Simulator::ImageSize, char(0x33));
    const struct {
        const char* name;
        QByteArray request; // just before its answer, bytes nobody asked for
        int extraBytes;
        char extra;
    } cases[] = {
        {"88 bytes beyond a block", "EP,R,0002", 88, char(0x33)},
        {"200 bytes beyond a block", "EP,R,0002", 200, char(0x44)},
        {"between two blocks", "EP,R,0001", kBlock, char(0x33)},
        {"a block of other bytes between two blocks", "EP,R,0001", kBlock, char(0x44)},
        {"after the last block", "EP,R,0003", kBlock, char(0x33)},
        {"a block of other bytes after the last block", "EP,R,0003", kBlock, char(0x44)},
    };
    for (const Channel& channel : Channels) {
        Line l = line(channel.infrared);
        l.sim->setImage(memory);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(channel.name) + ", " + c.name);
            const qsizetype logBefore = serialLogText().size();
            const auto more =
                QObject::connect(l.sim, &Mv4820Simulator::frameReceived, l.sim, [&](const QByteArray& body) {
                    if (body == c.request)
                        l.inject(QByteArray(c.extraBytes, c.extra));
                });
            l.link->BeginMemoryCopy();
            EXPECT_FALSE(l.link->GetBinDump(image, 0, 3));
            EXPECT_TRUE(l.link->CopyInDoubt());
            EXPECT_FALSE(l.link->BinaryRetry());
            EXPECT_TRUE(serialLogText().mid(logBefore).contains(QStringLiteral("<<< Memory copy out of step: ")));
            QObject::disconnect(more);
            l.tick(10);
            // The next copy starts afresh.
            l.link->BeginMemoryCopy();
            EXPECT_TRUE(l.link->GetBinDump(image, 0, 3));
            EXPECT_FALSE(l.link->CopyInDoubt());
            EXPECT_EQ(l.link->CopiedImage().left(4 * kBlock), memory.left(4 * kBlock));
        }
    }
}

namespace {

QList<int> descending(int high, int low)
{
    QList<int> blocks;
    for (int block = high; block >= low; --block)
        blocks.append(block);
    return blocks;
}

} // namespace

// A copy shifted in the middle: the request for block 0x200 is answered
// first with block 0x1FF's bytes and its own block comes 0.3 s later; the
// instrument answers in order, so from there every block holds the one
// before, until the answer to 0x300 is lost and the line is in step again.
// Nothing came unasked, nothing timed out and the last block is right: only
// every block read again shows it. Nothing is erased, on either channel. A
// copy in step is read again whole, from its last block down, and cleared.
TEST_F(InfraredDumpTest, ACopyShiftedInTheMiddleIsNeverCleared)
{
    using Kind = Mv4820Simulator::FaultKind;
    const QByteArray memory = numberedMemory();
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    constexpr int kShifted = 0x200;
    constexpr int kLost = 0x300;
    auto blockOf = [](const QByteArray& bytes, int block) { return bytes.mid(qint64(block) * kBlock, kBlock); };
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(memory);
        l.sim->setAnswersInOrder(true);
        l.sim->addFault({"EP,R", Kind::OtherBlockFirst, kShifted + 1, 3});
        l.sim->addFault({"EP,R", Kind::LostAnswer, kLost + 1, 0});
        l.link->BeginMemoryCopy();
        ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
        EXPECT_FALSE(l.link->CopyInDoubt()) << "the copy itself shows nothing";
        const QByteArray copy = l.link->CopiedImage();
        EXPECT_EQ(blockOf(copy, kShifted), blockOf(memory, kShifted - 1));
        EXPECT_EQ(blockOf(copy, kLost), blockOf(memory, kLost - 1));
        EXPECT_EQ(copy.mid(qint64(kLost + 1) * kBlock), memory.mid(qint64(kLost + 1) * kBlock));
        l.tick(10);
        const qsizetype logBefore = serialLogText().size();
        l.sim->clearHistory();
        EXPECT_FALSE(l.link->ClearAfterCopy());
        EXPECT_EQ(l.sim->countReceived("XC,W"), 0);
        EXPECT_EQ(l.sim->dataClears(), 0);
        EXPECT_TRUE(l.link->CopyInDoubt());
        // Told as a block that reads otherwise, at that block: nothing came
        // unasked, and the instrument stayed.
        EXPECT_EQ(l.link->ProofEnded().kind, CopyProofEnd::Kind::Differs);
        EXPECT_EQ(l.link->ProofEnded().block, kLost);
        // From the last block down, up to the first block that reads otherwise.
        EXPECT_EQ(requestedBlocks(*l.sim), descending(1023, kLost));
        EXPECT_TRUE(serialLogText().mid(logBefore).contains(
            QStringLiteral("<<< Memory copy not proven: block 0300 read again differs from the copy >>>")));

        // The same memory copied in step.
        l.link->BeginMemoryCopy();
        ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
        l.sim->clearHistory();
        EXPECT_TRUE(l.link->ClearAfterCopy());
        EXPECT_EQ(requestedBlocks(*l.sim), descending(1023, 0));
        EXPECT_EQ(l.sim->dataClears(), 1);
    }
}

// Only a proven copy takes the image file's name, on either channel. A copy
// shifted in the middle (its proof finds a block that differs), one whose
// proof the operator cancels, and one put in doubt by bytes after its last
// block leave the image of the copy before byte for byte, and no staging
// file behind; a copy in step is proven and then is the image.
TEST_F(InfraredDumpTest, OnlyAProvenCopyTakesTheImagesName)
{
    using Kind = Mv4820Simulator::FaultKind;
    const QByteArray before(Mv4820Simulator::ImageSize, char(0x21));
    const QByteArray memory = numberedMemory();
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    const QString staging = path + QStringLiteral(".new");
    enum class Spoil { Nothing, Shift, CancelTheProof, BytesAfterTheLastBlock };
    const struct {
        const char* name;
        Spoil spoil;
        CopyProofEnd::Kind end;
    } cases[] = {
        {"shifted in the middle", Spoil::Shift, CopyProofEnd::Kind::Differs},
        {"its proof cancelled", Spoil::CancelTheProof, CopyProofEnd::Kind::Canceled},
        {"in doubt before its proof", Spoil::BytesAfterTheLastBlock, CopyProofEnd::Kind::NotTried},
        {"in step", Spoil::Nothing, CopyProofEnd::Kind::Proven},
    };
    for (const Channel& channel : Channels) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(channel.name) + ", " + c.name);
            Line l = line(channel.infrared);
            l.sim->setImage(memory);
            l.sim->clearFaults();
            QFile older(path);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate) && older.write(before) == before.size());
            older.close();
            if (c.spoil == Spoil::Shift) {
                l.sim->setAnswersInOrder(true);
                l.sim->addFault({"EP,R", Kind::OtherBlockFirst, 0x200 + 1, 3});
                l.sim->addFault({"EP,R", Kind::LostAnswer, 0x300 + 1, 0});
            }
            l.link->BeginMemoryCopy();
            ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
            EXPECT_TRUE(imageBytes(path) == before) << "nothing takes the name before the proof";
            l.tick(10);
            l.sim->clearHistory();
            if (c.spoil == Spoil::BytesAfterTheLastBlock) {
                l.inject(QByteArray(kBlock, char(0x44)));
                l.tick(10);
                ASSERT_TRUE(l.link->CopyInDoubt());
            }
            const auto cancel =
                QObject::connect(l.sim, &Mv4820Simulator::frameReceived, l.sim, [&](const QByteArray& body) {
                    if (c.spoil == Spoil::CancelTheProof && body.startsWith("EP,R,")
                        && requestedBlocks(*l.sim).size() == 5)
                        l.link->setCancel(true);
                });
            const bool proven = l.link->ProveCopy();
            QObject::disconnect(cancel);
            l.sim->setAnswersInOrder(false);
            EXPECT_EQ(proven, c.spoil == Spoil::Nothing);
            EXPECT_EQ(l.link->ProofEnded().kind, c.end);
            EXPECT_TRUE(imageBytes(path) == (proven ? memory : before)) << "the image, byte for byte";
            EXPECT_FALSE(QFileInfo::exists(staging)) << "no staging file is left behind";
            EXPECT_FALSE(l.link->ImageWriteFailure().failed());
            l.tick(10);
        }
    }
}

namespace {

// Runs the real operations, and puts a link to a file elsewhere in the
// staging file's place just before the copy is proven.
class OpsThatSwapTheStagingFile : public HlifLinkOperations {
public:
    OpsThatSwapTheStagingFile(uclHlif& link, QString staging, QString elsewhere)
        : HlifLinkOperations(link)
        , staging_(std::move(staging))
        , elsewhere_(std::move(elsewhere))
    {
    }
    bool ProveCopy(const ProofProgress& told) override
    {
        swapped = QFile::remove(staging_) && QFile::link(elsewhere_, staging_);
        return HlifLinkOperations::ProveCopy(told);
    }
    bool swapped = false;

private:
    QString staging_;
    QString elsewhere_;
};

} // namespace

// A proven copy whose image cannot take the image's name (another entry put
// in its staging file's place) stores nothing, as a copy whose image could
// not be written: the box says why, the image before stays as it was, and
// the entry and the file it leads to are left alone.
TEST_F(InfraredDumpTest, AProvenCopyWhoseImageCannotTakeItsNameStoresNothing)
{
    HeaderSpec header;
    header.interval = 5;
    EventImageBuilder memory;
    memory.alarmEventBlock(0, header, EventBytes::event(0, 2));
    const QByteArray before(Mv4820Simulator::ImageSize, char(0x21));
    TempFolder outside;
    ASSERT_TRUE(outside.isValid());
    const QString elsewhere = outside.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeBytes(elsewhere, "kept"));
    Line l = line(false);
    l.sim->setImage(memory.bytes());
    ListReport report;
    clsInstrument instrument;
    const QString path = MemoryImageFile::pathIn(folder.path());
    ASSERT_TRUE(writeBytes(path, before));
    OpsThatSwapTheStagingFile ops(*l.link, path + QStringLiteral(".new"), elsewhere);
    DownloadSequences sequences(ops, report, instrument, folder.path());

    EXPECT_FALSE(sequences.DownloadLogData(true));

    ASSERT_TRUE(ops.swapped);
    EXPECT_TRUE(l.link->ProofEnded().proven());
    EXPECT_FALSE(sequences.LogsSafelyStored());
    EXPECT_FALSE(sequences.CopyInDoubt()) << "its answers were in step";
    EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 0);
    const FileFailure why = l.link->ImageWriteFailure();
    EXPECT_EQ(why.kind, FileFailure::Kind::Link);
    EXPECT_TRUE(report.has(modMain::LoadResText(DownloadTexts::BoxImageNotWritten,
                                                {QDir::toNativeSeparators(path), modMain::FileFailureText(why)}),
                           LogBoxColor::Failure));
    EXPECT_TRUE(imageBytes(path) == before);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".new")).isSymLink());
    EXPECT_EQ(imageBytes(elsewhere), QByteArray("kept"));
}

// The fast copy reads only the blocks its probes call for: exactly those are
// read again, the one read last first, then the others from the highest down.
TEST_F(InfraredDumpTest, TheProofOfAFastCopyReadsExactlyTheBlocksItRead)
{
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(QByteArray(Mv4820Simulator::ImageSize, char(0xFF)));
        l.link->BeginMemoryCopy();
        ASSERT_TRUE(l.link->GetFastBinDump(path));
        const QList<int> copied = requestedBlocks(*l.sim);
        ASSERT_FALSE(copied.isEmpty());
        l.sim->clearHistory();
        EXPECT_TRUE(l.link->ClearAfterCopy());
        QList<int> expected = copied;
        std::sort(expected.begin(), expected.end(), std::greater<int>());
        ASSERT_EQ(expected.first(), copied.last()) << "the fast copy reads its highest block last";
        EXPECT_EQ(requestedBlocks(*l.sim), expected);
        EXPECT_EQ(l.sim->dataClears(), 1);
    }
}

// The proof reads the whole copy again, as long as the copy took: before
// each block it tells how far it is. The progress window's Cancel (given to
// the link as it gives it) while the fifth block is on its way ends the
// proof there, unproven: nothing is erased, and the link tells a Cancel,
// neither answers out of step nor a block not answered. The answer the
// Cancel left owed is let come and go before the next request.
TEST_F(InfraredDumpTest, TheProofTellsHowFarItIsAndItsCancelErasesNothing)
{
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(numberedMemory());
        l.link->BeginMemoryCopy();
        ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
        l.sim->clearHistory();
        const auto cancel =
            QObject::connect(l.sim, &Mv4820Simulator::frameReceived, l.sim, [&](const QByteArray& body) {
                if (body.startsWith("EP,R,") && requestedBlocks(*l.sim).size() == 5)
                    l.link->setCancel(true);
            });
        QList<std::pair<int, int>> told;
        const qsizetype logBefore = serialLogText().size();
        EXPECT_FALSE(l.link->ProveCopy([&](int nth, int blocks) { told.append({nth, blocks}); }));
        QObject::disconnect(cancel);
        EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 1024}, {2, 1024}, {3, 1024}, {4, 1024}, {5, 1024}}));
        EXPECT_EQ(requestedBlocks(*l.sim), descending(1023, 1019));
        EXPECT_TRUE(l.link->CopyInDoubt());
        EXPECT_EQ(l.link->ProofEnded().kind, CopyProofEnd::Kind::Canceled);
        EXPECT_EQ(l.link->ProofEnded().block, 1019);
        EXPECT_TRUE(serialLogText().mid(logBefore).contains(
            QStringLiteral("<<< Memory copy not proven: canceled, block 03FB not read again >>>")));
        EXPECT_FALSE(l.link->ClearAfterCopy());
        EXPECT_EQ(l.sim->countReceived("XC,W"), 0);
        EXPECT_EQ(l.sim->dataClears(), 0);
        // The next request meets no answer of the canceled read.
        clsInstrument model;
        EXPECT_TRUE(l.link->GetRomNo(&model));
    }
}

// The instrument leaves the line (unplugged, out of the beam) while its
// memory is read again: nothing is erased, and the link tells that the
// instrument went, not that its answers were out of step.
TEST_F(InfraredDumpTest, AnInstrumentGoneDuringTheProofKeepsItsDataAndIsToldAsGone)
{
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const Channel& channel : Channels) {
        SCOPED_TRACE(channel.name);
        Line l = line(channel.infrared);
        l.sim->setImage(numberedMemory());
        l.link->BeginMemoryCopy();
        ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
        l.sim->clearHistory();
        int proofReads = 0;
        const auto gone = QObject::connect(l.sim, &Mv4820Simulator::frameReceived, l.sim, [&](const QByteArray& body) {
            if (body.startsWith("EP,R,") && ++proofReads == 3) {
                l.sim->addFault({QByteArray(), Mv4820Simulator::FaultKind::NoAnswer, -1, 0});
                l.lose();
            }
        });
        const qsizetype logBefore = serialLogText().size();
        EXPECT_FALSE(l.link->ClearAfterCopy());
        QObject::disconnect(gone);
        EXPECT_EQ(l.sim->countReceived("XC,W"), 0);
        EXPECT_TRUE(l.link->CopyInDoubt());
        EXPECT_EQ(l.link->ProofEnded().kind, CopyProofEnd::Kind::InstrumentGone);
        EXPECT_EQ(proofReads, 3);
        EXPECT_TRUE(serialLogText().mid(logBefore).contains(
            QStringLiteral("<<< Memory copy not proven: the instrument left the line, block 03FD not read again >>>")));
    }
}

namespace {

// Where the line runs behind: in the copy (from block 0x202 on), in the proof
// (from the read of 0x203, the proof reading downwards), or in both.
enum class LagIn { Nowhere, Copy, Proof, Both };

// The faults of a lag of `answers` in the copy and in the proof. In the copy
// the request for 0x202 is answered first by 0x201 (and for a lag of two,
// 0x203 by 0x202), its own answer coming behind, until as many answers are
// lost (0x203's, or 0x204's and 0x205's). In the proof, reading down, the
// read of 0x203 is answered first by 0x204 (for two, 0x204 by 0x205 and
// 0x203 by 0x204), and the answers to 0x202 (and 0x201) are lost. The
// proof's reads are the second requests of those blocks.
QList<Mv4820Simulator::Fault> lagFaults(LagIn where, int answers)
{
    using Kind = Mv4820Simulator::FaultKind;
    QList<Mv4820Simulator::Fault> faults;
    if (where == LagIn::Copy || where == LagIn::Both) {
        for (int k = 0; k < answers; ++k) {
            faults.append({"EP,R", Kind::PreviousBlockFirst, 1, 3, 0x202 + k});
            faults.append({"EP,R", Kind::LostAnswer, 1, 0, 0x202 + answers + k});
        }
    }
    if (where == LagIn::Proof || where == LagIn::Both) {
        for (int k = 0; k < answers; ++k) {
            faults.append({"EP,R", Kind::PreviousBlockFirst, 2, 3, 0x203 + answers - 1 - k});
            faults.append({"EP,R", Kind::LostAnswer, 2, 0, 0x202 - k});
        }
    }
    return faults;
}

} // namespace

// Memories whose blocks repeat (A B A B, erased blocks between used ones, all
// alike), a line that runs one or two answers behind in the copy, in the
// proof, or in both, on either channel. Whatever the blocks hold, the memory
// is erased only when the proof read it in step with its requests and the
// copy holds exactly what the instrument holds: a copy whose shift reads as
// the memory (all alike) is the memory. A healthy run is always cleared.
TEST_F(InfraredDumpTest, AMemoryWhoseBlocksRepeatIsClearedOnlyWhenTheCopyIsTheMemory)
{
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    const struct {
        const char* name;
        Repeating kind;
    } memories[] = {{"A B A B", Repeating::AlternatingPair},
                    {"FF x FF x", Repeating::ErasedBetween},
                    {"all alike", Repeating::AllAlike}};
    const struct {
        const char* name;
        LagIn where;
    } lags[] = {{"in step", LagIn::Nowhere},
                {"behind in the copy", LagIn::Copy},
                {"behind in the proof", LagIn::Proof},
                {"behind in both", LagIn::Both}};
    for (const Channel& channel : Channels) {
        for (const auto& m : memories) {
            for (const auto& lag : lags) {
                for (const int answers : {1, 2}) {
                    if (lag.where == LagIn::Nowhere && answers == 2)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << channel.name << ", " << m.name << ", " << lag.name << " by " << answers);
                    Line l = line(channel.infrared);
                    const QByteArray memory = repeatingMemory(m.kind);
                    l.sim->setImage(memory);
                    l.sim->setAnswersInOrder(true);
                    l.sim->clearFaults();
                    l.sim->clearHistory();
                    for (const Mv4820Simulator::Fault& fault : lagFaults(lag.where, answers))
                        l.sim->addFault(fault);
                    l.link->BeginMemoryCopy();
                    ASSERT_TRUE(l.link->GetBinDump(path, 0, 1023));
                    const bool copyIsMemory = l.link->CopiedImage() == memory;
                    if (lag.where == LagIn::Copy || lag.where == LagIn::Both) {
                        EXPECT_EQ(copyIsMemory, m.kind == Repeating::AllAlike) << "the copy was shifted";
                    }
                    l.tick(10);
                    const bool proofInStep = lag.where == LagIn::Nowhere || lag.where == LagIn::Copy;
                    const bool cleared = l.link->ClearAfterCopy();
                    EXPECT_EQ(cleared, proofInStep && copyIsMemory);
                    EXPECT_EQ(l.sim->dataClears(), cleared ? 1 : 0);
                    EXPECT_EQ(l.link->CopyInDoubt(), !cleared);
                    // Its markers find the proof's shift, unless the copy's
                    // shift below it is found to differ first.
                    if (!proofInStep && (copyIsMemory || lag.where == LagIn::Proof)) {
                        EXPECT_EQ(l.link->ProofEnded().kind, CopyProofEnd::Kind::OutOfStep);
                    }
                    l.tick(10);
                }
            }
        }
    }
}
