#pragma once
// Runs a piece of work that could block for ever (an open of a FIFO) in a
// child process, so that a hang fails the test instead of holding it. The
// bound is far beyond what the work takes: it stops a hang, it measures
// nothing.
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// The exit code of `work` run in a child; nullopt when the child did not end
// within `seconds` (it is killed) or could not be started or ended abnormally.
inline std::optional<int> RunInChildWithin(const std::function<int()>& work, int seconds = 30)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0)
        ::_exit(work());
    int status = 0;
    for (int waited = 0; waited < seconds * 100; ++waited) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (ended < 0)
            return std::nullopt;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}
