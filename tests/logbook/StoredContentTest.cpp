#include "logbook/StoredContent.h"
#include "logbook/EventLogStore.h"
#include "logbook/HistoryRows.h"
#include "logbook/SecondRecords.h"
#include "logbook/StoreKeys.h"
#include "logbook/StoredLogCheck.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendStore.h"

#include "support/DataRoot.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// A trend file that cannot be read is told with why, as the system answered
// (a file missing, a folder or a link in its place, its month folder
// missing), and a head that names no file at all with no path.
TEST_F(ContentFixture, AnUnreadableTrendFileIsFoundWithTheSystemsReason)
{
    using Kind = FileFailure::Kind;
    const QString month = QFileInfo(trendFile).absolutePath();
    const struct {
        const char* name;
        std::function<void()> change;
        Kind kind;
        int systemError;
        QString path;
    } cases[] = {
        {"no file", [&] { ASSERT_TRUE(QFile::remove(trendFile)); }, Kind::NotOpened, ENOENT, trendFile},
        {"a folder in its place",
         [&] {
             ASSERT_TRUE(QFile::remove(trendFile));
             ASSERT_TRUE(QDir().mkdir(trendFile));
         },
         Kind::Folder, 0, trendFile},
        {"a link in its place",
         [&] {
             ASSERT_TRUE(QFile::rename(trendFile, trendFile + QStringLiteral(".kept")));
             ASSERT_TRUE(QFile::link(trendFile + QStringLiteral(".kept"), trendFile));
         },
         Kind::Link, ELOOP, trendFile},
        {"no month folder", [&] { ASSERT_TRUE(QDir(month).removeRecursively()); }, Kind::NotOpened, ENOENT, month},
    };
    const StoredLogKey same = key();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(month).removeRecursively();
        QDir().mkpath(month);
        TrendFileWriter writer;
        ASSERT_TRUE(writer.open(trendFile, true));
        ASSERT_TRUE(writer.writeRecord(1, Start, {1, 2, 3, 4, 5}));
        ASSERT_TRUE(writer.writeRecord(2, Start + 1 / 86400.0, {6, 7, 8, 9, 10}));
        ASSERT_TRUE(writer.close());
        c.change();
        ASSERT_FALSE(HasFatalFailure());
        QString why;
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {same}, &why);
        ASSERT_TRUE(found && found->size() == 1u) << why.toStdString();
        EXPECT_EQ(found->front().why, StoredLogFinding::Why::Unreadable);
        EXPECT_EQ(found->front().where, trendFile);
        EXPECT_EQ(found->front().fileFailure.kind, c.kind);
        if (c.systemError != 0) {
            EXPECT_EQ(found->front().fileFailure.systemError, c.systemError);
        }
        EXPECT_EQ(found->front().fileFailure.path, c.path);
    }

    // A head that names no trend file: no path, and nothing the system said.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE Log_Head SET Names = NULL WHERE SeqNo = 7")));
    QString why;
    const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {same}, &why);
    ASSERT_TRUE(found && found->size() == 1u) << why.toStdString();
    EXPECT_EQ(found->front().why, StoredLogFinding::Why::Unreadable);
    EXPECT_TRUE(found->front().where.isEmpty());
    EXPECT_FALSE(found->front().fileFailure.failed());
}

