#pragma once
// Tests that talk over a pseudo-terminal skip themselves where the system
// has none (some containers).
#include <QByteArray>
#include <QString>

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

// A new pseudo-terminal: the test holds the master side (closed with this
// object), the code under test opens the slave by its device name.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ >= 0 && (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)) {
            ::close(master_);
            master_ = -1;
        }
        if (master_ >= 0)
            slave_ = ::ptsname(master_);
    }
    ~PseudoTerminal() { close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return master_ >= 0; }
    // Closing the master side early is a converter pulled out: the slave's
    // reader sees the line hang up.
    void close()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    int master() const { return master_; }
    // The device path as the system spells it, and as a file name for Qt.
    const QByteArray& slavePath() const { return slave_; }
    QString slave() const { return QString::fromLocal8Bit(slave_); }

private:
    int master_;
    QByteArray slave_;
};
