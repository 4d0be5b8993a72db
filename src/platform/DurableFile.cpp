#include "platform/DurableFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace DurableFile {

namespace {

std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> o;
    return o;
}

bool syncPath(const QString& path, int flags, const char* what, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("%1 could not be opened to sync: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int syncErrno = errno;
    ::close(fd);
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("%1 could not be synced to the disk: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(syncErrno)));
        return false;
    }
    if (observer())
        observer()(QString::fromLatin1(what) + QLatin1Char(' ') + path);
    return true;
}

} // namespace

bool syncFile(const QString& path, QString* error)
{
    return syncPath(path, O_RDONLY, "file", error);
}

bool syncFolder(const QString& folder, QString* error)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY, "folder", error);
}

void setObserver(std::function<void(const QString&)> o)
{
    observer() = std::move(o);
}

} // namespace DurableFile
