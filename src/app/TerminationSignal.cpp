/*
 * Turns a signal into a call on the UI thread: the handler writes a byte to g_pair[0], the
 * notifier watches g_pair[1], and onSignal() takes the byte and runs the action. The pair is
 * file-wide because a signal handler is given no object to work on.
 */
#include "app/TerminationSignal.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pair[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe means one is pending.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , action_(std::move(action))
{
    if (g_pair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pair) != 0) {
        qWarning()
            << "Termination signal: no socket pair; SIGTERM, SIGHUP and SIGINT end the program without its shutdown";
        return;
    }
    notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::onSignal);

    struct sigaction act = {};
    act.sa_handler = onTerminationSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    installed_ = true;
    // The call stands before the && so that a failure for one signal doesn't keep the next from
    // getting its handler.
    for (const int signal : HandledSignals)
        installed_ = ::sigaction(signal, &act, nullptr) == 0 && installed_;
}

TerminationSignal::~TerminationSignal()
{
    if (installed_) {
        for (const int signal : HandledSignals)
            ::signal(signal, SIG_DFL);
    }
    if (g_pair[0] >= 0) {
        delete notifier_;
        notifier_ = nullptr;
        ::close(g_pair[0]);
        ::close(g_pair[1]);
        g_pair[0] = g_pair[1] = -1;
    }
}

void TerminationSignal::onSignal()
{
    char byte = 0;
    // Takes one byte per activation; bytes still waiting make the notifier fire again, so two of
    // them run the action twice.
    [[maybe_unused]] const ssize_t read = ::read(g_pair[1], &byte, 1);
    if (action_)
        action_();
}
