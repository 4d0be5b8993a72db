/*
 * Makes the pseudo-terminal pair through the POSIX calls, sets the slave to raw mode and fills the
 * caller's struct, whose descriptors the caller then has to close.
 */
#include "RawPty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool RawPty::open(RawPty& pty, QString* error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The slave can be opened only after grantpt and unlockpt. ptsname returns a buffer that a
    // later call may overwrite, hence the copy into slavePath.
    const char* name = (::grantpt(master) == 0 && ::unlockpt(master) == 0) ? ::ptsname(master) : nullptr;
    if (!name) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(master);
        return false;
    }
    pty.slavePath = QString::fromLocal8Bit(name);
    pty.slaveKeeper = ::open(name, O_RDWR | O_NOCTTY);
    if (pty.slaveKeeper >= 0) {
        termios raw{};
        if (::tcgetattr(pty.slaveKeeper, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(pty.slaveKeeper, TCSANOW, &raw);
        }
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    pty.master = master;
    return true;
}
