// Downloads that do not go to plan: the operator cancels the memory copy,
// the line goes during the instrument download, the instrument is slow to
// finish a data clear.
#include "EndToEndFixture.h"
#include <QRegularExpression>

#include "app/LampShape.h"
#include "app/frmMain.h"
#include "app/frmUpload.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimer>

using namespace e2e;

namespace {

frmUpload* openProgressWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<frmUpload*>(top); progress && progress->IsOpen())
            return progress;
    }
    return nullptr;
}

bool boxHas(const LiveProgram& program, int id, std::uint32_t colour)
{
    return e2e::boxHas(program.logBox(), id, colour);
}

bool boxHasColour(const LiveProgram& program, std::uint32_t colour)
{
    for (const LogBoxLine& line : program.logBox()) {
        if (line.colour == colour)
            return true;
    }
    return false;
}

} // namespace

TEST_F(EndToEndTest, CancelDuringTheMemoryCopyStoresNothingAndTheNextDownloadIsWhole)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    // A slow line, so the copy is still running when Cancel is pressed.
    serve(composed.image.bytes(), {QStringLiteral("--baud"), QStringLiteral("230400")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();

    // Cancel as soon as the first memory block is in, like an operator who
    // changed his mind.
    QTimer operatorHand;
    bool pressed = false;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        frmUpload* progress = openProgressWindow();
        if (pressed || !progress || !progress->lblUpload->text().startsWith(QStringLiteral("Get FLASH Image 0")))
            return;
        pressed = true;
        QTest::mouseClick(progress->cmdUpload, Qt::LeftButton);
    });
    operatorHand.start(1);
    LiveProgram::click(w.cmdDown[0]);
    operatorHand.stop();
    ASSERT_TRUE(pressed) << "the copy ended before Cancel could be pressed";

    EXPECT_FALSE(boxHas(p, 5418, LogBoxColor::Step)) << "nothing is stored from a cancelled copy";
    EXPECT_FALSE(boxHas(p, 5466, LogBoxColor::Failure)) << "the operator's cancel is no failure";
    EXPECT_EQ(p.rows(QStringLiteral("Log_Head")), 0);
    const QStringList serial = p.serialLog();
    EXPECT_TRUE(inOrder(serial,
                        {lead(5554), lead(5519), QStringLiteral("= User Cancel ="),
                         QStringLiteral("<<< Fast dump incomplete >>>"), lead(5555)}));
    EXPECT_EQ(serial.filter(lead(5555)).size(), 1);
    EXPECT_EQ(indexOfPrefix(serial, lead(5523), indexOfPrefix(serial, lead(5523)) + 1), -1) << "no store step ran";
    EXPECT_TRUE(w.cmdDown[0]->isEnabled()) << "the page is ready for the next command";
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
    EXPECT_EQ(openProgressWindow(), nullptr);

    // The link is not left with the rest of the cancelled block: the next
    // download copies the memory whole.
    LiveProgram::click(w.cmdDown[0]);
    EXPECT_TRUE(p.memoryImageFile() == composed.image.bytes());
    expectStored(composed);
}

TEST_F(EndToEndTest, LineLostDuringTheInstrumentDownloadFailsItInRed)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    // The line goes when the clock is asked for, halfway through the settings.
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("HC,R:lost")});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();

    LiveProgram::click(w.cmdDown[0]);

    EXPECT_TRUE(boxHas(p, 5416, LogBoxColor::Failure));
    EXPECT_FALSE(boxHas(p, 5415, LogBoxColor::Step));
    EXPECT_FALSE(boxHas(p, 5465, LogBoxColor::Step)) << "no memory copy without the instrument information";
    // The failed download's serial log is kept in ErrorLogs.
    const QDir kept(p.file(QStringLiteral("ErrorLogs")));
    const QStringList keptLogs = kept.entryList(QDir::Files);
    ASSERT_EQ(keptLogs.size(), 1);
    QFile keptLog(kept.filePath(keptLogs.first()));
    ASSERT_TRUE(keptLog.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(keptLog.readAll()).split(QLatin1Char('\n')))
        lines << line.trimmed().remove(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")));
    EXPECT_TRUE(inOrder(lines, {lead(5517), lead(5520), lead(5521)}));
    // The program hears that the line is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.shpStatus[1]->BackColor() == w.LampOff.Back; }, WaitMs));
    EXPECT_FALSE(w.uclHL6130().Connected());
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("MV4820.DAT"))));
    EXPECT_EQ(p.rows(QStringLiteral("Log_Head")), 0);
    EXPECT_EQ(p.rows(QStringLiteral("cLatestHist")), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.errors().contains(QStringLiteral("line lost")); }, WaitMs));

    // Without the line no download can be started until it comes back.
    for (QPushButton* button : w.cmdDown)
        EXPECT_FALSE(button->isEnabled());
}

