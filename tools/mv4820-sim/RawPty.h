#pragma once
// A pseudo-terminal as the simulator serves on it: a non-blocking master and
// one slave descriptor kept open in raw mode, so the line never echoes or
// edits and the master sees no hang-up between two programs using the slave.
#include <QString>

struct RawPty {
    int master = -1;
    int slaveKeeper = -1;
    QString slavePath;

    // False, with the reason, when no pseudo-terminal could be made.
    static bool open(RawPty& pty, QString* error);
};
