// Copying the logger memory into the image file, the record test, handing
// the image to a collection and the memory list.
#include "support/ConnectedLink.h"

#include "download/HlifLinkOperations.h"
#include "link/SerialLog.h"
#include "records/LogCollection.h"
#include "support/FileSizeLimit.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

namespace {

using Kind = Mv4820Simulator::FaultKind;

constexpr int kBlock = 512;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<int> requestedBlocks(const Mv4820Simulator& sim)
{
    QList<int> blocks;
    for (const QByteArray& body : sim.receivedBodies()) {
        if (body.startsWith("EP,R,"))
            blocks.append(body.mid(5).toInt(nullptr, 16));
    }
    return blocks;
}

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int b = from; b <= to; ++b)
        r.append(b);
    return r;
}

class MemoryDumpTest : public ConnectedLinkTest {
protected:
    QString image = folder.file(QStringLiteral("MemoryImage.bin"));
};

TEST_F(MemoryDumpTest, FullDumpCopiesTheMemoryExactly)
{
    QByteArray memory(Mv4820Simulator::ImageSize, '\0');
    QRandomGenerator random(7);
    for (char& c : memory)
        c = char(random.bounded(256));
    sim().setImage(memory);
    writeFile(image, QByteArray(100, 'x')); // a whole dump starts over
    EXPECT_TRUE(link().GetBinDump(image, 0, 1023));
    EXPECT_FALSE(link().BinaryRetry());
    EXPECT_EQ(requestedBlocks(sim()), range(0, 1023));
    EXPECT_TRUE(link().ProveCopy()) << "the image takes its name once the copy is proven";
    EXPECT_EQ(fileBytes(image), memory);
}

TEST_F(MemoryDumpTest, ShortRangeChangesOnlyItsBlocks)
{
    const QByteArray before(Mv4820Simulator::ImageSize, char(0xAA));
    writeFile(image, before);
    sim().setImage(QByteArray(Mv4820Simulator::ImageSize, char(0x11)));
    EXPECT_TRUE(link().GetBinDump(image, 3, 4));
    EXPECT_TRUE(link().ProveCopy());
    const QByteArray after = fileBytes(image);
    EXPECT_EQ(after.left(3 * kBlock), before.left(3 * kBlock));
    EXPECT_EQ(after.mid(3 * kBlock, 2 * kBlock), QByteArray(2 * kBlock, char(0x11)));
    EXPECT_EQ(after.mid(5 * kBlock), before.mid(5 * kBlock));

    sim().clearHistory();
    EXPECT_TRUE(link().GetBinDump(image, 9, 2)); // end below start: the first block alone
    EXPECT_EQ(requestedBlocks(sim()), QList<int>{9});
}

TEST_F(MemoryDumpTest, LostBlockFailsTheDumpAsATimeout)
{
    sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
    EXPECT_FALSE(link().GetBinDump(image, 0, 1023));
    EXPECT_TRUE(link().BinaryRetry());
    EXPECT_TRUE(link().Cancel());
    EXPECT_EQ(link().Status(), uclHlif::StatusReady);
    EXPECT_EQ(requestedBlocks(sim()), QList<int>{0});

    sim().clearHistory();
    sim().addFault({"EP,R", Kind::ShortFrame, 1, 0});
    EXPECT_FALSE(link().GetFastBinDump(image));
    EXPECT_TRUE(link().BinaryRetry());
}

TEST_F(MemoryDumpTest, FastDumpOfAnEmptyMemoryReadsProbesAndThreeBlocksPerRange)
{
    EXPECT_TRUE(link().GetFastBinDump(image));
    QList<int> expected = {0, 64, 65, 66};
    for (int s = 128; s <= 344; s += 24)
        expected.append(s);
    expected += {511, 384, 385, 386, 639, 512, 513, 514, 640, 704, 705, 706, 768, 832, 833, 834, 896, 960, 961, 962};
    EXPECT_EQ(requestedBlocks(sim()), expected);
    EXPECT_TRUE(link().ProveCopy());
    EXPECT_EQ(fileBytes(image), QByteArray(Mv4820Simulator::ImageSize, char(0xFF)));
}

