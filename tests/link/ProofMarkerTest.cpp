// The marker reads of the proof of a copy: which answer is a marker's, and
// what the link makes of a marker's answer on the line (taken only whole, in
// its place and naming its index; never resent; never decoded into the
// model).
#include "link/ProofMarker.h"

#include "support/ConnectedLink.h"
#include "support/NumberedMemory.h"

#include <gtest/gtest.h>

namespace {

QByteArray frame(const QByteArray& body, char terminator = LinkFrame::EOT)
{
    return LinkFrame::build(body, terminator);
}

} // namespace

// What names an answer is its whole frame, its head and its first field as
// every reply's fields are split (a comma or a CR between two): what the
// entry holds, the instrument's own, never refuses it. What could pass for
// it (another index, a half frame, an index token that is not the index)
// does not; a whole station-list answer that names no entry is told apart
// from an answer to something else.
TEST(ProofMarkerTest, AnAnswerIsJudgedByWhatNamesItNeverByItsEntry)
{
    using Answer = ProofMarker::Answer;
    EXPECT_EQ(ProofMarker::request(5), QByteArray("XS,R,0005"));
    EXPECT_EQ(ProofMarker::request(127), QByteArray("XS,R,007F"));
    EXPECT_EQ(ProofMarker::request(128), QByteArray("XS,R,0000")) << "the index goes round the list";
    QByteArray badChecksum = frame("XS,R,0005,ST006           ");
    badChecksum[badChecksum.size() - 2] = badChecksum.at(badChecksum.size() - 2) == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray frame;
        Answer answer;
    } cases[] = {
        {"its answer", frame("XS,R,0005,ST006           "), Answer::Named},
        {"its fields separated by CR", frame("XS,R,0005\rST006           "), Answer::Named},
        {"its head closed by CR", frame("XS,R\r0005\rST006"), Answer::Named},
        {"another index, in lower case", frame("XS,R,000a,ST011"), Answer::Other},
        {"a Latin-1 letter in the entry", frame("XS,R,0005,M\xDCHLE-5"), Answer::Named},
        {"a no-break space in the entry",
         frame("XS,R,0005,PLANT\xA0"
               "A"),
         Answer::Named},
        {"control bytes in the entry",
         frame("XS,R,0005,ST\x01\x1B\x7F"
               "6"),
         Answer::Named},
        {"a comma in the entry", frame("XS,R,0005,ST,006"), Answer::Named},
        {"an entry longer than an entry", frame("XS,R,0005," + QByteArray(200, 'A')), Answer::Named},
        {"an empty entry", frame("XS,R,0005,"), Answer::Named},
        {"no entry at all", frame("XS,R,0005"), Answer::Named},
        {"another marker's answer", frame("XS,R,0004,ST005           "), Answer::Other},
        {"the next marker's answer", frame("XS,R,0006\rST007"), Answer::Other},
        {"the station's own ID", frame("XS,R,****,STATION01       "), Answer::Other},
        {"another command's answer", frame("XZ,R,0005,US006           "), Answer::Other},
        {"a head run into its index", frame("XS,R0005,ST006"), Answer::Other},
        {"a wrong checksum", badChecksum, Answer::Other},
        {"closed by ETB", frame("XS,R,0005,ST006           ", LinkFrame::ETB), Answer::Other},
        {"cut short", frame("XS,R,0005,ST006").left(12), Answer::Other},
        {"bytes before its start", "\x06" + frame("XS,R,0005,ST006"), Answer::Other},
        {"half a frame closed by EOT", frame("XS,R,0005,ST006").left(12) + LinkFrame::EOT, Answer::Other},
        {"nothing", {}, Answer::Other},
        {"an index with a letter behind it", frame("XS,R,0005x,ST006"), Answer::Unreadable},
        {"an index of one digit", frame("XS,R,5,ST006"), Answer::Unreadable},
        {"an index run into its entry", frame("XS,R,0005ST006"), Answer::Unreadable},
        {"no index", frame("XS,R,"), Answer::Unreadable},
        {"a refusal", frame("XS,R,\x15"), Answer::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProofMarker::judge(c.frame, 5), c.answer);
    }
    EXPECT_EQ(ProofMarker::judge(frame("XS,R,000a,ST011"), 10), Answer::Named) << "a hexadecimal field of either case";
    EXPECT_EQ(ProofMarker::judge(frame("XS,R,0005,ST006"), 133), Answer::Named) << "marker 133 asks for entry 5";
}

namespace {

class ProofMarkerLinkTest : public ConnectedLinkTest {};

} // namespace

