// The serial port lamp and the log box tell the operator the real state of
// the port: green only while it is open, one line naming the device and the
// reason when it would not open, one line when no converter is there; and
// that line is still in SerialLog.log after start-up deleted the old log.
#include "app/frmMainTestSupport.h"

#include "app/LampShape.h"
#include "app/LogBox.h"
#include "platform/SerialPortControl.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

// A serial port that refuses to open with the given fault.
class RefusingPort : public RecordingPort {
public:
    explicit RefusingPort(OpenFault fault) : fault_(fault) {}
    bool setPortOpen(bool on) override
    {
        ++openRequests;
        return !on;
    }
    OpenFault LastOpenFault() const override { return fault_; }
    QString LastOpenError() const override { return QStringLiteral("Permission denied"); }

private:
    OpenFault fault_;
};

class SerialPortReportTest : public MainWindowTest {
protected:
    frmMain& startOn(std::unique_ptr<PortControl> serial)
    {
        auto link = std::make_unique<uclHlif>(std::move(serial), nullptr, std::make_unique<ManualTickSource>());
        window = std::make_unique<frmMain>(std::move(link));
        return *window;
    }
    // The production finder, pointed at one device by the environment.
    frmMain& startOnDevice(const QString& device)
    {
        UsbPortFinder::install(nullptr);
        ScopedEnvironment env(UsbPortNames::OverrideVariable, device.toUtf8().constData());
        return startOn(std::make_unique<SerialPortControl>());
    }
    QStringList logBoxLines() const
    {
        QStringList lines;
        for (const LogBoxLine& line : window->rtbLog->Lines())
            lines.append(line.text.trimmed());
        return lines;
    }
};

TEST_F(SerialPortReportTest, APortThatWillNotOpenIsNamedWithItsReasonInTheLogBoxAndTheSerialLog)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath("adir"));
    struct Case {
        const char* name;
        QString device;
        QString says;
    };
    const std::vector<Case> cases = {
        {"missing device", folder.file("ttyUSB7"), "the device does not exist"},
        {"a folder", folder.file("adir"), "could not be opened: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain& w = startOnDevice(c.device);
        EXPECT_FALSE(w.uclHL6130().PortOpen());
        EXPECT_NE(w.shpStatus[0]->BackColor(), w.LampOk.Back);
        EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampError.Back);
        const QStringList lines = logBoxLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(c.device)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.says)) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains("in use"));
        EXPECT_TRUE(readFile("SerialLog.log").contains(lines[0])) << readFile("SerialLog.log").toStdString();
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(SerialPortReportTest, APermissionErrorSaysWhatToDoAndIsNotCalledBusy)
{
    finder.setPorts({7});
    frmMain& w = startOn(std::make_unique<RefusingPort>(PortControl::OpenFault::PermissionDenied));
    const QStringList lines = logBoxLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("permission denied"));
    EXPECT_TRUE(lines[0].contains("add your user to the dialout group, then log in again", Qt::CaseInsensitive));
    EXPECT_FALSE(lines[0].contains("in use"));
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampError.Back);
}

TEST_F(SerialPortReportTest, TheLampStateIsSaidInTheWindowsLanguage)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    frmMain& w = startOn(std::make_unique<SerialPortControl>());
    EXPECT_TRUE(w.shpStatus[0]->accessibleDescription().endsWith(QStringLiteral(": 消灯")))
        << w.shpStatus[0]->accessibleDescription().toStdString();
}

TEST_F(SerialPortReportTest, AnOpenPortIsGreenAndSaysNothing)
{
    if (!pseudoTerminalsAvailable())
        GTEST_SKIP() << "no pseudo-terminals here";
    const PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    frmMain& w = startOnDevice(terminal.slave());
    EXPECT_TRUE(w.uclHL6130().PortOpen());
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampOk.Back);
    EXPECT_TRUE(logBoxLines().isEmpty());
    window.reset();
}

