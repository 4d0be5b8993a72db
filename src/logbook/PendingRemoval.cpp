#include "logbook/PendingRemoval.h"

#include "logbook/TrendFile.h"
#include "platform/FolderWrite.h"
#include "platform/LogDatabase.h"
#include "platform/NoFollowFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace PendingRemoval {

namespace {

const QByteArray Header = QByteArrayLiteral("MV4820 trend files to remove");
const QString ListName = QStringLiteral("Deletion.pending");

// A list of every trend file of a full data folder stays far below this (some
// 40 bytes a file); anything larger is not one of ours and is not read.
constexpr qint64 MaxListBytes = 16 * 1024 * 1024;
// A trend file's name is the log's name made safe, well inside this.
constexpr int MaxEntryLength = 512;

// "yy/mm/<name>.Dat": two-digit folders and a name with no separator; with
// no separator in the name no ".." can lead out of the month folder.
bool isEntry(const QString& entry)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{2}/[0-9]{2}/[^/\\\\]+\\.Dat$"));
    if (entry.size() > MaxEntryLength || !shape.match(entry).hasMatch())
        return false;
    for (const QChar c : entry) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::function<void(const QString&)>& removalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The month folder of an entry, reached through real year and month folders
// only (a link there could lead anywhere): the entry's file is checked and
// removed relative to this folder, so a link put in its place in between
// leads nowhere.
NoFollowFolder monthFolderOf(const QString& dataFolder, const QString& entry)
{
    return NoFollowFolder::openWithoutLinks(dataFolder, {entry.left(2), entry.mid(3, 2)}, false);
}

// Whether anything stands under the list's name, looked at in the data folder
// reached without following a link.
bool listStands(const QString& dataFolder)
{
    return NoFollowFolder::openWithoutLinks(dataFolder, {}, false).entry(ListName).kind
        != NoFollowFolder::Entry::Kind::Missing;
}

QString fileNameOf(const QString& entry)
{
    return entry.mid(6);
}

// The list opened for reading when it is a plain file: never followed as a
// link, and never waited on as a FIFO someone put under its name (the open
// would block the start for ever). Anything else stays as it is, told in the
// log.
std::unique_ptr<QFile> openList(const QString& dataFolder, qint64* size = nullptr)
{
    FileFailure failure;
    const int fd =
        NoFollowFolder::openWithoutLinks(dataFolder, {}, false).openPlainFile(ListName, O_RDONLY, &failure, size);
    if (fd < 0) {
        if (errno != ENOENT)
            qWarning().noquote() << "Pending trend file removal:" << failure.logText() << "- it is left as it is";
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// The relative names of the trend files every stored log names; nullopt
// when the database cannot be asked.
std::optional<QSet<QString>> namedFiles(LogDatabase& database, const QString& dataFolder)
{
    QString error;
    auto rows = database.query(QStringLiteral("SELECT FolderID, Names FROM Log_Head"), {}, &error);
    if (!rows) {
        qWarning().noquote() << "Pending trend file removal: the stored logs cannot be read:" << error;
        return std::nullopt;
    }
    QSet<QString> named;
    while (rows->next()) {
        const auto where = modTrendFile::Locate(dataFolder, rows->value(QStringLiteral("FolderID")).toString(),
                                                rows->value(QStringLiteral("Names")).toString());
        if (where)
            named.insert(RelativeName(dataFolder, where->filePath));
    }
    return named;
}

} // namespace

QString ListPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(ListName);
}

QString RelativeName(const QString& dataFolder, const QString& filePath)
{
    const QString relative = QDir(QDir::cleanPath(dataFolder)).relativeFilePath(QDir::cleanPath(filePath));
    return isEntry(relative) ? relative : QString();
}

bool Write(const QString& dataFolder, const QStringList& relativeNames, QString* error)
{
    QByteArray content = Header + '\n';
    for (const QString& name : relativeNames) {
        if (isEntry(name))
            content += name.toUtf8() + '\n';
    }
    // Written whole beside its name and renamed into place, synced, never
    // through a link (FolderWrite); a folder or anything else that is no
    // plain file under its name fails the write and stays as it is.
    const NoFollowFolder folder = NoFollowFolder::openWithoutLinks(dataFolder, {}, false);
    FileFailure why;
    if (folder.entry(ListName).kind == NoFollowFolder::Entry::Kind::Folder)
        why = {FileFailure::Kind::Folder, folder.filePath(ListName)};
    if (!why.failed() && FolderWrite::replaceWhole(folder, ListName, content, &why))
        return true;
    if (error)
        *error = why.logText();
    return false;
}

QStringList Read(const QString& dataFolder)
{
    const QString path = ListPath(dataFolder);
    qint64 size = 0;
    const auto file = openList(dataFolder, &size);
    if (!file)
        return {};
    if (size > MaxListBytes) {
        qWarning().noquote() << "Pending trend file removal:" << path << "is too large to be a list of this program";
        return {};
    }
    const QByteArray content = file->read(MaxListBytes + 1);
    QList<QByteArray> lines = content.split('\n');
    if (lines.isEmpty() || lines.front() != Header) {
        qWarning().noquote() << "Pending trend file removal:" << path << "is not a list of this program";
        return {};
    }
    QStringList entries;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString entry = QString::fromUtf8(lines[i]);
        if (entry.isEmpty())
            continue;
        if (!isEntry(entry)) {
            qWarning().noquote() << "Pending trend file removal: an entry that names no trend file is skipped";
            continue;
        }
        if (!seen.contains(entry)) {
            seen.insert(entry);
            entries << entry;
        }
    }
    return entries;
}

