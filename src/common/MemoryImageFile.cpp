/*
 * Names the memory image file, opens it in place and writes blocks into it by offset.
 * openForWriting gets a descriptor from FolderWrite and hands it to the caller's QFile, which
 * closes it from then on; writeAt writes through that descriptor at a given offset, without moving
 * the file position.
 */
#include "common/MemoryImageFile.h"

#include "common/Globals.h"
#include "platform/FolderWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace MemoryImageFile {

QString pathIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("MV4820.DAT"));
}

QString path()
{
    return pathIn(Globals::StartFolderOrCurrent());
}

bool writeAt(QFile& file, qint64 offset, QByteArrayView bytes, FileFailure* failure)
{
    // The file is named by the caller: the system's reason alone.
    auto fail = [&](int why) {
        if (failure)
            *failure = {FileFailure::Kind::NotWritten, {}, why};
        return false;
    };
    // Bytes the file still buffers would land after these.
    if (!file.isOpen() || !file.flush() || file.handle() < 0)
        return fail(file.isOpen() && errno != 0 ? errno : EBADF);
    // pwrite may take fewer bytes than asked: if it takes 200 of 512, the next turn writes the
    // other 312 at offset + 200.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(file.handle(), bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        // Nothing taken and no error would loop for ever, so it ends as a full disk.
        if (n == 0)
            return fail(ENOSPC);
        done += n;
    }
    return true;
}

namespace {

bool adopt(int fd, QFile& file, const QString& path, FileFailure* failure)
{
    // Unbuffered: what is written is what a read of the file sees.
    if (fd >= 0 && file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    // For a negative descriptor the reason is left to openInPlace, which was handed the same
    // failure pointer.
    if (fd >= 0) {
        // Kept before close, which may change errno.
        const int why = errno != 0 ? errno : EBADF;
        ::close(fd);
        if (failure)
            *failure = {FileFailure::Kind::NotOpened, path, why};
    }
    return false;
}

} // namespace

bool openForWriting(const QString& path, QFile& file, FileFailure* failure)
{
    const NoFollowFolder folder = FolderWrite::FolderOf(path);
    return adopt(FolderWrite::openInPlace(folder, QFileInfo(path).fileName(), O_RDWR, failure), file, path, failure);
}

} // namespace MemoryImageFile
