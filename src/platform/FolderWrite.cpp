/*
 * Creates, opens and replaces files through an open NoFollowFolder, each reached by its name
 * within that folder. A whole replacement runs createFresh, writeAll, a sync of the data, the
 * rename and a sync of the folder, and stops at the first step that fails. Descriptors handed back
 * belong to the caller, who closes them.
 */
#include "platform/FolderWrite.h"

#include "platform/DurableFile.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace FolderWrite {

namespace {

int fail(FileFailure* failure, FileFailure why, int errorNumber)
{
    if (failure)
        *failure = std::move(why);
    // Set last, so that nothing done while storing the reason can change the errno the caller
    // reads.
    errno = errorNumber;
    return -1;
}

int fail(FileFailure* failure, FileFailure::Kind kind, const QString& path, int errorNumber)
{
    return fail(failure, FileFailure{kind, path, errorNumber}, errorNumber);
}

// Reads and writes of a plain file never block anyway; the flag goes.
void blockAgain(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

} // namespace

NoFollowFolder FolderOf(const QString& path)
{
    return NoFollowFolder::open(QFileInfo(path).path(), {}, false);
}

int createFresh(const NoFollowFolder& folder, const QString& name, FileFailure* error, mode_t mode)
{
    if (!folder.isOpen())
        return fail(error, folder.failure(), EBADF);
    const QString path = folder.filePath(name);
    if (folder.entry(name).kind == NoFollowFolder::Entry::Kind::Folder)
        return fail(error, FileFailure{FileFailure::Kind::Folder, path}, EISDIR);
    if (!folder.removeFile(name))
        return fail(error, FileFailure::Kind::NotRemoved, path, errno);
    // O_EXCL makes the open fail if an entry has appeared under the name since the removal, so the
    // descriptor is for a file made here.
    const int fd = folder.openFile(name, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, mode);
    if (fd < 0)
        return fail(error, FileFailure::Kind::NotMade, path, errno);
    blockAgain(fd);
    return fd;
}

int openInPlace(const NoFollowFolder& folder, const QString& name, int flags, FileFailure* error)
{
    if (!folder.isOpen())
        return fail(error, folder.failure(), folder.status() == NoFollowFolder::Status::Missing ? ENOENT : EBADF);
    const QString path = folder.filePath(name);
    // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; the flag is dropped once
    // the file proves plain.
    const int fd = folder.openFile(name, flags | O_NONBLOCK);
    if (fd < 0) {
        const int why = errno;
        // O_NOFOLLOW refuses a link at the name with ELOOP; a FIFO without a
        // reader refuses a writer with ENXIO.
        if (why == ELOOP)
            return fail(error, FileFailure{FileFailure::Kind::Link, path}, why);
        if (why == ENXIO)
            return fail(error, FileFailure{FileFailure::Kind::NotPlainFile, path}, why);
        // A folder refuses to be opened for writing with EISDIR.
        if (why == EISDIR)
            return fail(error, FileFailure{FileFailure::Kind::Folder, path}, why);
        return fail(error, FileFailure::Kind::NotOpened, path, why);
    }
    // The open file is judged, not its name, so a swap after the open cannot matter. A FIFO opened
    // for reading gets this far without an error.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(
            error,
            FileFailure{S_ISDIR(info.st_mode) ? FileFailure::Kind::Folder : FileFailure::Kind::NotPlainFile, path},
            EINVAL);
    }
    // With a count of 2 a write in place would also change what the other name shows.
    if (info.st_nlink != 1) {
        ::close(fd);
        return fail(error, FileFailure{FileFailure::Kind::OtherNames, path}, EMLINK);
    }
    blockAgain(fd);
    return fd;
}

bool writeAll(int fd, QByteArrayView bytes, qint64 offset, FileFailure* error)
{
    qsizetype done = 0;
    // A call may take only part: of 10 bytes for offset 100, if 4 are taken, the next call writes
    // 6 at 104. A negative offset writes at the descriptor's own position instead.
    while (done < bytes.size()) {
        const size_t left = size_t(bytes.size() - done);
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, left)
                                     : ::pwrite(fd, bytes.data() + done, left, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno and could repeat forever, so it counts as a
            // full disk.
            const int why = n < 0 ? errno : ENOSPC;
            if (error)
                *error = {FileFailure::Kind::NotWritten, {}, why};
            errno = why;
            return false;
        }
        done += n;
    }
    return true;
}

bool replaceWhole(const NoFollowFolder& folder, const QString& name, QByteArrayView bytes, FileFailure* error)
{
    const QString staging = name + QStringLiteral(".new");
    const int fd = createFresh(folder, staging, error);
    if (fd < 0)
        return false;
    const QString stagingPath = folder.filePath(staging);
    bool ok = writeAll(fd, bytes, -1, error) && DurableFile::syncOpenFile(fd, stagingPath, error);
    ::close(fd);
    if (ok && !folder.rename(staging, folder, name)) {
        if (error)
            *error = {FileFailure::Kind::NotPlaced, folder.filePath(name), errno, stagingPath};
        ok = false;
    }
    if (!ok) {
        folder.removeFile(staging);
        return false;
    }
    // The new content already stands under the name here, so a false from this sync does not mean
    // the old file was kept.
    return folder.sync(error);
}

} // namespace FolderWrite
