#include "link/SerialLog.h"

#include "common/Globals.h"
#include "link/ExchangeRepeats.h"
#include "platform/FolderWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <mutex>
#include <utility>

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

    // False with the reason when the line did not reach the file.
    bool append(const QString& filePath, const QByteArray& line, FileFailure& reason)
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (!stillNames(filePath) && !reopen(filePath)) {
            reason = refusal_;
            return false;
        }
        if (writeAll(line))
            return true;
        reason = {FileFailure::Kind::NotWritten, {}, errno};
        // A full disk or a dying device: start from a fresh open next time.
        close();
        return false;
    }

private:
    // The path still names the held file, and the file has no other name:
    // an entry replaced by a link, or a hard link made to the file, makes
    // the next line open it anew (and be refused).
    bool stillNames(const QString& filePath) const
    {
        if (fd_ < 0 || filePath != path_)
            return false;
        struct stat named {};
        struct stat held {};
        return ::lstat(encoded_.constData(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_
            && ::fstat(fd_, &held) == 0 && held.st_nlink == 1;
    }

    bool reopen(const QString& filePath)
    {
        close();
        // The program's own file, rewritten each run: never written through
        // a link (a dangling one would make the log outside the folder) nor
        // into a file that has another name; not waited on when it is a FIFO.
        const QFileInfo where(filePath);
        const NoFollowFolder folder = NoFollowFolder::open(where.path(), {}, false);
        const int fd = FolderWrite::openInPlace(folder, where.fileName(), O_WRONLY | O_CREAT | O_APPEND, &refusal_);
        if (fd < 0)
            return false;
        struct stat opened {};
        ::fstat(fd, &opened);
        fd_ = fd;
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
        path_ = filePath;
        encoded_ = QFile::encodeName(filePath);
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
    FileFailure refusal_;
};

bool appendLine(const QString& filePath, const QByteArray& line, FileFailure& reason)
{
    // Never destroyed, as the fold below: a line may come from a link's
    // destructor at the program's exit.
    static HeldLog* const held = new HeldLog;
    return held->append(filePath, line, reason);
}

#else

// Without a way to tell whether the path still names an open file, each
// line opens, appends and closes.
bool appendLine(const QString& filePath, const QByteArray& line, FileFailure& reason)
{
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size() && file.flush())
        return true;
    reason = {FileFailure::Kind::NotWritten, filePath, errno};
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
    // Never destroyed: see the fold below.
    static FailureState* const state = new FailureState;
    return *state;
}

// Tells the observer of the first failed line after a written one.
void noteOutcome(bool written, const QString& filePath, const FileFailure& reason)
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
// millisecond. Kept in plain characters, which nothing destroys: a link
// destroyed at the program's exit, after the thread's own objects are gone,
// still ends its run of repeats with a stamped line.
QString timeOfDay()
{
    constexpr int Length = 8;
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local std::array<char, Length> text{};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        const QByteArray made = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("HH:mm:ss")).toLatin1();
        std::copy_n(made.constData(), std::min<qsizetype>(made.size(), Length), text.begin());
        second = now;
    }
    return QString::fromLatin1(text.data(), Length);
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

