/*
 * Finds the port of the USB serial converter and keeps it, with the line settings, in the
 * program's settings. A search turns the port name of a single matching entry into a number;
 * storing it and telling the operator are left to FindUsbSerialPort, so the search itself changes
 * no setting. UsbSerialDevicePath later turns the stored number into the device to open.
 */
#include "common/AddLib.h"

#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/NumberText.h"
#include "platform/UsbPortFinder.h"

#include <cmath>

namespace {

constexpr int MoreThanOneConverterText = 20014;
constexpr int MoreThanOneConverterTitle = 20015;

// "COM12" -> 12. Every "COM" is taken out, as port names have always been read.
std::optional<int> portNumberOf(const QString& portName)
{
    QString digits = portName;
    digits.remove(QStringLiteral("COM"));
    const auto number = NumberText::toNumber(digits);
    // The upper limit is what the qint16 UsbComPort can hold, and 0 is refused because there it
    // means no port.
    if (!number || *number < 1 || *number > 32767 || std::trunc(*number) != *number)
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

namespace modAddLib {

void SetUsbSerialSettings()
{
    AppSettings().UsbSerialSettings = UsbSerialSettingsText;
}

UsbPortSearch SearchUsbSerialPort(const QString& deviceId, const UsbPortFinder& finder)
{
    UsbPortSearch search;
    const auto entries = finder.QueryPorts(deviceId);
    if (!entries)
        return search;
    search.count = static_cast<int>(entries->size());
    if (search.count == 1) {
        const auto port = portNumberOf(entries->first().portName);
        if (!port) {
            qWarning("USB serial converter port name \"%s\" holds no port number",
                     qUtf8Printable(entries->first().portName));
            // finderWorked is still false though count is 1, so FindUsbSerialPort keeps the stored
            // port instead of setting 0.
            return search;
        }
        search.port = *port;
    }
    search.finderWorked = true;
    return search;
}

bool FindUsbSerialPort(const QString& deviceId)
{
    return FindUsbSerialPort(deviceId, UsbPortFinder::current());
}

bool FindUsbSerialPort(const QString& deviceId, const UsbPortFinder& finder)
{
    const UsbPortSearch search = SearchUsbSerialPort(deviceId, finder);
    if (!search.finderWorked)
        return false;
    if (search.count > 1) {
        Notifier::current().inform(modMain::LoadResText(MoreThanOneConverterText),
                                   modMain::LoadResText(MoreThanOneConverterTitle), NoticeIcon::Error);
    }
    // The port is 0 here when none or several were found, so an earlier port is cleared.
    AppSettings().UsbComPort = static_cast<qint16>(search.port);
    return true;
}

QString UsbSerialDevicePath()
{
    return UsbPortNames::devicePathForPort(AppSettings().UsbComPort);
}

} // namespace modAddLib
