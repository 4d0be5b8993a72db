#include "link/SerialLog.h"

#include "common/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstring>
#include <limits>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace SerialLog {

namespace {

#ifdef Q_OS_UNIX

// The log file held open between lines. It is known by its path and by the
// device and inode it was opened as: a path that no longer names that file
// (moved, renamed, deleted, replaced) makes the next line open it anew.
class HeldLog {
public:
    ~HeldLog() { close(); }

    // False with the system's error number when the line did not reach the file.
    bool append(const QString& filePath, const QByteArray& line, int& error)
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (!stillNames(filePath) && !reopen(filePath)) {
            error = errno;
            return false;
        }
        if (writeAll(line))
            return true;
        error = errno;
        // A full disk or a dying device: start from a fresh open next time.
        close();
        return false;
    }

private:
    bool stillNames(const QString& filePath) const
    {
        if (fd_ < 0 || filePath != path_)
            return false;
        struct stat named {};
        return ::stat(encoded_.constData(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
    }

    bool reopen(const QString& filePath)
    {
        close();
        const QByteArray encoded = QFile::encodeName(filePath);
        // Not blocking while opening: a pipe of that name without a reader
        // must not hold the program.
        int fd = -1;
        do {
            fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false;
        struct stat opened {};
        const bool writable = ::fstat(fd, &opened) == 0 && (S_ISREG(opened.st_mode) || S_ISCHR(opened.st_mode))
            && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
        if (!writable) {
            ::close(fd);
            errno = EINVAL; // no plain file or device to write lines to
            return false;
        }
        fd_ = fd;
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
        path_ = filePath;
        encoded_ = encoded;
        return true;
    }

    bool writeAll(const QByteArray& line) const
    {
        qsizetype done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd_, line.constData() + done, size_t(line.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else {
                // A write that takes nothing is a full disk.
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
        }
        return true;
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        path_.clear();
        encoded_.clear();
    }

    std::mutex mutex_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QString path_;
    QByteArray encoded_;
};

bool appendLine(const QString& filePath, const QByteArray& line, QString& reason)
{
    static HeldLog held;
    int error = 0;
    if (held.append(filePath, line, error))
        return true;
    reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

#else

// Without a way to tell whether the path still names an open file, each
// line opens, appends and closes.
bool appendLine(const QString& filePath, const QByteArray& line, QString& reason)
{
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size() && file.flush())
        return true;
    reason = file.errorString();
    return false;
}

#endif

// Whether the last line failed, so that a failure is told once and not at
// every line of a memory copy.
struct FailureState {
    std::mutex mutex;
    FailureObserver observer;
    bool failing = false;
};

FailureState& failureState()
{
    static FailureState state;
    return state;
}

// Tells the observer of the first failed line after a written one.
void noteOutcome(bool written, const QString& filePath, const QString& reason)
{
    FailureState& state = failureState();
    FailureObserver tell;
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        const bool first = !written && !state.failing;
        state.failing = !written;
        if (first)
            tell = state.observer;
    }
    // Outside the lock: the observer may write a line of its own.
    if (tell)
        tell(filePath, reason);
}

// "hh:mm:ss" of now, worked out once a second: the local time reads the
// zone file each time, and an exchange writes a line or two every
// millisecond.
QString timeOfDay()
{
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("HH:mm:ss"));
        second = now;
    }
    return text;
}

} // namespace

QString pathIn(const QString& folder)
{
    return QDir(folder).filePath(fileName());
}

QString fileName(const QString& tag)
{
    return QStringLiteral("SerialLog") + tag + QStringLiteral(".log");
}

QString path()
{
    return pathIn(Globals::StartFolderOrCurrent());
}

bool writeBareLine(const QString& text)
{
    // Lines end in CR LF like the line breaks the message texts carry.
    const QString filePath = path();
    QString reason;
    const bool written = appendLine(filePath, text.toUtf8() + "\r\n", reason);
    noteOutcome(written, filePath, reason);
    return written;
}

void setFailureObserver(FailureObserver observer)
{
    FailureState& state = failureState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    state.observer = std::move(observer);
    state.failing = false;
}

QString stampedLine(const QString& text)
{
    return timeOfDay() + QLatin1Char(' ') + text;
}

bool writeLine(const QString& text)
{
    return writeBareLine(stampedLine(text));
}

} // namespace SerialLog
