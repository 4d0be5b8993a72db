// Sending, receiving, resends and time-outs of the link, against the
// in-process simulator on the hand-driven clock.
#include "link/ResendRule.h"
#include "link/WriteCodes.h"
#include "support/ConnectedLink.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

using Fault = Mv4820Simulator::Fault;
using Kind = Mv4820Simulator::FaultKind;

// Checks how the link frames a command, waits for the reply, resends and gives up, with a time-out
// of 3 seconds and 3 retries. A test either queues faults in the simulator and lets Exchange run
// to its end, or calls sendUnanswered, injects bytes of its own into the port and settles the
// link. The outcome is read from Status, the model, the serial log and the bodies the simulator
// received. A tick is a tenth of a second, so one unanswered sending of a read costs 31 ticks and
// four cost 124.
class TransportTest : public ConnectedLinkTest {
protected:
    TransportTest() : ConnectedLinkTest(3, 3) {}
    // Ticks the exchange took, counted on the virtual clock.
    qint64 ticksOf(const std::function<void()>& run)
    {
        // The exchange has to end inside run, because the clock is read again as soon as it
        // returns. Only virtual ticks count, so the speed of the machine does not matter.
        const qint64 start = sl->ticks().elapsedTicks();
        run();
        return sl->ticks().elapsedTicks() - start;
    }
};

TEST_F(TransportTest, ExchangeDecodesTheReplyAndLogsBothFrames)
{
    EXPECT_TRUE(link().Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_TRUE(Globals::ReplyReceived);
    // A frame is STX, the prefix 0001, the body, ETX, two check characters and EOT. The patterns
    // leave the time and the check characters open and pin the rest, with W for a frame written
    // and R for one read.
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(
        QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d W : \\[STX\\]0001VP,R,\\[ETX\\]..\\[EOT\\]\r\n"))));
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral("\\d\\d:\\d\\d:\\d\\d R : \\[STX\\]0001VP,R,482010\\[ETX\\]..\\[EOT\\]\r\n"))));
}

TEST_F(TransportTest, ReplyInPiecesIsTakenWhenItsTerminatorArrives)
{
    sim().addFault({"VP,R", Kind::Split, 1, 3});
    EXPECT_TRUE(link().Exchange("VP,R,", uclHlif::StatusRead));
    // A single request shows that a fragment without its terminator did not set off a resend.
    EXPECT_EQ(sim().countReceived("VP,R"), 1);
}

// A block frame spoilt on the line, or one the parser refuses, is answered
// with NAK, and the instrument sends it again.
TEST_F(TransportTest, SpoiltOrRefusedBlockFrameIsAnsweredWithNak)
{
    for (const Kind kind : {Kind::Garbage, Kind::BadChecksum}) {
        SCOPED_TRACE(int(kind));
        // Faults and history outlive a round, and leftovers of the first would spoil the exact
        // list compared in the second.
        sim().clearFaults();
        sim().clearHistory();
        sim().setMemoryListFrames(2);
        sim().addFault({"EF,R", kind, 1, 0});
        EXPECT_TRUE(link().Exchange("EF,R,", uclHlif::StatusMultiRead));
        // 0x15 is NAK and 0x06 is ACK. Of the two frames, the first arrives spoilt and gets NAK,
        // arrives again and gets ACK; the second ends the read and is not acknowledged.
        const QList<QByteArray> expected{"EF,R,", "EF,R,\x15", "EF,R,\x06"};
        EXPECT_EQ(sim().receivedBodies(), expected);
    }
}

TEST_F(TransportTest, PieceWithCrButNoTerminatorResendsTheCommand)
{
    sendUnanswered("VP,R,", uclHlif::StatusRead);
    // The literal is split after \x02 because a hex escape takes in all the hex digits that follow
    // it, here the 0001 of the prefix.
    port().inject(QByteArray("\x02"
                             "0001VP,R,12\r"));
    sl->settle();
    EXPECT_EQ(sim().countReceived("VP,R"), 1); // the rest of the reply may follow
    sl->tick(2);                               // but the line stays quiet
    EXPECT_EQ(sim().countReceived("VP,R"), 2); // sent again, answered this time
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 482010);
}

