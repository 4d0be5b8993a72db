/*
 * Holds one directory descriptor, reached name by name from a base folder, and does its file work
 * relative to it through the *at() system calls. open() walks down, keeping just the deepest
 * descriptor, and records a status and a failure on the way out. The file methods first check that
 * descriptor and pass names through isPlainName(), so an object that failed to open, or was moved
 * from, refuses the work. The path is kept for messages and is not used to reach files again.
 */
#include "platform/NoFollowFolder.h"

#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Accepts a single path component only. O_NOFOLLOW guards just the last component of a path, so in
// "a/b" a link at "a" would still be followed, and ".." would leave the folder. A null character
// would cut the name short once it is a C string.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar::Null);
}

// One observer for the whole process, made on first use; it is empty until a test sets it, so
// callers check it before the call.
std::function<void(const QString&)>& madeObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

// Repeats a system call that a signal interrupted; any other error is returned with errno
// untouched for the caller to read.
template <class Call>
int retried(Call call)
{
    int rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

} // namespace

NoFollowFolder NoFollowFolder::open(const QString& base, const QStringList& below, bool create)
{
    NoFollowFolder folder;
    folder.path_ = QDir::cleanPath(below.isEmpty() ? base : base + QLatin1Char('/') + below.join(QLatin1Char('/')));
    // The status is not set here or at the other early returns that name none: it stays Failed
    // from its default.
    if (base.isEmpty() || base.contains(QChar::Null)) {
        folder.failure_ = {FileFailure::Kind::NoName, folder.path_};
        return folder;
    }
    const QByteArray baseName = QFile::encodeName(base);
    int fd = retried([&] { return ::open(baseName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        folder.status_ = errno == ENOENT ? Status::Missing : Status::Failed;
        folder.failure_ = {FileFailure::Kind::NotOpened, base, errno};
        return folder;
    }
    QString reached = base;
    for (const QString& name : below) {
        reached += QLatin1Char('/') + name;
        if (!isPlainName(name)) {
            ::close(fd);
            folder.failure_ = {FileFailure::Kind::NoName, reached};
            return folder;
        }
        const QByteArray entry = QFile::encodeName(name);
        // EEXIST is no failure here, whatever holds the name: a folder, a file or a link. The
        // openat() below decides which it is.
        const bool made = create && ::mkdirat(fd, entry.constData(), 0777) == 0;
        if (create && !made && errno != EEXIST) {
            // errno is saved first, since close() may overwrite it.
            const int why = errno;
            ::close(fd);
            folder.failure_ = {FileFailure::Kind::NotMade, reached, why};
            return folder;
        }
        // The new folder's name lives in its parent: synced now, it is on
        // the disk before a commit names a file in the new folder.
        if (made) {
            // Worked out on the text alone: "/data/a/.." becomes "/data". It serves the message
            // and the observer, while the sync goes through the descriptor.
            const QString parent = QDir::cleanPath(reached + QStringLiteral("/.."));
            if (retried([&] { return ::fsync(fd); }) != 0) {
                const int why = errno;
                ::close(fd);
                folder.failure_ = {FileFailure::Kind::NotSynced, parent, why};
                return folder;
            }
            if (madeObserver())
                madeObserver()(parent);
        }
        // Opened relative to the parent's descriptor, so swapping a folder higher up for a link
        // cannot redirect this step. The parent is closed only afterwards; for base "/data" and
        // below {"a", "b"}, the descriptor moves from "/data" to "a" to "b".
        const int next =
            retried([&] { return ::openat(fd, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
        const int opened = errno;
        ::close(fd);
        if (next < 0) {
            // A link gives ELOOP; anything else standing there ENOTDIR.
            if (opened == ELOOP || opened == ENOTDIR) {
                folder.status_ = Status::Linked;
                folder.failure_ = {FileFailure::Kind::LinkedFolder, reached};
            } else {
                folder.status_ = opened == ENOENT ? Status::Missing : Status::Failed;
                folder.failure_ = {FileFailure::Kind::NotOpened, reached, opened};
            }
            return folder;
        }
        fd = next;
    }
    folder.fd_ = fd;
    folder.status_ = Status::Open;
    return folder;
}

NoFollowFolder NoFollowFolder::openWithoutLinks(const QString& folder, const QStringList& below, bool create)
{
    // "/data/logs/" is cleaned to "/data/logs", then split into the base "/data" and the first
    // name "logs". Without the cleaning, the trailing slash would leave an empty file name and the
    // folder would be taken for the root.
    const QFileInfo own(QDir::cleanPath(folder));
    // The root has no name to open without following; it is taken as it is.
    if (own.fileName().isEmpty())
        return open(folder, below, create);
    return open(own.path(), QStringList{own.fileName()} + below, create);
}

void NoFollowFolder::setMadeFolderObserver(std::function<void(const QString& parent)> observer)
{
    madeObserver() = std::move(observer);
}

NoFollowFolder::~NoFollowFolder()
{
    close();
}

NoFollowFolder::NoFollowFolder(NoFollowFolder&& other) noexcept
    : fd_(other.fd_)
    , status_(other.status_)
    , path_(std::move(other.path_))
    , failure_(std::move(other.failure_))
{
    // Exactly one object owns the descriptor; otherwise the source's destructor would close it
    // under the new owner.
    other.fd_ = -1;
}

NoFollowFolder& NoFollowFolder::operator=(NoFollowFolder&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far must go before it is overwritten, or it would leak. The
        // self-check above keeps an object from closing its own.
        close();
        fd_ = other.fd_;
        status_ = other.status_;
        path_ = std::move(other.path_);
        failure_ = std::move(other.failure_);
        other.fd_ = -1;
    }
    return *this;
}

void NoFollowFolder::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QString NoFollowFolder::filePath(const QString& name) const
{
    return path_ + QLatin1Char('/') + name;
}

// The mode matters only when the flags create a file. Refusals made here set errno too, so callers
// can treat them like a failed open.
int NoFollowFolder::openFile(const QString& name, int flags, mode_t mode) const
{
    if (fd_ < 0 || !isPlainName(name)) {
        errno = fd_ < 0 ? EBADF : EINVAL;
        return -1;
    }
    const QByteArray entry = QFile::encodeName(name);
    return retried([&] { return ::openat(fd_, entry.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
}

int NoFollowFolder::openPlainFile(const QString& name, int flags, FileFailure* failure, qint64* size, mode_t mode) const
{
    if (!isOpen()) {
        if (failure)
            *failure = failure_;
        errno = status_ == Status::Missing ? ENOENT : EBADF;
        return -1;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for its other end before fstat() could tell
    // what it is.
    const int fd = openFile(name, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        // Building the failure text may change errno, so it is kept and put back for the caller.
        const int error = errno;
        if (failure)
            *failure = {error == ELOOP ? FileFailure::Kind::Link : FileFailure::Kind::NotOpened, filePath(name), error};
        errno = error;
        return -1;
    }
    struct stat info {};
    // The check is made on the open descriptor, not on the name, so the file examined is the one
    // returned even if the name is replaced meanwhile. If fstat() fails, info stays zeroed and the
    // failure reads NotPlainFile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (failure)
            *failure = {S_ISDIR(info.st_mode) ? FileFailure::Kind::Folder : FileFailure::Kind::NotPlainFile,
                        filePath(name)};
        errno = EINVAL;
        return -1;
    }
    // Reads and writes of a plain file never block anyway; the flag goes.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = info.st_size;
    return fd;
}

bool NoFollowFolder::isFile(const QString& name) const
{
    if (fd_ < 0 || !isPlainName(name))
        return false;
    struct stat info {};
    return ::fstatat(fd_, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(info.st_mode);
}

NoFollowFolder::Entry NoFollowFolder::entry(const QString& name) const
{
    // Missing is also the answer when the folder is not open, the name is refused or the look-up
    // fails.
    Entry found;
    struct stat info {};
    if (fd_ < 0 || !isPlainName(name)
        || ::fstatat(fd_, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return found;
    using Kind = Entry::Kind;
    found.kind = S_ISREG(info.st_mode) ? Kind::File
        : S_ISLNK(info.st_mode)        ? Kind::Link
        : S_ISDIR(info.st_mode)        ? Kind::Folder
                                       : Kind::Other;
    found.size = info.st_size;
    found.links = qint64(info.st_nlink);
    return found;
}

bool NoFollowFolder::names(const QString& name, int fd) const
{
    struct stat named {};
    struct stat open {};
    if (fd_ < 0 || fd < 0 || !isPlainName(name)
        || ::fstatat(fd_, QFile::encodeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstat(fd, &open) != 0)
        return false;
    // Device and inode together identify a file, so a file that was renamed away and replaced
    // after fd was opened gives false.
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool NoFollowFolder::removeFile(const QString& name) const
{
    if (fd_ < 0 || !isPlainName(name))
        return false;
    // Without AT_REMOVEDIR the call refuses a folder. A name already gone counts as success, so a
    // repeated removal is harmless.
    return ::unlinkat(fd_, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT;
}

bool NoFollowFolder::removeFolder(const QString& name) const
{
    if (fd_ < 0 || !isPlainName(name))
        return false;
    return ::unlinkat(fd_, QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0;
}

bool NoFollowFolder::rename(const QString& from, const NoFollowFolder& target, const QString& to, bool replace) const
{
    if (fd_ < 0 || target.fd_ < 0 || !isPlainName(from) || !isPlainName(to))
        return false;
    // With RENAME_NOREPLACE the kernel checks and renames in one step; a separate look beforehand
    // would leave a gap in which another program could create the name.
    return ::renameat2(fd_, QFile::encodeName(from).constData(), target.fd_, QFile::encodeName(to).constData(),
                       replace ? 0 : RENAME_NOREPLACE)
        == 0;
}

QStringList NoFollowFolder::entryNames() const
{
    // An empty list can mean an empty folder, one that is not open, or one that could not be
    // listed.
    QStringList names;
    if (fd_ < 0)
        return names;
    // The listing takes a descriptor of its own: closedir() closes it.
    const int listed = retried([&] { return ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (listed < 0)
        return names;
    // On success the stream owns the descriptor, so it is closed by hand only when fdopendir()
    // fails.
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(dir);
    return names;
}

bool NoFollowFolder::sync(FileFailure* failure) const
{
    if (fd_ < 0) {
        // A folder that never opened passes on the reason recorded by open().
        if (failure)
            *failure = failure_;
        return false;
    }
    return DurableFile::syncOpenFolder(fd_, path_, failure);
}
