// The lock file: one holder at a time, readable by the others, and no
// obstacle once its holder is gone.
#include "platform/FileLock.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The marker keeps a file that gives no content apart from an empty one, and shows up in the
// failure message.
QByteArray readAll(const QString& path)
{
    return FileLock::readContent(path).value_or(QByteArray("<unreadable>"));
}

// Both locks live in one process. A classic fcntl lock belongs to the process and never conflicts
// with itself, so such a lock alone would let the second acquire through.
TEST(FileLock, SecondOpenerIsRefusedButCanReadTheHolder)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.LCK");
    FileLock first;
    ASSERT_EQ(first.acquire(path, "PC-1\r\nalice\r\n"), FileLock::Outcome::Acquired);
    EXPECT_TRUE(first.isHeld());

    FileLock second;
    EXPECT_EQ(second.acquire(path, "PC-2\r\nbob\r\n"), FileLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.isHeld());
    // The refused acquire must not have written its own names over the holder's. The read also
    // matters for the next attempt: closing any descriptor of a file drops the classic fcntl locks
    // the process has on it.
    EXPECT_EQ(readAll(path), "PC-1\r\nalice\r\n");
    // Reading the file did not cost the holder its lock.
    EXPECT_EQ(second.acquire(path, "PC-2\r\nbob\r\n"), FileLock::Outcome::HeldElsewhere);
}

// The child opens the file anew and asks the kernel directly, without FileLock, so the refusal has
// to come from a lock that other programs see too.
TEST(FileLock, AnotherProcessIsRefusedWhileHeld)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.LCK");
    FileLock holder;
    ASSERT_EQ(holder.acquire(path, "PC-1\r\nalice\r\n"), FileLock::Outcome::Acquired);

    // Encoded before the fork because it allocates memory, which the child must not do.
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so no destructor runs there and the parent's lock and folder
    // stay untouched.
    if (child == 0) {
        // Only plain system calls between fork and _exit.
        const int fd = ::open(native.constData(), O_RDWR);
        // The zeroed length means the region runs from the start to the end of the file, however
        // long it is.
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        // A failed open gives -2 and a refused lock -1. Only -1 exits with 0, so a file the child
        // could not open does not pass for a held lock.
        const int rc = fd < 0 ? -2 : ::fcntl(fd, F_SETLK, &region);
        ::_exit(rc == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process got the lock";
}

// The leftover text has 41 bytes and the new one 13, so without truncation 28 old bytes would
// follow the new names.
TEST(FileLock, LeftoverFileFromACrashDoesNotBlock)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.LCK");
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("OLD-PC-WITH-A-LONGER-NAME\r\nsomeone-else\r\n");
    stale.close();

    FileLock lock;
    ASSERT_EQ(lock.acquire(path, "PC-1\r\nalice\r\n"), FileLock::Outcome::Acquired);
    EXPECT_EQ(readAll(path), "PC-1\r\nalice\r\n");
}

// Release ends the lock in both forms; its argument only decides whether the file stays. The
// second acquire shows that a kept file is free to take.
TEST(FileLock, ReleaseFreesTheLockAndMayDeleteTheFile)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.LCK");
    FileLock lock;
    ASSERT_EQ(lock.acquire(path, "a\r\nb\r\n"), FileLock::Outcome::Acquired);
    lock.release(false);
    EXPECT_TRUE(QFile::exists(path));

    FileLock other;
    ASSERT_EQ(other.acquire(path, "c\r\nd\r\n"), FileLock::Outcome::Acquired);
    other.release(true);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(other.isHeld());
}

