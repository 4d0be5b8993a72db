// The power off end to end, on both channels: a failed automatic run still
// switches off the instrument it identified, and once the program has
// switched an instrument off, the log box ends with what the run or the
// button made of it and says it was switched off, never with the probes of
// that instrument told as a fault of port, cable or power.
#include "EndToEndFixture.h"

#include "app/LogBox.h"
#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>

using namespace e2e;

namespace {

const QStringList Automatic{QStringLiteral("Auto Load Mode\tTrue\tFalse")};

QString switchedOffLine()
{
    return modMain::LoadResText(22782, {QString::fromLatin1(SerialNo)}) + QStringLiteral("\r\n");
}

bool has(const QList<LogBoxLine>& box, const QString& text, std::uint32_t colour)
{
    return std::any_of(box.begin(), box.end(),
                       [&](const LogBoxLine& line) { return line.text == text && line.colour == colour; });
}

QString boxDump(const QList<LogBoxLine>& box)
{
    QStringList lines;
    for (const LogBoxLine& line : box)
        lines << line.text.trimmed();
    return lines.join(QLatin1Char('\n'));
}

class PowerOffTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    LiveProgram& start() { return GetParam() ? launchInfrared() : launch(); }

    // The probes after the power off have found nothing and were given up:
    // as the serial log says it of an instrument switched off by the program,
    // or as the box tells no answer.
    bool probesGivenUp(const LiveProgram& p) const
    {
        const QString quiet = res(22780);
        const QStringList serial = p.serialLog();
        return std::any_of(serial.begin(), serial.end(), [&](const QString& l) { return l.startsWith(quiet); })
            || boxHas(p.logBox(), 5405, LogBoxColor::Relayed);
    }
};

} // namespace

// The instrument's clock answer is impossible: its information cannot be
// read (HC,R refused at every try, after the reads that identify it). The
// run fails, and the instrument it identified is switched off all the same,
// its identity read again just before; nothing else of it is read again.
TEST_P(PowerOffTest, AFailedAutomaticRunSwitchesOffTheInstrumentItIdentified)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("HC,R:refuse:all")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(Automatic));
    LiveProgram& p = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 5411, LogBoxColor::Failure); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("RO,W,"), 1) << "switched off";
    EXPECT_EQ(sim.count("EP,R,"), 0) << "no memory copy";
    // The identity once in the read, once just before the power off, after
    // the one check the idle instrument answered "finished".
    EXPECT_EQ(sim.count("VP,R,"), 2);
    EXPECT_EQ(sim.count("XC,C,"), 1);
    EXPECT_LT(sim.indexOf("XC,C,"), sim.lastIndexOf("VP,R,"));
    EXPECT_GT(sim.indexOf("RO,W,"), sim.lastIndexOf("HN,R,"));
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 22203, LogBoxColor::Failure)) << boxDump(box).toStdString();
    ASSERT_GE(box.size(), 2);
    EXPECT_EQ(box.at(0).text, boxText(5411));
    EXPECT_EQ(box.at(1).text, switchedOffLine());
    // The failed read kept the log so far in ErrorLogs; the whole of it tells the run.
    EXPECT_TRUE(inOrder(wholeSerialLog(), {lead(5501), lead(5506), res(21404), lead(5507), lead(5511)}));
}

// After a good automatic run the box ends as the run left it (its final line
// first, that the instrument was switched off, where the logs are last):
// the probes of the instrument the program switched off add no "no
// response" line, whose "check port, cable and power" would send the
// operator to the cable instead of the instrument's power key.
TEST_P(PowerOffTest, AfterTheAutomaticPowerOffTheBoxEndsAsTheRunLeftIt)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(Automatic));
    LiveProgram& p = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return probesGivenUp(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("RO,W,"), 1);
    EXPECT_GT(sim.count("RC,R,"), 1) << "the line is probed after the power off as ever";
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5405, LogBoxColor::Relayed)) << boxDump(box).toStdString();
    ASSERT_GE(box.size(), 3);
    EXPECT_EQ(box.at(0).text, boxText(5410));
    EXPECT_EQ(box.at(1).text, switchedOffLine());
    EXPECT_EQ(box.at(1).colour, LogBoxColor::Step);
    EXPECT_TRUE(box.last().text.startsWith(lead(21501))) << boxDump(box).toStdString();
}

// The same after the Power Off button: the emptied box says the instrument
// was switched off, and nothing after it says to check the cable.
TEST_P(PowerOffTest, AfterThePowerOffButtonTheBoxSaysTheInstrumentWasSwitchedOff)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    ASSERT_TRUE(p.waitConnected(WaitMs));
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]); // Instrument Information
    ASSERT_TRUE(w.cmdDown[4]->isEnabled());
    LiveProgram::click(w.cmdDown[4]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probesGivenUp(p); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("RO,W,"), 1);
    // Asked once whether it is clearing; the idle instrument said "finished".
    EXPECT_EQ(sim.count("XC,C,"), 1);
    EXPECT_LT(sim.indexOf("XC,C,"), sim.indexOf("RO,W,"));
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5405, LogBoxColor::Relayed)) << boxDump(box).toStdString();
    EXPECT_TRUE(has(box, switchedOffLine(), LogBoxColor::Step)) << boxDump(box).toStdString();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.last().text, switchedOffLine()) << boxDump(box).toStdString();
}

// Right after "Connection Successful.", before any page was read: the Power
// Off button reads the identity after Yes and switches off the instrument
// that answers, naming it.
TEST_P(PowerOffTest, ThePowerOffButtonWorksRightAfterAConnection)
{
    serve(MemoryImages::everyLogKind(SerialNo).image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = start();
    ASSERT_TRUE(p.waitConnected(WaitMs));
    frmMain& w = p.window();
    ASSERT_TRUE(w.cmdDown[4]->isEnabled());
    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[4]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return has(p.logBox(), switchedOffLine(), LogBoxColor::Step); }, WaitMs))
        << boxDump(p.logBox()).toStdString();
    EXPECT_EQ(sim.count("RO,W,"), 1);
    EXPECT_FALSE(boxHas(p.logBox(), 22781, LogBoxColor::Failure));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, PowerOffTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Infrared" : "Serial");
});