TEST_F(MemoryDumpTest, FastDumpOfAHalfUsedMemoryMatchesIt)
{
    QByteArray memory(Mv4820Simulator::ImageSize, char(0xFF));
    auto fill = [&](int from, int to, char value) {
        memory.replace(from * kBlock, (to - from + 1) * kBlock, QByteArray((to - from + 1) * kBlock, value));
    };
    fill(0, 20, 0x21);    // power events, first half in use
    fill(128, 151, 0x31); // first alarm-trend record
    fill(384, 511, 0x41); // snapshots full
    fill(512, 530, 0x51); // interval trend in use, last block empty
    fill(640, 640, 0x61); // alarm events: first block mixed
    memory.replace(640 * kBlock + 256, 256, QByteArray(256, char(0xFF)));
    fill(896, 900, 0x71); // histories
    sim().setImage(memory);
    writeFile(image, QByteArray(Mv4820Simulator::ImageSize, '\0')); // replaced by a fresh image
    EXPECT_TRUE(link().GetFastBinDump(image));
    EXPECT_EQ(requestedBlocks(sim()).count(640), 1);
    EXPECT_TRUE(link().ProveCopy());
    EXPECT_EQ(fileBytes(image), memory);
    EXPECT_FALSE(requestedBlocks(sim()).contains(641));
    EXPECT_FALSE(requestedBlocks(sim()).contains(704));
}

// The whole copy's line for each block comes after that block's request and
// before the next one, and the last one is in the log when the copy returns,
// however it ends. Each log line is reduced to what tells the order: the
// request written ("W 012C"), the block's line ("block"), and the failure
// lines.
std::string copyLogOrder(const QString& log)
{
    QStringList order;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        const qsizetype request = line.indexOf(QStringLiteral("W : [STX]0001EP,R,"));
        if (request >= 0)
            order.append(QStringLiteral("W ") + line.mid(request + 18, 4));
        else if (line.contains(QStringLiteral("Dump List Download Finished")))
            order.append(QStringLiteral("block"));
        else if (line.contains(QStringLiteral("= timeout =")))
            order.append(QStringLiteral("timeout"));
        else if (line.contains(QStringLiteral("<<< Image write error >>>")))
            order.append(QStringLiteral("image"));
        else if (line.contains(QStringLiteral("<<< Dump read failed >>>")))
            order.append(QStringLiteral("failed"));
    }
    return order.join(QStringLiteral(", ")).toStdString();
}

TEST_F(MemoryDumpTest, WholeCopyLogsEachBlockBetweenItsRequestAndTheNext)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        int first;
        int last;
        bool copied;
        const char* order;
    } cases[] = {
        {"every block copied", [] {}, 0x1FE, 0x200, true, "W 01FE, block, W 01FF, block, W 0200, block"},
        {"the first block unanswered",
         [&] {
             sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
         },
         0, 2, false, "W 0000, timeout, block, failed"},
        {"cancelled after the second block",
         [&] {
             QObject::connect(&link(), &uclHlif::DumpMessage, &link(), [&](const QString& text) {
                 if (text.startsWith(QStringLiteral("Get FLASH Image 0001")))
                     link().setCancel(true);
             });
         },
         0, 3, false, "W 0000, block, W 0001, block, failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SerialLog::path());
        c.arrange();
        EXPECT_EQ(link().GetBinDump(image, c.first, c.last), c.copied);
        QObject::disconnect(&link(), &uclHlif::DumpMessage, &link(), nullptr);
        EXPECT_EQ(copyLogOrder(serialLog()), c.order);
    }

    // An image that cannot be made (the copy's whole image is made before its
    // first request): nothing is asked for.
    QFile::remove(SerialLog::path());
    writeFile(image, QByteArray(Mv4820Simulator::ImageSize, '\xFF'));
    {
        FileSizeLimit full(100 * kBlock);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(link().GetBinDump(image, 300, 301));
    }
    EXPECT_EQ(copyLogOrder(serialLog()), "");
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Image create error >>>")));
}

