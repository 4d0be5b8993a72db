#pragma once
// Entries that are no plain file, put where an export is told to write: a
// FIFO and a socket made in a test's own folder, and links to each. A test
// never writes to a real device; /dev/null is only looked at.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace NotPlainTargets {

enum class Kind { Fifo, Socket };

inline bool make(const QString& path, Kind kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == Kind::Fifo)
        return ::mkfifo(name.constData(), 0600) == 0;
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The socket file stays after its descriptor is closed.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// What stands under `path`, not following a link: S_IFIFO, S_IFSOCK,
// S_IFLNK, S_IFREG, ... (0: nothing).
inline mode_t typeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

// A FIFO, a socket and a link to the FIFO in `folder`, named "fifo.<ext>",
// "socket.<ext>" and "to-fifo.<ext>": their paths, or none when one could
// not be made.
inline QStringList plant(const QString& folder, const QString& ext)
{
    const QDir in(folder);
    const QString fifo = in.filePath(QStringLiteral("fifo.") + ext);
    const QString socket = in.filePath(QStringLiteral("socket.") + ext);
    const QString link = in.filePath(QStringLiteral("to-fifo.") + ext);
    if (!make(fifo, Kind::Fifo) || !make(socket, Kind::Socket) || !QFile::link(fifo, link))
        return {};
    return {fifo, socket, link};
}

// Every entry of `folder`, hidden ones included: a refused export leaves
// nothing beside its target.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace NotPlainTargets
