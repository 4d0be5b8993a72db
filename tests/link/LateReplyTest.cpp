// Replies that come late, twice, spoiled or in pieces: none of them may be
// taken for the answer to another request, nor land in the memory image.
#include "support/ConnectedLink.h"

#include "model/clsInstrument.h"

#include <utility>

namespace {

using Kind = Mv4820Simulator::FaultKind;

constexpr int kBlock = 512;

// Every block filled with its own byte, so a block out of place shows.
QByteArray numberedMemory()
{
    QByteArray memory(Mv4820Simulator::ImageSize, '\0');
    for (int block = 0; block < Mv4820Simulator::BlockCount; ++block)
        memory.replace(block * kBlock, kBlock, QByteArray(kBlock, char((block * 7 + 1) & 0xFF)));
    return memory;
}

class LateReplyTest : public ConnectedLinkTest {
protected:
    QString image = folder.file(QStringLiteral("MemoryImage.bin"));
};

TEST_F(LateReplyTest, BlockAnsweredAfterItsTimeoutNeverLandsInALaterBlock)
{
    const QByteArray memory = numberedMemory();
    sim().setImage(memory);
    // Block 5 answers a few ticks after its time-out (10 ticks) ...
    sim().addFault({"EP,R", Kind::Slow, 1, 15});
    EXPECT_FALSE(link().GetBinDump(image, 5, 5));
    EXPECT_TRUE(link().BinaryRetry());
    // ... while the retried copy waits for its (slow but timely) block 0.
    sim().addFault({"EP,R", Kind::Slow, 1, 8});
    EXPECT_TRUE(link().GetBinDump(image, 0, 1023));
    EXPECT_TRUE(link().ProveCopy());
    const QByteArray copy = fileBytes(image);
    EXPECT_EQ(copy.left(kBlock), memory.left(kBlock));
    EXPECT_EQ(copy, memory);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("512 bytes received with no exchange running, discarded")));
}

TEST_F(LateReplyTest, LateTextReplyNeverLandsInTheImage)
{
    const QByteArray memory = numberedMemory();
    sim().setImage(memory);
    // The bump-history read goes unanswered, then its resend is answered late.
    sim().addFault({"BO,R", Kind::NoAnswer, 1, 0});
    sim().addFault({"BO,R", Kind::Slow, 1, 15});
    EXPECT_FALSE(link().GetLatestBumpHistory(&model));
    sim().addFault({"EP,R", Kind::Slow, 1, 10});
    EXPECT_TRUE(link().GetBinDump(image, 0, 0));
    EXPECT_TRUE(link().ProveCopy());
    EXPECT_EQ(fileBytes(image).left(kBlock), memory.left(kBlock));
}

TEST_F(LateReplyTest, ReplyToAnotherCommandIsNotTakenAsTheAnswer)
{
    const qint16 function = model.BumpFunction();
    sendUnanswered("SO,R,", uclHlif::StatusRead);
    port().inject(reply("BV,R,1"));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusRead);
    EXPECT_EQ(model.BumpFunction(), function);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Reply to another command, discarded >>>")));

    port().inject(reply("SO,R," + sim().reg("SO")));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
}

