// Rotation of the serial logs of earlier runs: every file moves one number
// up, and a file that will not go ends the rotation instead of hanging it or
// replacing a kept log.
#include "support/TempFolder.h"

#include "app/SerialLogFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(SerialLogFiles, RotationMovesEveryLogOneUpAndDropsTheOldest)
{
    TempFolder folder;
    for (int n = 0; n <= 9; ++n)
        writeFile(SerialLogFiles::LogPath(folder.path(), n), QByteArray::number(n));

    EXPECT_TRUE(SerialLogFiles::Rotate(folder.path(), 100));

    EXPECT_FALSE(QFile::exists(SerialLogFiles::LogPath(folder.path(), 0)));
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(readFile(SerialLogFiles::LogPath(folder.path(), n)), QByteArray::number(n - 1)) << n;
}

TEST(SerialLogFiles, AnOldestLogThatWillNotGoEndsTheRotationAndLosesNoLog)
{
    TempFolder folder;
    for (int n = 0; n <= 8; ++n)
        writeFile(SerialLogFiles::LogPath(folder.path(), n), QByteArray::number(n));
    // A folder in the place of SerialLog9.log cannot be deleted as a file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("SerialLog9.log/held")));

    EXPECT_FALSE(SerialLogFiles::Rotate(folder.path(), 100));

    // Nothing was renamed over anything: every log is where it was.
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(readFile(SerialLogFiles::LogPath(folder.path(), n)), QByteArray::number(n)) << n;
}

} // namespace

namespace {

// Links planted among the logs of earlier runs: the rotation moves and
// replaces the entries themselves and never writes a log through a link
// (the rename onto a dangling link once fell back to copying through it).
TEST(SerialLogFiles, RotationAndDeletionNeverFollowALink)
{
    TempFolder folder;
    TempFolder away;
    const QString outside = away.file("victim");
    writeFile(outside, "kept");
    const QString gone = away.file("gone");
    writeFile(SerialLogFiles::LogPath(folder.path(), 0), "0");
    writeFile(SerialLogFiles::LogPath(folder.path(), 1), "1");
    ASSERT_TRUE(QFile::link(gone, SerialLogFiles::LogPath(folder.path(), 2)));
    ASSERT_TRUE(QFile::link(outside, SerialLogFiles::LogPath(folder.path(), 3)));

    EXPECT_TRUE(SerialLogFiles::Rotate(folder.path(), 100));

    EXPECT_FALSE(QFile::exists(gone)) << "nothing is made outside the folder";
    EXPECT_EQ(readFile(outside), QByteArray("kept"));
    EXPECT_EQ(readFile(SerialLogFiles::LogPath(folder.path(), 1)), QByteArray("0"));
    EXPECT_EQ(readFile(SerialLogFiles::LogPath(folder.path(), 2)), QByteArray("1"));
    EXPECT_FALSE(QFileInfo(SerialLogFiles::LogPath(folder.path(), 2)).isSymLink());

    // The log of this run goes even when it is a dangling link: the next
    // line makes a plain file in the folder.
    const QString log = SerialLogFiles::LogPath(folder.path(), 0);
    ASSERT_TRUE(QFile::link(gone, log));
    EXPECT_TRUE(SerialLogFiles::DeleteAndWait(log, 100));
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_FALSE(QFile::exists(gone));
}

} // namespace
