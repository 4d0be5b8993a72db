#include "logbook/StoredContent.h"
#include "logbook/StoredLogCheck.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendStore.h"

#include "support/DataRoot.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr double Start = 42000.5; // an OLE date

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        db = DataRoot::open();
        ASSERT_TRUE(db);
        // An alarm trend as a store writes it: its head, two rows, its file.
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                            "LogNo, Dcount, FolderID, Dates, Gas1Max) "
                                            "VALUES (7, 'al01', 'U', 'S', 'SN1', 2, 1, 2, '1506', ?, 12.5)"),
                             {LogDatabase::dateParam(Start)}));
        for (int row : {1, 2})
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO Alarm_Data (SeqNo, RelNo, Datetimes, Gas1Value) "
                                                "VALUES (?, 7, ?, ?)"),
                                 {row, LogDatabase::dateParam(Start + row / 86400.0), row * 1.25}));
        trendFile = TrendStore::trendFilePath(QStringLiteral("1506"), QStringLiteral("al01"));
        ASSERT_FALSE(trendFile.isEmpty());
        QDir().mkpath(QFileInfo(trendFile).absolutePath());
        TrendFileWriter writer;
        ASSERT_TRUE(writer.open(trendFile, true));
        ASSERT_TRUE(writer.writeRecord(1, Start, {1, 2, 3, 4, 5}));
        ASSERT_TRUE(writer.writeRecord(2, Start + 1 / 86400.0, {6, 7, 8, 9, 10}));
        ASSERT_TRUE(writer.close());
    }

    QByteArray rows()
    {
        QString why;
        const std::optional<QByteArray> content = StoredContent::OfRows(*db, 7, KindAlarmTrend, &why);
        EXPECT_TRUE(content) << why.toStdString();
        return content.value_or(QByteArray());
    }
    StoredLogKey key()
    {
        QFile file(trendFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return StoredLogKey{.types = KindAlarmTrend,
                            .dates = Start,
                            .userID = QStringLiteral("U"),
                            .stationID = QStringLiteral("S"),
                            .serialNo = QStringLiteral("SN1"),
                            .names = QStringLiteral("al01"),
                            .samples = 2,
                            .detailRows = {},
                            .moments = {},
                            .content = rows(),
                            .samplesContent = StoredContent::OfSamples(file.readAll()),
                            .differsOnFile = false};
    }

    TempFolder folder;
    std::unique_ptr<LogDatabase> db;
    QString trendFile;

private:
    std::optional<DataRoot> root_;
};

} // namespace

// The fingerprint follows every value the instrument gave a log, its head's,
// its rows' and their order, and none that a store gives each log anew.
TEST_F(ContentFixture, RowsFingerprintFollowsTheLogsValuesOnly)
{
    const QByteArray before = rows();
    const struct {
        const char* change;
        const char* undo;
        bool differs;
    } cases[] = {
        {"UPDATE Alarm_Data SET Gas1Value = 1.2500001 WHERE SeqNo = 1",
         "UPDATE Alarm_Data SET Gas1Value = 1.25 WHERE SeqNo = 1", true},
        {"UPDATE Alarm_Data SET Gas2Value = 0 WHERE SeqNo = 2",
         "UPDATE Alarm_Data SET Gas2Value = NULL WHERE SeqNo = 2", true},
        {"INSERT INTO Alarm_Data (SeqNo, RelNo, Gas1Value) VALUES (3, 7, 1)", "DELETE FROM Alarm_Data WHERE SeqNo = 3",
         true},
        {"UPDATE Alarm_Data SET SeqNo = SeqNo + 10", "UPDATE Alarm_Data SET SeqNo = SeqNo - 10", false},
        // The same values in another order.
        {"UPDATE Alarm_Data SET Gas1Value = 3.75 - Gas1Value", "UPDATE Alarm_Data SET Gas1Value = 3.75 - Gas1Value",
         true},
        {"UPDATE Log_Head SET Gas1Max = 12.75", "UPDATE Log_Head SET Gas1Max = 12.5", true},
        {"UPDATE Log_Head SET LogNo = 2", "UPDATE Log_Head SET LogNo = 1", true},
        {"UPDATE Log_Head SET Names = 'al01~2', FolderID = '1507'",
         "UPDATE Log_Head SET Names = 'al01', FolderID = '1506'", false},
        // Another log's rows are not this one's.
        {"INSERT INTO Alarm_Data (SeqNo, RelNo, Gas1Value) VALUES (9, 8, 1)", "DELETE FROM Alarm_Data WHERE SeqNo = 9",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(db->exec(QString::fromLatin1(c.change)));
        EXPECT_EQ(rows() != before, c.differs);
        ASSERT_TRUE(db->exec(QString::fromLatin1(c.undo)));
        EXPECT_EQ(rows(), before);
    }
}

// Before an erase: a log whose head, rows or trend values on file are not
// what its copy gave is found; one that is the same, or is not compared, or
// is not on file at all (Missing's to tell), is not.
TEST_F(ContentFixture, DifferingFindsEachLogNotHeldAsCopied)
{
    const StoredLogKey same = key();
    QString why;
    const auto differing = [&](const StoredLogKey& k) {
        const auto found = StoredLogCheck::Differing(modMain::DatabasePath(), {k}, &why);
        EXPECT_TRUE(found) << why.toStdString();
        return found && found->size() == 1;
    };
    EXPECT_FALSE(differing(same));

    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Alarm_Data SET Gas1Value = 9 WHERE SeqNo = 2")));
    EXPECT_TRUE(differing(same)) << "a row's value";
    StoredLogKey notCompared = same;
    notCompared.content.clear();
    notCompared.samplesContent.clear();
    EXPECT_FALSE(differing(notCompared));
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Alarm_Data SET Gas1Value = 2.5 WHERE SeqNo = 2")));
    EXPECT_FALSE(differing(same));

    // One value of the trend file, its size as it was.
    {
        QFile file(trendFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(12));
        ASSERT_TRUE(file.putChar('\x01'));
    }
    EXPECT_TRUE(differing(same)) << "a trend value";
    ASSERT_TRUE(QFile::remove(trendFile));
    EXPECT_TRUE(differing(same)) << "no trend file";

    StoredLogKey elsewhere = same;
    elsewhere.dates = Start + 1;
    EXPECT_FALSE(differing(elsewhere)) << "not on file: Missing tells it";
}

// The samples a writer holds, cached or on the disk, are the bytes its file
// gets: the copy's samples are compared as they would be stored.
TEST_F(ContentFixture, AWritersContentsAreTheBytesItsFileGets)
{
    for (const bool deferred : {true, false}) {
        SCOPED_TRACE(deferred);
        const QString path = folder.file(deferred ? QStringLiteral("d.Dat") : QStringLiteral("f.Dat"));
        TrendFileWriter writer;
        if (deferred)
            writer.openDeferred(path);
        else
            ASSERT_TRUE(writer.open(path, true));
        ASSERT_TRUE(writer.writeRecord(3, Start, {1, 2, 3, 4, 5}));
        ASSERT_TRUE(writer.write(1, 2, 7.5f, Start - 1));
        ASSERT_TRUE(writer.park());
        const std::optional<QByteArray> held = writer.contents();
        ASSERT_TRUE(held);
        ASSERT_TRUE(writer.close());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(*held, file.readAll());
        EXPECT_EQ(StoredContent::OfTrendFile(path), StoredContent::OfSamples(*held));
    }
    EXPECT_FALSE(StoredContent::OfTrendFile(folder.file(QStringLiteral("none.Dat"))));
}
