// Memory blocks read in step with no copy to hold them against
// (uclHlif::ReadBlocksInStep): read as the proof of a copy reads, each block
// once between markers answered in their place, so the bytes are the
// memory's; anything late, lost or unasked ends the reads as what it was.
#include "support/ConnectedLink.h"
#include "support/NumberedMemory.h"

#include <QDir>

#include <functional>

namespace {

using Fault = Mv4820Simulator::FaultKind;
using End = CopyProofEnd::Kind;

QByteArray blockOf(const QByteArray& memory, int block)
{
    return memory.mid(qint64(block) * Mv4820Simulator::BlockSize, Mv4820Simulator::BlockSize);
}

class ReadInStepTest : public ConnectedLinkTest {
protected:
    void SetUp() override
    {
        ConnectedLinkTest::SetUp();
        sim().setImage(memory);
        // As the instrument does: an answer held back holds back the ones
        // behind it (what the reads in step rest on).
        sim().setAnswersInOrder(true);
    }

    const QByteArray memory = numberedMemory();
};

} // namespace

// A marker before the first block, between every two and after the last,
// each block asked for once in the order given; the blocks as the memory
// holds them. No copy is needed, none is made or written, and one found in
// doubt before says nothing of these reads. The operator's Cancel and
// BinaryRetry are as they were.
TEST_F(ReadInStepTest, TheBlocksAreReadAsAskedBetweenMarkersWithNoCopy)
{
    const QList<int> blocks{0x300, 5, 0x3FF};
    const QList<QByteArray> asked{"XS,R,0000", "EP,R,0300", "XS,R,0001", "EP,R,0005",
                                  "XS,R,0002", "EP,R,03FF", "XS,R,0003"};
    const auto expectRead = [&] {
        sim().clearHistory();
        const uclHlif::BlocksInStep read = link().ReadBlocksInStep(blocks);
        EXPECT_TRUE(read.inStep());
        EXPECT_EQ(read.end.kind, End::Proven);
        EXPECT_EQ(sim().receivedBodies(), asked);
        ASSERT_EQ(read.contents.size(), blocks.size());
        for (qsizetype nth = 0; nth < blocks.size(); ++nth)
            EXPECT_EQ(read.contents[nth], blockOf(memory, blocks[nth])) << nth;
    };
    link().setCancel(true);
    link().setBinaryRetry(true);
    expectRead();
    EXPECT_TRUE(link().Cancel());
    EXPECT_TRUE(link().BinaryRetry());
    EXPECT_TRUE(link().CopiedImage().isEmpty()) << "no copy made";
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.DAT*")}, QDir::Files).isEmpty()) << "nothing written";

    // A copy whose proof found it out of step before.
    link().setCancel(false);
    link().BeginMemoryCopy();
    ASSERT_TRUE(link().GetBinDump(folder.file(QStringLiteral("MV4820.DAT")), 0, 3));
    sim().addFault({.code = "EP,R", .kind = Fault::LostAnswer});
    ASSERT_FALSE(link().ProveCopy());
    ASSERT_TRUE(link().CopyInDoubt());
    sim().clearFaults();
    sl->tick(30);
    expectRead();

    // Nothing to read, or a block outside the memory: nothing is sent.
    for (const QList<int>& nothing : {QList<int>{}, QList<int>{3, 1024}, QList<int>{-1}}) {
        sim().clearHistory();
        const uclHlif::BlocksInStep read = link().ReadBlocksInStep(nothing);
        EXPECT_EQ(read.end.kind, End::NothingToProve);
        EXPECT_TRUE(read.contents.isEmpty());
        EXPECT_TRUE(sim().receivedBodies().isEmpty());
    }
}

