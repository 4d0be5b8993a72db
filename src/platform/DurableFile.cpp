#include "platform/DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace DurableFile {

namespace {

std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> o;
    return o;
}

int openToSync(const QString& path, FileFailure* error, const Opener& open)
{
    if (!open)
        errno = EBADF;
    const int fd = open ? open(path) : -1;
    if (fd < 0 && error)
        *error = {errno == ELOOP ? FileFailure::Kind::Link : FileFailure::Kind::NotOpened, path, errno};
    return fd;
}

// Syncs `fd`, the file at `path`, and leaves it open.
bool syncKeptOpen(int fd, const QString& path, const char* what, FileFailure* error)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int syncErrno = errno;
    if (rc != 0) {
        if (error)
            *error = {FileFailure::Kind::NotSynced, path, syncErrno};
        return false;
    }
    if (observer())
        observer()(QString::fromLatin1(what) + QLatin1Char(' ') + path);
    return true;
}

// Syncs and closes `fd`, the file at `path`.
bool syncOpened(int fd, const QString& path, const char* what, FileFailure* error)
{
    const bool synced = syncKeptOpen(fd, path, what, error);
    ::close(fd);
    return synced;
}

// syncFiles() for as many files as may be open at once.
bool syncBatch(const QStringList& paths, FileFailure* error, const Opener& open)
{
    std::vector<int> fds;
    fds.reserve(size_t(paths.size()));
    bool ok = true;
    for (const QString& path : paths) {
        const int fd = openToSync(path, error, open);
        if (fd < 0) {
            ok = false;
            break;
        }
        // Only starts the writing (and the allocation of the blocks, which
        // the journal records): the fsync below waits for it. Where the file
        // system cannot do this the fsync still does all.
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        fds.push_back(fd);
    }
    size_t next = 0;
    for (; ok && next < fds.size(); ++next)
        ok = syncOpened(fds[next], paths.at(qsizetype(next)), "file", error);
    for (; next < fds.size(); ++next)
        ::close(fds[next]);
    return ok;
}

} // namespace

bool syncFiles(const QStringList& paths, FileFailure* error, const Opener& open)
{
    // The files held open at once stay far below the process's limit.
    constexpr qsizetype Batch = 128;
    for (qsizetype first = 0; first < paths.size(); first += Batch) {
        if (!syncBatch(paths.mid(first, Batch), error, open))
            return false;
    }
    return true;
}

bool syncOpenFile(int fd, const QString& path, FileFailure* error)
{
    return syncKeptOpen(fd, path, "file", error);
}

bool syncOpenFolder(int fd, const QString& path, FileFailure* error)
{
    return syncKeptOpen(fd, path, "folder", error);
}

void setObserver(std::function<void(const QString&)> o)
{
    observer() = std::move(o);
}

} // namespace DurableFile
