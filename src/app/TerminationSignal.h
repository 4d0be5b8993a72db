#pragma once
// SIGTERM (logout, `kill`), SIGHUP (the terminal went) and SIGINT (Ctrl-C in
// the terminal that started the program) as an ordinary event of the UI
// thread: the signal handler only writes one byte into a socket pair, and a
// socket notifier on the other end runs the given action, so the program can
// end the same clean way as when its window is closed.
#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    static constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};

    // Installs the handler for the signals above; one at a time.
    explicit TerminationSignal(std::function<void()> action, QObject* parent = nullptr);
    ~TerminationSignal() override;

    bool installed() const { return installed_; }

private:
    void onSignal();

    std::function<void()> action_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
