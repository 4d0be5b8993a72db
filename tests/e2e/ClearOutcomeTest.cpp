// What the program tells of a clear is what the instrument said last, over
// the serial line: an answer to the clear spoilt on the line is followed by
// the completion checks, never taken as silence; an instrument that said
// "busy" and then fell silent is not switched off in the middle of its
// clear, and the link looks for it until it answers again, when the
// operator gets the buttons back.
#include "EndToEndFixture.h"

#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"

#include <QPushButton>
#include <QTest>

using namespace e2e;

TEST_F(EndToEndTest, ASpoiltAnswerToTheClearIsFollowedByItsChecks)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("XC,W:checksum")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]);
    ASSERT_TRUE(boxHas(p.logBox(), 5415, LogBoxColor::Step));

    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 1) << "the erase is never sent twice";
    EXPECT_GE(sim.count("XC,C,"), 1);
    EXPECT_TRUE(inOrder(p.logBox(), {{5433, LogBoxColor::Step}, {5434, LogBoxColor::Step}}));
    EXPECT_FALSE(boxHas(p.logBox(), 21574, LogBoxColor::Failure)) << "not told as no answer";
    EXPECT_TRUE(inOrder(p.serialLog(), {lead(5556), lead(5557)}));
}

TEST_F(EndToEndTest, AnInstrumentSilentWhileClearingIsLeftOnAndFoundAgain)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    // "Busy" to every check; at the third one it stops answering for 20 s.
    serve(composed.image.bytes(),
          {QStringLiteral("--fault"), QStringLiteral("XC:busy:1000000"), QStringLiteral("--fault"),
           QStringLiteral("XC,C:stall:3:200")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    LiveProgram& p = launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 22205, LogBoxColor::Failure); }, 2 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "not switched off in the middle of its clear";
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(inOrder(box,
                        {{22200, LogBoxColor::Failure},
                         {21577, LogBoxColor::Failure},
                         {22204, LogBoxColor::Failure},
                         {5411, LogBoxColor::Failure},
                         {22205, LogBoxColor::Failure}}));
    EXPECT_FALSE(boxHas(box, 21574, LogBoxColor::Failure)) << "not told as no answer";
    EXPECT_FALSE(boxHas(box, 21576, LogBoxColor::Failure)) << "not told as busy to every check";
    EXPECT_TRUE(std::any_of(box.begin(), box.end(), [](const LogBoxLine& l) { return l.text.startsWith(lead(21578)); }))
        << "where the logs are";
    expectStored(composed);
    // The instrument answers again: the buttons are back, and nothing more
    // was sent to it by itself.
    EXPECT_TRUE(p.window().cmdDown[2]->isEnabled());
    EXPECT_EQ(sim.count("XC,W,"), 1);

    // A new connection: the clear that may still run stays with the
    // instrument. Power Off asks it first, and it still answers "busy".
    const qsizetype checksBefore = sim.count("XC,C,");
    p.answerQuestions(true);
    LiveProgram::click(p.window().cmdDown[4]);
    EXPECT_EQ(sim.count("XC,C,"), checksBefore + 1);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "not switched off while it may still be clearing";
    const QList<LogBoxLine> after = p.logBox();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const LogBoxLine& l) {
        return l.text.trimmed() == modMain::LoadResText(22958, {QString::fromLatin1(SerialNo)})
            && l.colour == LogBoxColor::Failure;
    }));
}

namespace {

class LostClearAnswerTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    LiveProgram& launchOnChannel() { return GetParam() ? launchInfrared() : launch(); }
};

std::string channelName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Infrared" : "Serial";
}

} // namespace

// The instrument clears, and its answer to the clear is lost on the line: the
// command is not sent again, the completion checks follow it as they follow a
// spoilt answer, and while the instrument answers "busy" (and then falls
// silent) it is not switched off. Never told as an instrument that gave no
// answer to the clear.
TEST_P(LostClearAnswerTest, ALostAnswerToTheClearIsFollowedByItsChecksAndNothingIsSwitchedOff)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(),
          {QStringLiteral("--fault"), QStringLiteral("XC,W:carriedout"), QStringLiteral("--fault"),
           QStringLiteral("XC:busy:1000000"), QStringLiteral("--fault"), QStringLiteral("XC,C:stall:3:200")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    LiveProgram& p = launchOnChannel();
    // The run's last lines come whether it switches the instrument off or not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 5411, LogBoxColor::Failure); }, 2 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("XC,W,"), 1) << "the erase is never sent twice";
    EXPECT_GE(sim.count("XC,C,"), 3) << "the checks follow the lost answer";
    EXPECT_EQ(sim.count("RO,W,"), 0) << "not switched off in the middle of its clear";
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(inOrder(box,
                        {{22200, LogBoxColor::Failure},
                         {21577, LogBoxColor::Failure},
                         {22204, LogBoxColor::Failure},
                         {5411, LogBoxColor::Failure}}));
    EXPECT_FALSE(boxHas(box, 21574, LogBoxColor::Failure)) << "not told as no answer";
    expectStored(composed);
    EXPECT_TRUE(inOrder(p.serialLog(), {lead(5556), QStringLiteral("<<< answer to XC,W not come in time")}));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, LostClearAnswerTest, ::testing::Bool(), channelName);