// A disk that fills up during a copy: the copy fails, and the link keeps the
// system's reason for the operator (the file's own write calls it unknown).
TEST_F(MemoryDumpTest, AFullDiskFailsTheCopyWithTheSystemsReason)
{
    constexpr rlim_t Room = 100 * kBlock;
    const struct {
        const char* name;
        bool imageExists; // a part copy writes into the image there is
        std::function<bool()> copy;
    } cases[] = {
        {"the blank image cannot be made", false, [&] { return link().GetFastBinDump(image); }},
        {"a block beyond the room", true, [&] { return link().GetBinDump(image, 300, 301); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(image);
        if (c.imageExists)
            writeFile(image, QByteArray(Mv4820Simulator::ImageSize, '\xFF'));
        bool copied = true;
        {
            FileSizeLimit full(Room);
            ASSERT_TRUE(full.active());
            copied = c.copy();
        }
        EXPECT_FALSE(copied);
        EXPECT_EQ(link().ImageWriteFailure().logText(), QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_TRUE(serialLog().contains(link().ImageWriteFailure().logText()));
    }
    // The next copy that can write says nothing of the last one.
    EXPECT_TRUE(link().GetBinDump(image, 0, 0));
    EXPECT_FALSE(link().ImageWriteFailure().failed());
}

TEST_F(MemoryDumpTest, RecordTest)
{
    struct Case {
        const char* name;
        QByteArray block;
        int recsize;
        bool stop;
        int expected;
    };
    const QByteArray empty(kBlock, char(0xFF));
    const QByteArray used(kBlock, '\x01');
    const QByteArray firstHalf = used.left(256) + empty.left(256);
    const QByteArray secondHalf = empty.left(256) + used.left(256);
    const Case cases[] = {
        {"all empty", empty, 256, false, 1},
        {"all used", used, 256, false, 2},
        {"mixed", firstHalf, 256, false, 3},
        {"mixed seen whole", secondHalf, 256, false, 3},
        {"stopped at the first empty record", secondHalf, 256, true, 1},
        {"one record of 512 never mixed", firstHalf, 512, false, 2},
        {"records of 16", empty.left(496) + used.left(16), 16, false, 3},
        {"no record size", used, 0, false, 0},
    };
    for (const Case& c : cases) {
        QByteArray memory(Mv4820Simulator::ImageSize, '\0');
        memory.replace(kBlock, kBlock, c.block);
        sim().setImage(memory);
        ASSERT_TRUE(link().GetBinDump(image, 1, 1)) << c.name;
        EXPECT_EQ(link().inRecord(kBlock, c.recsize, c.stop), c.expected) << c.name;
    }
    // What the copy did not write reads as erased.
    EXPECT_EQ(link().inRecord(10 * kBlock, 256, false), 1);
    // What the copy wrote is tested, not what stands under the image's name
    // by then.
    writeFile(image + ".blank", QByteArray(4 * kBlock, char(0xFF)));
    ASSERT_EQ(::rename(QFile::encodeName(image + ".blank").constData(), QFile::encodeName(image).constData()), 0);
    EXPECT_EQ(link().inRecord(kBlock, 256, false), 2);
}

class FakeCollection : public BinaryLogReader {
public:
    explicit FakeCollection(ScanResult result) : result_(result) {}
    QString seenSize;

protected:
    ScanResult scanImage(const ImageBuffer& image) override
    {
        seenSize = QString::number(image.size());
        if (result_ == ScanResult::Failed)
            noteProblem(QStringLiteral("block 7 failed"));
        return result_;
    }

private:
    ScanResult result_;
};

TEST_F(MemoryDumpTest, ReadBinDumpPassesTheScanResultOn)
{
    // The store loads the image once and the link hands that buffer on.
    const LoadedImage loaded =
        LoadedImage::of(ImageBuffer::fromBytes(QByteArray(Mv4820Simulator::ImageSize, char(0xFF))));
    HlifLinkOperations ops(link());
    for (const ScanResult result : {ScanResult::Parsed, ScanResult::Empty, ScanResult::Failed}) {
        FakeCollection collection(result);
        ScanResult scan = ScanResult::Failed;
        EXPECT_TRUE(ops.ReadBinDump(loaded, collection, &scan));
        EXPECT_EQ(scan, result);
        EXPECT_EQ(collection.seenSize, QString::number(Mv4820Simulator::ImageSize));
    }
    FakeCollection unread(ScanResult::Parsed);
    ScanResult scan = ScanResult::Parsed;
    EXPECT_TRUE(ops.ReadBinDump(LoadedImage::load(folder.file(QStringLiteral("missing.bin"))), unread, &scan));
    EXPECT_EQ(scan, ScanResult::Failed);
    EXPECT_TRUE(unread.seenSize.isEmpty());
    EXPECT_EQ(unread.ScanProblems().size(), 1);

    // Each hand-over, an image or none, between a started and a finished line.
    const QString log = serialLog();
    const QString started = QStringLiteral("--- Dump List Download Started. ---");
    const QString finished = QStringLiteral("--- Dump List Download Finished. ---");
    EXPECT_EQ(log.count(started), 4);
    EXPECT_EQ(log.count(finished), 4);
    for (qsizetype at = log.indexOf(started); at >= 0; at = log.indexOf(started, at + 1)) {
        const qsizetype end = log.indexOf(finished, at);
        ASSERT_GT(end, at);
        EXPECT_EQ(log.indexOf(started, at + 1) < 0 || log.indexOf(started, at + 1) > end, true);
    }
    // The findings are the store step's to log (once), not the link's.
    EXPECT_FALSE(log.contains(QStringLiteral("block 7 failed")));
}

TEST_F(MemoryDumpTest, MemoryListWritesTheListing)
{
    QByteArray memory(Mv4820Simulator::ImageSize, char(0xFF));
    memory.replace(0, 16, "ABCDEFGHIJKLMNOP");
    memory[16] = char(0x01);
    sim().setImage(memory);
    sim().setMemoryListFrames(3); // 24 lines: one block of 16, then 8 and 8 filled
    const QString listing = folder.file(QStringLiteral("DumpEF.dat"));
    EXPECT_TRUE(link().GetRomDump2(listing));
    const QStringList lines = QString::fromLatin1(fileBytes(listing)).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 40);
    EXPECT_EQ(lines.at(0), QStringLiteral(";\tMV-4820 Data Logger Program"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral(";\tFlush ROM Dump (EF) List ")));
    EXPECT_EQ(lines.at(3), QString());
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("Adrs   +0 +1")));
    EXPECT_EQ(lines.at(5), QString(74, QLatin1Char('-')));
    EXPECT_EQ(lines.at(6),
              QStringLiteral("000000 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP"));
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("000010 01 FF")));
    EXPECT_EQ(lines.filter(QStringLiteral("Adrs")).size(), 2);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("0001F0 FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF   ................")));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral(";\tTotal Download Time = ")));
}

} // namespace

TEST_F(MemoryDumpTest, LostLineEndsTheCopyAtOnceAndNothingWaitsAfterIt)
{
    // The line goes while block 1 is read: no later range and not the power
    // off may send and wait out its bound (in the field 35 s each).
    int sentBeforeLoss = -1;
    QObject::connect(&link(), &uclHlif::DumpMessage, [&](const QString& text) {
        if (text.startsWith(QStringLiteral("Get FLASH Image 0000")) && sentBeforeLoss < 0) {
            sentBeforeLoss = int(sim().receivedBodies().size());
            sim().addFault({"", Kind::NoAnswer, -1, 0});
            port().setLines(0);
        }
    });
    EXPECT_FALSE(link().GetFastBinDump(image));
    ASSERT_GE(sentBeforeLoss, 0);
    EXPECT_LE(sim().receivedBodies().size(), sentBeforeLoss + 1) << "commands sent after the line was lost";
    EXPECT_FALSE(link().Connected());

    const auto sent = sim().receivedBodies().size();
    EXPECT_FALSE(link().GetBinDump(image, 0, 1023));
    link().BodyPowerOff();
    EXPECT_EQ(sim().receivedBodies().size(), sent);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("line lost"))) << serialLog().toStdString();
}