void Clear(const QString& dataFolder)
{
    // The list itself, never what a link there leads to; a folder stays.
    NoFollowFolder::openWithoutLinks(dataFolder, {}, false).removeFile(ListName);
}

Outcome Finish(LogDatabase& database, const QString& dataFolder)
{
    Outcome outcome;
    if (!listStands(dataFolder))
        return outcome;
    outcome.found = true;
    const QStringList entries = Read(dataFolder);
    if (entries.isEmpty()) {
        // A list of ours that names nothing is done with; anything else
        // under its name is left to whoever put it there.
        const auto file = openList(dataFolder);
        if (file && file->readLine().trimmed() == Header)
            Clear(dataFolder);
        return outcome;
    }
    const auto named = namedFiles(database, dataFolder);
    if (!named)
        return outcome;
    QStringList stillThere;
    for (const QString& entry : entries) {
        const NoFollowFolder month = monthFolderOf(dataFolder, entry);
        if (!month.isOpen()) {
            if (month.status() == NoFollowFolder::Status::Linked)
                qWarning().noquote() << "Pending trend file removal: nothing is removed through" << month.error();
            continue;
        }
        const QString name = fileNameOf(entry);
        if (!month.isFile(name))
            continue;
        const QString path = month.filePath(name);
        if (named->contains(entry)) {
            outcome.kept << path;
            continue;
        }
        if (removalHook())
            removalHook()(entry);
        if (month.removeFile(name)) {
            ++outcome.removed;
            // The month and year folders go once they are empty, as in
            // the deletion itself.
            NoFollowFolder::openWithoutLinks(dataFolder, {entry.left(2)}, false).removeFolder(entry.mid(3, 2));
            NoFollowFolder::openWithoutLinks(dataFolder, {}, false).removeFolder(entry.left(2));
        } else {
            outcome.left << path;
            stillThere << entry;
        }
    }
    if (outcome.removed > 0 || !outcome.left.isEmpty())
        qInfo().noquote() << "Pending trend file removal:" << outcome.removed << "removed," << outcome.kept.size()
                          << "kept for their stored logs," << outcome.left.size() << "could not be removed";
    // Files that could not be removed are tried again next time.
    if (stillThere.isEmpty() || !Write(dataFolder, stillThere))
        Clear(dataFolder);
    return outcome;
}

void SetRemovalHook(std::function<void(const QString&)> hook)
{
    removalHook() = std::move(hook);
}

Outcome Finish(const QString& databasePath, const QString& dataFolder)
{
    if (dataFolder.isEmpty() || !listStands(dataFolder))
        return {};
    QString error;
    auto database = LogDatabase::open(databasePath, &error);
    if (!database) {
        qWarning().noquote() << "Pending trend file removal: the database cannot be opened:" << error;
        Outcome outcome;
        outcome.found = true;
        return outcome;
    }
    return Finish(*database, dataFolder);
}

} // namespace PendingRemoval
