/*
 * Finds the USB serial converters with a wanted vendor and product id, and maps device paths to
 * port numbers and back. Numbers of ttyUSB devices are computed from their names; other devices
 * draw theirs from a table that fills as paths are looked up and lasts for the run. An override
 * from the environment takes the place of the search. The number-to-path direction knows a table
 * number only after the path has been looked up once.
 */
#include "platform/UsbPortFinder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

const QString UsbTtyPrefix = QStringLiteral("ttyUSB");
// Environment values and device paths longer than this are no device paths.
constexpr qsizetype MaxDevicePathLength = 4096;

// Not owned; null selects the production finder.
const UsbPortFinder* installedFinder = nullptr;

// Numbers given during this run to devices that are no ttyUSB.
class AssignedPorts {
public:
    // Lookup and insertion happen under one lock, so two threads asking for the same new path get
    // the same number. A number is not taken back when its device goes away, so a path keeps it
    // for the whole run.
    std::optional<int> numberFor(const QString& devicePath)
    {
        QMutexLocker locker(&mutex_);
        if (const auto found = byPath_.constFind(devicePath); found != byPath_.cend())
            return found.value();
        // Checked after the lookup: with the range used up, paths already known still get their
        // number.
        if (next_ > UsbPortNames::LastPort) {
            qWarning("No port number is left for %s", qUtf8Printable(devicePath));
            return std::nullopt;
        }
        const int number = next_++;
        byPath_.insert(devicePath, number);
        byNumber_.insert(number, devicePath);
        return number;
    }
    QString pathFor(int number) const
    {
        QMutexLocker locker(&mutex_);
        // An unassigned number gives an empty string.
        return byNumber_.value(number);
    }

private:
    mutable QMutex mutex_;
    QHash<QString, int> byPath_;
    QHash<int, QString> byNumber_;
    int next_ = UsbPortNames::FirstAssignedPort;
};

AssignedPorts& assignedPorts()
{
    static AssignedPorts ports;
    return ports;
}

// n for a name "ttyUSB<n>" whose port number n + 1 lies below the assigned ones.
std::optional<int> usbTtyIndex(const QString& name)
{
    if (!name.startsWith(UsbTtyPrefix))
        return std::nullopt;
    const QString digits = name.mid(UsbTtyPrefix.size());
    // At most five digits, so toInt() below cannot overflow.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int index = digits.toInt();
    // ttyUSB7 has index 7 and port 8. An index whose port would reach the assigned range is
    // refused here and gets a table number instead, which keeps the two ranges from overlapping.
    if (index + 1 >= UsbPortNames::FirstAssignedPort)
        return std::nullopt;
    return index;
}

// "/dev/x" for a bare device name, as the serial port layer reads names.
QString normalisedDevicePath(const QString& devicePath)
{
    const QString trimmed = devicePath.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > MaxDevicePathLength)
        return {};
    // Cleaning makes "/dev//ttyUSB0" and "/dev/ttyUSB0" one key in the table. Symbolic links are
    // not resolved, so a link and its target count as two devices.
    if (trimmed.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(trimmed);
    if (trimmed.contains(QLatin1Char('/')))
        return {}; // relative paths would depend on the current folder
    return QStringLiteral("/dev/") + trimmed;
}

UsbPortEntry entryFor(const QString& devicePath, const QString& description)
{
    UsbPortEntry entry;
    entry.devicePath = devicePath;
    entry.description = description;
    // Asking for the name may assign a number to a path not seen before.
    entry.portName = UsbPortNames::portNameForDevicePath(devicePath);
    return entry;
}

} // namespace