// A memory can hold a trend log or snapshot twice (one start, one identity):
// the store keeps the first as the log and the second, whose values differ,
// beside it (SecondRecords); the check holds each record of the copy against
// the log or the record kept, by the store's key (the identity compared
// without regard to case, as the database does). Once the instrument's ring
// has moved past the first, the second alone is on file as kept. A record
// that is neither, the second not kept or the first not on file as it was
// stored, still stops the erase, and so does a log of another start.
TEST_F(ContentFixture, CheckHoldsATrendLogGivenTwiceByTheLogOrTheRecordKeptBesideIt)
{
    using Why = StoredLogFinding::Why;
    const StoredLogKey first = key();
    const QByteArray secondRows("other rows");
    const QByteArray secondSamples("other samples");
    StoredLogKey second = first;
    second.content = StoredContent::OfRowsText(secondRows);
    second.samplesContent = StoredContent::OfSamples(secondSamples);
    StoredLogKey secondInCapitals = second;
    secondInCapitals.userID = QStringLiteral("u");
    secondInCapitals.serialNo = QStringLiteral("sn1");
    StoredLogKey otherStart = second;
    otherStart.dates = Start + 1 / 86400.0;
    StoredLogKey firstChanged = first;
    firstChanged.content = QByteArray("rows the log does not hold");
    const struct {
        const char* name;
        std::vector<StoredLogKey> keys;
        bool secondKept;
        std::optional<Why> found;
    } cases[] = {
        {"the first, then the second kept", {first, second}, true, std::nullopt},
        {"the second's identity in other capitals", {first, secondInCapitals}, true, std::nullopt},
        {"the second first", {second, first}, true, std::nullopt},
        {"the second alone, the ring moved past the first", {second}, true, std::nullopt},
        {"the first, then the second not kept", {first, second}, false, Why::Differs},
        {"the second alone, not kept", {second}, false, Why::Differs},
        {"the first not as stored, the second kept", {firstChanged, second}, true, Why::Differs},
        {"another start besides", {first, otherStart}, true, Why::NotStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Second_Record")));
        if (c.secondKept) {
            QString why;
            SecondRecords::Record kept;
            kept.head = 7;
            kept.kind = KindAlarmTrend;
            kept.dates = Start;
            kept.values = secondRows;
            kept.samples = secondSamples;
            ASSERT_EQ(SecondRecords::Keep(*db, kept, &why), std::optional<bool>(true)) << why.toStdString();
        }
        QString why;
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), c.keys, &why);
        ASSERT_TRUE(found) << why.toStdString();
        ASSERT_EQ(found->size(), c.found ? 1u : 0u) << "one finding for the log, whatever its records";
        if (c.found) {
            EXPECT_EQ(found->front().why, *c.found);
        }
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

namespace {

// Two records of one row key of an event or history log, stored as a store
// stores them (the second record skipped for the first, and kept beside the
// log), and the two keys as the store notes them, with a third row of
// another key in the second.
struct StoredTwice {
    std::vector<StoredLogKey> keys;
    // Makes the row on file hold the second record's values.
    QString toSecond;
    // Takes the row of the key both records give out.
    QString dropFirst;
};

} // namespace

class TwiceFixture : public GatheredLogFixture {
protected:
    StoredTwice storeTwice(LogKind kind)
    {
        EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, "
                                            "Dates) VALUES (?, 'events', 'U', 'S', 'SN1', ?, ?)"),
                             {Head, int(kind), LogDatabase::dateParam(Start)}));
        StoredLogKey k;
        k.types = kind;
        k.userID = QStringLiteral("U");
        k.stationID = QStringLiteral("S");
        k.serialNo = QStringLiteral("SN1");
        k.names = QStringLiteral("events");
        StoredTwice twice{{k, k}, {}, {}};
        QString why;
        const double moment = Start + 0.1;
        if (kind == KindAlarmEvents || kind == KindTroubleEvents) {
            // One moment, gas and code, two blocks that describe the gas apart.
            const std::vector<std::vector<EventLogStore::GasEvent>> records{
                {{1, QStringLiteral("CO ppm"), 2, moment}},
                {{1, QStringLiteral("CO %LEL"), 2, moment}, {2, QStringLiteral("H2S ppm"), 3, Start + 0.2}}};
            for (size_t r = 0; r < records.size(); ++r) {
                EXPECT_TRUE(EventLogStore::addGasEvents(*db, kind, EventLogStore::Head{Head, false, nullptr},
                                                        records[r], EventLogStore::Duplicates::AgainstStored, &why))
                    << why.toStdString();
                for (const auto& e : records[r])
                    twice.keys[r].moments.push_back(EventLogStore::momentOf(e));
            }
            const QString table = LogKinds::DetailTable(kind);
            twice.toSecond = QStringLiteral("UPDATE %1 SET GasName = 'CO %LEL' WHERE GasNo = 1").arg(table);
            twice.dropFirst = QStringLiteral("DELETE FROM %1 WHERE GasNo = 1").arg(table);
        } else if (kind == KindPowerEvents) {
            // Switched on and off within a second.
            const std::vector<std::vector<EventLogStore::PowerEvent>> records{
                {{11, moment, true}}, {{12, moment, false}, {13, Start + 0.2, true}}};
            for (size_t r = 0; r < records.size(); ++r) {
                EXPECT_TRUE(EventLogStore::addPowerEvents(*db, Head, records[r], &why)) << why.toStdString();
                for (const auto& e : records[r])
                    twice.keys[r].moments.push_back(EventLogStore::momentOf(e));
            }
            twice.toSecond = QStringLiteral("UPDATE Power_Event SET LogCnt = 12, Power_Type = 0 WHERE LogCnt = 11");
            twice.dropFirst = QStringLiteral("DELETE FROM Power_Event WHERE LogCnt = 11");
        } else {
            // Calibrated (or bump-tested) twice in one minute.
            LogGasSlots gases{};
            gases[0].Name = QStringLiteral("CO");
            gases[0].Enable = true;
            const auto row = [&](double date, float before, float after, int judge) {
                HistoryRows::HistoryInsert r{.head = Head,
                                             .userID = QStringLiteral("U"),
                                             .stationID = QStringLiteral("S"),
                                             .serialNo = QStringLiteral("SN1"),
                                             .written = Start,
                                             .date = date,
                                             .gases = &gases};
                r.cells[0] = {before, after, judge};
                return r;
            };
            const std::vector<std::vector<HistoryRows::HistoryInsert>> records{
                {row(moment, 0.5f, 50.25f, 1)}, {row(moment, 0.25f, 49.5f, 0), row(Start + 0.2, 1, 2, 1)}};
            for (size_t r = 0; r < records.size(); ++r) {
                for (const auto& inserted : records[r]) {
                    const auto stored = HistoryRows::isStored(*db, kind, Head, inserted.date, &why);
                    EXPECT_TRUE(stored) << why.toStdString();
                    if (stored && !*stored) {
                        EXPECT_TRUE(HistoryRows::insert(*db, kind, inserted, &why)) << why.toStdString();
                    }
                    twice.keys[r].moments.push_back(HistoryRows::momentOf(kind, inserted));
                }
            }
            const QString table = LogKinds::DetailTable(kind);
            twice.toSecond =
                QStringLiteral("UPDATE %1 SET Gas1Before = 0.25, Gas1After = 49.5%2 WHERE Gas1Before = 0.5")
                    .arg(table, kind == KindBumpTest ? QStringLiteral(", Gas1Judge = 0") : QString());
            twice.dropFirst = QStringLiteral("DELETE FROM %1 WHERE Gas1Before = 0.5").arg(table);
        }
        // The second record of the key, kept beside the log as the store
        // keeps it.
        const StoredMoment& later = twice.keys[1].moments.front();
        SecondRecords::Record kept;
        kept.head = Head;
        kept.kind = kind;
        kept.dates = later.dates;
        kept.values = later.values;
        EXPECT_EQ(SecondRecords::Keep(*db, kept, &why), std::optional<bool>(true)) << why.toStdString();
        return twice;
    }
};

