// Deleting stored logs: exactly their own rows and trend files, in one
// transaction each, and only what the node or row stands for.
#include "support/SmallLogbook.h"

#include "common/MessageCatalog.h"
#include "datatree/NodeWhere.h"
#include "logbook/LogDeletion.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "logbook/PendingRemoval.h"
#include "logbook/TrendFile.h"
#include "support/BoundedChild.h"
#include "support/FileContent.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QStringList AllTables{"Log_Head",    "Interval_Data", "Interval_Event", "Alarm_Data", "cHistory",
                            "Alarm_Event", "Trouble_Event", "Power_Event",    "Bump",       "SnapShot"};

// The log numbered seqNo as the data page's list reads it; a number without
// a log of that kind stands alone.
ListRow listed(SmallLogbook& store, LogKind kind, qint64 seqNo)
{
    const auto rows = LogQueries::NodeListRows(store.db(), LogGroup::OneLog(kind, seqNo));
    if (rows && rows->size() == 1)
        return rows->front();
    ListRow alone;
    alone.seqNo = seqNo;
    return alone;
}

class DeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid());
        store.fillStandard();
    }
    void TearDown() override
    {
        LogDeletion::SetStatementHook({});
        PendingRemoval::SetRemovalHook({});
    }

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

    const DeletionResult r =
        LogDeletion::DeleteOne(store.db(), KindInterval, listed(store, KindInterval, 20), store.dataFolder());
    ASSERT_EQ(r.outcome, DeletionOutcome::Deleted) << r.error.toStdString();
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
    const DeletionResult r =
        LogDeletion::DeleteOne(store.db(), KindInterval, listed(store, KindInterval, 25), store.dataFolder());
    EXPECT_EQ(r.outcome, DeletionOutcome::Deleted);
    EXPECT_EQ(r.logsDeleted, 1);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(DeletionTest, AStaleKeyOfAnotherKindTakesNothing)
{
    // SeqNo 3 is an alarm trend, not an interval trend.
    const DeletionResult r =
        LogDeletion::DeleteOne(store.db(), KindInterval, listed(store, KindInterval, 3), store.dataFolder());
    EXPECT_EQ(r.outcome, DeletionOutcome::Replaced);
    EXPECT_EQ(r.logsDeleted, 0);
    EXPECT_EQ(store.count(QStringLiteral("Alarm_Data"), QStringLiteral("RelNo = 3")), 1);
    EXPECT_TRUE(QFileInfo::exists(trendPath("07/15", "al_A1_0701")));
    EXPECT_EQ(rows(), 10);
}

