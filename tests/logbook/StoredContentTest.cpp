#include "logbook/StoredContent.h"
#include "logbook/EventLogStore.h"
#include "logbook/HistoryRows.h"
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

// Before an erase, a trend log is held against its copy: the same one passes;
// one whose rows, head or trend values differ is named as differing, one
// lacking rows or samples as missing them, one not on file at all as not
// stored, and a trend file that cannot be read (or samples of the copy that
// could not be fingerprinted) as unreadable, with the file, never as
// differing. Each finding names the log as the Data page lists it.
TEST_F(ContentFixture, CheckTellsWhyATrendLogIsNotOnFileAsCopied)
{
    using Why = StoredLogFinding::Why;
    QString why;
    const auto check = [&](const StoredLogKey& k) -> std::optional<StoredLogFinding> {
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {k}, &why);
        EXPECT_TRUE(found) << why.toStdString();
        EXPECT_LE(found ? found->size() : 0, size_t(1)) << "one finding per log";
        return found && !found->empty() ? std::optional<StoredLogFinding>(found->front()) : std::nullopt;
    };
    const StoredLogKey same = key();
    EXPECT_FALSE(check(same));

    const auto trendValue = [&] {
        QFile file(trendFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(12));
        ASSERT_TRUE(file.putChar('\x01'));
    };
    const QByteArray samples = [&] {
        QFile file(trendFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto restoreFile = [&] {
        QFile file(trendFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(samples), samples.size());
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<void(StoredLogKey&)> ofKey;
        std::function<void()> undo;
        std::optional<Why> found;
        QString where;
    } cases[] = {
        {"a row's value",
         [&] { ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Alarm_Data SET Gas1Value = 9 WHERE SeqNo = 2"))); }, nullptr,
         [&] { ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Alarm_Data SET Gas1Value = 2.5 WHERE SeqNo = 2"))); },
         Why::Differs, QStringLiteral("Log_Head, Alarm_Data")},
        {"a head value", [&] { ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Log_Head SET Gas1Max = 1"))); }, nullptr,
         [&] { ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Log_Head SET Gas1Max = 12.5"))); }, Why::Differs,
         QStringLiteral("Log_Head, Alarm_Data")},
        {"a row missing", [&] { ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Alarm_Data WHERE SeqNo = 2"))); },
         [](StoredLogKey& k) { k.detailRows = {2}; },
         [&] {
             ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO Alarm_Data (SeqNo, RelNo, Datetimes, Gas1Value) "
                                                 "VALUES (2, 7, ?, 2.5)"),
                                  {LogDatabase::dateParam(Start + 2 / 86400.0)}));
         },
         Why::RowsMissing, QStringLiteral("Alarm_Data")},
        {"a trend value", trendValue, nullptr, restoreFile, Why::Differs, trendFile},
        {"samples missing",
         [&] {
             QFile file(trendFile);
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         nullptr, restoreFile, Why::RowsMissing, trendFile},
        {"no trend file", [&] { ASSERT_TRUE(QFile::remove(trendFile)); }, nullptr, restoreFile, Why::Unreadable,
         trendFile},
        {"a trend file that is no file",
         [&] {
             ASSERT_TRUE(QFile::remove(trendFile));
             ASSERT_TRUE(QDir().mkdir(trendFile));
         },
         nullptr,
         [&] {
             ASSERT_TRUE(QDir().rmdir(trendFile));
             restoreFile();
         },
         Why::Unreadable, trendFile},
        {"the copy's samples not fingerprinted", nullptr,
         [](StoredLogKey& k) {
             k.samplesContent.clear();
             k.samplesUnread = true;
         },
         nullptr, Why::Unreadable, trendFile},
        {"the copy's samples left without a fingerprint", nullptr, [](StoredLogKey& k) { k.samplesContent.clear(); },
         nullptr, Why::Unreadable, trendFile},
        {"not on file", nullptr, [](StoredLogKey& k) { k.dates = Start + 1; }, nullptr, Why::NotStored, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change)
            c.change();
        ASSERT_FALSE(HasFatalFailure());
        StoredLogKey k = same;
        if (c.ofKey)
            c.ofKey(k);
        const std::optional<StoredLogFinding> found = check(k);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->why, c.found);
        EXPECT_EQ(found->why == Why::NotStored ? QString() : found->where, c.where);
        EXPECT_EQ(found->listedName, QStringLiteral("al01"));
        if (c.undo)
            c.undo();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(check(same)) << "as it was";
    }
}

namespace {

// An event or history log as a store writes it, and its key as the store
// notes it, every row's values with it.
class GatheredLogFixture : public ContentFixture {
protected:
    static constexpr qint64 Head = 20;

    StoredLogKey store(LogKind kind)
    {
        EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                            "Dates) VALUES (?, 'events', 'U', 'S', 'SN1', ?, ?)"),
                             {Head, int(kind), LogDatabase::dateParam(Start)}));
        StoredLogKey k{.types = kind,
                       .dates = std::nullopt,
                       .userID = QStringLiteral("U"),
                       .stationID = QStringLiteral("S"),
                       .serialNo = QStringLiteral("SN1"),
                       .names = QStringLiteral("events"),
                       .samples = 0,
                       .detailRows = {},
                       .moments = {},
                       .content = {},
                       .samplesContent = {}};
        QString why;
        if (kind == KindAlarmEvents || kind == KindTroubleEvents) {
            const std::vector<EventLogStore::GasEvent> events{{1, QStringLiteral("CO ppm"), 2, Start + 0.1},
                                                              {2, QStringLiteral("H2S ppm"), 3, Start + 0.2}};
            EXPECT_TRUE(EventLogStore::addGasEvents(*db, kind, EventLogStore::Head{Head, true, nullptr}, events,
                                                    EventLogStore::Duplicates::Kept, &why))
                << why.toStdString();
            for (const auto& e : events)
                k.moments.push_back(EventLogStore::momentOf(e));
        } else if (kind == KindPowerEvents) {
            const std::vector<EventLogStore::PowerEvent> events{{11, Start + 0.1, true}, {12, Start + 0.2, false}};
            EXPECT_TRUE(EventLogStore::addPowerEvents(*db, Head, events, &why)) << why.toStdString();
            for (const auto& e : events)
                k.moments.push_back(EventLogStore::momentOf(e));
        } else {
            LogGasSlots gases{};
            gases[0].Name = QStringLiteral("CO");
            gases[0].Desit = 1.5f;
            gases[0].Enable = true;
            for (int i : {1, 2}) {
                HistoryRows::HistoryInsert row{.head = Head,
                                               .userID = QStringLiteral("U"),
                                               .stationID = QStringLiteral("S"),
                                               .serialNo = QStringLiteral("SN1"),
                                               .written = Start,
                                               .date = Start + i / 10.0,
                                               .gases = &gases};
                row.cells[0] = {0.1f * float(i), 50.25f, 1};
                EXPECT_TRUE(HistoryRows::insert(*db, kind, row, &why)) << why.toStdString();
                k.moments.push_back(HistoryRows::momentOf(kind, row));
            }
        }
        return k;
    }
};

} // namespace

