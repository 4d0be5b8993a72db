#include "download/StepTexts.h"

#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "download/DownloadTexts.h"
#include "link/ReplyRefusal.h"
#include "logbook/StoredLogCheck.h"
#include "platform/OleDate.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cerrno>
#include <map>

namespace StepTexts {

QString Now()
{
    return modMain::GeneralDateNow();
}

QString Elapsed(const QDateTime& since)
{
    qint64 seconds = since.secsTo(QDateTime::currentDateTime());
    if (seconds < 0)
        seconds = 0;
    const qint64 hours = seconds / 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString UnwritableFolder(const QString& folder)
{
    // A file or a FIFO under the folder's name: making it writable would not
    // help, it has to go.
    const QFileInfo entry(folder);
    if ((entry.exists() || entry.isSymLink()) && !entry.isDir())
        return modMain::LoadResText(DownloadTexts::BoxNotAFolder, {QDir::toNativeSeparators(folder)});
    return modMain::LoadResText(21009, {QDir::toNativeSeparators(folder)});
}

QString ImageNotImported(const QString& image, const FileFailure& why)
{
    const QString nativePath = QDir::toNativeSeparators(image);
    // A FIFO or a device under the image's name is never read (a FIFO would
    // hold the program): it has to go, which the system's words do not say.
    const QFileInfo entry(image);
    if (entry.exists() && !entry.isFile())
        return modMain::LoadResText(DownloadTexts::BoxImageNoFile, {nativePath});
    return modMain::LoadResText(DownloadTexts::BoxImageUnread, {nativePath, modMain::FileFailureText(why)});
}

QString TrendFileNotStored(const FileFailure& why)
{
    using Kind = FileFailure::Kind;
    // An entry standing in the way stays there through every later download
    // until someone takes it away; the system's other reasons may pass.
    const bool blocked = why.kind == Kind::Link || why.kind == Kind::LinkedFolder || why.kind == Kind::Folder
        || why.kind == Kind::NotPlainFile || why.kind == Kind::OtherNames;
    // The path of a folder on the way (Data, a year or month folder) names
    // that folder, not a trend file.
    if (why.kind == Kind::LinkedFolder)
        return modMain::LoadResText(DownloadTexts::BoxTrendFolderBlocked,
                                    {QDir::toNativeSeparators(why.path), modMain::FileFailureText(why)});
    return modMain::LoadResText(blocked ? DownloadTexts::BoxTrendFileBlocked : DownloadTexts::BoxTrendFileNotStored,
                                {QDir::toNativeSeparators(why.path), modMain::FileFailureText(why)});
}

QString RefusedFolder(const QString& folder)
{
    return modMain::LoadResText(DownloadTexts::BoxRefusedFolder, {QDir::toNativeSeparators(folder)});
}

namespace {

// The kind's name as the Data page gives it, in the operator's language: the
// tree's captions of its type folders (datatree/TreeKeys), but for the bump
// test, whose folder reads "BumpTest" in English: its log is listed and
// asked about as "Bump Test", in words. Empty for a number that is no kind.
QString dataPageName(LogKind kind)
{
    static const std::map<LogKind, int> kindText{
        {KindInterval, 5624},      {KindAlarmTrend, 5625},  {KindCalHistory, 5673},    {KindAlarmEvents, 5627},
        {KindTroubleEvents, 5628}, {KindPowerEvents, 5629}, {KindSensorHistory, 5630}, {KindBarHole, 5677},
        {KindBumpTest, 5110},      {KindSnapShot, 5679},
    };
    const auto found = kindText.find(kind);
    return found != kindText.end() ? modMain::LoadResText(found->second) : QString();
}

QString kindName(const StoredLogKey& key)
{
    const QString name = dataPageName(key.types);
    return name.isEmpty() ? key.names.trimmed() : name;
}

// A date as the Data page's list shows it; a dash where there is none.
QString listedDate(std::optional<double> date)
{
    const QString text = date ? modMain::GeneralDateText(*date) : QString();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QVariantList ListedLogNaming(const QString& name, std::optional<double> date, const StoredLogKey& key)
{
    return {ListedLog(name, date), kindName(key), key.serialNo.trimmed()};
}

QString ListedLog(const QString& name, std::optional<double> date)
{
    return QStringLiteral("%1 (%2)").arg(name, listedDate(date));
}

QString KindName(LogKind kind)
{
    return dataPageName(kind);
}

QString TrendFileUnreadReason(const FileFailure& failure, const QString& file)
{
    using Kind = FileFailure::Kind;
    // A folder on the way (Data, a year or month folder) is named with why.
    if (failure.failed() && failure.path != file)
        return modMain::FileFailureText(failure);
    switch (failure.kind) {
    case Kind::Link:
    case Kind::Folder:
    case Kind::NotPlainFile:
    case Kind::OtherNames:
        return modMain::FileFailureClause(failure);
    default:
        // The system's own words: missing, refused, an I/O error.
        return SystemReason(failure.failed() ? failure.systemError : EIO);
    }
}

QVariantList StoredLogNaming(const StoredLogKey& key)
{
    const QString name = kindName(key);
    const QString start =
        key.dates ? OleDate::format(*key.dates, QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QStringLiteral("-");
    return {name, start, key.serialNo.trimmed()};
}

QString InstrumentRefusal(const ReplyRefusal& refusal)
{
    using namespace DownloadTexts;
    using Kind = ReplyRefusal::Kind;
    using Text = ReplyRefusal::Text;
    if (refusal.kind == Kind::None)
        return {};
    if (!refusal.lasting())
        return modMain::LoadResText(BoxInstrumentRefused, {QString::fromLatin1(refusal.code)});
    QString name;
    switch (refusal.text) {
    case Text::UserId:
        name = modMain::LoadResText(TextNameUserId);
        break;
    case Text::StationId:
        name = modMain::LoadResText(TextNameStationId);
        break;
    case Text::SerialNo:
        name = modMain::LoadResText(TextNameSerialNo);
        break;
    case Text::ManufactureNo:
        name = modMain::LoadResText(TextNameManufactureNo);
        break;
    case Text::StationListEntry:
        name = modMain::LoadResText(TextNameStationListEntry, {refusal.entry + 1});
        break;
    case Text::UserListEntry:
        name = modMain::LoadResText(TextNameUserListEntry, {refusal.entry + 1});
        break;
    case Text::None:
        return modMain::LoadResText(BoxInstrumentRefused, {QString::fromLatin1(refusal.code)});
    }
    // The operator sets the IDs and lists; a serial or manufacture number is
    // the instrument's from its making, so only its service can set it anew.
    const bool made = refusal.text == Text::SerialNo || refusal.text == Text::ManufactureNo;
    const int line = refusal.kind == Kind::FrameEndInText ? (made ? BoxMadeTextHoldsFrameEnd : BoxTextHoldsFrameEnd)
        : refusal.separator == ','                        ? (made ? BoxMadeTextHoldsComma : BoxTextHoldsComma)
                                                          : (made ? BoxMadeTextHoldsCr : BoxTextHoldsCr);
    return modMain::LoadResText(line, {name});
}

} // namespace StepTexts
