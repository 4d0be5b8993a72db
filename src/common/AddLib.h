#pragma once
// Support for the instrument's USB serial converter: its line settings and
// the search for its port (see platform/UsbPortFinder.h for port numbers).
#include <QString>

class UsbPortFinder;

namespace modAddLib {

// The converter's line: baud rate, parity, data bits, stop bits.
inline const QString UsbSerialSettingsText = QStringLiteral("921600,n,8,1");
// The converter of the instrument.
inline const QString InstrumentUsbDeviceId = QStringLiteral("VID_10C4&PID_EA60");

// Puts UsbSerialSettingsText into AppSettings().UsbSerialSettings.
void SetUsbSerialSettings();

// What a search for converters gave.
struct UsbPortSearch {
    bool finderWorked = false; // false: nothing could be asked; the port is left alone
    int count = 0;             // converters found
    int port = 0;              // the port of the one converter, else 0
};
UsbPortSearch SearchUsbSerialPort(const QString& deviceId, const UsbPortFinder& finder);

// Sets AppSettings().UsbComPort to the port of the one converter with that
// device id, or 0 when there is none; with several it tells the operator
// (message 20014, title 20015, error icon) and sets 0. Returns false, and
// leaves the port as it was, when the finder cannot be used.
bool FindUsbSerialPort(const QString& deviceId);
bool FindUsbSerialPort(const QString& deviceId, const UsbPortFinder& finder);

// The device to open for AppSettings().UsbComPort; empty when the port is 0.
QString UsbSerialDevicePath();

} // namespace modAddLib
