// Deleting stored logs: exactly their own rows and trend files, in one
// transaction each, and only what the node or row stands for.
#include "support/SmallLogbook.h"

#include "common/MessageCatalog.h"
#include "datatree/NodeWhere.h"
#include "logbook/LogDeletion.h"
#include "logbook/LogKind.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QStringList AllTables{"Log_Head",    "Interval_Data", "Interval_Event", "Alarm_Data", "cHistory",
                            "Alarm_Event", "Trouble_Event", "Power_Event",    "Bump",       "SnapShot"};

class DeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid());
        store.fillStandard();
    }
    void TearDown() override { LogDeletion::SetStatementHook({}); }

    qint64 rows() { return store.count(QStringLiteral("Log_Head")); }
    QString trendPath(const char* folder, const char* names)
    {
        return store.dataFolder() + QLatin1Char('/') + QString::fromLatin1(folder).right(2) + QLatin1Char('/')
            + QString::fromLatin1(folder).left(2) + QLatin1Char('/') + QString::fromLatin1(names)
            + QStringLiteral(".Dat");
    }
    HeadRow trend(qint64 seq, const char* names)
    {
        HeadRow r;
        r.seqNo = seq;
        r.types = 1;
        r.names = QString::fromLatin1(names);
        r.serialNo = QStringLiteral("A1");
        r.stationId = QStringLiteral("ST1");
        r.folderId = QStringLiteral("06/15");
        r.dates = SmallLogbook::date(2015, 6, 20);
        return r;
    }

    SmallLogbook store{{QString(), false, true}};
};

TEST_F(DeletionTest, OneTrendTakesExactlyItsOwnFile)
{
    const char* names[] = {"al_A1", "al_A1X", "al_A1~2"};
    qint64 seq = 20;
    for (const char* n : names) {
        ASSERT_TRUE(store.insert(trend(seq++, n)));
        ASSERT_FALSE(store.writeTrendFile(QStringLiteral("06/15"), QString::fromLatin1(n), 5).isEmpty());
    }
    const QString foreign = store.writeFile(QStringLiteral("06/15"), QStringLiteral("al_A1.Dat.bak"));
    store.exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo) VALUES (50, 20), (51, 21)"));

    const DeletionResult r = LogDeletion::DeleteOne(store.db(), KindInterval, 20, store.dataFolder());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.logsDeleted, 1);
    EXPECT_FALSE(QFileInfo::exists(trendPath("06/15", "al_A1")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "al_A1X")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "al_A1~2")));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_EQ(store.count(QStringLiteral("Interval_Data"), QStringLiteral("RelNo = 20")), 0);
    EXPECT_EQ(store.count(QStringLiteral("Interval_Data"), QStringLiteral("RelNo = 21")), 1);
    EXPECT_EQ(rows(), 12);
}

TEST_F(DeletionTest, AFolderIdThatIsNoMonthNamesNoFile)
{
    HeadRow odd = trend(25, "odd");
    odd.folderId = QStringLiteral("1x/15");
    ASSERT_TRUE(store.insert(odd));
    const QString file = store.writeTrendFile(QStringLiteral("1x/15"), QStringLiteral("odd"), 3);
    ASSERT_FALSE(file.isEmpty());
    const DeletionResult r = LogDeletion::DeleteOne(store.db(), KindInterval, 25, store.dataFolder());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.logsDeleted, 1);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(DeletionTest, AStaleKeyOfAnotherKindTakesNothing)
{
    // SeqNo 3 is an alarm trend, not an interval trend.
    const DeletionResult r = LogDeletion::DeleteOne(store.db(), KindInterval, 3, store.dataFolder());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.logsDeleted, 0);
    EXPECT_EQ(store.count(QStringLiteral("Alarm_Data"), QStringLiteral("RelNo = 3")), 1);
    EXPECT_TRUE(QFileInfo::exists(trendPath("07/15", "al_A1_0701")));
    EXPECT_EQ(rows(), 10);
}

