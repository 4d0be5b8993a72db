/*
 * Checks how serial devices are matched to numbered COM ports and how the start-up search picks
 * the USB converter's port. UsbPortNames translates between a device path and a port number,
 * SerialPortInfoFinder builds its entries from those names, and modAddLib::FindUsbSerialPort
 * reduces the entries to one number in AppSettings().UsbComPort. The settings, the installed
 * finder and notifier, and the override variable are process-wide, so the tests set them
 * explicitly. The fixture at the end swaps in fakes to drive the search without hardware.
 */
#include "platform/UsbPortFinder.h"
#include "common/AddLib.h"
#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "support/ScopedEnvironment.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(UsbDeviceId, Parse)
{
    const auto id = UsbDeviceId::parse("VID_10C4&PID_EA60");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->vendorId, 0x10C4);
    EXPECT_EQ(id->productId, 0xEA60);
    EXPECT_TRUE(UsbDeviceId::parse("vid_10c4&pid_ea60"));
    for (const char* bad :
         {"", "VID_10C4", "VID_10C4&PID_EA6", "VID_10C4&PID_EA600", "VID_XYZW&PID_EA60", "USB\\VID_10C4&PID_EA60"})
        EXPECT_FALSE(UsbDeviceId::parse(bad)) << bad;
}

TEST(UsbPortNames, UsbTtysKeepFixedNumbers)
{
    ScopedEnvironment none(UsbPortNames::OverrideVariable, nullptr);
    struct Case {
        const char* path;
        int port;
    };
    // The port is the tty number plus one, as ports start at 1: ttyUSB11 gives 11 + 1 = COM12. A
    // bare name counts as one under /dev.
    for (const Case& c : {Case{"/dev/ttyUSB0", 1}, Case{"/dev/ttyUSB11", 12}, Case{"ttyUSB2", 3}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UsbPortNames::portForDevicePath(c.path), c.port);
        EXPECT_EQ(UsbPortNames::portNameForDevicePath(c.path), QStringLiteral("COM%1").arg(c.port));
    }
    EXPECT_EQ(UsbPortNames::devicePathForPort(1), "/dev/ttyUSB0");
    EXPECT_EQ(UsbPortNames::devicePathForPort(12), "/dev/ttyUSB11");
    for (int bad : {0, -1, UsbPortNames::LastPort + 1})
        EXPECT_EQ(UsbPortNames::devicePathForPort(bad), "") << bad;
    // A bare name is accepted, but a relative path with a slash is not, nor is a blank one.
    for (const char* bad : {"", "   ", "dev/ttyUSB0", "../ttyUSB0"})
        EXPECT_FALSE(UsbPortNames::portForDevicePath(bad)) << bad;
}

TEST(UsbPortNames, OtherDevicesGetNumbersOfTheirOwnForTheRun)
{
    ScopedEnvironment none(UsbPortNames::OverrideVariable, nullptr);
    // Near misses of the fixed pattern: a signed number, no number, or another directory must not
    // be taken for /dev/ttyUSBn, or two devices would share a port.
    const QString devices[] = {"/dev/pts/17",   "/dev/ttyACM0", "/dev/ttyUSB-1",
                               "/dev/ttyUSB+1", "/dev/ttyUSB",  "/dev/serial/ttyUSB0"};
    QSet<int> seen;
    for (const QString& device : devices) {
        SCOPED_TRACE(device.toStdString());
        const auto port = UsbPortNames::portForDevicePath(device);
        ASSERT_TRUE(port);
        EXPECT_GE(*port, UsbPortNames::FirstAssignedPort);
        EXPECT_FALSE(seen.contains(*port));
        seen.insert(*port);
        EXPECT_EQ(UsbPortNames::portForDevicePath(device), port); // stable
        EXPECT_EQ(UsbPortNames::devicePathForPort(*port), device);
    }
    // No device has been given the last port, so it leads to no path.
    EXPECT_EQ(UsbPortNames::devicePathForPort(UsbPortNames::LastPort), "");
}

