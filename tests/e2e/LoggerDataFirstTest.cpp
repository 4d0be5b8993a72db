// "Download Logger Data" pressed as the first command after the instrument
// connected, before "Instrument Information": every log goes under the
// instrument that holds it, once, on either channel, and an all download
// afterwards adds none of them again.
#include "EndToEndFixture.h"

#include "app/frmMain.h"

#include <QPushButton>

using namespace e2e;

namespace {

class LoggerDataFirstTest : public EndToEndTest {
protected:
    void expectEachLogOnceUnderItsInstrument(bool infrared)
    {
        const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
        serve(composed.image.bytes());
        ASSERT_FALSE(HasFatalFailure());
        LiveProgram& p = infrared ? launchInfrared() : launch();
        ASSERT_TRUE(p.waitConnected(WaitMs)) << p.serialLog().join(QLatin1Char('\n')).toStdString();
        frmMain& w = p.window();
        ASSERT_TRUE(w.cmdDown[2]->isEnabled());

        LiveProgram::click(w.cmdDown[2]); // Download Logger Data
        expectStored(composed);
        const auto strangers = p.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE SerialNo<>? OR RomNum=0"),
                                        {QString::fromLatin1(SerialNo)});
        ASSERT_TRUE(strangers.has_value());
        EXPECT_EQ(strangers->toLongLong(), 0) << "a log filed under another identity than the instrument's";

        LiveProgram::click(w.cmdDown[0]); // All Download
        expectStored(composed);
    }
};

} // namespace

TEST_F(LoggerDataFirstTest, OverTheSerialLine)
{
    expectEachLogOnceUnderItsInstrument(false);
}

TEST_F(LoggerDataFirstTest, OverInfrared)
{
    expectEachLogOnceUnderItsInstrument(true);
}
