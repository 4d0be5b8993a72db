// An instrument that stops answering in the middle of the memory copy and
// then sends all it held back: the late block must never be taken for the
// answer to another request, a copy in doubt is never stored, and nothing
// clears the instrument after it.
#include "support/ConnectedLink.h"

#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakePageView.h"
#include "support/NumberedMemory.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/MemoryMap.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/AutomaticMode.h"
#include "download/DownloadPage.h"
#include "download/DownloadTexts.h"
#include "download/HlifLinkOperations.h"

#include <QDir>

#include <functional>
#include <memory>
#include <optional>

namespace {

using Kind = Mv4820Simulator::FaultKind;

constexpr int kBlock = Mv4820Simulator::BlockSize;
// The link's reply time-out and retries as the program sets them by default.
constexpr int kTimeoutSeconds = 3;
constexpr int kRetries = 3;

// The instrument stops answering when block `block` of a whole copy is asked
// for (the block-th request, counting from 1 for block 0), for `ticks` ticks.
Mv4820Simulator::Fault stallAtBlock(int block, int ticks)
{
    return {"EP,R", Kind::Stall, block + 1, ticks};
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The serial log of a folder with the ones a failed download kept in
// "ErrorLogs".
QString serialLogsIn(const QString& folder)
{
    QString text = fileText(QDir(folder).filePath(QStringLiteral("SerialLog.log")));
    const QDir kept(QDir(folder).filePath(QStringLiteral("ErrorLogs")));
    for (const QString& name : kept.entryList(QDir::Files))
        text += fileText(kept.filePath(name));
    return text;
}

class StalledCopyTest : public ConnectedLinkTest {
protected:
    StalledCopyTest() : ConnectedLinkTest(kTimeoutSeconds, kRetries) {}

    // A new instrument on a new line, for each case of a table.
    bool connectAnew()
    {
        sl = std::make_unique<SimulatedLink>();
        link().setInstrument(&model);
        link().setTimeout(kTimeoutSeconds);
        link().setRetry(kRetries);
        return sl->connect();
    }

    QString image = folder.file(QStringLiteral("MV4820.DAT"));
};

// The window of the field reports: a stall of ten seconds outlasts the block's
// time-out and the wait for a quiet line, so the retry has asked for block 0
// when the stalled block comes, and its 512 bytes look like block 0.
TEST_F(StalledCopyTest, ALateBlockIsNeverTakenForTheFirstBlockOfTheRetry)
{
    for (const int stalled : {0x100, 0x141}) {
        SCOPED_TRACE(stalled);
        ASSERT_TRUE(connectAnew());
        const QByteArray memory = numberedMemory();
        sim().setImage(memory);
        sim().addFault(stallAtBlock(stalled, 100));
        // Whether the instrument was still holding its answers back when the
        // retry's first request came.
        std::optional<bool> stalledAtRetry;
        int firstBlockRequests = 0;
        QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &sim(), [&](const QByteArray& body) {
            if (body == "EP,R,0000" && ++firstBlockRequests == 2)
                stalledAtRetry = sim().stalled();
        });

        link().BeginMemoryCopy();
        EXPECT_FALSE(link().GetBinDump(image, 0, 1023));
        ASSERT_TRUE(link().BinaryRetry());
        EXPECT_FALSE(link().CopyInDoubt());
        EXPECT_FALSE(link().GetBinDump(image, 0, 1023));
        ASSERT_EQ(stalledAtRetry, std::optional<bool>(true));

        EXPECT_TRUE(link().CopyInDoubt());
        EXPECT_FALSE(link().BinaryRetry()); // no time-out: nothing to retry
        // What the copy in doubt wrote into its image (which never takes the
        // image's name).
        const QByteArray copy = link().CopiedImage();
        EXPECT_NE(copy.left(kBlock), memory.mid(stalled * kBlock, kBlock));
        EXPECT_EQ(copy.left(kBlock), QByteArray(kBlock, char(0xFF)));
        // The retry went no further than the block it found out of step.
        EXPECT_EQ(sim().countReceived("EP,R"), stalled + 1 + 1);
        EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Memory copy out of step: block 0000")));
    }
}

// Only the retry within one download is held to what its first copy read: a
// new download starts afresh, even after one whose retry timed out too.
TEST_F(StalledCopyTest, OnlyTheRetryIsHeldToWhatTheFirstCopyRead)
{
    QByteArray memory = numberedMemory();
    auto changeBlock = [&](int block) {
        memory[block * kBlock] = char(memory.at(block * kBlock) ^ 0x40);
        sim().setImage(memory);
    };
    sim().setImage(memory);
    // A stall short enough for its late block to come and go before the retry.
    sim().addFault(stallAtBlock(3, 40));
    link().BeginMemoryCopy();
    EXPECT_FALSE(link().GetBinDump(image, 0, 7));
    ASSERT_TRUE(link().BinaryRetry());
    changeBlock(1);
    EXPECT_FALSE(link().GetBinDump(image, 0, 7));
    EXPECT_TRUE(link().CopyInDoubt());
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Memory copy out of step: block 0001")));

    // A download whose retry times out as well ...
    sim().addFault(stallAtBlock(3, 40));
    link().BeginMemoryCopy();
    EXPECT_FALSE(link().GetBinDump(image, 0, 7));
    sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
    EXPECT_FALSE(link().GetBinDump(image, 0, 7));
    ASSERT_TRUE(link().BinaryRetry());
    EXPECT_FALSE(link().CopyInDoubt());
    // ... and the next download, of a memory that changed meanwhile.
    changeBlock(2);
    link().BeginMemoryCopy();
    EXPECT_TRUE(link().GetBinDump(image, 0, 7));
    EXPECT_FALSE(link().CopyInDoubt());
    EXPECT_EQ(link().CopiedImage().left(8 * kBlock), memory.left(8 * kBlock));
}

// The wait for a quiet line at the end of a copy is for a copy whose answers
// may have run out of step: one that follows a block's time-out or met bytes
// nobody asked for. A clean copy ends with its last block.
TEST_F(StalledCopyTest, OnlyACopyAfterATimeOutOrStrayBytesWaitsForQuietAtItsEnd)
{
    sim().setImage(QByteArray(Mv4820Simulator::ImageSize, char(0x33)));
    ManualTickSource& clock = sl->ticks();
    qint64 lastRequestAt = -1;
    QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &sim(), [&](const QByteArray& body) {
        if (body.startsWith("EP,R,"))
            lastRequestAt = clock.elapsedTicks();
    });
    // Ticks from the last block's request to the end of the copy.
    auto ticksAfterLastBlock = [&](const std::function<bool()>& copy, bool expected) {
        lastRequestAt = -1;
        EXPECT_EQ(copy(), expected);
        return lastRequestAt < 0 ? -1 : clock.elapsedTicks() - lastRequestAt;
    };
    auto wholeCopy = [&] { return link().GetBinDump(image, 0, 7); };
    auto fastCopy = [&] { return link().GetFastBinDump(image); };
    constexpr int kQuietTicks = 5;

