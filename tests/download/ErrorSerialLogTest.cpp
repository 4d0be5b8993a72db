#include "download/ErrorSerialLog.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void writeLog(const TempFolder& folder, const QByteArray& text)
{
    QFile file(folder.file(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
