#include "logbook/PendingTrendFile.h"

#include "common/MessageCatalog.h"
#include "logbook/StoredContent.h"
#include "platform/DurableFile.h"
#include "platform/SystemReason.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace {

// Texts of the string table: ~1 the trend file, ~2 the system's reason.
constexpr int TrendFileNotPlaced = 21507;
constexpr int TrendFileNotSynced = 21508;

// Each pending file has a name of its own, so two logs of one name parsed in
// one scan never write into each other's samples.
std::atomic<quint64> nextPendingId{1};

// The pending files this process is writing, and the folders it has already
// cleared of leftovers.
struct Registry {
    QMutex mutex;
    std::set<QString> live;
    std::set<QString> swept;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QString folderOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

QString keyOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void markLive(const QString& partPath, bool live)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    const QString key = keyOf(partPath);
    if (live)
        r.live.insert(key);
    else
        r.live.erase(key);
}

// Once per folder and run: a crash may have left pending files there.
void sweepOnce(const QString& folder)
{
    {
        Registry& r = registry();
        const QMutexLocker lock(&r.mutex);
        if (!r.swept.insert(folder).second)
            return;
    }
    PendingTrendFiles::removeLeftovers(folder);
}

// The rename replaces the target in one step, so the trend file is never
// seen half written; both folders are reached without following a link.
bool renameInPlace(const QString& partPath, const QString& finalPath, QString* error, FileFailure* failure)
{
    const NoFollowFolder from = modTrendFile::OpenFolderOf(partPath);
    const NoFollowFolder to = modTrendFile::OpenFolderOf(finalPath);
    if (from.isOpen() && to.isOpen()
        && from.rename(QFileInfo(partPath).fileName(), to, QFileInfo(finalPath).fileName()))
        return true;
    // The system's reason, in the operator's language like the text.
    const int why = errno;
    if (!from.isOpen() || !to.isOpen())
        qWarning().noquote() << "pending trend file:" << (!from.isOpen() ? from.error() : to.error());
    if (error)
        *error = modMain::LoadResText(TrendFileNotPlaced, {QDir::toNativeSeparators(finalPath), SystemReason(why)});
    // A folder under the trend file's name is the one entry a rename cannot
    // replace: named as such, it says what has to go.
    if (failure)
        *failure = why == EISDIR ? FileFailure(FileFailure::Kind::Folder, finalPath)
                                 : FileFailure(FileFailure::Kind::NotPlaced, finalPath, why, partPath);
    return false;
}

// A pending file's descriptor to sync it, opened in its folder without
// following a link and without waiting (a FIFO put in its place is never
// waited on); -1, with errno, for anything but a plain file.
int openToSync(const QString& path)
{
    const NoFollowFolder folder = modTrendFile::OpenFolderOf(path);
    if (!folder.isOpen()) {
        errno = folder.status() == NoFollowFolder::Status::Linked ? ELOOP : ENOENT;
        return -1;
    }
    return folder.openPlainFile(QFileInfo(path).fileName(), O_RDONLY);
}

bool syncPendingFile(const QString& path, QString* error, FileFailure& failure)
{
    const int fd = openToSync(path);
    if (fd < 0) {
        const int why = errno;
        failure = {FileFailure::Kind::NotOpened, path, why};
        if (error)
            *error = modMain::LoadResText(TrendFileNotSynced, {QDir::toNativeSeparators(path), SystemReason(why)});
        return false;
    }
    const bool synced = DurableFile::syncOpenFile(fd, path, &failure);
    ::close(fd);
    if (!synced && error)
        *error = failure.logText();
    return synced;
}

void removePendingFile(const QString& path)
{
    if (!modTrendFile::RemoveFile(path))
        qWarning().noquote() << "pending trend file" << path << "could not be removed";
}

} // namespace

namespace PendingTrendFiles {

bool isPendingName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.Dat\\.\\d+-\\d+\\.part$"));
    return pattern.match(fileName).hasMatch();
}

bool placeStaged(QList<StagedTrendFile>& staged, QStringList& placed, QString* error, FileFailure* failure)
{
    QStringList parts;
    parts.reserve(staged.size());
    for (const StagedTrendFile& file : std::as_const(staged))
        parts << file.partPath;
    // The rows that will name these files commit with a full sync, and the
    // instrument's memory may be cleared two seconds later: the samples must
    // be on the disk before a rename makes them a trend file.
    if (FileFailure notSynced; !DurableFile::syncFiles(parts, &notSynced, openToSync)) {
        if (error)
            *error = notSynced.logText();
        if (failure)
            *failure = notSynced;
        return false;
    }
    while (!staged.isEmpty()) {
        const StagedTrendFile& file = staged.constFirst();
        if (!renameInPlace(file.partPath, file.finalPath, error, failure))
            return false;
        markLive(file.partPath, false);
        placed << file.finalPath;
        staged.removeFirst();
    }
    return true;
}

void dropStaged(const StagedTrendFile& staged)
{
    if (staged.partPath.isEmpty())
        return;
    removePendingFile(staged.partPath);
    markLive(staged.partPath, false);
}