TEST_F(TransportTest, BrokenFramesAreResentUntilTheRetriesRunOut)
{
    QSignalSpy retries(&link(), &uclHlif::ConnectRetry);
    sim().addFault({"VP,R", Kind::BrokenFrame, -1, 0});
    EXPECT_FALSE(link().Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(link().Status(), uclHlif::StatusFailure);
    // The first sending and three resends. The first resend raises no signal, which leaves two
    // signals for three resends.
    EXPECT_EQ(sim().countReceived("VP,R"), 4);
    // Raised from the second resend on, with the resend count.
    ASSERT_EQ(retries.count(), 2);
    EXPECT_EQ(retries.at(0).at(0).toInt(), 2);
    EXPECT_EQ(retries.at(1).at(0).toInt(), 3);
}

TEST_F(TransportTest, SecondReplyFrameInOneEventIsADuplicateAndDiscarded)
{
    sendUnanswered("VP,R,", uclHlif::StatusRead);
    // Both frames arrive together. The first ends the exchange with RomNumber 1; if the second
    // were parsed as well, the number would be 2.
    port().inject(reply("VP,R,1") + reply("VP,R,2"));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 1);
}

TEST_F(TransportTest, BlockFrameAcknowledgedDropsWhatFollowedIt)
{
    sendUnanswered("EF,R,", uclHlif::StatusMultiRead);
    // ETB marks a block with more to follow, so the exchange stays open in StatusMultiRead after
    // the ACK. The frame behind it would set RomNumber to 7 if it were parsed.
    port().inject(reply("EF,R,00,1,2,4142", LinkFrame::ETB) + reply("VP,R,7"));
    sl->settle();
    EXPECT_EQ(model.RomNumber(), 0); // lost behind the acknowledgement
    EXPECT_EQ(sim().receivedBodies().last(), QByteArray("EF,R,\x06"));
    EXPECT_EQ(link().Status(), uclHlif::StatusMultiRead);
}

TEST_F(TransportTest, MultiFrameReadAcknowledgesEveryBlockWithTheCommandHead)
{
    sim().setMemoryListFrames(3);
    EXPECT_TRUE(link().Exchange("EF,R,", uclHlif::StatusMultiRead));
    // Three frames take two acknowledgements, because the last one completes the read.
    const QList<QByteArray> expected{"EF,R,", "EF,R,\x06", "EF,R,\x06"};
    EXPECT_EQ(sim().receivedBodies(), expected);
}

TEST_F(TransportTest, RefusedOrSpoiltReplyIsResentUpToTheRetryLimit)
{
    link().setRetry(2);
    for (const Kind kind : {Kind::Refuse, Kind::BadChecksum}) {
        SCOPED_TRACE(int(kind));
        sim().clearFaults();
        sim().clearHistory();
        // A count of -1 keeps the fault in force for each further AP,R, so no resend can succeed
        // and the limit of 2 gives three sendings.
        sim().addFault({"AP,R", kind, -1, 0});
        EXPECT_FALSE(link().Exchange("AP,R,", uclHlif::StatusRead));
        EXPECT_EQ(link().Status(), uclHlif::StatusFailure);
        EXPECT_EQ(sim().countReceived("AP,R"), 3);
        EXPECT_TRUE(Globals::ReplyReceived); // answered, but not usable
    }

    // A resend that is answered well ends the exchange well.
    sim().clearFaults();
    sim().addFault({"AP,R", Kind::ShortFrame, 1, 0});
    EXPECT_TRUE(link().Exchange("AP,R,", uclHlif::StatusRead));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Format error >>>")));
}

TEST_F(TransportTest, WithoutRetriesTheFirstRefusalFails)
{
    link().setRetry(0);
    sim().addFault({"AP,R", Kind::Refuse, 1, 0});
    EXPECT_FALSE(link().Exchange("AP,R,", uclHlif::StatusRead));
    EXPECT_EQ(sim().countReceived("AP,R"), 1);

    sim().addFault({"AP,R", Kind::NoAnswer, 1, 0});
    // Thirty ticks make up the 3 seconds, and the failure falls on the tick after them.
    EXPECT_EQ(ticksOf([&] { EXPECT_FALSE(link().Exchange("AP,R,", uclHlif::StatusRead)); }), 31);
}

