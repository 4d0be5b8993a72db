#include "common/AddLib.h"
#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "platform/UsbPortFinder.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(UsbDeviceId, Parse)
{
    const auto id = UsbDeviceId::parse("VID_10C4&PID_EA60");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->vendorId, 0x10C4);
    EXPECT_EQ(id->productId, 0xEA60);
    EXPECT_TRUE(UsbDeviceId::parse("vid_10c4&pid_ea60"));
    for (const char* bad : {"", "VID_10C4", "VID_10C4&PID_EA6", "VID_10C4&PID_EA600", "VID_XYZW&PID_EA60",
             "USB\\VID_10C4&PID_EA60"})
        EXPECT_FALSE(UsbDeviceId::parse(bad)) << bad;
}

TEST(UsbPortNames, Mapping)
{
    EXPECT_EQ(UsbPortNames::devicePathForPort(1), "/dev/ttyUSB0");
    EXPECT_EQ(UsbPortNames::devicePathForPort(12), "/dev/ttyUSB11");
    EXPECT_EQ(UsbPortNames::devicePathForPort(0), "");
    EXPECT_EQ(UsbPortNames::portForDevicePath("/dev/ttyUSB0"), 1);
    EXPECT_EQ(UsbPortNames::portForDevicePath("/dev/ttyUSB11"), 12);
    EXPECT_FALSE(UsbPortNames::portForDevicePath("/dev/ttyACM0"));
    EXPECT_FALSE(UsbPortNames::portForDevicePath("/dev/ttyUSB"));
    EXPECT_FALSE(UsbPortNames::portForDevicePath("/dev/ttyUSB-1"));
    EXPECT_FALSE(UsbPortNames::portForDevicePath("/dev/ttyUSB+1"));
}

// A small sysfs tree: ttys whose device folder lies below a USB device folder.
class FakeSysfs {
public:
    explicit FakeSysfs(const TempFolder& folder)
        : root_(folder.path())
    {
        QDir().mkpath(root_ + "/class/tty");
    }
    void addUsbTty(const QString& tty, const QString& usbDevice, const QString& vid, const QString& pid)
    {
        const QString usb = root_ + "/devices/usb1/" + usbDevice;
        const QString ttyFolder = usb + "/" + usbDevice + ":1.0/" + tty;
        QDir().mkpath(ttyFolder);
        write(usb + "/idVendor", vid + "\n");
        write(usb + "/idProduct", pid + "\n");
        addClassEntry(tty, ttyFolder);
    }
    void addPlainTty(const QString& tty)
    {
        const QString folder = root_ + "/devices/platform/serial8250/" + tty;
        QDir().mkpath(folder);
        addClassEntry(tty, folder);
    }
    void addVirtualTty(const QString& tty) { QDir().mkpath(root_ + "/class/tty/" + tty); }
    QString root() const { return root_; }

private:
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
    }
    void addClassEntry(const QString& tty, const QString& deviceFolder)
    {
        const QString entry = root_ + "/class/tty/" + tty;
        QDir().mkpath(entry);
        ASSERT_TRUE(QFile::link(deviceFolder, entry + "/device"));
    }
    QString root_;
};

TEST(SysfsUsbPortFinder, FindsOnlyMatchingUsbTtys)
{
    TempFolder folder;
    FakeSysfs sysfs(folder);
    sysfs.addUsbTty("ttyUSB3", "1-2", "10c4", "ea60");
    sysfs.addUsbTty("ttyUSB0", "1-1", "10C4", "EA60");
    sysfs.addUsbTty("ttyUSB1", "1-3", "0403", "6001");  // another converter
    sysfs.addUsbTty("ttyACM0", "1-4", "10c4", "ea60");  // not a ttyUSB: no port number
    sysfs.addPlainTty("ttyS0");
    sysfs.addVirtualTty("tty1");

    const SysfsUsbPortFinder finder(sysfs.root(), "/dev");
    const auto ports = finder.QueryPorts("VID_10C4&PID_EA60");
    ASSERT_TRUE(ports);
    ASSERT_EQ(ports->size(), 2);
    EXPECT_EQ(ports->at(0).devicePath, "/dev/ttyUSB0");
    EXPECT_EQ(ports->at(0).portName, "COM1");
    EXPECT_EQ(ports->at(1).devicePath, "/dev/ttyUSB3");
    EXPECT_EQ(ports->at(1).portName, "COM4");

    EXPECT_FALSE(finder.QueryPorts("nonsense"));
    EXPECT_FALSE(SysfsUsbPortFinder(folder.file("missing")).QueryPorts("VID_10C4&PID_EA60"));
}

class ListFinder : public UsbPortFinder {
public:
    std::optional<QList<UsbPortEntry>> QueryPorts(const QString&) const override { return result; }
    std::optional<QList<UsbPortEntry>> result;
};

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
        MessageCatalog::setTableText(MessageCatalog::Language::English,
            "20014\tMore than one USB Serial Converter is connected\n20015\tmodule finder error\n");
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        Notifier::install(&notifier);
        UsbPortFinder::install(&finder);
        AppSettings().UsbComPort = 9;
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        UsbPortFinder::install(nullptr);
        MessageCatalog::setTableText(MessageCatalog::Language::English, {});
        AppSettings().UsbComPort = 0;
    }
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
    finder.result = QList<UsbPortEntry>{entry("ttyACM0")};
    EXPECT_FALSE(modAddLib::FindUsbSerialPort(modAddLib::InstrumentUsbDeviceId));
    EXPECT_EQ(AppSettings().UsbComPort, 9);
}

TEST(SetUsbSerialSettings, StoresTheConverterLine)
{
    AppSettings().UsbSerialSettings.clear();
    modAddLib::SetUsbSerialSettings();
    EXPECT_EQ(AppSettings().UsbSerialSettings, "921600,n,8,1");
}

} // namespace