// A missing folder is a failure with a reason, not a lock held elsewhere, and reading there gives
// no value.
TEST(FileLock, UnopenableFileFailsWithAReason)
{
    TempFolder folder;
    FileLock lock;
    QString error;
    EXPECT_EQ(lock.acquire(folder.file("no-such-folder/MV4820.LCK"), "a\r\nb\r\n", &error), FileLock::Outcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(FileLock::readContent(folder.file("no-such-folder/MV4820.LCK")));
}

TEST(FileLock, FileOfAnotherUserThatCannotBeOpenedCountsAsHeld)
{
    // Another user's copy made the file and may hold it; it is not ours to
    // open for writing. The check runs as an unprivileged user in a child.
    TempFolder folder;
    // The unprivileged user must be able to reach the file through the folder, or the test would
    // meet a different obstacle.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString path = folder.file("MV4820.LCK");
    {
        QFile theirs(path);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.write("PC-9\r\nmallory\r\n");
    }
    // Others may read the file but not open it for writing, which is the case under test.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start as root to become another user";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        // Exit code 3 keeps a failed switch apart from the lock's own answers.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        FileLock lock;
        const FileLock::Outcome outcome = lock.acquire(path, "PC-1\r\nalice\r\n");
        ::_exit(outcome == FileLock::Outcome::HeldElsewhere ? 0 : outcome == FileLock::Outcome::Failed ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken as a failure, 2: taken, 3: could not change user";
    EXPECT_EQ(readAll(path), "PC-9\r\nmallory\r\n");
}

// The lock file takes group write access from its folder: 02775 gives it, 0755 does not. Access
// for others is not granted in either case.
TEST(FileLock, FileInAGroupSharedFolderIsGroupWritable)
{
    TempFolder folder;
    const QByteArray dir = QFile::encodeName(folder.path());
    ASSERT_EQ(::chmod(dir.constData(), 02775), 0);
    // This mask strips group write from a newly created file, 0664 becoming 0644, so the bit has
    // to be set explicitly after creation. The old mask is put back before the first assertion
    // that could leave the test.
    const mode_t previous = ::umask(022);
    FileLock lock;
    const QString path = folder.file("MV4820.LCK");
    const FileLock::Outcome outcome = lock.acquire(path, "a\r\nb\r\n");
    ::umask(previous);
    ASSERT_EQ(outcome, FileLock::Outcome::Acquired);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWGRP);
    EXPECT_FALSE(info.st_mode & S_IWOTH);

    // A private folder keeps the file private.
    TempFolder other;
    ASSERT_EQ(::chmod(QFile::encodeName(other.path()).constData(), 0755), 0);
    FileLock mine;
    ASSERT_EQ(mine.acquire(other.file("MV4820.LCK"), "a\r\nb\r\n"), FileLock::Outcome::Acquired);
    ASSERT_EQ(::stat(QFile::encodeName(other.file("MV4820.LCK")).constData(), &info), 0);
    EXPECT_FALSE(info.st_mode & S_IWGRP);
}

} // namespace

namespace {

// What must not change in the outside file. The mode is compared along with the content because a
// chmod through a link would leave the bytes as they were.
struct FileState {
    QByteArray content;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

// No value means the file is missing or cannot be read. Both stat and open follow links, and the
// mask 07777 keeps the permission bits and drops the file type.
std::optional<FileState> stateOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FileState{file.readAll(), info.st_mode & 07777};
}

// Whoever can write a shared data folder must not be able to make the next
// start write, truncate or re-mode a file elsewhere, nor block on a pipe.
TEST(FileLock, ALinkOrAnythingButAPlainFileOfItsOwnIsRefusedAndLeftAsItIs)
{
    TempFolder data;
    TempFolder outside;
    // In a group-shared folder the lock file would be made group-writable.
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 02775), 0);
    const QString victim = outside.file("thesis.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("years of work\n");
    }
    // With mode 0600, any group access given to the file by way of the lock path shows in the
    // comparison.
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    const QString lockPath = data.file("MV4820.LCK");
    const QByteArray lock = QFile::encodeName(lockPath);
    const QString missing = outside.file("made-by-the-lock");

    // The arrange step plants one entry at the lock path, and why is a phrase the refusal must
    // contain, so each case is refused for its own reason.
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        const char* why;
    };
    const Case cases[] = {
        {"link to a file outside", [&] { return QFile::link(victim, lockPath); }, "symbolic link"},
        {"link to nothing yet", [&] { return QFile::link(missing, lockPath); }, "symbolic link"},
        {"second name of a file outside",
         [&] { return ::link(QFile::encodeName(victim).constData(), lock.constData()) == 0; }, "other names"},
        {"folder", [&] { return QDir(data.path()).mkdir("MV4820.LCK"); }, "folder"},
        // Opened for reading, a pipe would wait for a writer for ever.
        {"named pipe", [&] { return ::mkfifo(lock.constData(), 0644) == 0; }, "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange());
        const auto before = stateOf(victim);
        ASSERT_TRUE(before);

        FileLock fileLock;
        QString error;
        // Refused is its own outcome, apart from a lock held elsewhere and from an open that
        // failed.
        EXPECT_EQ(fileLock.acquire(lockPath, "PC-1\r\nalice\r\n", &error), FileLock::Outcome::Refused);
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
        EXPECT_FALSE(fileLock.isHeld());
        EXPECT_EQ(stateOf(victim), before);
        EXPECT_FALSE(QFileInfo::exists(missing));
        // Nor is what lies there read out as the holder's names.
        EXPECT_FALSE(FileLock::readContent(lockPath));

        // Clears the path for the next case. Unlink takes away a link, a second name or the pipe
        // without touching the outside file; the folder needs rmdir.
        ASSERT_TRUE(::unlink(lock.constData()) == 0 || ::rmdir(lock.constData()) == 0);
    }
}

} // namespace
