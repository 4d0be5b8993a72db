// Reading the instrument's settings into a model against the simulator.
#include "support/ConnectedLink.h"

#include "common/BinaryDump.h"
#include "download/HlifLinkOperations.h"
#include "download/IdentityCheck.h"
#include "link/ReplyRefusal.h"

#include <functional>

namespace {

using Kind = Mv4820Simulator::FaultKind;

// Runs the link's reads against a simulated instrument and checks both ends: the result, status
// and values left in the model, and the requests that reached the simulator. The tests arrange
// texts, registers or faults on sim() first, since these shape the answers, and then start a read
// through link(). The model inherited from the base is the one the link is bound to at the start,
// while tests that need untouched defaults make their own clsInstrument. Tests that loop over
// cases share one simulator, so they undo the previous case before arranging the next.
class DownloadTest : public ConnectedLinkTest {
protected:
    DownloadTest() : ConnectedLinkTest(1, 2) {}
};

TEST_F(DownloadTest, WithoutAModelNothingIsSent)
{
    // A null model is refused before any request goes out, which the empty list of received bodies
    // proves for the four calls together.
    EXPECT_FALSE(link().GetInstrument(nullptr));
    EXPECT_FALSE(link().GetRomNo(nullptr));
    EXPECT_FALSE(link().GetLatestHistory(nullptr));
    EXPECT_FALSE(link().GetLatestBumpHistory(nullptr));
    EXPECT_TRUE(sim().receivedBodies().isEmpty());
}

TEST_F(DownloadTest, FullDownloadSendsTheListInOrderAndFillsTheModel)
{
    const QList<QByteArray>& list = uclHlif::DownloadCommandList();
    // The size is asserted, not just expected, because at() below needs both indexes in range.
    // Entries 26 and 153 are the first and last station list reads: 153 - 26 = 127 = 0x7F.
    ASSERT_EQ(list.size(), 158);
    EXPECT_EQ(list.at(26), QByteArray("XS,R,0000"));
    EXPECT_EQ(list.at(153), QByteArray("XS,R,007F"));

    clsInstrument fresh;
    // GetInstrument has to drop a cancel request made before it starts, or this read would end
    // early and return false.
    link().setCancel(true); // left over from an earlier operation
    EXPECT_TRUE(link().GetInstrument(&fresh));
    EXPECT_EQ(link().Status(), uclHlif::StatusSuccess);
    // A full download leaves the link bound to the model it filled, unlike the single reads
    // further down, which put the earlier binding back.
    EXPECT_EQ(link().Instrument(), &fresh);
    // Comparing the whole list fixes the order and also shows that no request was repeated,
    // skipped or added.
    EXPECT_EQ(sim().receivedBodies(), list);
    EXPECT_EQ(fresh.RomNumber(), 482010);
    EXPECT_EQ(fresh.SerialNo().trimmed(), QStringLiteral("4820A00001"));
    EXPECT_EQ(fresh.Intervals(), 60);
    EXPECT_EQ(fresh.StationList(0).trimmed(), QStringLiteral("ST001"));
    EXPECT_EQ(fresh.StationList(127).trimmed(), QStringLiteral("ST128"));
    EXPECT_EQ(fresh.BumpFunction(), 1);
    clsInstrument defaults;
    // The user list keeps its default through a full download, so it is compared with an untouched
    // model.
    EXPECT_EQ(fresh.UserList(3), defaults.UserList(3));
    // Values stored by a download must not count as edits, so the change flags stay clear.
    EXPECT_FALSE(fresh.Change_Interval());
    EXPECT_FALSE(fresh.Change_StationList(5));
}

TEST_F(DownloadTest, InvalidClockStopsTheDownloadAfterTheRetries)
{
    sim().setClockText("140615250000");
    clsInstrument fresh;
    EXPECT_FALSE(link().GetInstrument(&fresh));
    EXPECT_EQ(fresh.FailLine(), QStringLiteral("HC,R"));
    // The answer arrives but is refused each time: one request and two resends, then the download
    // ends. FailLine holds the command it stopped at, and values read before it stay in the model.
    EXPECT_EQ(sim().countReceived("HC,R"), 3);
    EXPECT_EQ(sim().countReceived("AP,R"), 0);
    EXPECT_EQ(fresh.RomNumber(), 482010);
    EXPECT_EQ(fresh.DummySerial().trimmed(), QStringLiteral("M4820-0001"));
}

TEST_F(DownloadTest, RefusedReplyResentWithinTheRetriesDoesNotStop)
{
    // The third value is how often the fault strikes: 1 spoils a single answer, so the second XP,R
    // succeeds, while -1 elsewhere keeps the fault on through the resends.
    sim().addFault({"XP,R", Kind::Garbage, 1, 0});
    clsInstrument fresh;
    EXPECT_TRUE(link().GetInstrument(&fresh));
    EXPECT_EQ(sim().countReceived("XP,R"), 2);
    EXPECT_EQ(fresh.Intervals(), 60);
}

TEST_F(DownloadTest, EarlierBumpDataNeverSurvivesIntoANewDownload)
{
    clsInstrument m;
    EXPECT_TRUE(link().GetInstrument(&m));
    EXPECT_TRUE(link().GetLatestBumpHistory(&m));
    ASSERT_EQ(m.BumpFunction(), 1);
    // Without a real date here, the zeros checked after the failed download would prove nothing.
    ASSERT_NE(m.BumpDates(0), 0.0);

    sim().addFault({"BV,R", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().GetInstrument(&m));
    // The model is reused, so the second download must clear the bump function and the results
    // that GetLatestBumpHistory had added, even though it fails at BV,R.
    EXPECT_EQ(m.BumpFunction(), 0);
    for (int gas = 0; gas < 5; ++gas) {
        EXPECT_EQ(m.BumpDates(gas), 0.0);
        EXPECT_EQ(m.BumpResult(gas), 0.0f);
        EXPECT_EQ(m.BumpConcentration(gas), 0.0f);
    }
}

TEST_F(DownloadTest, LatestHistoryAddsToTheModelAndFailsToReady)
{
    EXPECT_TRUE(link().GetLatestHistory(&model));
    const double calibrated = model.CalibDate(0);
    EXPECT_GT(calibrated, 2.0);

    sim().addFault({"SO,R", Kind::NoAnswer, -1, 0});
    // A marker that differs from the date just read, so a failed history read that touched this
    // field would show.
    model.setCalibDate(0, 1234.0);
    EXPECT_FALSE(link().GetLatestHistory(&model));
    EXPECT_EQ(link().Status(), uclHlif::StatusReady);
    EXPECT_EQ(model.CalibDate(0), 1234.0);
}

TEST_F(DownloadTest, RomNumberReadLeavesOtherSettings)
{
    // The simulator's interval is 60, so 77 survives only if the read leaves this setting alone.
    model.setIntervals(77);
    EXPECT_TRUE(link().GetRomNo(&model));
    // The ROM number read sends just the first five commands of the download list.
    EXPECT_EQ(sim().receivedBodies(), uclHlif::DownloadCommandList().mid(0, 5));
    EXPECT_EQ(model.Intervals(), 77);
}

TEST_F(DownloadTest, SingleReadsFallBackOnFailureAndRestoreTheBinding)
{
    clsInstrument other;
    EXPECT_TRUE(link().GetGasInfo(&other));
    // The read fills other, yet the link is bound to the fixture's model again afterwards. The
    // last check expects the same after failed reads.
    EXPECT_EQ(link().Instrument(), &model);
    EXPECT_TRUE(other.GasEnabled(0));

    sim().addFault({"GJ,R", Kind::NoAnswer, -1, 0});
    sim().addFault({"SA,R", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().GetGasInfo(&other));
    EXPECT_EQ(link().Status(), uclHlif::StatusReady);
    // Gas 0 was enabled by the successful read above, so false shows that a failed read replaces
    // old values instead of leaving them.
    EXPECT_FALSE(other.GasEnabled(0));
    EXPECT_FALSE(link().GetAutoCalDensty(&other));
    EXPECT_EQ(other.AutoCalib(0), clsInstrument::NoData);
    // The fallback value is flagged as a change, in contrast to values that a download stores.
    EXPECT_TRUE(other.Change_AutoCal(0));
    EXPECT_EQ(link().Instrument(), &model);
}

} // namespace

// The instrument's own IDs hold whatever wrote them: every byte an answer can
// carry comes through the line, the frame's checks and the parser whole, and
// the identity read twice from the same bytes is the same, from bytes that
// differ in one place another one.
TEST_F(DownloadTest, TheInstrumentsTextsOfAnyByteAreReadWholeAndComparedByteForByte)
{
    sim().setStationId(QString::fromLatin1("M\xDCHLE"));
    sim().setUserId(QString::fromLatin1("J\xFCrgen"));
    sim().setStationEntry(5, QByteArray("M\xDCHLE-5").leftJustified(16, ' '));
    clsInstrument fresh;
    ASSERT_TRUE(link().GetInstrument(&fresh));
    EXPECT_EQ(fresh.StationID(), QString::fromLatin1("M\xDCHLE"));
    EXPECT_EQ(fresh.UserID(), QString::fromLatin1("J\xFCrgen"));
    EXPECT_EQ(fresh.StationList(5).trimmed(), QString::fromLatin1("M\xDCHLE-5"));
    // 0x80 to 0x9F are signs in the instrument's code page, not controls.
    sim().setReg("XS", QByteArray("PLANT\x85").leftJustified(16, ' '));
    ASSERT_TRUE(link().GetInstrument(&fresh));
    EXPECT_EQ(fresh.StationID(), QStringLiteral("PLANT\u2026"));

    HlifLinkOperations ops(link());
    for (int byte = 0; byte < 256; ++byte) {
        // These four bytes have a role in the frame itself and cannot travel inside a text; the
        // next test covers the refusal of comma, EOT and ETB.
        if (byte == ',' || byte == LinkFrame::CR || byte == LinkFrame::EOT || byte == LinkFrame::ETB)
            continue;
        SCOPED_TRACE(byte);
        // The letters on both sides keep the tested byte off the ends of the text, where a space,
        // for example, would merge with the padding.
        const QByteArray station = "A" + QByteArray(1, char(byte)) + "Z";
        sim().setReg("XS", station.leftJustified(16, ' '));
        const std::optional<InstrumentIdentity> first = IdentityCheck::ReadNow(ops);
        ASSERT_TRUE(first.has_value());
        ASSERT_EQ(first->stationId, modBinaryDump::ImageText(station, 0, station.size()));
        ASSERT_EQ(IdentityCheck::CompareIdentity(first, IdentityCheck::ReadNow(ops)), IdentityCheck::Verdict::Same);
        // The replacement must differ from the byte under test: 'x' becomes 'y', and any other
        // byte becomes 'x', so "ABZ" is compared with "AxZ".
        const char other = byte == 'x' ? 'y' : 'x';
        sim().setReg("XS", ("A" + QByteArray(1, other) + "Z").leftJustified(16, ' '));
        ASSERT_EQ(IdentityCheck::CompareIdentity(first, IdentityCheck::ReadNow(ops)),
                  IdentityCheck::Verdict::OtherIdentity);
    }
}

// A text the answers cannot carry stops the read where it is asked for,
// after the resends (the instrument answers so each time), and the link says
// which text and why: nothing after it is read.
TEST_F(DownloadTest, ATextTheAnswersCannotCarryStopsTheReadNamingTheText)
{
    using K = ReplyRefusal::Kind;
    using T = ReplyRefusal::Text;
    const struct {
        const char* name;
        std::function<void(Mv4820Simulator&)> arrange;
        // The request whose answer carries the bad text, followed by the one that must then never
        // be sent.
        QByteArray request;
        QByteArray next;
        K kind;
        T text;
        // Zero-based index into the station list, so entry 6 is 5 and is asked for as XS,R,0005;
        // -1 for texts outside the list.
        int entry;
    } cases[] = {
        {"comma in the serial number", [](auto& s) { s.setSerialNo(QStringLiteral("SN,0001")); }, "IN,R", "HN,R",
         K::SeparatorInText, T::SerialNo, -1},
        {"comma in the station ID", [](auto& s) { s.setStationId(QStringLiteral("PLANT,NORTH")); }, "XS,R,****", "IN,R",
         K::SeparatorInText, T::StationId, -1},
        {"comma in the user ID", [](auto& s) { s.setUserId(QStringLiteral("J.SMITH,JR")); }, "XZ,R", "XS,R,****",
         K::SeparatorInText, T::UserId, -1},
        {"EOT in the user ID", [](auto& s) { s.setUserId(QString::fromLatin1("J.S\x04MITH")); }, "XZ,R", "XS,R,****",
         K::FrameEndInText, T::UserId, -1},
        {"ETB in the manufacture number", [](auto& s) { s.setReg("HN", QByteArray("M48\x17").leftJustified(20, ' ')); },
         "HN,R", "HC,R", K::FrameEndInText, T::ManufactureNo, -1},
        {"EOT in station list entry 6",
         [](auto& s) { s.setStationEntry(5, QByteArray("TANK\x04-6").leftJustified(16, ' ')); }, "XS,R,0005",
         "XS,R,0006", K::FrameEndInText, T::StationListEntry, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bad text from the previous case would stop this read too early, and old requests would
        // spoil the counts below.
        sim().resetToDefaults();
        sim().clearHistory();
        c.arrange(sim());
        clsInstrument target;
        EXPECT_FALSE(link().GetInstrument(&target));
        const ReplyRefusal why = link().LastRefusal();
        EXPECT_EQ(why.kind, c.kind);
        EXPECT_EQ(why.text, c.text);
        EXPECT_EQ(why.entry, c.entry);
        EXPECT_EQ(sim().countReceived(c.request), 3) << "asked again within the retries";
        EXPECT_EQ(sim().countReceived(c.next), 0);
        EXPECT_TRUE(serialLog().contains(why.logText())) << why.logText().toStdString();
    }
}

// The reads that identify the instrument come first: once all were answered
// the model holds that identity for this connection, even when a later read
// fails (an impossible clock answer) or is cancelled, while the model as a
// whole stands for the instrument only after the whole list. A read that
// stops before the identity is complete leaves none.
TEST_F(DownloadTest, TheIdentityReadFirstStaysWhenALaterReadFails)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool identity;
    } cases[] = {
        {"clock answer impossible", [&] { sim().setClockText("140615250000"); }, true},
        {"cancelled at the clock read",
         [&] {
             // The delayed answer keeps the link waiting at the clock read, so the cancel raised
             // on that request lands during the wait.
             sim().addFault({"HC,R", Kind::Slow, 1, 5});
         },
         true},
        {"serial number refused", [&] { sim().setSerialNo(QStringLiteral("SN,0001")); }, false},
        {"manufacture number unanswered",
         [&] {
             sim().addFault({"HN,R", Kind::NoAnswer, -1, 0});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault with count -1 lasts until cleared, so faults and changed texts are undone before
        // each case.
        sim().clearFaults();
        sim().setClockText(QByteArray());
        sim().setSerialNo(QStringLiteral("4820A00001"));
        c.arrange();
        clsInstrument fresh;
        // The case is picked by the start of its name, so renaming it means changing this test as
        // well.
        const bool cancelled = QString::fromLatin1(c.name).startsWith(QLatin1String("cancelled"));
        // The operator's Cancel while the clock read waits for its answer.
        QMetaObject::Connection cancelOnClock;
        if (cancelled) {
            // The cancel has to come from inside the read, because one set beforehand is dropped
            // when GetInstrument starts.
            cancelOnClock = QObject::connect(&sim(), &Mv4820Simulator::frameReceived, [&](const QByteArray& body) {
                if (body.startsWith("HC,R"))
                    link().setCancel(true);
            });
        }
        EXPECT_FALSE(link().GetInstrument(&fresh));
        // Otherwise the handler would also cancel the cases that follow. For cases that made no
        // connection this does nothing.
        QObject::disconnect(cancelOnClock);
        EXPECT_FALSE(fresh.ReadInConnection(link().ConnectionNumber()));
        if (!c.identity) {
            EXPECT_EQ(fresh.ReadIdentity(), std::nullopt);
            continue;
        }
        // Asserted because the lines below dereference the identity.
        ASSERT_TRUE(fresh.ReadIdentity().has_value());
        EXPECT_EQ(fresh.ReadIdentity()->serialNo, QStringLiteral("4820A00001"));
        EXPECT_EQ(fresh.ReadIdentity()->manufactureNo, QStringLiteral("M4820-0001"));
        EXPECT_EQ(fresh.ReadConnection(), link().ConnectionNumber());
    }
}