int removeLeftovers(const QString& folder)
{
    const NoFollowFolder dir = modTrendFile::OpenFolder(folder);
    if (!dir.isOpen())
        return 0;
    int removed = 0;
    for (const QString& name : dir.entryNames()) {
        if (!isPendingName(name) || !dir.isFile(name))
            continue;
        const QString path = keyOf(QDir(folder).absoluteFilePath(name));
        {
            Registry& r = registry();
            const QMutexLocker lock(&r.mutex);
            if (r.live.count(path))
                continue;
        }
        if (dir.removeFile(name))
            ++removed;
        else
            qWarning().noquote() << "pending trend file" << path << "left by an earlier run could not be removed";
    }
    return removed;
}

} // namespace PendingTrendFiles

PendingTrendFile::~PendingTrendFile()
{
    discard();
}

bool PendingTrendFile::begin(const QString& finalPath)
{
    discard();
    committedPath_.clear();
    refusedFolder_.clear();
    fileFailure_ = {};
    if (finalPath.isEmpty())
        return false;
    finalPath_ = finalPath;
    partPath_ = finalPath + QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(nextPendingId++);
    markLive(partPath_, true);
    sweepOnce(folderOf(finalPath));
    writer_.openDeferred(partPath_);
    failed_ = false;
    return true;
}

bool PendingTrendFile::setFinalPath(const QString& finalPath)
{
    if (!isBegun() || finalPath.isEmpty() || folderOf(finalPath) != folderOf(finalPath_))
        return false;
    finalPath_ = finalPath;
    return true;
}

bool PendingTrendFile::reopen()
{
    if (!isBegun())
        return false;
    if (!writer_.resume())
        failed_ = true;
    return !failed_;
}

bool PendingTrendFile::close()
{
    if (!writer_.isOpen())
        return !failed();
    if (!writer_.park())
        failed_ = true;
    return !failed_;
}

std::optional<QByteArray> PendingTrendFile::samplesDigest() const
{
    const std::optional<QByteArray> bytes = samples();
    if (!bytes)
        return std::nullopt;
    return StoredContent::OfSamples(*bytes);
}

std::optional<QByteArray> PendingTrendFile::samples() const
{
    if (!isBegun() || failed())
        return std::nullopt;
    return writer_.contents();
}

bool PendingTrendFile::writeOut(QString* error)
{
    // Made now if the samples were all kept in memory so far.
    if (!writer_.close())
        failed_ = true;
    if (failed_ && writer_.failure().failed())
        fileFailure_ = writer_.failure();
    if (failed_ && error) {
        *error = QStringLiteral("the samples of %1 could not be written").arg(finalPath_);
        if (writer_.failure().failed())
            *error += QStringLiteral(": ") + writer_.failure().logText();
    }
    return !failed_;
}

bool PendingTrendFile::stage(StagedTrendFile& staged, QString* error)
{
    committedPath_.clear();
    staged = {};
    if (!isBegun())
        return true;
    if (!writeOut(error))
        return false;
    // Still this process's pending file: no sweep of leftovers takes it
    // before the step puts it in place or drops it.
    staged = {partPath_, finalPath_};
    finalPath_.clear();
    partPath_.clear();
    return true;
}

bool PendingTrendFile::commit(QString* error)
{
    // Only what this commit puts in place may be taken back by undoCommit().
    committedPath_.clear();
    if (!isBegun())
        return true;
    if (!writeOut(error))
        return false;
    // The rows that will name this file commit with a full sync, and the
    // instrument's memory may be cleared two seconds later: the samples must
    // be on the disk before the rename makes them the trend file.
    if (!syncPendingFile(partPath_, error, fileFailure_))
        return false;
    if (!renameInPlace(partPath_, finalPath_, error, &fileFailure_))
        return false;
    // And the new name itself, before the database commit that points at it.
    FileFailure folderError;
    const bool nameDurable = modTrendFile::OpenFolder(folderOf(finalPath_)).sync(&folderError);
    markLive(partPath_, false);
    committedPath_ = finalPath_;
    finalPath_.clear();
    partPath_.clear();
    if (!nameDurable) {
        // The file is in place but may not survive a power loss: the caller
        // takes it back (undoCommit) and the log is not stored.
        fileFailure_ = folderError;
        if (error)
            *error = folderError.logText();
        return false;
    }
    return true;
}

bool PendingTrendFile::commitAs(const QString& path, QString* error)
{
    if (!isBegun() || path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no samples to write into %1").arg(path);
        return false;
    }
    if (const NoFollowFolder folder = modTrendFile::OpenFolderOf(path, true); !folder.isOpen()) {
        if (folder.status() == NoFollowFolder::Status::Linked)
            refusedFolder_ = modTrendFile::RefusedFolderOn(path);
        if (error)
            *error = QStringLiteral("the folder of the trend file %1 could not be made: %2").arg(path, folder.error());
        return false;
    }
    finalPath_ = path;
    return commit(error);
}

void PendingTrendFile::undoCommit()
{
    if (!committedPath_.isEmpty())
        modTrendFile::RemoveFile(committedPath_);
    committedPath_.clear();
}

void PendingTrendFile::discard()
{
    if (!isBegun())
        return;
    const bool made = writer_.fileMade();
    writer_.drop();
    if (made)
        modTrendFile::RemoveFile(partPath_);
    markLive(partPath_, false);
    finalPath_.clear();
    partPath_.clear();
    failed_ = false;
}
