#include "platform/FileLock.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program may delete the file between this open and the lock; then
// the lock is on a file nobody else sees and the lock is tried again, a few
// times only.
constexpr int AcquireAttempts = 5;

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int lockWhole(int fd)
{
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;
    region.l_pid = 0;
    // Locks of the open file description: a second open inside this same
    // program is refused too, and closing some other descriptor of the file
    // does not drop the lock as a classic process lock would.
    int rc = ::fcntl(fd, F_OFD_SETLK, &region);
    if (rc == -1 && errno == EINVAL)
        rc = ::fcntl(fd, F_SETLK, &region);
    return rc;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool writeAll(int fd, const QByteArray& content)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    qint64 done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pwrite(fd, content.constData() + done, static_cast<size_t>(content.size() - done), done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    // Readers may sit on another computer sharing the folder.
    ::fdatasync(fd);
    return true;
}

// Users who share a group-writable data folder must each be able to open and
// lock the file, whoever made it; the umask would take the group's write away.
void shareWithFolderGroup(int fd, const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
    struct stat dir {};
    struct stat file {};
    if (::stat(folder.constData(), &dir) != 0 || !(dir.st_mode & S_IWGRP) || ::fstat(fd, &file) != 0
        || file.st_uid != ::geteuid() || (file.st_mode & S_IWGRP))
        return;
    if (::fchmod(fd, (file.st_mode & 07777) | S_IRGRP | S_IWGRP) != 0)
        qWarning().noquote() << "FileLock: could not make" << QFile::decodeName(path)
                             << "group-writable:" << systemText(errno);
}

} // namespace

FileLock::~FileLock()
{
    release(false);
}

FileLock::Outcome FileLock::acquire(const QString& path, const QByteArray& content, QString* error)
{
    release(false);
    const QByteArray native = QFile::encodeName(path);
    auto failWith = [&](const QString& text) {
        qWarning().noquote() << "FileLock:" << text;
        if (error)
            *error = text;
        return Outcome::Failed;
    };
    for (int attempt = 0; attempt < AcquireAttempts; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int code = errno;
            // A lock file that is there but not ours to write belongs to
            // another user's copy, which may well be running: held.
            struct stat existing {};
            if ((code == EACCES || code == EPERM || code == EROFS) && ::stat(native.constData(), &existing) == 0) {
                qWarning().noquote() << "FileLock:" << path << "exists and cannot be opened for writing ("
                                     << systemText(code) << "); taken as held by another user";
                return Outcome::HeldElsewhere;
            }
            return failWith(QStringLiteral("cannot open %1: %2").arg(path, systemText(code)));
        }
        shareWithFolderGroup(fd, native);
        if (lockWhole(fd) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EAGAIN || code == EACCES)
                return Outcome::HeldElsewhere;
            return failWith(QStringLiteral("cannot lock %1: %2").arg(path, systemText(code)));
        }
        if (!sameFile(fd, native)) {
            ::close(fd);
            continue;
        }
        if (!writeAll(fd, content)) {
            const int code = errno;
            ::close(fd);
            return failWith(QStringLiteral("cannot write %1: %2").arg(path, systemText(code)));
        }
        fd_ = fd;
        path_ = path;
        return Outcome::Acquired;
    }
    return failWith(QStringLiteral("%1 keeps being replaced while it is locked").arg(path));
}

bool FileLock::isHeld() const
{
    return fd_ >= 0;
}

QString FileLock::path() const
{
    return path_;
}

void FileLock::release(bool removeFile)
{
    if (fd_ < 0)
        return;
    if (removeFile)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

std::optional<QByteArray> FileLock::readContent(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(qMax<qint64>(0, maxBytes));
}
