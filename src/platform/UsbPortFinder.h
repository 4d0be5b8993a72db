#pragma once
// Finds the serial ports of USB serial converters with a given USB device id
// ("VID_10C4&PID_EA60"). The production finder asks Qt's serial port list;
// tests install a fake one.
//
// The environment variable MV4820_SERIAL_PORT, when it holds a device path,
// replaces the search: the lookup then reports exactly that one port. It
// points the program at the simulator's pseudo-terminal or at a converter
// with another id.
//
// Port numbers: the settings and the link keep a port as a number, as COM
// port numbers were; port 0 means "none". A USB serial tty /dev/ttyUSB<n> is
// port n + 1 (so ttyUSB0 is port 1), the same on every run. Any other device
// (a pseudo-terminal, a ttyACM) is given a number from FirstAssignedPort on
// when it is first met, kept for the rest of the run. The port name of a
// number is "COM" and that number. devicePathForPort turns the number back
// into the device to open.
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
    QString devicePath;  // "/dev/ttyUSB0"
    QString description; // what the system tells of the device
    QString portName;    // "COM1"
};

namespace UsbPortNames {
// The variable that points the lookup at one device.
inline constexpr char OverrideVariable[] = "MV4820_SERIAL_PORT";
// The first number given to a device that is no ttyUSB.
constexpr int FirstAssignedPort = 1000;
// The highest port number (the settings keep it in 16 bits).
constexpr int LastPort = 32767;

// The device path MV4820_SERIAL_PORT holds (trimmed); empty when it is unset
// or blank.
QString overrideDevicePath();
// The device of port n: the override or a device met before that has this
// number, else "/dev/ttyUSB<n-1>" for a number below FirstAssignedPort; ""
// for 0, a negative number or an unknown assigned number.
QString devicePathForPort(int port);
// n + 1 for ".../ttyUSB<n>"; for any other absolute device path its number
// for this run (given now when it has none yet); nullopt for an empty or
// relative path, or when the numbers are used up.
std::optional<int> portForDevicePath(const QString& devicePath);
// "COM" and the port number of the device; empty when it has none.
QString portNameForDevicePath(const QString& devicePath);
} // namespace UsbPortNames

class UsbPortFinder {
public:
    virtual ~UsbPortFinder();
    // The ports of every converter with that device id, in port order; nullopt
    // when the finder cannot be used (the device id is malformed).
    virtual std::optional<QList<UsbPortEntry>> QueryPorts(const QString& deviceId) const = 0;

    static const UsbPortFinder& current();
    // Does not take ownership; nullptr restores the production finder.
    static void install(const UsbPortFinder* finder);
};

// The production finder: MV4820_SERIAL_PORT when set, otherwise the serial
// ports Qt lists whose USB vendor and product ids match.
class SerialPortInfoFinder final : public UsbPortFinder {
public:
    std::optional<QList<UsbPortEntry>> QueryPorts(const QString& deviceId) const override;
};