TEST_F(TransportTest, UnansweredReadIsSentFourTimesAndFailsOnTick124)
{
    sim().addFault({"VP,R", Kind::NoAnswer, -1, 0});
    const qint64 ticks = ticksOf([&] { EXPECT_FALSE(link().Exchange("VP,R,", uclHlif::StatusRead)); });
    EXPECT_EQ(ticks, 124);
    EXPECT_EQ(sim().countReceived("VP,R"), 4);
    EXPECT_EQ(link().Status(), uclHlif::StatusFailure);
    EXPECT_FALSE(Globals::ReplyReceived);
}

TEST_F(TransportTest, WritesThatMustNotRunTwiceAreNeverResent)
{
    sim().addFault({"XC,W", Kind::NoAnswer, 1, 0});
    const qint64 ticks = ticksOf([&] { EXPECT_FALSE(link().Exchange("XC,W,", uclHlif::StatusWrite)); });
    // Sent once, yet three ticks longer than the 31 of a read without retries, so the two waits
    // are not interchangeable.
    EXPECT_EQ(ticks, 34);
    EXPECT_EQ(sim().countReceived("XC,W"), 1);

    for (const char* body : {"XC,W,", "UX,W,", "SZ,W,11111", "S1,W,11111"}) {
        SCOPED_TRACE(body);
        sim().clearHistory();
        // The two faults cover both causes of a resend: the first sending is refused and a second
        // would stay unanswered. Either kind of resend would bring the count to 2.
        sim().addFault({QByteArray(body).left(4), Kind::Refuse, 1, 0});
        sim().addFault({QByteArray(body).left(4), Kind::NoAnswer, -1, 0});
        // S1,W is accepted whatever it says; the others wait out the time-out.
        link().Exchange(body, uclHlif::StatusWrite);
        EXPECT_EQ(sim().countReceived(QByteArray(body).left(4)), 1);
        sim().clearFaults();
    }
}

// Every write the program sends, from its own tables, has its rule and the
// reason for it, and the line keeps the rule: refused and then unanswered, a
// write that acts is sent once, one that sets is asked again.
TEST_F(TransportTest, EveryWriteTheProgramSendsIsSentOnceOrIsSafeToSendAgain)
{
    const QList<QByteArray> codes = WriteCodes::upload() + WriteCodes::operations();
    // The lookup returns iterators into this one list, and they are compared with its end, so the
    // list has to stay in place for the whole test.
    const auto rules = ResendRule::writes();
    const auto ruleOf = [&](const QByteArray& code) {
        return std::find_if(rules.begin(), rules.end(), [&](const ResendRule::Write& w) { return code == w.code; });
    };
    for (const QByteArray& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto rule = ruleOf(code);
        // Has to come before rule is dereferenced, since a code missing from the table yields the
        // end iterator.
        ASSERT_NE(rule, rules.end()) << "a write without a rule: is it safe to send twice?";
        EXPECT_GT(qstrlen(rule->why), 0u);
        const QByteArray head = code + ",W";
        sim().clearFaults();
        sim().clearHistory();
        sim().addFault({head, Kind::Refuse, 1, 0});
        sim().addFault({head, Kind::NoAnswer, -1, 0});
        link().Exchange(head + ',', uclHlif::StatusWrite);
        // A repeatable write only has to exceed one sending, which keeps the check independent of
        // the retry count.
        if (rule->repeat == ResendRule::Repeat::Never)
            EXPECT_EQ(sim().countReceived(head), 1);
        else
            EXPECT_GT(sim().countReceived(head), 1);
    }
    sim().clearFaults();
    // The erases, the calibrations and the factory defaults act each time.
    for (const char* acts : {"XC", "XY", "UX", "SZ", "S1"}) {
        SCOPED_TRACE(acts);
        EXPECT_TRUE(codes.contains(acts));
        const auto rule = ruleOf(acts);
        ASSERT_NE(rule, rules.end());
        EXPECT_EQ(rule->repeat, ResendRule::Repeat::Never);
    }
    // No rule stands for a write the program does not send.
    for (const ResendRule::Write& rule : rules)
        EXPECT_TRUE(codes.contains(rule.code)) << rule.code;
}

