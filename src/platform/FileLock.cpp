#include "platform/FileLock.h"

#include "platform/SystemReason.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program may delete the file between this open and the lock; then
// the lock is on a file nobody else sees and the lock is tried again, a few
// times only.
constexpr int AcquireAttempts = 5;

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

// The name still leads to the open file itself, not through a link.
bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Why what lies at the path (or is open) cannot serve as the lock file;
// nullopt for a plain file with no other name. A link or a second name could
// lead out of the folder to a file of whoever starts the program next.
std::optional<FileFailure::Kind> unfitness(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return FileFailure::Kind::Link;
    if (S_ISDIR(info.st_mode))
        return FileFailure::Kind::Folder;
    if (!S_ISREG(info.st_mode))
        return FileFailure::Kind::NotPlainFile;
    if (info.st_nlink > 1)
        return FileFailure::Kind::OtherNames;
    return std::nullopt;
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
                             << "group-writable:" << SystemReason(errno);
}

} // namespace

FileLock::~FileLock()
{
    release(false);
}

std::optional<FileFailure> FileLock::refusedEntry() const
{
    return refusedEntry_;
}

FileLock::Outcome FileLock::acquire(const QString& path, const QByteArray& content, QString* error)
{
    release(false);
    const QByteArray native = QFile::encodeName(path);
    refusedEntry_.reset();
    // A refusal for the entry's kind keeps the kind for the operator's
    // message; one for a system reason only the reason.
    auto refuse = [&](const QString& why) {
        qWarning().noquote() << "FileLock: the lock file is not used:" << why;
        if (error)
            *error = why;
        return Outcome::Refused;
    };
    auto refuseEntry = [&](FileFailure::Kind kind, int systemError = 0) {
        refusedEntry_ = FileFailure(kind, path, systemError);
        return refuse(refusedEntry_->logText());
    };
    for (int attempt = 0; attempt < AcquireAttempts; ++attempt) {
        struct stat existing {};
        const bool exists = ::lstat(native.constData(), &existing) == 0;
        if (exists) {
            if (const std::optional<FileFailure::Kind> unfit = unfitness(existing))
                return refuseEntry(*unfit);
        }
        // No link is followed, and no device or pipe that slipped in since
        // the look above is waited on or made the controlling terminal.
        const int fd =
            ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0) {
            const int code = errno;
            if (code == ELOOP)
                return refuseEntry(FileFailure::Kind::Link);
            if (code == EISDIR)
                return refuseEntry(FileFailure::Kind::Folder);
            // A lock file that is there but not ours to write belongs to
            // another user's copy, which may well be running: held.
            if ((code == EACCES || code == EPERM || code == EROFS) && exists) {
                qWarning().noquote() << "FileLock:" << path << "exists and cannot be opened for writing ("
                                     << SystemReason(code) << "); taken as held by another user";
                return Outcome::HeldElsewhere;
            }
            if (exists)
                return refuse(FileFailure(FileFailure::Kind::NotOpened, path, code).logText());
            const QString text = FileFailure(FileFailure::Kind::NotMade, path, code).logText();
            qWarning().noquote() << "FileLock:" << text;
            if (error)
                *error = text;
            return Outcome::Failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int code = errno;
            ::close(fd);
            return refuse(FileFailure(FileFailure::Kind::NotRead, path, code).logText());
        }
        if (const std::optional<FileFailure::Kind> unfit = unfitness(opened)) {
            ::close(fd);
            return refuseEntry(*unfit);
        }
        shareWithFolderGroup(fd, native);
        if (lockWhole(fd) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EAGAIN || code == EACCES)
                return Outcome::HeldElsewhere;
            return refuseEntry(FileFailure::Kind::NotLocked, code);
        }
        if (!sameFile(fd, native)) {
            ::close(fd);
            continue;
        }
        if (!writeAll(fd, content)) {
            const int code = errno;
            ::close(fd);
            return refuse(FileFailure(FileFailure::Kind::NotWritten, path, code).logText());
        }
        fd_ = fd;
        path_ = path;
        return Outcome::Acquired;
    }
    return refuse(QStringLiteral("%1 keeps being replaced while it is locked").arg(path));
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
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || unfitness(info)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray content;
    const qint64 wanted = qMax<qint64>(0, maxBytes);
    while (content.size() < wanted) {
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, size_t(qMin<qint64>(sizeof buffer, wanted - content.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    ::close(fd);
    return content;
}