TEST_F(SerialPortReportTest, NoConverterIsSaidOnceAndTheLampStaysOff)
{
    frmMain& w = startOn(std::make_unique<SerialPortControl>());
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampOff.Back);
    QStringList lines = logBoxLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("No USB serial converter (VID_10C4&PID_EA60)"));
    EXPECT_TRUE(readFile("SerialLog.log").contains(lines[0]));
    // Looking again (after a power off) does not repeat it.
    w.OpenUsbSerialPort();
    w.ReportSerialPort();
    lines = logBoxLines();
    EXPECT_EQ(lines.filter("No USB serial converter").size(), 1);
}

TEST_F(SerialPortReportTest, AConverterPulledOutIsToldAndOpenedAgainWhereItComesBack)
{
    if (!pseudoTerminalsAvailable())
        GTEST_SKIP() << "no pseudo-terminals here";
    // A pseudo-terminal stands in for the converter; closing its master side
    // is the converter pulled out.
    PseudoTerminal first;
    ASSERT_TRUE(first.isOpen());
    const auto plugIn = [this](const QString& device) {
        finder.ports = QList<UsbPortEntry>{{device, QString(), UsbPortNames::portNameForDevicePath(device)}};
    };
    plugIn(first.slave());
    frmMain& w = startOn(std::make_unique<SerialPortControl>());
    ASSERT_TRUE(w.uclHL6130().PortOpen());
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampOk.Back);

    // Pulled out: the port closes, the lamp leaves green, one line says so.
    finder.ports = QList<UsbPortEntry>{};
    first.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.uclHL6130().PortOpen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.shpStatus[0]->BackColor() != w.LampOk.Back; }, 2000));
    // An exchange now fails at once rather than waiting out its retries.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(w.uclHL6130().Exchange("RC,R,", uclHlif::StatusRead));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logBoxLines().filter("was lost").isEmpty(); }, 2000));
    EXPECT_EQ(logBoxLines().filter("was lost").size(), 1);

    // Back under another device path: found by its identity and opened.
    const PseudoTerminal second;
    plugIn(second.slave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.uclHL6130().PortOpen(); }, 6000));
    EXPECT_EQ(w.uclHL6130().PortName(), second.slave());
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampOk.Back);
    EXPECT_EQ(logBoxLines().filter("is open again").size(), 1);
    EXPECT_TRUE(readFile("SerialLog.log").contains("is open again"));
    window.reset();
}

// The power off closes the port itself and opens it again at its end: the
// port watch that runs meanwhile neither calls the converter lost nor opens
// the port in the middle of it.
TEST_F(SerialPortReportTest, APowerOffsOwnCloseIsNoLostConverter)
{
    finder.setPorts({7});
    frmMain& w = start();
    ASSERT_TRUE(port->open);
    w.WatchSerialPort();
    auto* ticks = static_cast<ManualTickSource*>(w.uclHL6130().tickSource());
    ticks->setAutoAdvance(true);
    QObject::connect(ticks, &ManualTickSource::advanced, &w, [&w] { w.WatchSerialPort(); });
    int opensDuringPowerOff = 0;
    QObject::connect(ticks, &ManualTickSource::advanced, &w, [&] { opensDuringPowerOff += port->open ? 1 : 0; });

    w.uclHL6130().BodyPowerOff();
    EXPECT_EQ(opensDuringPowerOff, 0) << "the port stays closed for the whole wait";
    w.FinishPowerOff();
    EXPECT_TRUE(port->open);
    w.WatchSerialPort();

    for (const QString& text : {QStringLiteral("was lost"), QStringLiteral("is open again")}) {
        EXPECT_TRUE(logBoxLines().filter(text).isEmpty()) << text.toStdString();
        EXPECT_FALSE(readFile("SerialLog.log").contains(text)) << text.toStdString();
    }
    EXPECT_EQ(w.shpStatus[0]->BackColor(), w.LampOk.Back);
}

} // namespace