    link().BeginMemoryCopy();
    EXPECT_EQ(ticksAfterLastBlock(wholeCopy, true), 0);
    link().BeginMemoryCopy();
    EXPECT_EQ(ticksAfterLastBlock(fastCopy, true), 0);

    // The copy run again after a block's time-out.
    sim().addFault(stallAtBlock(3, 40));
    link().BeginMemoryCopy();
    EXPECT_FALSE(wholeCopy());
    ASSERT_TRUE(link().BinaryRetry());
    EXPECT_GE(ticksAfterLastBlock(wholeCopy, true), kQuietTicks);

    // Bytes waiting before the first request.
    link().BeginMemoryCopy();
    port().inject(QByteArray(40, char(0x33)));
    EXPECT_GE(ticksAfterLastBlock(wholeCopy, true), kQuietTicks);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< 40 bytes received ")));
}

// The automatic mode with data removal on, against an instrument that stalls
// after block 0x0FF of its copy for as long as the field saw.
class StalledDownloadTest : public StalledCopyTest {
protected:
    enum class Outcome {
        Stored,  // the retry read a good copy: stored, then the instrument cleared
        InDoubt, // the late block came while the retry ran: nothing stored, nothing cleared
        Failed,  // the retry timed out too: nothing stored, nothing cleared
    };

    void TearDown() override
    {
        Notifier::install(nullptr);
        AppSettings().AutoRemove = false;
        StalledCopyTest::TearDown();
    }

