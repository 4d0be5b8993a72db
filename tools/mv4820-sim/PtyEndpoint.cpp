#include "PtyEndpoint.h"

#include "Mv4820Simulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyEndpoint::PtyEndpoint(Mv4820Simulator* simulator, QObject* parent) : QObject(parent), simulator_(simulator)
{
    connect(simulator_, &Mv4820Simulator::output, this, &PtyEndpoint::write);
}

PtyEndpoint::~PtyEndpoint() { close(); }

bool PtyEndpoint::open()
{
    close();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(master);
        return false;
    }
    const char* name = ::ptsname(master);
    if (!name) {
        error_ = QStringLiteral("no slave name");
        ::close(master);
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);

    // Keep one slave descriptor open in raw mode: the line then never echoes
    // or edits, and the master does not see a hang-up between two programs
    // using the slave.
    slaveKeeper_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveKeeper_ >= 0) {
        termios raw {};
        if (::tcgetattr(slaveKeeper_, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(slaveKeeper_, TCSANOW, &raw);
        }
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyEndpoint::onReadable);
    return true;
}

void PtyEndpoint::close()
{
    delete notifier_;
    notifier_ = nullptr;
    if (slaveKeeper_ >= 0)
        ::close(slaveKeeper_);
    slaveKeeper_ = -1;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void PtyEndpoint::onReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            simulator_->receive(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO: no slave open right now
    }
}

void PtyEndpoint::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    qsizetype done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            stalls = 0;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && ++stalls < 200) {
            ::usleep(1000); // the slave's input queue is full; give the reader a moment
        } else {
            return;
        }
    }
}
