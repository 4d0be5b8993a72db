// The lock file: one holder at a time, readable by the others, and no
// obstacle once its holder is gone.
#include "platform/FileLock.h"

#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    return FileLock::readContent(path).value_or(QByteArray("<unreadable>"));
}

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
    EXPECT_EQ(readAll(path), "PC-1\r\nalice\r\n");
    // Reading the file did not cost the holder its lock.
    EXPECT_EQ(second.acquire(path, "PC-2\r\nbob\r\n"), FileLock::Outcome::HeldElsewhere);
}

TEST(FileLock, AnotherProcessIsRefusedWhileHeld)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.LCK");
    FileLock holder;
    ASSERT_EQ(holder.acquire(path, "PC-1\r\nalice\r\n"), FileLock::Outcome::Acquired);

    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only plain system calls between fork and _exit.
        const int fd = ::open(native.constData(), O_RDWR);
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        const int rc = fd < 0 ? -2 : ::fcntl(fd, F_SETLK, &region);
        ::_exit(rc == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process got the lock";
}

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

} // namespace
