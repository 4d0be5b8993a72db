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

TEST(ProofMarkerTest, OnlyAWholeAnswerNamingItsIndexAnswersAMarker)
{
    EXPECT_EQ(ProofMarker::request(5), QByteArray("XS,R,0005"));
    EXPECT_EQ(ProofMarker::request(127), QByteArray("XS,R,007F"));
    EXPECT_EQ(ProofMarker::request(128), QByteArray("XS,R,0000")) << "the index goes round the list";
    QByteArray badChecksum = frame("XS,R,0005,ST006           ");
    badChecksum[badChecksum.size() - 2] = badChecksum.at(badChecksum.size() - 2) == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray frame;
        bool answers;
    } cases[] = {
        {"its answer", frame("XS,R,0005,ST006           "), true},
        {"an empty entry", frame("XS,R,0005,"), true},
        {"another marker's answer", frame("XS,R,0004,ST005           "), false},
        {"the station's own ID", frame("XS,R,****,STATION01       "), false},
        {"another command's answer", frame("XZ,R,0005,US006           "), false},
        {"a wrong checksum", badChecksum, false},
        {"closed by ETB", frame("XS,R,0005,ST006           ", LinkFrame::ETB), false},
        {"an entry longer than an entry", frame("XS,R,0005," + QByteArray(21, 'A')), false},
        {"a control character in the entry",
         frame("XS,R,0005,ST\x04"
               "006"),
         false},
        {"a byte above ASCII in the entry",
         frame("XS,R,0005,ST\xC3"
               "006"),
         false},
        {"no index", frame("XS,R,"), false},
        {"cut short", frame("XS,R,0005,ST006").left(12), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProofMarker::answers(c.frame, 5), c.answers);
    }
}

namespace {

class ProofMarkerLinkTest : public ConnectedLinkTest {};

} // namespace

// A copy proven over the in-process instrument: a marker before each block
// and after the last, each sent once; the station list the pages show stays
// as it was read (the markers' answers hold the instrument's entries).
// Spoilt, unanswered or taken by another answer, a marker ends the proof
// unproven, and is never asked for again.
TEST_F(ProofMarkerLinkTest, TheMarkersProveTheLineInStepAndTouchNothingOfTheModel)
{
    using Kind = Mv4820Simulator::FaultKind;
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    // A fault spoils the proof's first marker, before its first block.
    const struct {
        const char* name;
        std::optional<Kind> fault;
        CopyProofEnd::Kind end;
        int markers; // markers sent
    } cases[] = {
        {"in step", std::nullopt, CopyProofEnd::Kind::Proven, 9},
        {"a marker's answer spoilt on the line", Kind::BadChecksum, CopyProofEnd::Kind::OutOfStep, 1},
        {"a nonsense frame for a marker", Kind::Garbage, CopyProofEnd::Kind::OutOfStep, 1},
        {"a marker unanswered", Kind::NoAnswer, CopyProofEnd::Kind::Unread, 1},
        {"a marker's answer cut short", Kind::ShortFrame, CopyProofEnd::Kind::OutOfStep, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setStationList(3, QStringLiteral("MINE"));
        sim().setImage(numberedMemory());
        sim().clearFaults();
        link().BeginMemoryCopy();
        ASSERT_TRUE(link().GetBinDump(path, 0, 7));
        sim().clearHistory();
        if (c.fault)
            sim().addFault({"XS,R", *c.fault, 1, 0});
        EXPECT_EQ(link().ProveCopy(), c.end == CopyProofEnd::Kind::Proven);
        EXPECT_EQ(link().ProofEnded().kind, c.end);
        EXPECT_EQ(sim().countReceived("XS,R,"), c.markers) << "never sent twice";
        EXPECT_EQ(model.StationList(3), QStringLiteral("MINE"));
        sl->tick(30);
    }
}
