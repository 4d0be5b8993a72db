// A clear is told done only when the instrument that was cleared shows it,
// on both channels: an idle instrument answers "finished" to every check
// when the clear never reached it, and another instrument put on the cable
// answers "finished" for a clear it never had. Neither is told as erased,
// and an instrument whose clear may still run is not switched off later,
// in another connection, until it answers that it has finished.
#include "EndToEndFixture.h"

#include "app/frmMain.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace e2e;

namespace {

const QByteArray OtherSerial = "E2E-4820-02";

class ClearShownTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    LiveProgram& start() { return GetParam() ? launchInfrared() : launch(); }

    // The first instrument serves `first`; a second one, behind the same
    // terminal once the cable is moved, an image of its own.
    void serveWithOther(const QByteArray& first, const QStringList& more)
    {
        QFile image(instrumentFolder.file(QStringLiteral("other.DAT")));
        const QByteArray second =
            MemoryImages::everyLogKind(LogIdentity{OtherSerial, "B.JONES", "TANK-9"}).image.bytes();
        ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.write(second) == second.size());
        image.close();
        serve(first,
              QStringList{QStringLiteral("--other-image"), image.fileName(), QStringLiteral("--other-serial"),
                          QString::fromLatin1(OtherSerial)}
                  + more);
    }

    frmMain& readInformation(LiveProgram& p)
    {
        EXPECT_TRUE(p.waitConnected(WaitMs)) << p.serialLog().join(QLatin1Char('\n')).toStdString();
        frmMain& w = p.window();
        LiveProgram::click(w.cmdDown[1]);
        EXPECT_TRUE(boxHas(p.logBox(), 5415, LogBoxColor::Step));
        return w;
    }
};

std::string channelName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Infrared" : "Serial";
}

} // namespace

// The clear's command is lost on its way: the instrument never clears, and
// answers "finished" to the checks that follow. Its memory, read back, still
// holds its logs where they began: "Clear Logger Data" tells the clear did
// not happen, never complete.
TEST_P(ClearShownTest, AClearThatNeverReachedTheInstrumentIsNotToldDone)
{
    serve(MemoryImages::everyLogKind(SerialNo).image.bytes(), {QStringLiteral("--fault"), QStringLiteral("XC,W:none")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_GE(sim.count("XC,C,"), 1);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step)) << "not told complete";
    EXPECT_TRUE(inOrder(box, {{5435, LogBoxColor::Failure}, {22951, LogBoxColor::Failure}}));
    EXPECT_TRUE(inOrder(p.serialLog(), {lead(5556), QStringLiteral("--- Data clear read back")}));
}

// The automatic mode: its copy's logs are stored, the clear's command is
// lost, the idle instrument answers "finished". The last line says the logs
// are still on the instrument, which was not cleared; it never says erased.
// The instrument is not clearing, so it is switched off.
TEST_P(ClearShownTest, TheAutomaticModeTellsAClearThatNeverReachedTheInstrumentAsNotDone)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("XC,W:none")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    LiveProgram& p = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 5411, LogBoxColor::Failure); }, 2 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    expectStored(composed);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step));
    EXPECT_TRUE(boxHas(box, 22951, LogBoxColor::Failure));
    const auto where = [&box](int id) {
        const QString line = modMain::LoadResText(id, {QDir::toNativeSeparators(modMain::DatabasePath())});
        return std::any_of(box.begin(), box.end(), [&](const LogBoxLine& l) { return l.text.trimmed() == line; });
    };
    EXPECT_TRUE(where(21501)) << "the logs are still on the instrument";
    EXPECT_FALSE(where(21500)) << "never told erased";
}

// The instrument answers "busy"; the cable is moved to another one during
// the checks, the check left unanswered meanwhile is sent again and the
// other instrument answers it "finished". The clear is not told done, the
// box says another instrument answered, and nothing is switched off.
TEST_P(ClearShownTest, AnotherInstrumentsFinishedIsNoConfirmation)
{
    serveWithOther(MemoryImages::everyLogKind(SerialNo).image.bytes(),
                   {QStringLiteral("--fault"), QStringLiteral("XC:busy:1000000"), QStringLiteral("--move-after"),
                    QStringLiteral("XC,C:2:40")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 1);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step)) << "not told complete";
    EXPECT_TRUE(boxHas(box, 23103, LogBoxColor::Failure));
    // Nothing switches the first one off: the power off now meets the other.
    LiveProgram::click(w.cmdDown[4]);
    EXPECT_EQ(sim.count("RO,W,"), 0);
}