// A copy proven over the in-process instrument: a marker before each block
// and after the last, each sent once; the station list the pages show stays
// as it was read (the markers' answers hold the instrument's entries). Any
// bytes in the entries and fields separated by CR prove the copy as plain
// ones do. Spoilt, unanswered or taken by another answer, a marker ends the
// proof unproven, and is never asked for again; a whole station-list answer
// that names no entry ends it too, told as that, never as out of step.
TEST_F(ProofMarkerLinkTest, TheMarkersProveTheLineInStepAndTouchNothingOfTheModel)
{
    using Kind = Mv4820Simulator::FaultKind;
    using End = CopyProofEnd::Kind;
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    // The entries the nine markers read.
    const QList<QByteArray> oddEntries{"M\xDC"
                                       "HLE-5",
                                       "PLANT\xA0"
                                       "A",
                                       "ST\x01\x1B\x7F",
                                       "",
                                       QByteArray(40, 'W'),
                                       "A,B",
                                       "\xFF\xFE",
                                       "          ",
                                       "****"};
    // A fault spoils the proof's first marker, before its first block.
    const struct {
        const char* name;
        std::optional<Kind> fault;
        bool oddEntries;
        bool crFields;
        End end;
        int markers; // markers sent
    } cases[] = {
        {"in step", std::nullopt, false, false, End::Proven, 9},
        {"entries of any bytes", std::nullopt, true, false, End::Proven, 9},
        {"fields separated by CR", std::nullopt, false, true, End::Proven, 9},
        {"both", std::nullopt, true, true, End::Proven, 9},
        // Judged whole, whatever pause the instrument leaves after a CR.
        {"a pause between fields separated by CR", Kind::PauseAtCr, false, true, End::Proven, 9},
        {"a marker's answer spoilt on the line", Kind::BadChecksum, false, false, End::OutOfStep, 1},
        {"a nonsense frame for a marker", Kind::Garbage, false, false, End::OutOfStep, 1},
        {"a marker unanswered", Kind::NoAnswer, false, false, End::Unread, 1},
        {"a marker's answer cut short", Kind::ShortFrame, false, false, End::OutOfStep, 1},
        {"a station-list answer naming no entry", Kind::Refuse, false, false, End::MarkerUnreadable, 1},
        {"the same, its fields separated by CR", Kind::Refuse, false, true, End::MarkerUnreadable, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setStationList(3, QStringLiteral("MINE"));
        sim().resetToDefaults();
        if (c.oddEntries) {
            for (int n = 0; n < oddEntries.size(); ++n)
                sim().setStationEntry(n, oddEntries.at(n));
        }
        sim().setFieldsByCr(c.crFields);
        sim().setImage(numberedMemory());
        sim().clearFaults();
        link().BeginMemoryCopy();
        ASSERT_TRUE(link().GetBinDump(path, 0, 7));
        sim().clearHistory();
        if (c.fault)
            sim().addFault({"XS,R", *c.fault, 1, 0});
        const qsizetype logBefore = serialLog().size();
        EXPECT_EQ(link().ProveCopy(), c.end == End::Proven);
        EXPECT_EQ(link().ProofEnded().kind, c.end);
        EXPECT_EQ(sim().countReceived("XS,R,"), c.markers) << "never sent twice";
        EXPECT_EQ(model.StationList(3), QStringLiteral("MINE"));
        if (c.end == End::MarkerUnreadable) {
            const QString log = serialLog().mid(logBefore);
            EXPECT_EQ(link().ProofEnded().marker, 0);
            EXPECT_EQ(link().ProofEnded().subject(), QStringLiteral("XS,R,0000"));
            EXPECT_TRUE(log.contains(QStringLiteral("names no entry"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("out of step"))) << log.toStdString();
        }
        sl->tick(30);
    }
}

// A marker answered by another marker's answer, the one before it come once
// more or the one after it, is never taken for its own: the answers are out
// of step with the requests, so the copy is not proven and stays in doubt,
// nothing more is read, its image does not take the image's name, and no
// clear is sent on it.
TEST_F(ProofMarkerLinkTest, AnotherMarkersAnswerIsNeverTakenForItsOwn)
{
    using Kind = Mv4820Simulator::FaultKind;
    using End = CopyProofEnd::Kind;
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    const struct {
        const char* name;
        int answeredAs; // the marker whose answer comes for marker 1
    } cases[] = {
        {"the marker before it, come once more", 0},
        {"the marker after it", 2},
    };
    sim().setImage(numberedMemory());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        link().BeginMemoryCopy();
        ASSERT_TRUE(link().GetBinDump(path, 0, 7));
        sim().clearHistory();
        const QByteArray otherAnswer = ProofMarker::request(c.answeredAs) + ',' + sim().stationEntry(c.answeredAs);
        const QMetaObject::Connection answering =
            QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &link(), [&](const QByteArray& body) {
                if (body != ProofMarker::request(1))
                    return;
                sim().addFault({.code = "XS,R", .kind = Kind::NoAnswer});
                port().inject(reply(otherAnswer));
            });
        EXPECT_FALSE(link().ClearAfterCopy());
        QObject::disconnect(answering);
        EXPECT_EQ(link().ProofEnded().kind, End::OutOfStep);
        EXPECT_TRUE(link().CopyInDoubt());
        EXPECT_EQ(sim().countReceived(ProofMarker::request(1)), 1) << "never asked for again";
        EXPECT_EQ(sim().receivedBodies().size(), 3) << "nothing read after it";
        EXPECT_EQ(sim().countReceived("XC,W"), 0);
        EXPECT_EQ(sim().dataClears(), 0);
        EXPECT_FALSE(QFile::exists(path)) << "only a proven copy's image takes the name";
        sl->tick(30);
        EXPECT_TRUE(link().GetRomNo(&model)) << "the next request meets its own answer";
    }
}
