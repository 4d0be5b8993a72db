// The operator moves the cable from one instrument to another while the
// converter stays plugged in: the terminal stays open and no line changes.
// What the program then erases or stores rests on what the instrument at the
// cable answers, on the serial line and over infrared alike.
#include "EndToEndFixture.h"

#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "model/clsInstrument.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace e2e;

namespace {

// The second instrument, its user and station unlike the first one's.
const QByteArray OtherSerial = "E2E-4820-02";
const QByteArray OtherUser = "B.JONES";
const QByteArray OtherStation = "TANK-9";

class InstrumentMoveTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    // The first instrument serves `first`; the second one, behind the same
    // open terminal once the cable moves, serves `second`.
    void serveTwo(const QByteArray& first, const QByteArray& second, const QStringList& more = {})
    {
        QFile image(instrumentFolder.file(QStringLiteral("other.DAT")));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.write(second) == second.size());
        image.close();
        QFile state(instrumentFolder.file(QStringLiteral("other.json")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write("{\"identity\": {\"serialNo\": \"" + OtherSerial + "\", \"userId\": \"" + OtherUser
                    + "\", \"stationId\": \"" + OtherStation + "\"}, \"image\": \"other.DAT\"}");
        state.close();
        serve(first, QStringList{QStringLiteral("--other-state"), state.fileName()} + more);
    }

    // The program on the channel of the case, the first instrument's
    // information read as "Instrument Information" reads it.
    frmMain& readFirstInstrument()
    {
        LiveProgram& p = GetParam() ? launchInfrared() : launch();
        EXPECT_TRUE(p.waitConnected(WaitMs)) << p.serialLog().join(QLatin1Char('\n')).toStdString();
        frmMain& w = p.window();
        LiveProgram::click(w.cmdDown[1]);
        EXPECT_EQ(w.Instrument().SerialNo().trimmed(), QString::fromLatin1(SerialNo));
        return w;
    }

    // The line naming the instrument there now and the one shown before.
    bool toldOtherInstrument() const
    {
        // As the box holds a line, with its line end.
        const QString line =
            modMain::LoadResText(21745, {QString::fromLatin1(OtherSerial), QString::fromLatin1(SerialNo)})
            + QStringLiteral("\r\n");
        for (const LogBoxLine& l : program->logBox()) {
            if (l.text == line && l.colour == LogBoxColor::Failure)
                return true;
        }
        return false;
    }

    qint64 logsUnder(const QByteArray& serial) const
    {
        const auto n = program->scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE SerialNo=?"),
                                       {QString::fromLatin1(serial)});
        return n ? n->toLongLong() : -1;
    }
};

} // namespace

// "Instrument Information" of the first, the cable moved, "Clear Logger
// Data", Yes: the instrument at the cable is not the one read, so nothing is
// erased; the box says the removal was not sent and names the instrument
// there, whose information is then read.
TEST_P(InstrumentMoveTest, ClearLoggerDataErasesNothingAndNamesTheInstrumentThere)
{
    serveTwo(MemoryImages::everyLogKind(SerialNo).image.bytes(),
             MemoryImages::everyLogKind(LogIdentity{OtherSerial, OtherUser, OtherStation}).image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    frmMain& w = readFirstInstrument();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(w.cmdDown[3]->isEnabled());
    ASSERT_TRUE(sim.moveCable(0, WaitMs));

    LiveProgram::click(w.cmdDown[3]);
    EXPECT_EQ(sim.count("XC,W,"), 0) << "no instrument may be erased";
    EXPECT_TRUE(boxHas(program->logBox(), 21740, LogBoxColor::Failure));
    EXPECT_TRUE(toldOtherInstrument());
    EXPECT_FALSE(boxHas(program->logBox(), 5434, LogBoxColor::Step));
    EXPECT_EQ(w.Instrument().SerialNo().trimmed(), QString::fromLatin1(OtherSerial));
    EXPECT_TRUE(inOrder(program->serialLog(), {res(21740).trimmed(), lead(5517), lead(5519)}));
}

// "Instrument Information" of the first, the cable moved, "Download Logger
// Data": nothing of the second instrument is filed under the first one's
// identity. The download is refused and the information read anew; the next
// download files its logs, its power events included, under its own.
TEST_P(InstrumentMoveTest, DownloadLoggerDataFilesTheLogsUnderTheInstrumentThere)
{
    const ComposedImage other = MemoryImages::everyLogKind(LogIdentity{OtherSerial, OtherUser, OtherStation});
    serveTwo(MemoryImages::everyLogKind(SerialNo).image.bytes(), other.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    frmMain& w = readFirstInstrument();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sim.moveCable(0, WaitMs));

    LiveProgram::click(w.cmdDown[2]);
    EXPECT_EQ(program->rows(QStringLiteral("Log_Head")), 0) << "nothing stored under the instrument shown";
    EXPECT_TRUE(boxHas(program->logBox(), 21743, LogBoxColor::Failure));
    EXPECT_TRUE(toldOtherInstrument());
    ASSERT_EQ(w.Instrument().SerialNo().trimmed(), QString::fromLatin1(OtherSerial));

    LiveProgram::click(w.cmdDown[2]);
    expectStored(other);
    EXPECT_EQ(logsUnder(SerialNo), 0);
    EXPECT_EQ(logsUnder(OtherSerial), other.logCount());
    const auto powerEvents = program->scalar(
        QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE Types=7 AND SerialNo=? AND UserID=? AND StationID=?"),
        {QString::fromLatin1(OtherSerial), QString::fromLatin1(OtherUser), QString::fromLatin1(OtherStation)});
    ASSERT_TRUE(powerEvents.has_value());
    EXPECT_EQ(powerEvents->toLongLong(), other.logsByKind.value(MemoryImages::PowerEvents));
    EXPECT_EQ(sim.count("XC,W,"), 0);
}

// The automatic mode with the removal, the cable moved to the second
// instrument as soon as the first said its clear had finished: what is read
// after that "finished" (the memory, then the identity) is the second one's,
// so nothing shows the first one's clear done. It is not told as erased, the
// box says another instrument answered, nothing is switched off (the first
// one may still be clearing, the second was never downloaded), and the first
// one's logs are stored.
TEST_P(InstrumentMoveTest, AFinishedClearFollowedByAnotherInstrumentIsNotToldDone)
{
    const ComposedImage first = MemoryImages::everyLogKind(SerialNo);
    const ComposedImage other = MemoryImages::everyLogKind(LogIdentity{OtherSerial, OtherUser, OtherStation});
    // The simulator answers the third completion check with "finished".
    serveTwo(first.image.bytes(), other.image.bytes(), {QStringLiteral("--move-after"), QStringLiteral("XC,C:3")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Auto Load Mode\tTrue\tTrue")}));
    LiveProgram& p = GetParam() ? launchInfrared() : launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxHas(p.logBox(), 5411, LogBoxColor::Failure); }, AutomaticWaitMs))
        << wholeSerialLog().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("RO,W,"), 0) << "nothing switched off";
    const QList<LogBoxLine> box = p.logBox();
    EXPECT_FALSE(boxHas(box, 5434, LogBoxColor::Step)) << "not told complete";
    EXPECT_TRUE(inOrder(box, {{23103, LogBoxColor::Failure}, {21577, LogBoxColor::Failure}}));
    expectStored(first);
    EXPECT_EQ(logsUnder(OtherSerial), 0);
}

INSTANTIATE_TEST_SUITE_P(BothChannels, InstrumentMoveTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Infrared" : "Serial");
                         });