// Every clear takes one road: the button's reads the whole memory first, so
// its witnesses lie wherever the logs are. A ring wrapped to its bottom page
// holds them above an erased first block: the clear's command lost, the
// idle instrument's "finished" is not taken for a clear.
TEST_P(ClearShownTest, TheButtonFindsTheWitnessesOfAWrappedRing)
{
    serve(MemoryImages::wrappedRing(LogIdentity{SerialNo}).image.bytes(),
          {QStringLiteral("--fault"), QStringLiteral("XC,W:none")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 1);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step)) << "not told complete";
    EXPECT_TRUE(boxHas(box, 22951, LogBoxColor::Failure));
    // The question named what the clear would lose: nothing of it was stored.
    ASSERT_FALSE(p.questions().isEmpty());
    EXPECT_TRUE(p.questions().last().contains(modMain::LoadResText(23219, {2}))) << p.questions().last().toStdString();
}

// A memory of power events alone holds nothing the clear erases: nothing is
// asked or sent, and it is told so, never as complete.
TEST_P(ClearShownTest, AMemoryOfPowerEventsAloneIsNothingToClear)
{
    serve(MemoryImages::powerEventsOnly(LogIdentity{SerialNo}).image.bytes(), {});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    const qsizetype asked = p.questions().size();
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 0);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step));
    EXPECT_TRUE(boxHas(box, 23200, LogBoxColor::Step));
    EXPECT_EQ(p.questions().size(), asked) << "nothing asked";
}

// An instrument whose clear may still run is never switched off, whatever
// came between: it took the clear, answered "busy" and fell silent (the
// automatic mode leaves it on); once it answers again its memory, read whole
// for a second clear, holds nothing to clear, and Power Off asks it, hears
// "busy" and leaves it on. The program started anew knows nothing of that clear: Power
// Off asks all the same, and leaves it on.
TEST_P(ClearShownTest, AnInstrumentStillClearingIsNeverSwitchedOff)
{
    const QString serial = QString::fromLatin1(SerialNo);
    serve(MemoryImages::everyLogKind(SerialNo).image.bytes(),
          {QStringLiteral("--fault"), QStringLiteral("XC:busy:1000000"), QStringLiteral("--fault"),
           QStringLiteral("XC,C:stall:3:200"), QStringLiteral("--busy-refuses-clear")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    LiveProgram& p = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 22205, LogBoxColor::Failure); }, 2 * AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim.count("RO,W,"), 0);

    // A second clear: the memory is read first.
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);
    // Its memory, read whole, shows the first clear's work: nothing is left
    // that a clear erases, so none is sent.
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_TRUE(boxHas(p.logBox(), 23200, LogBoxColor::Step));
    EXPECT_FALSE(boxHas(p.logBox(), 5434, LogBoxColor::Step));

    // Power Off: asked, "busy", left on, named as the clear in doubt.
    const qsizetype checks = sim.count("XC,C,");
    LiveProgram::click(w.cmdDown[4]);
    EXPECT_EQ(sim.count("XC,C,"), checks + 1);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "not switched off while it answers that it is clearing";
    const auto told = [](const QList<LogBoxLine>& box, int id, const QString& serialNo) {
        return std::any_of(box.begin(), box.end(), [&](const LogBoxLine& l) {
            return l.text.trimmed() == modMain::LoadResText(id, {serialNo}) && l.colour == LogBoxColor::Failure;
        });
    };
    EXPECT_TRUE(told(p.logBox(), 22958, serial));

    // The program started anew, the instrument still clearing.
    program.reset();
    program = std::make_unique<LiveProgram>(startFolder.path());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tFalse\tFalse")}));
    LiveProgram& again = start();
    frmMain& w2 = readInformation(again);
    again.answerQuestions(true);
    LiveProgram::click(w2.cmdDown[4]);
    EXPECT_EQ(sim.count("XC,C,"), checks + 2);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "not switched off after a restart either";
    EXPECT_TRUE(told(again.logBox(), 23100, serial));
    EXPECT_TRUE(boxHas(again.logBox(), 22203, LogBoxColor::Failure));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, ClearShownTest, ::testing::Bool(), channelName);

