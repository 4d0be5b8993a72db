/*
 * Checks how a finished serial log is moved out of the start folder into its ErrorLogs subfolder
 * under a name built from a given moment. Each test writes SerialLog.log in a temporary folder,
 * calls KeepErrorSerialLog with a fixed moment, and then compares both the returned result and the
 * files left on disk. The cases run from plain moves through name clashes and a missing log to
 * links standing in the way and a disk that takes no more bytes.
 */
#include "download/ErrorSerialLog.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include "common/Globals.h"
#include "link/SerialLog.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Append creates the log when it is absent, so a call after a move starts a new file. The file is
// closed when the helper returns, before a test moves it.
void writeLog(const TempFolder& folder, const QByteArray& text)
{
    QFile file(folder.file(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text);
}

// A file that cannot be opened yields a marker text, so a missing log cannot pass for an empty one
// in a comparison.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Fixed, so the expected names can be written out: 23 June 2015, 14:30:05 gives 20150623_143005.
const QDateTime Moment(QDate(2015, 6, 23), QTime(14, 30, 5));

} // namespace

TEST(ErrorSerialLog, NameCarriesTheMomentOfTheMove)
{
    EXPECT_EQ(ErrorSerialLog::KeptName(Moment), QStringLiteral("SerialLog_20150623_143005.log"));
}

TEST(ErrorSerialLog, TwoMovesKeepTwoLogsEachWithItsOwnLines)
{
    TempFolder folder;
    writeLog(folder, "first\r\n");
    EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SerialLog.log"))));
    writeLog(folder, "second\r\n");
    // One second later is enough for a different name, ending in 143006, so no number is needed to
    // tell the two logs apart.
    EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment.addSecs(1)), ErrorSerialLog::KeepResult::Moved);
    const QString kept = folder.file(QStringLiteral("ErrorLogs"));
    EXPECT_EQ(read(kept + "/SerialLog_20150623_143005.log"), QByteArray("first\r\n"));
    EXPECT_EQ(read(kept + "/SerialLog_20150623_143006.log"), QByteArray("second\r\n"));
}

TEST(ErrorSerialLog, SameSecondKeepsBothLogsUnderTheirOwnNames)
{
    TempFolder folder;
    writeLog(folder, "first\r\n");
    ASSERT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
    writeLog(folder, "second\r\n");
    // The moment is the same, so the plain name is taken. The second log gets _2 and the third _3,
    // and the first keeps its name and its content.
    EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
    writeLog(folder, "third\r\n");
    EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
    EXPECT_EQ(read(folder.file(QStringLiteral("ErrorLogs/SerialLog_20150623_143005.log"))), QByteArray("first\r\n"));
    EXPECT_EQ(read(folder.file(QStringLiteral("ErrorLogs/SerialLog_20150623_143005_2.log"))), QByteArray("second\r\n"));
    EXPECT_EQ(read(folder.file(QStringLiteral("ErrorLogs/SerialLog_20150623_143005_3.log"))), QByteArray("third\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SerialLog.log"))));
}

TEST(ErrorSerialLog, WithoutALogTheFolderIsMadeAndStaysEmpty)
{
    TempFolder folder;
    EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::NoLog);
    const QDir kept(folder.file(QStringLiteral("ErrorLogs")));
    EXPECT_TRUE(kept.exists());
    EXPECT_TRUE(kept.entryList(QDir::Files).isEmpty());
}

// The start folder may be shared: a kept log never goes through a link put
// at ErrorLogs or at its name, and a dangling link there is never written
// through (the rename onto it once fell back to a copy through the link).
TEST(ErrorSerialLog, AKeptLogNeverGoesThroughALink)
{
    TempFolder away;
    const QString gone = away.file(QStringLiteral("gone"));
    {
        TempFolder folder;
        writeLog(folder, "first\r\n");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ErrorLogs")));
        // The link's target does not exist. QFile::exists follows links and would report this name
        // as free, yet the move has to treat it as taken and go on to _2.
        ASSERT_TRUE(QFile::link(gone, folder.file(QStringLiteral("ErrorLogs/SerialLog_20150623_143005.log"))));
        EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
        EXPECT_FALSE(QFile::exists(gone));
        EXPECT_EQ(read(folder.file(QStringLiteral("ErrorLogs/SerialLog_20150623_143005_2.log"))),
                  QByteArray("first\r\n"));
    }
    {
        TempFolder folder;
        writeLog(folder, "first\r\n");
        // Here the folder itself is a link to an existing directory. The move is refused as a
        // whole: nothing lands in the target and the log keeps its place and its line.
        ASSERT_TRUE(QFile::link(away.path(), folder.file(QStringLiteral("ErrorLogs"))));
        EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Failed);
        EXPECT_TRUE(QDir(away.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(read(folder.file(QStringLiteral("SerialLog.log"))), QByteArray("first\r\n"));
    }
}

// On a full disk the download's log is kept once; each later failed step
// finds only the empty log that its unwritable lines left, which holds
// nothing to keep and stays where it is.
TEST(ErrorSerialLog, AFullDiskKeepsTheLogOnceAndNoEmptyOnes)
{
    TempFolder folder;
    const QString previousStart = Globals::StartFolder;
    // SerialLog writes under this global folder, so it is pointed at the temporary one and has to
    // be put back on the way out.
    Globals::StartFolder = folder.path();
    ASSERT_TRUE(SerialLog::writeBareLine(QStringLiteral("the download")));
    {
        FileSizeLimit full(0);
        if (!full.active()) {
            // GTEST_SKIP returns from the test at once, so the global is restored first.
            Globals::StartFolder = previousStart;
            GTEST_SKIP() << "the file size limit cannot be set here";
        }
        // Moving by rename writes no bytes into the log, so it can succeed even with a size limit
        // of zero.
        EXPECT_EQ(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
        for (int step = 2; step <= 7; ++step) {
            SCOPED_TRACE(step);
            EXPECT_FALSE(SerialLog::writeBareLine(QStringLiteral("step failed")));
            // Only Moved is ruled out. With the same moment each time, a wrongly kept empty log
            // would show up below as a _2 file.
            EXPECT_NE(ErrorSerialLog::KeepErrorSerialLog(folder.path(), Moment), ErrorSerialLog::KeepResult::Moved);
        }
    }
    const QDir kept(folder.file(QStringLiteral("ErrorLogs")));
    EXPECT_EQ(kept.entryList(QDir::Files), QStringList{QStringLiteral("SerialLog_20150623_143005.log")});
    EXPECT_EQ(read(kept.filePath(QStringLiteral("SerialLog_20150623_143005.log"))), QByteArray("the download\r\n"));
    Globals::StartFolder = previousStart;
}
