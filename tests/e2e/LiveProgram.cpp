/*
 * Wraps the main window's life between a constructor that saves and resets program-wide state and
 * a destructor that closes the database and puts the port variables and start folder back.
 * Settings have to be written before start or startInfrared, since those create the window, and
 * waitConnected needs a window to look at. The file and database readers open what lies in the
 * start folder anew on each call, so a result shows the state at that moment, while logBox asks
 * the window itself.
 */
#include "LiveProgram.h"

#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "link/uclHlif.h"
#include "platform/LogDatabase.h"
#include "platform/UsbPortFinder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <utility>

namespace {
const char PortVariable[] = "MV4820_SERIAL_PORT";
const char InfraredVariable[] = "MV4820_IRCOMM_PORT";
// "hh:mm:ss " in front of every serial log line.
const QRegularExpression TimeOfDay(QStringLiteral(R"(^\d\d:\d\d:\d\d )"));
} // namespace

LiveProgram::LiveProgram(QString startFolder) : startFolder_(std::move(startFolder))
{
    previousStart_ = Globals::StartFolder;
    // qgetenv gives an empty value for an unset variable as well as an empty one, so the flag
    // tells the destructor whether to restore or unset.
    hadPort_ = qEnvironmentVariableIsSet(PortVariable);
    previousPort_ = qgetenv(PortVariable);
    hadInfrared_ = qEnvironmentVariableIsSet(InfraredVariable);
    previousInfrared_ = qgetenv(InfraredVariable);

    Globals::StartFolder = startFolder_;
    Globals::DebugSwitch = false;
    Globals::FactoryMode = false;
    Globals::TestMode = false;
    Globals::OpState = Globals::OpIdle;
    AppSettings() = AppSettingsData{};
    GasTable() = GasTableData{};
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    Notifier::install(&notifier_);
    UsbPortFinder::install(nullptr); // the program's own: MV4820_SERIAL_PORT
}

LiveProgram::~LiveProgram()
{
    // The window goes first, while the database, notifier and port finder it may use are still in
    // place.
    window_.reset();
    modMain::CloseLogDatabase();
    modMain::SetDataRoot(QString());
    // The installed pointer refers to a member of this object and would dangle once the destructor
    // ends.
    Notifier::install(nullptr);
    UsbPortFinder::install(nullptr);
    if (hadPort_)
        qputenv(PortVariable, previousPort_);
    else
        qunsetenv(PortVariable);
    if (hadInfrared_)
        qputenv(InfraredVariable, previousInfrared_);
    else
        qunsetenv(InfraredVariable);
    Globals::StartFolder = previousStart_;
    Globals::OpState = Globals::OpIdle;
}

QString LiveProgram::file(const QString& name) const
{
    return QDir(startFolder_).filePath(name);
}

// Replaces any earlier file. An empty list still writes one line end, so it returns true.
bool LiveProgram::writeSettings(const QStringList& lines) const
{
    QFile ini(file(QStringLiteral("MV4820.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return ini.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) > 0;
}

frmMain& LiveProgram::start(const QString& device)
{
    qputenv(PortVariable, device.toLocal8Bit());
    window_ = std::make_unique<frmMain>();
    window_->show();
    return *window_;
}

frmMain& LiveProgram::startInfrared(const QString& device)
{
    qunsetenv(PortVariable);
    qputenv(InfraredVariable, device.toLocal8Bit());
    // No converter is found, so the window takes the infrared channel.
    UsbPortFinder::install(&noConverter_);
    window_ = std::make_unique<frmMain>();
    window_->show();
    return *window_;
}

bool LiveProgram::waitConnected(int waitMs)
{
    // A log box line keeps its line end, so the comparison is with the whole line.
    const QString connected = modMain::LoadResText(5432) + QStringLiteral("\r\n");
    // qWaitFor runs the event loop between checks, which lets the window take in the connection;
    // false means the time ran out.
    return QTest::qWaitFor(
        [&] {
            if (!window_->uclHL6130().Connected())
                return false;
            for (const LogBoxLine& line : logBox()) {
                if (line.text == connected)
                    return true;
            }
            return false;
        },
        waitMs);
}

void LiveProgram::click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QList<LogBoxLine> LiveProgram::logBox() const
{
    return window_ ? window_->rtbLog->Lines() : QList<LogBoxLine>{};
}

namespace {
// A file that can't be opened gives an empty list, as an empty one does. Blank lines are dropped,
// so an index here is no line number in the file.
QStringList fileLines(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}
} // namespace

QStringList LiveProgram::serialLogWithTimes() const
{
    return fileLines(file(QStringLiteral("SerialLog.log")));
}

QStringList LiveProgram::logFileLines(const QString& path)
{
    QStringList lines = fileLines(path);
    // "12:34:56 XC,W," becomes "XC,W,"; a line without the time stays as it is.
    for (QString& line : lines)
        line.remove(TimeOfDay);
    return lines;
}

QStringList LiveProgram::serialLog() const
{
    return logFileLines(file(QStringLiteral("SerialLog.log")));
}

// No value comes back when the database can't be opened, the query fails or there is no row.
std::optional<QVariant> LiveProgram::scalar(const QString& sql, const QVariantList& params) const
{
    auto db = LogDatabase::open(modMain::DatabasePathFor(startFolder_));
    if (!db)
        return std::nullopt;
    auto result = db->query(sql, params);
    if (!result || !result->next() || result->columns().isEmpty())
        return std::nullopt;
    return result->value(0);
}

// A table name can't be a bound parameter, so it is checked before it joins the SQL. -1 marks a
// failure, which keeps it apart from the 0 of an empty table.
qint64 LiveProgram::rows(const QString& table) const
{
    if (!LogDatabase::isPlainIdentifier(table))
        return -1;
    const auto n = scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : -1;
}

QStringList LiveProgram::trendFiles() const
{
    const QDir data(modMain::DataFolderFor(startFolder_));
    QStringList found;
    QDirIterator it(data.path(), {QStringLiteral("*.Dat")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << data.relativeFilePath(it.next());
    // The iterator promises no order; sorting makes lists comparable.
    found.sort();
    return found;
}

// Empty when the file is missing or can't be opened.
QByteArray LiveProgram::memoryImageFile() const
{
    QFile image(file(QStringLiteral("MV4820.DAT")));
    return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
}
