#pragma once
// Keeps the windows responsive while a long parse or store runs on the one
// user-interface thread. The walks call breathe() after every item; pending
// events are processed only when IntervalMs have passed since they last
// were, since pumping after every item would cost more than the items.
#include <QtGlobal>

#include <functional>

namespace UiPacer {

constexpr qint64 IntervalMs = 50;

using Hook = std::function<void()>;
// Milliseconds on a clock that never goes back.
using Clock = std::function<qint64()>;

// Runs the hook when IntervalMs or more have passed since it last ran (or
// since the pacer was first used). The default hook processes the pending
// events of the application, when there is one.
void breathe();

// Puts another hook and clock in place while it lives (tests, tools), and
// starts the interval afresh on that clock. An empty hook pumps nothing; an
// empty clock is the default one.
class Override {
public:
    Override(Hook hook, Clock clock);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    Hook hook_;
    Clock clock_;
    qint64 last_;
};

} // namespace UiPacer