// A memory can hold two records of one row key (two power events in one
// second, two history blocks of one date, two event blocks of one moment):
// the store keeps the first as the log's row and the second beside it, and
// the check holds each record against the rows on file or the records kept.
// Once the instrument's ring has moved past the first, the second alone is
// on file as kept. What would have to happen to fool it still stops the
// erase: the row on file holding the second record's values (the first is
// not on file), the first's row gone, or the second record not kept.
TEST_F(TwiceFixture, CheckHoldsARowKeyGivenTwiceByTheRowOnFileOrTheRecordKept)
{
    using Why = StoredLogFinding::Why;
    enum class Change { None, ToSecond, DropFirst, SecondAlone, SecondNotKept };
    const struct {
        const char* name;
        Change change;
        std::optional<Why> found;
        qint64 count;
        qint64 of;
    } changes[] = {
        {"as stored", Change::None, std::nullopt, 0, 0},
        {"the row on file holds the second record's values", Change::ToSecond, Why::Differs, 1, 3},
        {"the first's row gone", Change::DropFirst, Why::RowsMissing, 1, 3},
        {"the second record without the first, the ring moved", Change::SecondAlone, std::nullopt, 0, 0},
        {"the second record not kept", Change::SecondNotKept, Why::Differs, 1, 3},
    };
    for (const LogKind kind : {KindAlarmEvents, KindTroubleEvents, KindPowerEvents, KindCalHistory, KindBumpTest}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.name) + " of kind " + std::to_string(int(kind)));
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = 20")));
            for (const QString& table :
                 {QStringLiteral("Alarm_Event"), QStringLiteral("Trouble_Event"), QStringLiteral("Power_Event"),
                  QStringLiteral("cHistory"), QStringLiteral("Bump"), QStringLiteral("Second_Record")})
                ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(table)));
            StoredTwice twice = storeTwice(kind);
            ASSERT_FALSE(HasFatalFailure());
            if (c.change == Change::ToSecond) {
                ASSERT_TRUE(db->exec(twice.toSecond));
                ASSERT_EQ(db->changes(), 1);
            } else if (c.change == Change::DropFirst) {
                ASSERT_TRUE(db->exec(twice.dropFirst));
                ASSERT_EQ(db->changes(), 1);
            } else if (c.change == Change::SecondAlone) {
                twice.keys.erase(twice.keys.begin());
            } else if (c.change == Change::SecondNotKept) {
                ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Second_Record")));
                ASSERT_EQ(db->changes(), 1);
            }
            QString why;
            const auto found = StoredLogCheck::Check(modMain::DatabasePath(), twice.keys, &why);
            ASSERT_TRUE(found) << why.toStdString();
            ASSERT_EQ(found->size(), c.found ? 1u : 0u) << "one finding for the log, whatever its keys";
            if (c.found) {
                EXPECT_EQ(found->front().why, *c.found);
                EXPECT_EQ(found->front().count, c.count);
                EXPECT_EQ(found->front().of, c.of);
            }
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

