// The option page's writes that the instrument does not take, against the
// simulator program: the log box closes the step in red, never with the green
// "complete", and the serial log holds the failure.
#include "EndToEndFixture.h"

#include "app/frmMain.h"
#include "download/DownloadReport.h"
#include "model/clsInstrument.h"

#include <QPushButton>

#include <functional>

using namespace e2e;

namespace {

// Side button of the option page; the option page's commands.
constexpr int OptionButton = 4;
constexpr int UpdateCommand = 0;
constexpr int ClockCommand = 1;

} // namespace

TEST_F(EndToEndTest, AClockSetOrUpdateTheInstrumentDoesNotTakeIsToldAsFailed)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes(),
          {QStringLiteral("--fault"), QStringLiteral("HC,W:none:all"), QStringLiteral("--fault"),
           QStringLiteral("XZ,W:none:all")});
    ASSERT_FALSE(HasFatalFailure());
    // One send of each write, so the unanswered ones fail in seconds.
    ASSERT_TRUE(program->writeSettings({QStringLiteral("Timeout\t2"), QStringLiteral("Retry\t1")}));
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    LiveProgram::click(w.cmdDown[1]); // the instrument's settings, so Update's checks pass
    ASSERT_TRUE(boxHas(p.logBox(), 5415, LogBoxColor::Step));
    LiveProgram::click(w.cmdInst[OptionButton]);
    p.answerQuestions(true);

    const struct {
        const char* name;
        int command;
        QByteArray write;
        std::function<void()> edit;
    } cases[] = {
        {"clock", ClockCommand, "HC,W,", [] {}},
        {"update", UpdateCommand, "XZ,W,", [&w] { w.Instrument().setUserID(QStringLiteral("OP-7")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype boxBefore = p.logBox().size();
        const qsizetype failedBefore = p.serialLog().filter(lead(5538)).size();
        c.edit();
        ASSERT_TRUE(w.cmdOption[size_t(c.command)]->isEnabled());
        LiveProgram::click(w.cmdOption[size_t(c.command)]);

        EXPECT_GE(sim.indexOf(c.write), 0) << "the write was sent";
        const QList<LogBoxLine> step = p.logBox().mid(boxBefore);
        ASSERT_EQ(step.size(), 2);
        EXPECT_EQ(step[0].text, boxText(5428));
        EXPECT_EQ(step[1].text, boxText(5430));
        EXPECT_EQ(step[1].colour, LogBoxColor::Failure);
        EXPECT_EQ(p.serialLog().filter(lead(5538)).size(), failedBefore + 1);
    }
    EXPECT_FALSE(p.serialLog().filter(QStringLiteral("Clock not set")).isEmpty());
}