std::optional<UsbDeviceId> UsbDeviceId::parse(const QString& deviceId)
{
    static const QRegularExpression pattern(QStringLiteral("^VID_([0-9A-F]{4})&PID_([0-9A-F]{4})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(deviceId.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    UsbDeviceId id;
    // The pattern lets through exactly four hex digits, so the value fits 16 bits and the
    // conversion cannot fail.
    id.vendorId = static_cast<quint16>(match.captured(1).toUInt(nullptr, 16));
    id.productId = static_cast<quint16>(match.captured(2).toUInt(nullptr, 16));
    return id;
}

namespace UsbPortNames {

QString overrideDevicePath()
{
    const QString value = qEnvironmentVariable(OverrideVariable).trimmed();
    // An unset and a blank variable both mean no override, without a warning.
    if (value.isEmpty())
        return {};
    const QString path = normalisedDevicePath(value);
    if (path.isEmpty())
        qWarning("%s=\"%s\" is no device path; it is not used", OverrideVariable, qUtf8Printable(value.left(200)));
    return path;
}

QString devicePathForPort(int port)
{
    if (port < 1 || port > LastPort)
        return {};
    const QString overridden = overrideDevicePath();
    // Looking up the override also assigns its number if it has none yet, so its port resolves
    // even before a query has run.
    if (!overridden.isEmpty() && portForDevicePath(overridden) == port)
        return overridden;
    // Computed from the number alone: port 1 gives /dev/ttyUSB0 whether or not that device exists.
    if (port < FirstAssignedPort)
        return QStringLiteral("/dev/") + UsbTtyPrefix + QString::number(port - 1);
    return assignedPorts().pathFor(port);
}

std::optional<int> portForDevicePath(const QString& devicePath)
{
    const QString path = normalisedDevicePath(devicePath);
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    // Only names directly in /dev are computed; a ttyUSB name in another folder goes to the table.
    if (info.path() == QStringLiteral("/dev")) {
        if (const auto index = usbTtyIndex(info.fileName()))
            return *index + 1;
    }
    return assignedPorts().numberFor(path);
}

QString portNameForDevicePath(const QString& devicePath)
{
    const auto port = portForDevicePath(devicePath);
    return port ? QStringLiteral("COM") + QString::number(*port) : QString();
}

} // namespace UsbPortNames

UsbPortFinder::~UsbPortFinder() = default;

const UsbPortFinder& UsbPortFinder::current()
{
    static const SerialPortInfoFinder production;
    return installedFinder ? *installedFinder : production;
}

void UsbPortFinder::install(const UsbPortFinder* finder)
{
    // The installed finder must outlive its use, or null must be installed before it is destroyed.
    installedFinder = finder;
}

std::optional<QList<UsbPortEntry>> SerialPortInfoFinder::QueryPorts(const QString& deviceId) const
{
    const auto wanted = UsbDeviceId::parse(deviceId);
    // nullopt means a malformed id; an id that no device matches gives an empty list.
    if (!wanted) {
        qWarning("USB device id \"%s\" is not of the form VID_xxxx&PID_xxxx", qUtf8Printable(deviceId.left(200)));
        return std::nullopt;
    }

    const QString overridden = UsbPortNames::overrideDevicePath();
    // The override is returned as the sole entry without comparing its ids with the wanted ones.
    if (!overridden.isEmpty()) {
        qInfo("%s points the serial link at %s", UsbPortNames::OverrideVariable, qUtf8Printable(overridden));
        return QList<UsbPortEntry>{
            entryFor(overridden, QStringLiteral("set by %1").arg(UsbPortNames::OverrideVariable))};
    }

    struct Found {
        int port;
        UsbPortEntry entry;
    };
    QList<Found> found;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        // A port without ids reports them as zero, so this test keeps it from matching an id of
        // zeros.
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
            continue;
        if (info.vendorIdentifier() != wanted->vendorId || info.productIdentifier() != wanted->productId)
            continue;
        const QString devicePath = info.systemLocation();
        // This gives the number its place in the table; entryFor() below then finds the same one.
        const auto port = UsbPortNames::portForDevicePath(devicePath);
        if (!port) {
            qWarning("USB serial converter %s gets no port number; it is not used", qUtf8Printable(devicePath));
            continue;
        }
        // Blank parts are dropped before joining, so a missing manufacturer leaves no stray comma.
        const QString description = QStringList{info.description(), info.manufacturer(), info.serialNumber()}
                                        .filter(QRegularExpression(QStringLiteral("\\S")))
                                        .join(QStringLiteral(", "));
        found.append({*port, entryFor(devicePath, description)});
    }
    // Sorted by number rather than by name, so COM2 comes before COM10.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.port < b.port; });
    QList<UsbPortEntry> entries;
    for (const Found& f : found)
        entries.append(f.entry);
    return entries;
}