// The list read log 1; since then another database took the file's place (or
// another program changed the row): a log that differs in its name, serial
// number or start, or none at all, stands under that number. Nothing of it is
// deleted, neither its rows nor its trend file.
TEST_F(DeletionTest, OneLogGoesOnlyWhileItIsTheLogTheListShowed)
{
    struct Case {
        const char* what;
        const char* change;
    };
    const Case cases[] = {
        {"another name", "UPDATE Log_Head SET Names = 'iv_C3_0601' WHERE SeqNo = 1"},
        {"another serial number", "UPDATE Log_Head SET SerialNo = 'C3' WHERE SeqNo = 1"},
        {"another start", "UPDATE Log_Head SET Dates = '2015-06-01 08:00:01' WHERE SeqNo = 1"},
        {"another kind", "UPDATE Log_Head SET Types = 9 WHERE SeqNo = 1"},
        {"no log", "DELETE FROM Log_Head WHERE SeqNo = 1"},
        {"the same log", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLogbook here{{QString(), false, true}};
        ASSERT_TRUE(here.isValid());
        here.fillStandard();
        const ListRow shown = listed(here, KindInterval, 1);
        ASSERT_EQ(shown.names, QStringLiteral("iv_A1_0601"));
        const QString file = modTrendFile::Locate(here.dataFolder(), QStringLiteral("06/15"), shown.names)->filePath;
        if (c.change) {
            ASSERT_TRUE(here.exec(QString::fromLatin1(c.change)));
        }
        const qint64 before = here.count(QStringLiteral("Log_Head"));

        const DeletionResult r = LogDeletion::DeleteOne(here.db(), KindInterval, shown, here.dataFolder());
        EXPECT_EQ(r.outcome, c.change ? DeletionOutcome::Replaced : DeletionOutcome::Deleted) << r.error.toStdString();
        EXPECT_EQ(r.logsDeleted, c.change ? 0 : 1);
        EXPECT_EQ(here.count(QStringLiteral("Log_Head")), c.change ? before : before - 1);
        EXPECT_EQ(here.count(QStringLiteral("Interval_Data"), QStringLiteral("RelNo = 1")), c.change ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(file), c.change != nullptr);
    }
}

TEST_F(DeletionTest, EverythingKeepsTheLatestHistoriesAndLeavesAnEmptyDataFolder)
{
    const DeletionResult r = LogDeletion::DeleteEverything(store.db(), store.dataFolder());
    ASSERT_EQ(r.outcome, DeletionOutcome::Deleted);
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
    ASSERT_EQ(LogDeletion::DeleteEverything(store.db(), store.dataFolder()).outcome, DeletionOutcome::Deleted);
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
    ASSERT_EQ(r.outcome, DeletionOutcome::Deleted);
    EXPECT_EQ(r.logsDeleted, 2);
    EXPECT_EQ(store.count(QStringLiteral("Log_Head"), QStringLiteral("SeqNo IN (1, 5)")), 0);
    EXPECT_EQ(store.count(QStringLiteral("Interval_Data")), 1);
    EXPECT_EQ(store.count(QStringLiteral("Interval_Event")), 0);
    EXPECT_FALSE(QFileInfo::exists(trendPath("06/15", "iv_A1_0601")));
    EXPECT_FALSE(QFileInfo::exists(trendPath("06/15", "iv_B2_0603")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "bh_A1_0602")));
    EXPECT_EQ(rows(), 8);

    EXPECT_EQ(LogDeletion::DeleteGroup(store.db(), NodeClause{}, store.dataFolder()).outcome, DeletionOutcome::Failed);
    EXPECT_EQ(rows(), 8);
}

TEST_F(DeletionTest, AnInjectionLikeStationDeletesOnlyItsGroup)
{
    HeadRow odd = trend(30, "inj");
    odd.stationId = QStringLiteral("x' Or 'a'='a");
    ASSERT_TRUE(store.insert(odd));
    const DeletionResult r = LogDeletion::DeleteGroup(
        store.db(), NodeWhere::GroupClause(u'T', QStringLiteral("x' Or 'a'='a")), store.dataFolder());
    ASSERT_EQ(r.outcome, DeletionOutcome::Deleted);
    EXPECT_EQ(r.logsDeleted, 1);
    EXPECT_EQ(rows(), 10);
}

TEST_F(DeletionTest, AFailureInTheMiddleChangesNothing)
{
    LogDeletion::SetStatementHook([](const QString& sql) { return !sql.contains(QStringLiteral("FROM Bump")); });
    const NodeClause serial = NodeWhere::GroupClause(u'S', QStringLiteral("A1"));
    const DeletionResult group = LogDeletion::DeleteGroup(store.db(), serial, store.dataFolder());
    EXPECT_EQ(group.outcome, DeletionOutcome::Failed);
    const DeletionResult all = LogDeletion::DeleteEverything(store.db(), store.dataFolder());
    EXPECT_EQ(all.outcome, DeletionOutcome::Failed);
    const DeletionResult one =
        LogDeletion::DeleteOne(store.db(), KindBumpTest, listed(store, KindBumpTest, 7), store.dataFolder());
    EXPECT_EQ(one.outcome, DeletionOutcome::Failed);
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
    const DeletionResult r =
        LogDeletion::DeleteOne(store.db(), KindSensorHistory, listed(store, KindSensorHistory, 60), store.dataFolder());
    EXPECT_EQ(r.outcome, DeletionOutcome::Deleted) << r.error.toStdString();
    EXPECT_EQ(r.logsDeleted, 1);
}

