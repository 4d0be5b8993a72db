#include "platform/UsbPortFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Enough to climb from a tty (or its interface) to the USB device.
constexpr int MaxParentLevels = 6;
const QString UsbTtyPrefix = QStringLiteral("ttyUSB");

std::optional<quint16> readHexWord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(16).trimmed();
    bool ok = false;
    const uint value = QString::fromLatin1(text).toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<quint16>(value);
}

// The USB device folder above a tty's device folder, with its ids.
struct UsbIds {
    QString folder;
    quint16 vendorId;
    quint16 productId;
};

std::optional<UsbIds> usbIdsAbove(const QString& deviceFolder)
{
    QDir dir(deviceFolder);
    for (int level = 0; level < MaxParentLevels; ++level) {
        if (dir.exists(QStringLiteral("idVendor")) && dir.exists(QStringLiteral("idProduct"))) {
            const auto vendor = readHexWord(dir.filePath(QStringLiteral("idVendor")));
            const auto product = readHexWord(dir.filePath(QStringLiteral("idProduct")));
            if (!vendor || !product)
                return std::nullopt;
            return UsbIds{dir.absolutePath(), *vendor, *product};
        }
        if (!dir.cdUp())
            break;
    }
    return std::nullopt;
}

const UsbPortFinder* installedFinder = nullptr;

} // namespace

std::optional<UsbDeviceId> UsbDeviceId::parse(const QString& deviceId)
{
    static const QRegularExpression pattern(QStringLiteral("^VID_([0-9A-F]{4})&PID_([0-9A-F]{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(deviceId.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    UsbDeviceId id;
    id.vendorId = static_cast<quint16>(match.captured(1).toUInt(nullptr, 16));
    id.productId = static_cast<quint16>(match.captured(2).toUInt(nullptr, 16));
    return id;
}

namespace UsbPortNames {

QString devicePathForPort(int port)
{
    if (port < 1)
        return {};
    return QStringLiteral("/dev/") + UsbTtyPrefix + QString::number(port - 1);
}

std::optional<int> portForDevicePath(const QString& devicePath)
{
    const QString name = QFileInfo(devicePath).fileName();
    if (!name.startsWith(UsbTtyPrefix))
        return std::nullopt;
    const QString digits = name.mid(UsbTtyPrefix.size());
    bool ok = false;
    const int index = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || index < 0 || index > 30000 || !digits.at(0).isDigit())
        return std::nullopt;
    return index + 1;
}

} // namespace UsbPortNames

UsbPortFinder::~UsbPortFinder() = default;

const UsbPortFinder& UsbPortFinder::current()
{
    static const SysfsUsbPortFinder sysfs;
    return installedFinder ? *installedFinder : sysfs;
}

void UsbPortFinder::install(const UsbPortFinder* finder)
{
    installedFinder = finder;
}

SysfsUsbPortFinder::SysfsUsbPortFinder(QString sysRoot, QString devRoot)
    : sysRoot_(std::move(sysRoot))
    , devRoot_(std::move(devRoot))
{
}

std::optional<QList<UsbPortEntry>> SysfsUsbPortFinder::QueryPorts(const QString& deviceId) const
{
    const auto wanted = UsbDeviceId::parse(deviceId);
    if (!wanted) {
        qWarning("USB device id \"%s\" is not of the form VID_xxxx&PID_xxxx", qUtf8Printable(deviceId));
        return std::nullopt;
    }
    const QDir ttyClass(sysRoot_ + QStringLiteral("/class/tty"));
    if (!ttyClass.exists()) {
        qWarning("No tty device list at %s", qUtf8Printable(ttyClass.path()));
        return std::nullopt;
    }

    struct Found {
        int port;
        UsbPortEntry entry;
    };
    QList<Found> found;
    const QStringList names = ttyClass.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        const QString deviceLink = ttyClass.filePath(name + QStringLiteral("/device"));
        const QString deviceFolder = QFileInfo(deviceLink).canonicalFilePath();
        if (deviceFolder.isEmpty())
            continue; // virtual terminals have no device
        const auto ids = usbIdsAbove(deviceFolder);
        if (!ids || ids->vendorId != wanted->vendorId || ids->productId != wanted->productId)
            continue;
        const QString devicePath = devRoot_ + QLatin1Char('/') + name;
        const auto port = UsbPortNames::portForDevicePath(devicePath);
        if (!port) {
            qWarning("USB serial converter %s is not a ttyUSB device; it is not used", qUtf8Printable(name));
            continue;
        }
        UsbPortEntry entry;
        entry.devicePath = devicePath;
        entry.description = name + QStringLiteral(" on ") + ids->folder;
        entry.portName = QStringLiteral("COM") + QString::number(*port);
        found.append({*port, entry});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.port < b.port; });
    QList<UsbPortEntry> entries;
    for (const Found& f : found)
        entries.append(f.entry);
    return entries;
}
