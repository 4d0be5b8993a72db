#include "platform/FileLock.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program may delete the file between our open and our lock; then
// the lock is on a file nobody else sees and we try again, a few times only.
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
        if (fd < 0)
            return failWith(QStringLiteral("cannot open %1: %2").arg(path, systemText(errno)));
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
