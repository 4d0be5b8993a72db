#pragma once
// Entries that are no plain file, put where an export is told to write: a
// FIFO and a socket made in a test's own folder, and links to each. A test
// never writes to a real device; /dev/null is only looked at.
#include <QFile>
#include <QString>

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

} // namespace NotPlainTargets