    // Two power events in block 0 (a late block taken for it loses them)
    // and an alarm-event log further on.
    static QByteArray instrumentMemory()
    {
        EventImageBuilder b;
        b.powerEvent(0, 1, ImageBytes::date(2021, 3, 4, 6, 55, 0), 1);
        b.powerEvent(1, 2, ImageBytes::date(2021, 3, 4, 17, 5, 0), 0);
        HeaderSpec header;
        header.serialNo = "4820A00001";
        header.date = ImageBytes::date(2021, 3, 4, 7, 0, 0);
        b.alarmEventBlock(0, header, EventBytes::event(0, 2) + EventBytes::event(0, 3));
        return b.bytes();
    }

    class QuietNotifier : public Notifier {
    public:
        void inform(const QString&, const QString&, NoticeIcon) override {}
        bool askYesNo(const QString&, const QString&) override { return true; }
    };
    QuietNotifier notifier;
};

TEST_F(StalledDownloadTest, AStallNeverGetsAWrongCopyStoredAndTheInstrumentCleared)
{
    const struct {
        int stallTicks;
        Outcome outcome;
    } cases[] = {
        // Over before the line has been quiet long enough: the retry is good.
        {40, Outcome::Stored},
        {60, Outcome::Stored},
        {80, Outcome::Stored},
        // The window: the late block comes after the retry's first request.
        {95, Outcome::InDoubt},
        {100, Outcome::InDoubt},
        {110, Outcome::InDoubt},
        {120, Outcome::InDoubt},
        // Longer than the retry's own time-out.
        {130, Outcome::Failed},
        {200, Outcome::Failed},
    };
    Notifier::install(&notifier);
    AppSettings().AutoRemove = true;
    const QByteArray memory = instrumentMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stallTicks);
        TempFolder root;
        ASSERT_TRUE(root.isValid());
        DataRoot data(root.path());
        ASSERT_TRUE(data.ready());
        ASSERT_TRUE(connectAnew());
        sim().setImage(memory);
        sim().addFault(stallAtBlock(0x100, c.stallTicks));

        HlifLinkOperations ops(link());
        FakePageView view;
        DownloadPage page(ops, view, model, root.path());
        AutomaticMode mode(ops, page, view);
        const bool ok = mode.RunAutomaticMode();

        const QString told = modMain::LoadResText(DownloadTexts::BoxCopyOutOfStep);
        const qint64 logs = DataRoot::count(QStringLiteral("Log_Head"));
        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_TRUE(ok);
            EXPECT_EQ(logs, 2); // the power events and the alarm events
            EXPECT_EQ(sim().countReceived("XC,W"), 1);
            EXPECT_EQ(view.log.count(told), 0);
            break;
        case Outcome::InDoubt:
            EXPECT_FALSE(ok);
            EXPECT_EQ(logs, 0);
            EXPECT_EQ(sim().countReceived("XC,W"), 0);
            EXPECT_TRUE(view.log.has(told, LogBoxColor::Failure));
            EXPECT_TRUE(serialLogsIn(root.path()).contains(QStringLiteral("---Memory copy in doubt")));
            break;
        case Outcome::Failed:
            EXPECT_FALSE(ok);
            EXPECT_EQ(logs, 0);
            EXPECT_EQ(sim().countReceived("XC,W"), 0);
            EXPECT_EQ(view.log.count(told), 0);
            break;
        }
        // Power off comes at the end of every run, sent once: the held
        // blocks the stall lets go neither meet it on its way (the line is
        // let settle first) nor spoil its answer when they come during it.
        EXPECT_EQ(sim().countReceived("RO,W"), 1);
        EXPECT_TRUE(sim().poweredOff());
    }
}