namespace {

bool writeOut(const QString& text)
{
    // Lines end in CR LF like the line breaks the message texts carry.
    const QString filePath = path();
    FileFailure reason;
    const bool written = appendLine(filePath, text.toUtf8() + "\r\n", reason);
    noteOutcome(written, filePath, reason);
    return written;
}

// A line held back (holdLine), with what it was given to.
struct HeldLine {
    enum class Kind { Line, RequestLine, BareLine } kind;
    QString text;
    QString stamped;
};

// The fold of repeated exchanges, one for the log, and the lines held back.
// Recursive: the failure observer a line brings may write a line of its own.
struct Fold {
    std::recursive_mutex mutex;
    ExchangeRepeats repeats;
    bool written = true;
    QList<HeldLine> held;
};

Fold& fold()
{
    // Never destroyed: a link owned by something that lives until the
    // program's exit ends its run of repeats from its destructor, which may
    // run after the statics made later than its owner are gone.
    static Fold* const f = new Fold;
    return *f;
}

// The ...Locked functions run with the fold's lock held.
bool foldLineLocked(Fold& f, const QString& text, const QString& stamped, bool opensExchange)
{
    // A line held back is taken as written: its count reaches the file.
    f.written = true;
    f.repeats.line(
        text, stamped, opensExchange, [&f](const QString& line) { f.written = writeOut(line) && f.written; },
        stampedLine);
    return f.written;
}

void endRepeatsLocked(Fold& f)
{
    f.repeats.flush([](const QString& line) { writeOut(line); }, stampedLine);
}

bool writeBareLineLocked(Fold& f, const QString& text)
{
    endRepeatsLocked(f);
    return writeOut(text);
}

void writeHeldLinesLocked(Fold& f)
{
    // Taken first: a line the observer writes meanwhile goes in its place.
    for (const HeldLine& line : std::exchange(f.held, {})) {
        if (line.kind == HeldLine::Kind::BareLine)
            writeBareLineLocked(f, line.text);
        else
            foldLineLocked(f, line.text, line.stamped, line.kind == HeldLine::Kind::RequestLine);
    }
}

bool foldedLine(const QString& text, bool opensExchange)
{
    Fold& f = fold();
    const std::lock_guard<std::recursive_mutex> guard(f.mutex);
    writeHeldLinesLocked(f);
    return foldLineLocked(f, text, stampedLine(text), opensExchange);
}

void hold(HeldLine line)
{
    Fold& f = fold();
    const std::lock_guard<std::recursive_mutex> guard(f.mutex);
    f.held.append(std::move(line));
}

} // namespace

void endRepeats()
{
    Fold& f = fold();
    const std::lock_guard<std::recursive_mutex> guard(f.mutex);
    writeHeldLinesLocked(f);
    endRepeatsLocked(f);
}

bool writeBareLine(const QString& text)
{
    Fold& f = fold();
    const std::lock_guard<std::recursive_mutex> guard(f.mutex);
    writeHeldLinesLocked(f);
    return writeBareLineLocked(f, text);
}

void holdLine(const QString& text)
{
    hold({HeldLine::Kind::Line, text, stampedLine(text)});
}

void holdRequestLine(const QString& text)
{
    hold({HeldLine::Kind::RequestLine, text, stampedLine(text)});
}

void holdBareLine(const QString& text)
{
    hold({HeldLine::Kind::BareLine, text, {}});
}

void writeHeldLines()
{
    Fold& f = fold();
    const std::lock_guard<std::recursive_mutex> guard(f.mutex);
    writeHeldLinesLocked(f);
}

namespace {

std::atomic<int> heldScopes{0};
std::atomic<bool> holdingAllowed{true};

bool holdingExchanges()
{
    return heldScopes.load() > 0 && holdingAllowed.load();
}

} // namespace

HeldExchanges::HeldExchanges()
{
    ++heldScopes;
}

HeldExchanges::~HeldExchanges()
{
    --heldScopes;
    writeHeldLines();
}

void exchangeLine(const QString& text)
{
    holdingExchanges() ? holdLine(text) : void(writeLine(text));
}

void exchangeRequestLine(const QString& text)
{
    holdingExchanges() ? holdRequestLine(text) : void(writeRequestLine(text));
}

void exchangeBareLine(const QString& text)
{
    const QString stamped = stampedLine(text);
    holdingExchanges() ? holdBareLine(stamped) : void(writeBareLine(stamped));
}

void setHoldingAllowed(bool allowed)
{
    holdingAllowed = allowed;
    if (!allowed)
        writeHeldLines();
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
    return foldedLine(text, false);
}

bool writeRequestLine(const QString& text)
{
    return foldedLine(text, true);
}

} // namespace SerialLog