TEST(SerialPortInfoFinder, EnvironmentVariableNamesTheOnePort)
{
    struct Case {
        const char* value;
        const char* device;
    };
    // Blanks around the value are trimmed, and a bare name such as ttyS1 gains the /dev/ prefix.
    const Case cases[] = {
        {"/dev/pts/4", "/dev/pts/4"},
        {" /dev/pts/5 ", "/dev/pts/5"},
        {"/dev/ttyUSB7", "/dev/ttyUSB7"},
        {"ttyS1", "/dev/ttyS1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnvironment overridden(UsbPortNames::OverrideVariable, c.value);
        const auto ports = SerialPortInfoFinder().QueryPorts(modAddLib::InstrumentUsbDeviceId);
        ASSERT_TRUE(ports);
        ASSERT_EQ(ports->size(), 1);
        EXPECT_EQ(ports->first().devicePath, c.device);
        // The expected number is looked up, not written out, because a device such as /dev/pts/4
        // gets its number during the run.
        const auto port = UsbPortNames::portForDevicePath(c.device);
        ASSERT_TRUE(port);
        EXPECT_EQ(ports->first().portName, QStringLiteral("COM%1").arg(*port));
        EXPECT_EQ(UsbPortNames::devicePathForPort(*port), c.device);

        // The start-up search takes it as the converter's port, and the port
        // number leads back to the device.
        UsbPortFinder::install(nullptr);
        // Cleared so that the previous case's port cannot satisfy the check below.
        AppSettings().UsbComPort = 0;
        EXPECT_TRUE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
        EXPECT_EQ(AppSettings().UsbComPort, *port);
        EXPECT_EQ(modAddLib::UsbSerialDevicePath(), c.device);
    }
    // Port 0 stands for no converter, so it yields no device path.
    AppSettings().UsbComPort = 0;
    EXPECT_EQ(modAddLib::UsbSerialDevicePath(), "");
}

TEST(SerialPortInfoFinder, WithoutTheVariableOnlyMatchingConvertersAreListed)
{
    ScopedEnvironment none(UsbPortNames::OverrideVariable, nullptr);
    const auto ports = SerialPortInfoFinder().QueryPorts(modAddLib::InstrumentUsbDeviceId);
    ASSERT_TRUE(ports);
    // Whatever the machine running the test has attached: every entry has a port of its own.
    for (const UsbPortEntry& entry : *ports)
        EXPECT_EQ(entry.portName, UsbPortNames::portNameForDevicePath(entry.devicePath));
    // An ID that does not parse gives no list at all, which differs from an empty list:
    // FindUsbSerialPort fails on the first and stores 0 on the second.
    EXPECT_FALSE(SerialPortInfoFinder().QueryPorts("nonsense"));
    // A blank variable is no device path: the search runs as without it.
    ScopedEnvironment blank(UsbPortNames::OverrideVariable, "   ");
    EXPECT_EQ(SerialPortInfoFinder().QueryPorts(modAddLib::InstrumentUsbDeviceId)->size(), ports->size());
}

// Returns whatever list the test sets, ignoring the requested ID. Left unset, it acts as a failed
// query.
class ListFinder : public UsbPortFinder {
public:
    std::optional<QList<UsbPortEntry>> QueryPorts(const QString&) const override { return result; }
    std::optional<QList<UsbPortEntry>> result;
};

// Keeps the last notice and a count, so a test can tell one warning from a repeated one.
class CountingNotifier : public Notifier {
public:
    void inform(const QString& text, const QString& title, NoticeIcon icon) override
    {
        ++count;
        lastText = text;
        lastTitle = title;
        lastIcon = icon;
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    int count = 0;
    QString lastText, lastTitle;
    NoticeIcon lastIcon = NoticeIcon::Information;
};

class FindUsbSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCatalog::setTableText(
            MessageCatalog::Language::English,
            "20014\tMore than one USB Serial Converter is connected\n20015\tmodule finder error\n");
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        Notifier::install(&notifier);
        UsbPortFinder::install(&finder);
        // A port that no search result here produces: a 9 afterwards proves the setting was left
        // alone, while 0 proves it was overwritten.
        AppSettings().UsbComPort = 9;
    }
    // The installed pointers refer to members of this fixture, so they are withdrawn before those
    // members are destroyed.
    void TearDown() override
    {
        Notifier::install(nullptr);
        UsbPortFinder::install(nullptr);
        MessageCatalog::setTableText(MessageCatalog::Language::English, {});
        AppSettings().UsbComPort = 0;
    }
    // The path is the same in each entry; the tests vary only the port name, from which the number
    // is read.
    static UsbPortEntry entry(const QString& portName) { return {"/dev/x", "x", portName}; }
    ListFinder finder;
    CountingNotifier notifier;
};

TEST_F(FindUsbSerialPortTest, OneConverterGivesItsPort)
{
    finder.result = QList<UsbPortEntry>{entry("COM12")};
    EXPECT_TRUE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 12);
    EXPECT_EQ(notifier.count, 0);
}

TEST_F(FindUsbSerialPortTest, NoneGivesZero)
{
    finder.result = QList<UsbPortEntry>{};
    EXPECT_TRUE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 0);
    EXPECT_EQ(notifier.count, 0);
}

TEST_F(FindUsbSerialPortTest, SeveralWarnOnceAndGiveZero)
{
    // Two matches are ambiguous, so neither is chosen: the port becomes 0 with one notice, yet the
    // search still reports success.
    finder.result = QList<UsbPortEntry>{entry("COM3"), entry("COM4")};
    EXPECT_TRUE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 0);
    EXPECT_EQ(notifier.count, 1);
    EXPECT_EQ(notifier.lastText, "More than one USB Serial Converter is connected");
    EXPECT_EQ(notifier.lastTitle, "module finder error");
    EXPECT_EQ(notifier.lastIcon, NoticeIcon::Error);
}

TEST_F(FindUsbSerialPortTest, UnusableFinderOrPortNameKeepsThePort)
{
    finder.result = std::nullopt;
    EXPECT_FALSE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 9);
    // A single match whose name lacks the COM form gives no number, so the search fails and 9
    // stays.
    finder.result = QList<UsbPortEntry>{entry("ttyACM0")};
    EXPECT_FALSE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 9);
}

TEST(SetUsbSerialSettings, StoresTheConverterLine)
{
    // Emptied first so that the expected text can only come from the call.
    AppSettings().UsbSerialSettings.clear();
    modAddLib::SetUsbSerialSettings();
    EXPECT_EQ(AppSettings().UsbSerialSettings, "921600,n,8,1");
}

} // namespace
