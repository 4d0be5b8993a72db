#pragma once
// Finds the serial ports of USB serial converters with a given USB device id
// ("VID_10C4&PID_EA60"). The production finder reads sysfs; tests install a
// fake one.
//
// Port numbers: the settings and the link keep a port as a number, as COM
// port numbers were. A USB serial tty /dev/ttyUSB<n> is port n + 1 (so
// ttyUSB0 is port 1) and its port name is "COM" and that number; port 0 means
// "none". Other ttys are not given numbers: the converter of this instrument
// (a CP210x) always appears as ttyUSB.
#include <QList>
#include <QString>

#include <optional>

struct UsbDeviceId {
    quint16 vendorId = 0;
    quint16 productId = 0;

    // "VID_10C4&PID_EA60" in any case; nullopt when it is not of that form.
    static std::optional<UsbDeviceId> parse(const QString& deviceId);
};

struct UsbPortEntry {
    QString devicePath;   // "/dev/ttyUSB0"
    QString description;  // the tty name and the USB device it belongs to
    QString portName;     // "COM1"
};

namespace UsbPortNames {
// "/dev/ttyUSB<n-1>" for port n (1 or more); "" for anything else.
QString devicePathForPort(int port);
// n + 1 for ".../ttyUSB<n>"; nullopt for any other name.
std::optional<int> portForDevicePath(const QString& devicePath);
} // namespace UsbPortNames

class UsbPortFinder {
public:
    virtual ~UsbPortFinder();
    // The ports of every converter with that device id, in port order; nullopt
    // when the finder cannot be used (the device id is malformed, the system
    // gives no device list).
    virtual std::optional<QList<UsbPortEntry>> QueryPorts(const QString& deviceId) const = 0;

    static const UsbPortFinder& current();
    // Does not take ownership; nullptr restores the sysfs finder.
    static void install(const UsbPortFinder* finder);
};

// Looks through <sysRoot>/class/tty/* for ttys whose USB device (a parent of
// the tty's device folder holding idVendor and idProduct) matches.
class SysfsUsbPortFinder final : public UsbPortFinder {
public:
    explicit SysfsUsbPortFinder(QString sysRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"));
    std::optional<QList<UsbPortEntry>> QueryPorts(const QString& deviceId) const override;

private:
    QString sysRoot_;
    QString devRoot_;
};