// The store and the clear after the copy wait for proof, never for a time:
// the last block's real answer coming late, however late, never gets
// anything of the copy stored nor the instrument cleared, and nothing says a
// clear begins; bytes nobody asked for in front of the clear's answers are
// told, and the run is never "Complete". A late answer that comes before the
// proof has read the last block again is told as answers out of step; one
// that has not come by then leaves the proof to find the last block unlike
// the copy, and that is what is told.
TEST_F(StalledDownloadTest, TheClearWaitsForProofOfTheCopyNeverForATime)
{
    enum class Then { Cleared, Kept, KeptDiffers, ClearedOutOfStep };
    // The last block's request (the whole copy's 1024th) answered first with
    // the block before it, the right one `ticks` ticks later.
    auto lateLastBlock = [](int ticks) {
        return Mv4820Simulator::Fault{"EP,R", Kind::OtherBlockFirst, modBinaryDump::LastDumpBlock + 1, ticks};
    };
    const struct {
        const char* name;
        std::optional<Mv4820Simulator::Fault> fault;
        QByteArray strayBefore; // bytes nobody asked for in front of the answer to this command
        Then then;
    } cases[] = {
        {"a copy in step", {}, {}, Then::Cleared},
        {"the last block 0.3 s late", lateLastBlock(3), {}, Then::Kept},
        {"the last block 2 s late", lateLastBlock(20), {}, Then::Kept},
        {"the last block 2.5 s late", lateLastBlock(25), {}, Then::KeptDiffers},
        {"the last block 5 s late", lateLastBlock(50), {}, Then::KeptDiffers},
        {"the last block 10 s late", lateLastBlock(100), {}, Then::KeptDiffers},
        {"the last block a minute late", lateLastBlock(600), {}, Then::KeptDiffers},
        {"bytes in front of the clear's answer", {}, "XC,W", Then::ClearedOutOfStep},
        {"bytes in front of a completion check's answer", {}, "XC,C", Then::ClearedOutOfStep},
    };
    Notifier::install(&notifier);
    AppSettings().AutoRemove = true;
    QByteArray memory = instrumentMemory();
    // The last block reads otherwise than the one before it.
    memory.replace(Mv4820Simulator::ImageSize - kBlock, 16, QByteArray(16, char(0x5A)));
    const QString inDoubt = modMain::LoadResText(CopyProofEnd::textsOf(CopyProofEnd::Kind::OutOfStep).box);
    const QString outOfStep = modMain::LoadResText(DownloadTexts::BoxCopyOutOfStepAtClear);
    const QString clearing = modMain::LoadResText(DownloadTexts::BoxRemovalRunning);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        ASSERT_TRUE(root.isValid());
        DataRoot data(root.path());
        ASSERT_TRUE(data.ready());
        ASSERT_TRUE(connectAnew());
        sim().setImage(memory);
        if (c.fault)
            sim().addFault(*c.fault);

        HlifLinkOperations ops(link());
        FakePageView view;
        // The box as it stood before the power off emptied it.
        QStringList box;
        QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &port(), [&](const QByteArray& body) {
            if (!c.strayBefore.isEmpty() && body.startsWith(c.strayBefore))
                port().inject(QByteArray(kBlock, char(0x5A)));
            if (body.startsWith("RO,W")) {
                for (const auto& line : view.log.lines)
                    box << line.first;
            }
        });
        DownloadPage page(ops, view, model, root.path());
        AutomaticMode mode(ops, page, view);
        const bool ok = mode.RunAutomaticMode();

        const QString where = view.log.lines.empty() ? QString() : view.log.lines.back().first;
        const bool kept = c.then == Then::Kept || c.then == Then::KeptDiffers;
        const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
        EXPECT_EQ(ok, c.then == Then::Cleared);
        EXPECT_EQ(sim().countReceived("XC,W"), kept ? 0 : 1);
        EXPECT_EQ(box.contains(clearing), !kept) << "the clear is told only when it is sent";
        // Proven right after the copy, the late block meets the proof's first
        // read (of the last block): told as it went, as answers out of step
        // or as that block differing, and never as stored.
        const QString differs =
            modMain::LoadResText(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).box, {QStringLiteral("03FF")});
        if (c.then == Then::Kept) {
            EXPECT_TRUE(box.contains(inDoubt) || box.contains(differs));
        } else {
            EXPECT_FALSE(box.contains(inDoubt));
            EXPECT_EQ(box.contains(differs), c.then == Then::KeptDiffers);
        }
        EXPECT_EQ(box.contains(outOfStep), c.then == Then::ClearedOutOfStep);
        EXPECT_EQ(box.contains(modMain::LoadResText(DownloadTexts::BoxRemovalComplete)), c.then == Then::Cleared);
        const int whereText = c.then == Then::Cleared ? DownloadTexts::BoxLogsStoredAndErased
            : kept                                    ? DownloadTexts::BoxLogsOnlyOnInstrument
                                                      : DownloadTexts::BoxLogsStoredErasedOutOfStep;
        EXPECT_EQ(where, modMain::LoadResText(whereText, {database}));
        EXPECT_EQ(sim().countReceived("RO,W"), 1);
        if (kept) {
            EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 0) << "nothing of the copy is stored";
        }
    }
}

} // namespace