// Every value of every row an event or history log's copy gives is held
// against the row on file under its key: a row changed without touching its
// key is found as differing (not only a row gone, as missing), and the same
// rows, or more rows on file from earlier downloads, pass.
TEST_F(GatheredLogFixture, CheckHoldsEveryValueOfAnEventOrHistoryRow)
{
    using Why = StoredLogFinding::Why;
    const struct {
        const char* name;
        LogKind kind;
        const char* change;
        std::optional<Why> found;
    } cases[] = {
        {"the same alarm events", KindAlarmEvents, nullptr, std::nullopt},
        {"an alarm event's gas name", KindAlarmEvents, "UPDATE Alarm_Event SET GasName = 'CO2 %' WHERE GasNo = 1",
         Why::Differs},
        {"a trouble event's gas name", KindTroubleEvents, "UPDATE Trouble_Event SET GasName = 'X' WHERE GasNo = 2",
         Why::Differs},
        {"an alarm event gone", KindAlarmEvents, "DELETE FROM Alarm_Event WHERE GasNo = 1", Why::RowsMissing},
        {"an earlier download's event besides", KindAlarmEvents,
         "INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
         "VALUES (99, 20, 3, 'O2 %', 1, '2001-01-01 00:00:00')",
         std::nullopt},
        {"the same power events", KindPowerEvents, nullptr, std::nullopt},
        {"a power event's type", KindPowerEvents, "UPDATE Power_Event SET Power_Type = 0 WHERE LogCnt = 11",
         Why::Differs},
        {"a power event's count", KindPowerEvents, "UPDATE Power_Event SET LogCnt = 13 WHERE LogCnt = 12",
         Why::Differs},
        {"the same calibrations", KindCalHistory, nullptr, std::nullopt},
        {"a calibration's reading before", KindCalHistory, "UPDATE cHistory SET Gas1Before = 7 WHERE SeqNo = 1",
         Why::Differs},
        {"a calibration's reading after", KindCalHistory, "UPDATE cHistory SET Gas1After = 50.5 WHERE SeqNo = 2",
         Why::Differs},
        {"a calibration's gas", KindCalHistory, "UPDATE cHistory SET Gas1Name = 'H2S' WHERE SeqNo = 1", Why::Differs},
        {"the same bump tests", KindBumpTest, nullptr, std::nullopt},
        {"a bump test's pass or fail", KindBumpTest, "UPDATE Bump SET Gas1Judge = 0 WHERE SeqNo = 2", Why::Differs},
        {"a bump test gone", KindBumpTest, "DELETE FROM Bump WHERE SeqNo = 2", Why::RowsMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = 20")));
        for (const QString& table : {QStringLiteral("Alarm_Event"), QStringLiteral("Trouble_Event"),
                                     QStringLiteral("Power_Event"), QStringLiteral("cHistory"), QStringLiteral("Bump")})
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(table)));
        const StoredLogKey k = store(c.kind);
        ASSERT_FALSE(HasFatalFailure());
        if (c.change) {
            ASSERT_TRUE(db->exec(QString::fromLatin1(c.change)));
        }
        QString why;
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {k}, &why);
        ASSERT_TRUE(found) << why.toStdString();
        ASSERT_EQ(found->size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(found->front().why, *c.found);
            EXPECT_EQ(found->front().count, 1);
            EXPECT_EQ(found->front().of, 2);
            EXPECT_EQ(found->front().where, LogKinds::DetailTable(c.kind));
            EXPECT_EQ(found->front().listedName, QStringLiteral("events"));
            EXPECT_EQ(found->front().listedDate, std::optional<double>(Start));
        }
    }
}

// The values a store binds and the same values read back give one row text,
// whatever type the engine read them back as.
TEST(StoredRowValues, ValuesBoundAndReadBackAreTheSameRow)
{
    EXPECT_EQ(StoredContent::OfRowValues({3, true, 1.5, QStringLiteral("CO")}),
              StoredContent::OfRowValues({qlonglong(3), qlonglong(1), 1.5, QStringLiteral("CO")}));
    EXPECT_EQ(StoredContent::OfRowValues({3}), StoredContent::OfRowValues({3.0}));
    EXPECT_NE(StoredContent::OfRowValues({QVariant()}), StoredContent::OfRowValues({QString()}));
    EXPECT_NE(StoredContent::OfRowValues({QStringLiteral("a"), QStringLiteral("b")}),
              StoredContent::OfRowValues({QStringLiteral("ab")}));
    EXPECT_NE(StoredContent::OfRowValues({double(float(50.25f))}), StoredContent::OfRowValues({50.2500001}));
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
