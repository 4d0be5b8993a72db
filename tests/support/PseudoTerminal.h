#pragma once
// Tests that talk over a pseudo-terminal skip themselves where the system
// has none (some containers).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

inline bool pseudoTerminalsAvailable()
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
