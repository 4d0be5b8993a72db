// The operator's Cancel and what comes after it: a Cancel ends the operation
// it was pressed in, and nothing after that operation.
#include "support/ConnectedLink.h"
#include "support/NumberedMemory.h"

#include "common/AppSettings.h"

#include <functional>

namespace {

class CancelTest : public ConnectedLinkTest {
protected:
    CancelTest() : ConnectedLinkTest(1, 2) {}
    void SetUp() override
    {
        ConnectedLinkTest::SetUp();
        // The clear's checks follow one another.
        previousDelay_ = AppSettings().Delay;
        AppSettings().Delay = 0;
        sim().setImage(numberedMemory());
    }
    void TearDown() override
    {
        AppSettings().Delay = previousDelay_;
        LinkTest::TearDown();
    }

private:
    qint16 previousDelay_ = 0;
};

} // namespace

// A Cancel pressed while any operation that heeds it runs ends that
// operation, and is still set when it has ended (the program reads it
// there), except after the reads in step, which leave it as it was before
// them. What the program does next, look for the instrument, is no operation
// the Cancel was pressed in: the answer to its first probe connects, and the
// answers of the live readings after it reach the window. Left to the
// Cancel, every answer would be dropped as cancelled, with a probe sent
// every tick and none taken.
TEST_F(CancelTest, AfterACancelTheNextProbesAnswerIsTaken)
{
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    const QString listing = folder.file(QStringLiteral("ROMDUMP.TXT"));
    const auto copied = [&] {
        link().BeginMemoryCopy();
        ASSERT_TRUE(link().GetBinDump(image, 0, 7));
    };
    const auto readInStep = [&] { return link().ReadBlocksInStep({0x20, 0x21, 0x22}).inStep(); };
    const struct {
        const char* name;
        // The Cancel is pressed as the instrument hears this request, so that
        // its answer comes to a cancelled operation.
        QByteArray at;
        std::function<bool()> run;
        std::function<void()> before = {};
        bool readsInStep = false;
    } cases[] = {
        {"the data clear's command", "XC,W", [&] { return link().BodyDataClear(); }},
        {"the data clear's completion check", "XC,C", [&] { return link().BodyDataClear(); }},
        {"the power event clear's completion check", "XY,C", [&] { return link().PowerDataClear(); }},
        {"the factory defaults' completion check", "UX,C", [&] { return link().DefaultInstrument(); }},
        {"the zero calibration's completion check", "SZ,C", [&] { return link().ZeroCal(QStringLiteral("11111")); }},
        {"the clock", "HC,W", [&] { return link().SetDateTime(QDateTime::currentDateTime()); }},
        {"the power off", "RO,W", [&] { return link().BodyPowerOff(); }},
        {"the settings download", "HC,R", [&] { return link().GetInstrument(&model); }},
        {"the identity read", "IN,R", [&] { return link().GetRomNo(&model); }},
        {"the settings upload", "XZ,W", [&] { return link().SetInstrument(&model); },
         [&] {
             ASSERT_TRUE(link().GetInstrument(&model));
             model.ClearChangeFlags();
             model.setUserID(QStringLiteral("AB"));
         }},
        {"a memory copy", "EP,R,0003", [&] { return link().GetBinDump(image, 0, 7); }},
        {"the fast memory copy", "EP,R", [&] { return link().GetFastBinDump(image); }},
        {"a range of blocks into an image", "EP,R,0011", [&] { return link().GetBinDump2(0x10, 0x14, 0); },
         [&] {
             QFile file(image);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(Mv4820Simulator::ImageSize));
             link().setBinDumpPath(image);
         }},
        {"the memory list", "EF,R", [&] { return link().GetRomDump2(listing); }},
        {"the proof of a copy", "XS,R,0001", [&] { return link().ProveCopy(); }, copied, true},
        {"the clear after a proven copy", "XC,C", [&] { return link().ClearAfterCopy(); }, copied},
        {"blocks read in step", "EP,R,0021", readInStep, {}, true},
    };
    QSignalSpy readings(&link(), &uclHlif::Densty);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link().setCancel(false);
        sim().clearFaults();
        if (c.before)
            c.before();
        if (HasFatalFailure())
            return;
        sim().clearHistory();
        bool pressed = false;
        const QMetaObject::Connection pressing =
            QObject::connect(&sim(), &Mv4820Simulator::frameReceived, &link(), [&](const QByteArray& body) {
                if (!pressed && body.startsWith(c.at)) {
                    pressed = true;
                    link().setCancel(true);
                }
            });
        EXPECT_FALSE(c.run()) << "the Cancel ended it";
        QObject::disconnect(pressing);
        ASSERT_TRUE(pressed);
        EXPECT_EQ(link().Cancel(), !c.readsInStep);

        // The power off closed the port, and the instrument was switched on
        // again.
        if (!link().PortOpen()) {
            sim().powerOn();
            link().setPortOpen(true);
        }
        sim().clearHistory();
        link().ProbeUntilAnswered();
        ASSERT_TRUE(sl->tickUntil([&] { return link().Connected(); }, 30)) << sim().countReceived("RC,R") << " probes";
        EXPECT_EQ(sim().countReceived("RC,R"), 1) << "the first probe's answer connects";

        readings.clear();
        link().setRunDensty(true);
        EXPECT_TRUE(sl->tickUntil([&] { return readings.count() >= 2; }, 40)) << "the live readings are answered";
        link().setRunDensty(false);
    }
}