namespace {

// One frame lost on the line while the pages are read back after the clear,
// on each channel: a marker or a block, its request lost on the way to the
// instrument or its answer on the way back.
struct LostFrame {
    bool infrared;
    const char* name;
    const char* fault; // acting after the clear
};

class ReadBackTest : public EndToEndTest, public ::testing::WithParamInterface<LostFrame> {
protected:
    LiveProgram& start() { return GetParam().infrared ? launchInfrared() : launch(); }
};

std::vector<LostFrame> lostFrames()
{
    std::vector<LostFrame> frames;
    for (const bool infrared : {false, true}) {
        frames.push_back({infrared, "MarkerAnswerLost", "XS,R,0001:drop:1"});
        frames.push_back({infrared, "MarkerRequestLost", "XS,R,0001:unheard:1"});
        frames.push_back({infrared, "BlockAnswerLost", "EP,R:drop:1"});
        frames.push_back({infrared, "BlockRequestLost", "EP,R:unheard:1"});
    }
    return frames;
}

std::string lostFrameName(const ::testing::TestParamInfo<LostFrame>& info)
{
    return std::string(info.param.infrared ? "Infrared" : "Serial") + info.param.name;
}

} // namespace

// The read-back decides whether the clear is told done, and it is a score of
// short exchanges: one frame lost spoils a whole read. It is read again, and
// a finished, real clear is told complete.
TEST_P(ReadBackTest, OneFrameLostInTheReadBackIsReadAgain)
{
    serve(MemoryImages::everyLogKind(SerialNo).image.bytes(),
          {QStringLiteral("--after-clear"), QString::fromLatin1(GetParam().fault)});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    ASSERT_TRUE(p.waitConnected(WaitMs)) << p.serialLog().join(QLatin1Char('\n')).toStdString();
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]);
    ASSERT_TRUE(boxHas(p.logBox(), 5415, LogBoxColor::Step));
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,W,"), 1);
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_TRUE(inOrder(box, {{5433, LogBoxColor::Step}, {5434, LogBoxColor::Step}}))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(boxHas(box, 22952, LogBoxColor::Failure));
    EXPECT_TRUE(inOrder(p.serialLog(),
                        {lead(5556), QStringLiteral("<<< Memory blocks not read in step"),
                         QStringLiteral("--- Data clear read back")}));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, ReadBackTest, ::testing::ValuesIn(lostFrames()), lostFrameName);

// No block answers after the clear: every try of the read-back fails, the
// clear is not told done, and the box says why the read failed and how many
// times it was tried.
TEST_P(ClearShownTest, AReadBackThatNeverComesIsToldWithWhy)
{
    serve(MemoryImages::everyLogKind(SerialNo).image.bytes(),
          {QStringLiteral("--after-clear"), QStringLiteral("EP,R:none:all")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    frmMain& w = readInformation(p);
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step));
    // The reason's words after the block it names.
    const QString mark = QStringLiteral("\x01");
    const QString reasonTail = modMain::LoadResText(22002, {mark}).section(mark, 1);
    const auto why = std::find_if(box.begin(), box.end(), [&](const LogBoxLine& l) {
        return l.text.startsWith(lead(23102)) && l.colour == LogBoxColor::Failure;
    });
    ASSERT_NE(why, box.end());
    EXPECT_TRUE(why->text.contains(reasonTail)) << why->text.toStdString();
    EXPECT_TRUE(why->text.contains(QStringLiteral("3"))) << why->text.toStdString();
    EXPECT_TRUE(inOrder(box, {{5435, LogBoxColor::Failure}, {22952, LogBoxColor::Failure}}));
}