// Texts hold any byte (an instrument's ID too): rows that differ only in
// where one value ends and the next begins are two rows, and two logs whose
// IDs differ so are two logs, never one found stored already.
TEST(StoredRowValues, AValueNeverReadsAsPartOfItsNeighbour)
{
    const struct {
        const char* name;
        QVariantList one;
        QVariantList other;
    } cases[] = {
        {"a separator moved across",
         {QStringLiteral("a\x1f"), QStringLiteral("b")},
         {QStringLiteral("a"),
          QStringLiteral("\x1f"
                         "b")}},
        {"a Null and a text", {QVariant(), QStringLiteral("x")}, {QStringLiteral("\x01N\x1fx")}},
        {"an empty text and none", {QString(), QStringLiteral("ab")}, {QStringLiteral("ab")}},
        {"a length in a text",
         {QStringLiteral("1:a"), QStringLiteral("b")},
         {QStringLiteral("1"), QStringLiteral("a1:b")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(StoredContent::OfRowValues(c.one), StoredContent::OfRowValues(c.other));
    }
    StoredLogKey one;
    one.types = KindAlarmEvents;
    one.userID = QStringLiteral("AB\x1f");
    one.stationID = QStringLiteral("C");
    StoredLogKey other = one;
    other.userID = QStringLiteral("AB");
    other.stationID = QStringLiteral("\x1f"
                                     "C");
    EXPECT_NE(StoreKeys::LogKey(one), StoreKeys::LogKey(other));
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