TEST_F(LateReplyTest, LateDuplicateOfAListEntryIsNotTakenForTheNextEntry)
{
    link().setTimeout(3);
    link().setRetry(3);
    // The instrument stops for 4 s right after it takes entry 0x10 (the 18th
    // station read, after "****" and 0x00-0x0F): the resend goes out, and both
    // answers come when it wakes. The line hands the second over only once
    // the request for 0x11 has left, as a real port does when its reads fall
    // between the two frames.
    sim().addFault({"XS,R", Kind::Stall, 18, 40});
    QObject::disconnect(&sim(), &Mv4820Simulator::output, &port(), &SimPortControl::inject);
    QByteArray duplicate;
    int answersTo10 = 0;
    QObject::connect(&sim(), &Mv4820Simulator::output, &port(), [&](const QByteArray& bytes) {
        if (bytes.contains("XS,R,0010,") && ++answersTo10 == 2)
            duplicate = bytes;
        else
            port().inject(bytes);
    });
    QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &port(), [&](const QByteArray& body) {
        if (body == "XS,R,0011" && !duplicate.isEmpty())
            port().inject(std::exchange(duplicate, {}));
    });

    EXPECT_TRUE(link().GetInstrument(&model));
    ASSERT_EQ(answersTo10, 2) << "the stall made no duplicate";
    EXPECT_EQ(sim().countReceived("XS,R,0010"), 2);
    for (int n = 0; n < Mv4820Simulator::ListEntries; ++n)
        EXPECT_EQ(model.StationList(n).toStdString(), sim().stationEntry(n).toStdString()) << n;
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Reply to another command, discarded >>>")));
}

// Requests of one code told apart by the entry they name: a late answer that
// names another entry, or an entry where the request named none (the user ID
// shares its code with the user list), is no answer; the reply table says
// which codes name one.
TEST_F(LateReplyTest, AReplyAnswersOnlyTheEntryItsRequestNamed)
{
    const struct {
        const char* name;
        QByteArray request;
        QByteArray reply;
        bool answers;
    } cases[] = {
        {"the station entry asked for", "XS,R,0011", "XS,R,0011,STATION-11      ", true},
        {"the entry before", "XS,R,0011", "XS,R,0010,STATION-10      ", false},
        {"the station's own ID for an entry", "XS,R,0000", "XS,R,****,STATION01       ", false},
        {"an entry for the station's own ID", "XS,R,****", "XS,R,0000,STATION-00      ", false},
        {"an entry in lower case", "XS,R,001A", "XS,R,001a,STATION-1A      ", true},
        {"a user list entry for the user ID", "XZ,R,", "XZ,R,0005,USER-05         ", false},
        {"the user ID", "XZ,R,", "XZ,R,0005            ", true},
        {"the user ID's echo for a user list entry", "XZ,W,0001,USER-01         ", "XZ,W,0001            ", false},
        {"a user list entry's echo for the user ID", "XZ,W,0001            ", "XZ,W,0001,USER-01         ", false},
        {"the user list entry's echo", "XZ,W,0001,USER-01         ", "XZ,W,0001,USER-01         ", true},
        {"a code without entries", "VP,R,", "VP,R,482010", true},
        {"another code", "VP,R,", "VS,R,1234", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = c.request.at(3) == 'W' ? uclHlif::StatusWrite : uclHlif::StatusRead;
        sendUnanswered(c.request, status);
        port().inject(reply(c.reply));
        sl->settle();
        EXPECT_EQ(link().Status() == uclHlif::StatusSuccess, c.answers) << link().Status();
        EXPECT_EQ(link().LastReply().contains(c.reply.left(9)), c.answers);
        link().setStatus(uclHlif::StatusReady);
        sim().clearFaults();
        sl->tick(40);
    }
}

TEST_F(LateReplyTest, InputPendingBeforeARequestIsNeverItsAnswer)
{
    // A stale answer still in the port when the request leaves.
    port().inject(reply("VP,R,1"));
    EXPECT_TRUE(link().GetRomNo(&model));
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_TRUE(serialLog().contains(QStringLiteral("discarded")));
}

TEST_F(LateReplyTest, RepliesAfterTheExchangeEndedAreDiscarded)
{
    sendUnanswered("VP,R,", uclHlif::StatusRead);
    port().inject(reply("VP,R,1") + reply("VP,R,2"));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 1);
    // A late duplicate on an idle link changes nothing either.
    port().inject(reply("VP,R,3"));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 1);
}