// "Delete everything" killed while it removes the trend files, after its
// rows are committed: the next start, or the next deletion, removes the files
// it had planned; one that a log stored since names again stays.
TEST_F(DeletionTest, EverythingCutOffAfterItsCommitIsFinishedLater)
{
    struct Case {
        const char* name;
        std::function<void(SmallLogbook&)> next;
    };
    const Case cases[] = {
        {"next start",
         [](SmallLogbook& s) { PendingRemoval::Finish(modMain::DatabasePathFor(s.root()), s.dataFolder()); }},
        {"next deletion",
         [](SmallLogbook& s) {
             EXPECT_EQ(
                 LogDeletion::DeleteOne(s.db(), KindInterval, listed(s, KindInterval, 999), s.dataFolder()).outcome,
                 DeletionOutcome::Replaced);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallLogbook cut{{QString(), false, true}};
        ASSERT_TRUE(cut.isValid());
        cut.fillStandard();
        const QString data = cut.dataFolder();
        const auto fileOf = [&data](const char* folderId, const char* names) {
            return modTrendFile::Locate(data, QString::fromLatin1(folderId), QString::fromLatin1(names))->filePath;
        };
        const QStringList files{fileOf("06/15", "iv_A1_0601"), fileOf("06/15", "bh_A1_0602"),
                                fileOf("07/15", "al_A1_0701"), fileOf("06/15", "iv_B2_0603")};
        const auto remaining = [&files] {
            return std::count_if(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
        };
        ASSERT_EQ(remaining(), 4);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto db = LogDatabase::open(modMain::DatabasePathFor(cut.root()));
            if (!db)
                ::_exit(2);
            LogDeletion::DeleteEverything(*db, data, [&remaining] {
                if (remaining() < 4)
                    ::kill(::getpid(), SIGKILL);
            });
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(cut.count(QStringLiteral("Log_Head")), 0);
        ASSERT_EQ(remaining(), 3);

        HeadRow again = trend(70, "iv_B2_0603");
        again.folderId = QStringLiteral("06/15");
        ASSERT_TRUE(cut.insert(again));
        c.next(cut);
        EXPECT_EQ(remaining(), 1);
        EXPECT_TRUE(QFileInfo::exists(fileOf("06/15", "iv_B2_0603")));
        EXPECT_FALSE(QFileInfo::exists(PendingRemoval::ListPath(data)));
    }
}

// The list lies in a shared folder: only a line naming a plain trend file of
// a year and month folder is followed, never out of the data folder, through
// a link, or to a file that a stored log names; a list without its first
// line is no list of this program and removes nothing.
TEST_F(DeletionTest, APendingListRemovesOnlyUnnamedTrendFilesInsideTheDataFolder)
{
    const QString data = store.dataFolder();
    TempFolder outside;
    const QString rowless = store.writeFile(QStringLiteral("06/15"), QStringLiteral("gone.Dat"));
    const QString named = trendPath("06/15", "iv_A1_0601");
    const QString linkedFolderFile = outside.file(QStringLiteral("linked.Dat"));
    const QString linkTarget = outside.file(QStringLiteral("target.Dat"));
    const QString aboveData = store.root() + QStringLiteral("/victim.Dat");
    const QString threeUp = store.root() + QStringLiteral("/x.Dat");
    for (const QString& f : {linkedFolderFile, linkTarget, aboveData, threeUp})
        ASSERT_TRUE(WriteFileContent(f, "keep"));
    ASSERT_TRUE(QFile::link(outside.path(), data + QStringLiteral("/15/08")));
    ASSERT_TRUE(QFile::link(linkTarget, data + QStringLiteral("/15/06/link.Dat")));
    const QString notes = store.writeFile(QStringLiteral("06/15"), QStringLiteral("notes.txt"));

    const QByteArray lines = "15/06/gone.Dat\n15/06/iv_A1_0601.Dat\n15/08/linked.Dat\n15/06/link.Dat\n"
                             "../victim.Dat\n15/06/../../../x.Dat\n"
        + QFile::encodeName(aboveData) + "\n15/06/notes.txt\n15/06/a\tb.Dat\n" + QByteArray(4000, 'a') + ".Dat\n";
    ASSERT_TRUE(WriteFileContent(PendingRemoval::ListPath(data), "MV4820 trend files to remove\n" + lines));
    const PendingRemoval::Outcome outcome = PendingRemoval::Finish(store.db(), data);
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(outcome.removed, 1);
    EXPECT_FALSE(QFileInfo::exists(rowless));
    for (const QString& f : {named, linkedFolderFile, linkTarget, aboveData, threeUp, notes})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/15/06/link.Dat")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(PendingRemoval::ListPath(data)));

    const QString another = store.writeFile(QStringLiteral("06/15"), QStringLiteral("another.Dat"));
    ASSERT_TRUE(WriteFileContent(PendingRemoval::ListPath(data), "15/06/another.Dat\n"));
    EXPECT_EQ(PendingRemoval::Finish(store.db(), data).removed, 0);
    EXPECT_TRUE(QFileInfo::exists(another));
}

// A deletion of the stored logs of June 2015, named for the trace.
struct Deletion {
    const char* what;
    std::function<DeletionResult(SmallLogbook&)> remove;
};

// The month's node and one of its logs: the two deletions that reach a month
// folder's trend files.
std::vector<Deletion> deletionsOfJune2015()
{
    return {
        {"the month node",
         [](SmallLogbook& s) {
             return LogDeletion::DeleteGroup(s.db(), NodeWhere::GroupClause(u'M', QStringLiteral("06/15")),
                                             s.dataFolder());
         }},
        {"one log",
         [](SmallLogbook& s) {
             return LogDeletion::DeleteOne(s.db(), KindInterval, listed(s, KindInterval, 1), s.dataFolder());
         }},
    };
}

// The data folder may be shared: a month folder that is a link to another
// data root's is not followed, so deleting logs of that month (their node or
// one of them) leaves the other root's trend files, and tells of the files it
// could not remove.
TEST_F(DeletionTest, ALinkedMonthFolderIsNotFollowed)
{
    for (const auto& c : deletionsOfJune2015()) {
        SCOPED_TRACE(c.what);
        SmallLogbook here{{QString(), false, true}};
        SmallLogbook other{{QString(), false, true}};
        ASSERT_TRUE(here.isValid() && other.isValid());
        here.fillStandard();
        other.fillStandard();
        const QString month = here.dataFolder() + QStringLiteral("/15/06");
        const QString otherMonth = other.dataFolder() + QStringLiteral("/15/06");
        const QStringList otherFiles = QDir(otherMonth).entryList(QDir::Files);
        ASSERT_EQ(otherFiles.size(), 3);
        ASSERT_TRUE(QDir(month).removeRecursively());
        ASSERT_TRUE(QFile::link(otherMonth, month));

        const DeletionResult r = c.remove(here);
        ASSERT_EQ(r.outcome, DeletionOutcome::Deleted) << r.error.toStdString();
        EXPECT_GE(r.logsDeleted, 1);
        EXPECT_FALSE(r.filesLeft.isEmpty());
        EXPECT_EQ(QDir(otherMonth).entryList(QDir::Files), otherFiles);
        EXPECT_TRUE(QFileInfo(month).isSymLink());
    }
}

// The data folder itself ("Data") is the program's own, as its year and
// month folders are: a link there to another data root's (or anywhere) is
// never followed. Every deletion is refused before its commit, and neither
// it nor the finisher of a pending removal takes a file where the link
// leads.
TEST_F(DeletionTest, ALinkedDataFolderIsNotFollowed)
{
    std::vector<Deletion> cases = deletionsOfJune2015();
    cases.push_back(
        {"everything", [](SmallLogbook& s) { return LogDeletion::DeleteEverything(s.db(), s.dataFolder()); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLogbook here{{QString(), false, true}};
        SmallLogbook other{{QString(), false, true}};
        ASSERT_TRUE(here.isValid() && other.isValid());
        here.fillStandard();
        other.fillStandard();
        const QString data = here.dataFolder();
        const QString otherMonth = other.dataFolder() + QStringLiteral("/15/06");
        const QStringList otherFiles = QDir(otherMonth).entryList(QDir::Files);
        ASSERT_EQ(otherFiles.size(), 3);
        // A list of the other root's names a file there that no log of this
        // database names: the finisher must not reach it through the link.
        ASSERT_TRUE(PendingRemoval::Write(other.dataFolder(), {QStringLiteral("15/06/") + otherFiles.front()}));
        ASSERT_TRUE(QDir(data).removeRecursively());
        ASSERT_TRUE(QFile::link(other.dataFolder(), data));
        const qint64 before = here.count(QStringLiteral("Log_Head"));

        const DeletionResult r = c.remove(here);
        EXPECT_EQ(r.outcome, DeletionOutcome::Failed);
        EXPECT_TRUE(r.error.contains(QStringLiteral("not followed"))) << r.error.toStdString();
        EXPECT_EQ(here.count(QStringLiteral("Log_Head")), before);
        EXPECT_EQ(PendingRemoval::Finish(here.db(), data).removed, 0);
        EXPECT_EQ(QDir(otherMonth).entryList(QDir::Files), otherFiles);
        EXPECT_TRUE(QFileInfo::exists(PendingRemoval::ListPath(other.dataFolder())));
        EXPECT_TRUE(QFileInfo(data).isSymLink());
    }
}

// The finisher opens the month folder without following a link and removes
// the file relative to it: a link put in the folder's place after the file
// was found removable leads nowhere.
TEST_F(DeletionTest, APendingRemovalGoesThroughTheMonthFolderItChecked)
{
    const QString data = store.dataFolder();
    const QString month = data + QStringLiteral("/15/06");
    const QString moved = data + QStringLiteral("/15/06.moved");
    store.writeFile(QStringLiteral("06/15"), QStringLiteral("gone.Dat"));
    TempFolder outside;
    const QString victim = outside.file(QStringLiteral("gone.Dat"));
    ASSERT_TRUE(WriteFileContent(victim, "keep"));
    ASSERT_TRUE(PendingRemoval::Write(data, {QStringLiteral("15/06/gone.Dat")}));
    PendingRemoval::SetRemovalHook([&](const QString&) {
        QDir().rename(month, moved);
        QFile::link(outside.path(), month);
    });

    const PendingRemoval::Outcome outcome = PendingRemoval::Finish(store.db(), data);
    EXPECT_TRUE(QFileInfo(month).isSymLink());
    EXPECT_EQ(outcome.removed, 1);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/gone.Dat")));
}

// Something other than a plain file under the list's name is kept as it is:
// a FIFO there once held the start (and the lock) for ever. The finisher runs
// in a child, so that a hang fails the test instead of holding it.
TEST_F(DeletionTest, APendingListThatIsNoPlainFileIsKeptWithoutWaiting)
{
    const QString data = store.dataFolder();
    const QString list = PendingRemoval::ListPath(data);
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    const std::optional<int> ended = RunInChildWithin([&] {
        const PendingRemoval::Outcome outcome = PendingRemoval::Finish(store.path(), data);
        return outcome.found && outcome.removed == 0 ? 0 : 1;
    });
    ASSERT_TRUE(ended) << "the finisher waited on the FIFO";
    EXPECT_EQ(*ended, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(list).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(PendingRemoval::Read(data).isEmpty());
}

// A folder under the list's name: the removal of the files could not be
// written down, so nothing is deleted (rows and files stay) and the caller
// is told why; the folder stays as it is.
TEST_F(DeletionTest, AListThatCannotBeWrittenDeletesNothingAndSaysWhy)
{
    const QString data = store.dataFolder();
    ASSERT_TRUE(QDir(data).mkpath(QStringLiteral("Deletion.pending/held")));
    const qint64 before = rows();
    const NodeClause june =
        NodeWhere::Join(NodeWhere::KindClause(1), NodeWhere::GroupClause(u'M', QStringLiteral("06/15")));
    const DeletionResult group = LogDeletion::DeleteGroup(store.db(), june, data);
    const DeletionResult one = LogDeletion::DeleteOne(store.db(), KindInterval, listed(store, KindInterval, 1), data);
    const DeletionResult everything = LogDeletion::DeleteEverything(store.db(), data);
    for (const DeletionResult& r : {group, one, everything}) {
        EXPECT_EQ(r.outcome, DeletionOutcome::Failed);
        EXPECT_EQ(r.logsDeleted, 0);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Deletion.pending"))) << r.error.toStdString();
    }
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "iv_A1_0601")));
    EXPECT_TRUE(QFileInfo::exists(trendPath("06/15", "iv_B2_0603")));
    EXPECT_TRUE(QFileInfo(PendingRemoval::ListPath(data)).isDir());
}

} // namespace