TEST_F(TransportTest, CancelEndsTheExchangeAndDiscardsTheReply)
{
    // Set before the exchange starts, so RomNumber stays 0 although the simulator has 482010 to
    // give.
    link().setCancel(true);
    EXPECT_FALSE(link().Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(link().Status(), uclHlif::StatusCancelled);
    EXPECT_EQ(model.RomNumber(), 0);
    link().setCancel(false);
}

// Gives the simulator a patterned memory and the link an image file filled with 0xFF, so a test
// can tell a block that was written from one that was not touched.
class DumpTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        QByteArray image(Mv4820Simulator::ImageSize, char(0xFF));
        // The multiples of 7 repeat every 256 bytes, so without i / 512 all blocks would be alike.
        // With it block 3 starts 3, 10, 17 and block 4 starts 4, 11, 18, and a block put in its
        // neighbour's place shows.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 7 + i / 512) & 0xFF);
        sim().setImage(image);
        imagePath = folder.file(QStringLiteral("MV4820.DAT"));
        QFile file(imagePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(Mv4820Simulator::ImageSize, char(0xFF)));
        // Closed before the link is given the path, so the buffered 0xFF bytes are on disk when
        // the first block is written.
        file.close();
        link().setBinDumpPath(imagePath);
    }
    QByteArray imageFile() const
    {
        // A file that cannot be opened gives an empty array, which the size checks then catch.
        QFile file(imagePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString imagePath;
};

TEST_F(DumpTest, BlockInPiecesLandsAtItsPlace)
{
    // From single bytes, through 511, which leaves one byte outstanding, to the whole block at
    // once.
    for (int piece : {1, 100, 511, 512}) {
        SCOPED_TRACE(piece);
        sim().addFault({"EP,R", Kind::Split, 1, piece});
        EXPECT_TRUE(link().ReadMemoryBlock(3));
    }
    const QByteArray file = imageFile();
    ASSERT_EQ(file.size(), Mv4820Simulator::ImageSize);
    // Block 3 covers bytes 1536 to 2047; what lies before it and the block after it must still be
    // 0xFF.
    EXPECT_EQ(file.mid(3 * 512, 512), sim().image().mid(3 * 512, 512));
    EXPECT_EQ(file.left(3 * 512), QByteArray(3 * 512, char(0xFF)));
    EXPECT_EQ(file.mid(4 * 512, 512), QByteArray(512, char(0xFF)));
}

TEST_F(DumpTest, BytesBeyondTheBlockAreNotWritten)
{
    // The instrument answers with more than a block: the rest would land on
    // the next block's place, or past the end of the image.
    const QByteArray tooLong(600, char(0x5A));
    for (int block : {5, 1023}) {
        SCOPED_TRACE(block);
        // The simulator is silenced so that the injected bytes are the only answer. The zero timer
        // fires once the event loop runs, inside the read and not ahead of it. Of the 600 bytes,
        // 88 are too many.
        sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
        QTimer::singleShot(0, &port(), [&] { port().inject(tooLong); });
        EXPECT_TRUE(link().ReadMemoryBlock(block));
    }
    const QByteArray file = imageFile();
    // With block 1023 those 88 bytes would make the file longer than the image.
    ASSERT_EQ(file.size(), Mv4820Simulator::ImageSize);
    EXPECT_EQ(file.mid(5 * 512, 512), QByteArray(512, char(0x5A)));
    EXPECT_EQ(file.mid(6 * 512, 512), QByteArray(512, char(0xFF)));
    EXPECT_EQ(file.right(512), QByteArray(512, char(0x5A)));
}

TEST_F(DumpTest, UnansweredBlockSetsBinaryRetryAndCancel)
{
    sim().addFault({"EP,R", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().ReadMemoryBlock(5));
    EXPECT_TRUE(link().BinaryRetry());
    EXPECT_TRUE(link().Cancel());
    EXPECT_TRUE(serialLog().contains(QStringLiteral("= timeout =")));
    // The time-out set the cancel flag, and it is put back by hand here.
    link().setCancel(false);
}

TEST_F(TransportTest, LogShowsCodeOneAndKeepsTheCrOfAFrame)
{
    sendUnanswered("VP,R,", uclHlif::StatusRead);
    // The body is cut after \x01 for the same hex escape reason: joined up, the digits 12 would
    // become part of the character.
    const QByteArray frame = reply(QByteArray("VP,R,\x01"
                                              "12\r34"));
    port().inject(frame);
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 12); // the CR separates fields like a comma
    // The frame ends with two check characters and EOT, so the two start three places from the
    // end.
    const QString digits = QString::fromLatin1(frame.mid(frame.size() - 3, 2));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("R : [STX]0001VP,R,[01]12\r34[ETX]%1[EOT]").arg(digits)));
}

} // namespace