// Spoilt on the line, a reply is asked for again as soon as it has come, as a
// refused one is: the clock does not move, so no time-out resends it.
TEST_F(LateReplyTest, WrongChecksumIsAskedForAgainAtOnce)
{
    sendUnanswered("VP,R,", uclHlif::StatusRead);
    QByteArray spoiled = reply("VP,R,77");
    const qsizetype digit = spoiled.size() - 3;
    spoiled[digit] = spoiled[digit] == '0' ? '1' : '0';
    port().inject(spoiled);
    sl->settle();
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Checksum error >>>")));
    EXPECT_EQ(sim().countReceived("VP,R"), 2);
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.RomNumber(), 482010);
}

TEST_F(LateReplyTest, ReplySplitAtItsCrSeparatorsIsWaitedFor)
{
    sendUnanswered("BU,R,", uclHlif::StatusRead);
    const QByteArray whole = reply("BU,R,1\r3\r0\r1");
    const qsizetype cut = whole.indexOf('\r') + 1;
    port().inject(whole.left(cut));
    sl->tick(1);
    EXPECT_EQ(sim().countReceived("BU,R"), 1); // not resent: the rest is coming
    port().inject(whole.mid(cut));
    sl->settle();
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    EXPECT_EQ(model.BumpThreshold(), 3);
    EXPECT_EQ(sim().countReceived("BU,R"), 1);
}

TEST_F(LateReplyTest, FailedBumpReadLeavesNoBumpData)
{
    // Gas 4's field one character short: gases 0-3 decode, the reply is refused.
    QList<QByteArray> fields = sim().reg("BO").split(',');
    ASSERT_EQ(fields.size(), 5);
    fields[4].chop(1);
    sim().setReg("BO", fields.join(','));
    EXPECT_FALSE(link().GetLatestBumpHistory(&model));
    for (int gas = 0; gas < 5; ++gas) {
        EXPECT_EQ(model.BumpDates(gas), 0) << gas;
        EXPECT_EQ(model.BumpResult(gas), clsInstrument::NoData) << gas;
        EXPECT_EQ(model.BumpConcentration(gas), clsInstrument::NoData) << gas;
    }
}

TEST_F(LateReplyTest, FastCopyLogsOneFinishedLineAndFailedCopiesBeepOnce)
{
    QSignalSpy beeps(&link(), &uclHlif::Beep);
    EXPECT_TRUE(link().GetFastBinDump(image));
    EXPECT_EQ(serialLog().count(QStringLiteral("Dump List Download Finished")), 1);
    EXPECT_EQ(beeps.count(), 0);

    sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
    EXPECT_FALSE(link().GetFastBinDump(image));
    EXPECT_EQ(beeps.count(), 1);
    sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
    EXPECT_FALSE(link().GetBinDump(image, 0, 3));
    EXPECT_EQ(beeps.count(), 2);
    sim().addFault({"EP,R", Kind::NoAnswer, 1, 0});
    EXPECT_FALSE(link().GetBinDump2(0, 3, 0));
    EXPECT_EQ(beeps.count(), 3);
}

class UnconnectedLinkTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        link().setTimeout(1);
        link().setRetry(1);
    }
};

TEST_F(UnconnectedLinkTest, OperationFailsAtOnceAndAPendingExchangeStillTimesOut)
{
    ASSERT_FALSE(link().Connected());
    const qint64 start = sl->ticks().elapsedTicks();
    EXPECT_FALSE(link().Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_FALSE(link().GetLatestHistory(&model));
    EXPECT_EQ(sl->ticks().elapsedTicks(), start);
    EXPECT_EQ(sim().countReceived("VP,R"), 0);

    // An exchange the host started by hand ends by the time-out all the same.
    link().setStatus(uclHlif::StatusRead);
    link().DataSend(reply("VP,R,"), true);
    EXPECT_TRUE(sl->tickUntil([this] { return link().Status() != uclHlif::StatusRead; }, 60));
    EXPECT_EQ(link().Status(), uclHlif::StatusFailure);
}

} // namespace