// The reads end at the first answer that does not come as asked, as what it
// was, and read nothing after it: a block answered late (another answer
// taken for it) is found by the marker after it, a marker answered by
// another marker's answer is out of step, a lost answer leaves its read
// unread, a Cancel ends them canceled and an instrument that left as gone.
// Whatever answer was left owed, the next request meets its own answer.
TEST_F(ReadInStepTest, ALateLostOrUnaskedAnswerEndsTheReadsAsWhatItWas)
{
    const QList<int> blocks{0x20, 0x21, 0x22};
    const struct {
        const char* name;
        // Faults of the instrument; then, as the simulator hears `at`, what
        // the test does to the line.
        QList<Mv4820Simulator::Fault> faults = {};
        QByteArray at = {};
        std::function<void()> then = {};
        End end = End::Proven;
        int block = -1;    // the block it ends at
        int contents = -1; // blocks read in step before it
    } cases[] = {
        {.name = "in step", .end = End::Proven, .block = -1, .contents = 3},
        {.name = "a block answered first by the one before",
         .faults = {{.code = "EP,R", .kind = Fault::OtherBlockFirst, .param = 3, .block = 0x21}},
         .end = End::OutOfStep,
         .block = 0x21,
         .contents = 1},
        {.name = "a block answered first by the answer before it, come once more",
         .faults = {{.code = "EP,R", .kind = Fault::PreviousBlockFirst, .param = 3, .block = 0x22}},
         .end = End::OutOfStep,
         .block = 0x22,
         .contents = 2},
        {.name = "a marker answered by the marker's before it",
         .at = "XS,R,0002",
         .then =
             [this] {
                 sim().addFault({.code = "XS,R", .kind = Fault::NoAnswer});
                 port().inject(reply("XS,R,0001," + sim().stationEntry(1)));
             },
         .end = End::OutOfStep,
         .block = 0x21,
         .contents = 1},
        {.name = "a block's answer lost",
         .faults = {{.code = "EP,R", .kind = Fault::LostAnswer, .block = 0x21}},
         .end = End::Unread,
         .block = 0x21,
         .contents = 1},
        {.name = "a marker's answer lost",
         .faults = {{.code = "XS,R", .kind = Fault::LostAnswer, .times = 3}},
         .end = End::Unread,
         .block = 0x21,
         .contents = 1},
        {.name = "bytes nobody asked for behind a block",
         .at = "EP,R,0021",
         .then = [this] { port().inject(QByteArray("\x06\x06", 2)); },
         .end = End::OutOfStep,
         .block = 0x21,
         .contents = 1},
        {.name = "a Cancel while a block is on its way",
         .at = "EP,R,0022",
         .then = [this] { link().setCancel(true); },
         .end = End::Canceled,
         .block = 0x22,
         .contents = 2},
        {.name = "the instrument gone",
         .at = "EP,R,0021",
         .then =
             [this] {
                 sim().addFault({.code = {}, .kind = Fault::NoAnswer, .times = -1});
                 port().setLines(0);
                 port().raiseEvent(PortControl::DsrChanged);
             },
         .end = End::InstrumentGone,
         .block = 0x21,
         .contents = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!link().Connected()) {
            sim().clearFaults();
            port().setLines(PortControl::LineCts | PortControl::LineDsr);
            ASSERT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 200));
        }
        sim().clearFaults();
        sim().clearHistory();
        for (const auto& fault : c.faults)
            sim().addFault(fault);
        const QMetaObject::Connection during =
            QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &link(), [&](const QByteArray& body) {
                if (!c.at.isEmpty() && body == c.at)
                    c.then();
            });
        const uclHlif::BlocksInStep read = link().ReadBlocksInStep(blocks);
        QObject::disconnect(during);
        EXPECT_EQ(read.end.kind, c.end);
        EXPECT_EQ(read.end.block, c.block);
        ASSERT_EQ(read.contents.size(), c.contents);
        for (int nth = 0; nth < c.contents; ++nth)
            EXPECT_EQ(read.contents[nth], blockOf(memory, blocks[nth]));
        EXPECT_EQ(sim().countReceived("EP,R"), c.end == End::Proven ? 3 : c.contents + 1) << "nothing read after it";
        if (c.end != End::InstrumentGone) {
            sim().clearFaults();
            EXPECT_TRUE(link().GetRomNo(&model)) << "the next request meets its own answer";
        }
    }
}

// The lines of the reads' exchanges wait for the next block's answer, which
// a hung instrument never sends: they are on file at the link's next tick,
// long before the block's time-out, so a program ended while it waits
// leaves them to the support engineer.
TEST_F(ReadInStepTest, TheLinesOfAnUnansweredBlockAreOnFileAtTheNextTick)
{
    sim().addFault({"EP,R", Fault::NoAnswer, 1, 0});
    const QString asked = QStringLiteral("W : [STX]0001EP,R,0005");
    int ticksSinceAsked = -1;
    bool onFileAtSecondTick = false;
    // Runs after the link's own tick.
    QObject::connect(&sl->ticks(), &TickSource::linkTick, &link(), [&] {
        if (ticksSinceAsked < 0 && sim().receivedBodies().contains("EP,R,0005"))
            ticksSinceAsked = 0;
        else if (ticksSinceAsked >= 0 && ++ticksSinceAsked == 2)
            onFileAtSecondTick = serialLog().contains(asked) && !serialLog().contains(QStringLiteral("= timeout ="));
    });
    const uclHlif::BlocksInStep read = link().ReadBlocksInStep({5});
    EXPECT_EQ(read.end.kind, End::Unread);
    EXPECT_TRUE(onFileAtSecondTick);
    EXPECT_TRUE(serialLog().contains(asked));
}