TEST_F(DeletionTest, EverythingKeepsTheLatestHistoriesAndLeavesAnEmptyDataFolder)
{
    const DeletionResult r = LogDeletion::DeleteEverything(store.db(), store.dataFolder());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.logsDeleted, 10);
    for (const QString& t : AllTables)
        EXPECT_EQ(store.count(t), 0) << t.toStdString();
    EXPECT_EQ(store.count(QStringLiteral("cLatestHist")), 1);
    EXPECT_EQ(store.count(QStringLiteral("cLatestBumpHist")), 1);
    QDir data(store.dataFolder());
    ASSERT_TRUE(data.exists());
    EXPECT_TRUE(data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DeletionTest, EverythingRemovesOnlyTheKnownStructure)
{
    const QString foreign = store.writeFile(QStringLiteral("06/15"), QStringLiteral("notes.txt"));
    QDir(store.dataFolder()).mkpath(QStringLiteral("archive/keep"));
    ASSERT_TRUE(LogDeletion::DeleteEverything(store.db(), store.dataFolder()).ok);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(store.dataFolder() + QStringLiteral("/archive/keep")));
    EXPECT_FALSE(QFileInfo::exists(trendPath("07/15", "al_A1_0701")));
    EXPECT_FALSE(QFileInfo::exists(store.dataFolder() + QStringLiteral("/15/07")));
}

TEST_F(DeletionTest, AGroupTakesItsLogsDetailRowsAndFilesOnly)
{
    // The interval trends of June: logs 1 and 5, not the bar-hole trend 2.
    const NodeClause june =
        NodeWhere::Join(NodeWhere::KindClause(1), NodeWhere::GroupClause(u'M', QStringLiteral("06/15")));
    const DeletionResult r = LogDeletion::DeleteGroup(store.db(), june, store.dataFolder());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.logsDeleted, 2);
    EXPECT_EQ(store.count(QStringLiteral("Log_Head"), QStringLiteral("SeqNo IN (1, 5)")), 0);
    EXPECT_EQ(store.count(QStringLiteral("Interval_Data")), 1);
    EXPECT_EQ(store.count(QStringLiteral("Interval_Event")), 0);
    EXPECT_FALSE(QFileInfo::exists(trendPath("06/15", "iv_A1_0601")));
    EXPECT_FALSE(QFileInfo::exists(trendPath("06/15", "iv_B2_0603")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "bh_A1_0602")));
    EXPECT_EQ(rows(), 8);

    EXPECT_FALSE(LogDeletion::DeleteGroup(store.db(), NodeClause{}, store.dataFolder()).ok);
    EXPECT_EQ(rows(), 8);
}

TEST_F(DeletionTest, AnInjectionLikeStationDeletesOnlyItsGroup)
{
    HeadRow odd = trend(30, "inj");
    odd.stationId = QStringLiteral("x' Or 'a'='a");
    ASSERT_TRUE(store.insert(odd));
    const DeletionResult r = LogDeletion::DeleteGroup(
        store.db(), NodeWhere::GroupClause(u'T', QStringLiteral("x' Or 'a'='a")), store.dataFolder());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.logsDeleted, 1);
    EXPECT_EQ(rows(), 10);
}

TEST_F(DeletionTest, AFailureInTheMiddleChangesNothing)
{
    LogDeletion::SetStatementHook([](const QString& sql) { return !sql.contains(QStringLiteral("FROM Bump")); });
    const NodeClause serial = NodeWhere::GroupClause(u'S', QStringLiteral("A1"));
    const DeletionResult group = LogDeletion::DeleteGroup(store.db(), serial, store.dataFolder());
    EXPECT_FALSE(group.ok);
    const DeletionResult all = LogDeletion::DeleteEverything(store.db(), store.dataFolder());
    EXPECT_FALSE(all.ok);
    const DeletionResult one = LogDeletion::DeleteOne(store.db(), KindBumpTest, 7, store.dataFolder());
    EXPECT_FALSE(one.ok);
    EXPECT_EQ(rows(), 10);
    for (const char* t : {"Interval_Data", "Interval_Event", "Alarm_Data", "cHistory", "SnapShot", "Bump"})
        EXPECT_GT(store.count(QString::fromLatin1(t)), 0) << t;
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "iv_A1_0601")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("07/15", "al_A1_0701")));
}

TEST_F(DeletionTest, SensorChangeLogWithoutItsTable)
{
    HeadRow q = trend(60, "sc");
    q.types = 8;
    q.folderId = QStringLiteral("-----");
    ASSERT_TRUE(store.insert(q));
    const DeletionResult r = LogDeletion::DeleteOne(store.db(), KindSensorHistory, 60, store.dataFolder());
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.logsDeleted, 1);
}

} // namespace