TEST_F(EndToEndTest, DataClearCompletesAfterTheInstrumentAnswersBusy)
{
    constexpr int BusyAnswers = 5;
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("XC:busy:%1").arg(BusyAnswers)});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]); // the instrument information first
    ASSERT_TRUE(boxHas(p, 5415, LogBoxColor::Step));
    ASSERT_TRUE(w.cmdDown[3]->isEnabled());

    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    // Asked once the whole memory was read: what the clear would lose.
    const QString notOnFile = modMain::LoadResText(23210, {QStringLiteral("\x01")}).section(QChar(1), 0, 0);
    ASSERT_EQ(p.questions().size(), 1);
    EXPECT_TRUE(p.questions().first().startsWith(notOnFile)) << p.questions().first().toStdString();
    EXPECT_EQ(sim.count("XC,W,"), 1);
    EXPECT_EQ(sim.count("XC,C,"), BusyAnswers + 1);
    EXPECT_TRUE(inOrder(p.logBox(), {{5433, LogBoxColor::Step}, {5434, LogBoxColor::Step}}));
    EXPECT_FALSE(boxHasColour(p, LogBoxColor::Failure));
    EXPECT_TRUE(inOrder(p.serialLog(), {lead(5556), lead(5557)}));
    EXPECT_EQ(indexOfPrefix(p.serialLog(), lead(5559)), -1);
    EXPECT_TRUE(w.cmdDown[0]->isEnabled());
}

// Without a Delay line the checks come a second apart, never one after the
// other as fast as the instrument answers (a thousand and more a second
// flooded the line and the serial log): four checks take three waits of a
// second at the least between the first and the clear's end, and the busy
// instrument is followed to the end of its clear, never told as silent.
TEST_F(EndToEndTest, ABusyInstrumentWithoutADelayLineIsCheckedOnceASecond)
{
    constexpr int BusyAnswers = 3;
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(), {QStringLiteral("--fault"), QStringLiteral("XC:busy:%1").arg(BusyAnswers)});
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]);
    ASSERT_TRUE(boxHas(p, 5415, LogBoxColor::Step));

    p.answerQuestions(true);
    LiveProgram::click(w.cmdDown[3]);

    EXPECT_EQ(sim.count("XC,C,"), BusyAnswers + 1);
    EXPECT_TRUE(inOrder(p.logBox(), {{5433, LogBoxColor::Step}, {5434, LogBoxColor::Step}}));
    EXPECT_FALSE(boxHasColour(p, LogBoxColor::Failure));
    EXPECT_EQ(indexOfPrefix(p.serialLog(), lead(5559)), -1);
    // The serial log's times of day: the first check leaves, and the clear
    // is told finished at least three seconds later.
    const QStringList timed = p.serialLogWithTimes();
    const auto timeOf = [&timed](const QString& text) {
        for (const QString& line : timed) {
            if (line.contains(text))
                return QTime::fromString(line.left(8), QStringLiteral("hh:mm:ss"));
        }
        return QTime();
    };
    const QTime firstCheck = timeOf(QStringLiteral("XC,C,"));
    const QTime finished = timeOf(lead(5557));
    ASSERT_TRUE(firstCheck.isValid() && finished.isValid()) << timed.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(firstCheck.secsTo(finished), BusyAnswers) << timed.join(QLatin1Char('\n')).toStdString();
}
