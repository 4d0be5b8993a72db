// A store step: the logs of one collection written in one outer transaction,
// each log whole or not at all, made durable together by the step's commit.
#include "JournalSyncFailure.h"
#include "TrendTestSupport.h"
#include "support/EventImageBuilder.h"

#include "logbook/TrendStore.h"
#include "platform/DurableFile.h"
#include "records/events/clsAlarmEvents.h"
#include "records/events/clsTroubleEvents.h"
#include "records/trend/clsAlarms.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct StepRun {
    int stored = 0;  // records whose store succeeded
    int refused = 0; // records whose store failed
    bool committed = false;
};

// One step over the collection's area of the image, as a download runs it.
// The collection, its connection and its pending samples are gone on return.
template <class Collection>
StepRun runStep(const ImageBuffer& image, const clsInstrument* instrument)
{
    StepRun run;
    Collection logs;
    logs.ReadBinaryLog(image);
    logs.BeginStoreStep();
    for (auto* record : logs) {
        record->setInstrument(instrument);
        ++(record->Update() ? run.stored : run.refused);
    }
    run.committed = logs.CommitStoreStep();
    return run;
}

HeaderSpec headerOfLog(int k)
{
    HeaderSpec h;
    h.logNo = static_cast<quint16>(k);
    h.interval = 5;
    h.date = ImageBytes::date(2015, 6, 23 + k, 10, 20, 30);
    return h;
}

// The same three logs in both areas: log k starts on June 23 + k.
ImageBuffer threeLogs()
{
    EventImageBuilder b;
    for (int k : {0, 1, 2}) {
        b.alarmBlock(k, headerOfLog(k), ImageBuilder::alarmRows());
        b.alarmEventBlock(k, headerOfLog(k), EventBytes::event(0, 2) + EventBytes::event(1, 3));
    }
    return b.image();
}

struct Family {
    const char* name;
    std::function<StepRun(const ImageBuffer&, const clsInstrument*)> step;
    // The rows each log stores, and the start days of the stored logs.
    const char* rowsTable;
    int rowsPerLog;
    const char* storedDays;
    // A trigger that refuses a row of log `refused` part-way through its store.
    int refused;
    const char* refuse;
    bool trendFiles;
};

const Family Families[] = {
    // The head row is the alarm trend's last statement before its trend file
    // is put in place.
    {"alarm trends", &runStep<clsAlarms>, "Log_Head", 1, "SELECT substr(Dates, 1, 10) FROM Log_Head ORDER BY 1", 1,
     "CREATE TRIGGER refuse BEFORE INSERT ON Log_Head WHEN NEW.LogNo = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END",
     true},
    // The first event log makes the head row that the instrument's events
    // share, then its events are refused: the head row goes with them.
    {"alarm events", &runStep<clsAlarmEvents>, "Alarm_Event", 2,
     "SELECT DISTINCT substr(Dates, 1, 10) FROM Alarm_Event ORDER BY 1", 0,
     "CREATE TRIGGER refuse BEFORE INSERT ON Alarm_Event WHEN NEW.Dates LIKE '2015-06-23%' "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     false},
};

QStringList daysExcept(int refused)
{
    QStringList days;
    for (int k : {0, 1, 2}) {
        if (k != refused)
            days << QStringLiteral("2015-06-%1").arg(23 + k);
    }
    return days;
}

QStringList column(LogDatabase& db, const char* sql)
{
    QStringList values;
    auto rows = db.query(QString::fromLatin1(sql));
    while (rows && rows->next())
        values << rows->value(0).toString();
    return values;
}

// Every trend file under the data folder belongs to a stored log.
QStringList filesOfStoredLogs(LogDatabase& db)
{
    QStringList files;
    auto rows = db.query(QStringLiteral("SELECT FolderID, Names FROM Log_Head WHERE Types = 2"));
    while (rows && rows->next()) {
        const QString path = TrendStore::trendFilePath(rows->value(0).toString(), rows->value(1).toString());
        files << QDir(modMain::DataFolder()).relativeFilePath(path);
    }
    files.sort();
    return files;
}

} // namespace

TEST(StoreStepTest, RefusedLogIsRolledBackAloneAndTheOthersAreKept)
{
    for (const Family& family : Families) {
        SCOPED_TRACE(family.name);
        TrendDataRoot root;
        ASSERT_TRUE(root.db()->exec(QString::fromLatin1(family.refuse)));
        const QString rowsTable = QString::fromLatin1(family.rowsTable);

        const StepRun run = family.step(threeLogs(), root.instrument());
        EXPECT_EQ(run.stored, 2);
        EXPECT_EQ(run.refused, 1);
        EXPECT_TRUE(run.committed);
        auto db = root.db();
        EXPECT_EQ(column(*db, family.storedDays), daysExcept(family.refused));
        EXPECT_EQ(root.count(rowsTable), 2 * family.rowsPerLog);
        EXPECT_EQ(column(*db, "SELECT COUNT(*) FROM Log_Head"), QStringList({family.trendFiles ? "2" : "1"}));
        EXPECT_EQ(root.trendFiles(), filesOfStoredLogs(*db));
        EXPECT_EQ(root.trendFiles().size(), family.trendFiles ? 2 : 0);
        if (rowsTable != QLatin1String("Log_Head")) {
            const QString orphans = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo NOT IN "
                                                   "(SELECT SeqNo FROM Log_Head)")
                                        .arg(rowsTable);
            EXPECT_EQ(column(*db, orphans.toLatin1().constData()), QStringList({"0"}));
        }

        // The next download stores the refused log whole; the others are kept once.
        ASSERT_TRUE(db->exec(QStringLiteral("DROP TRIGGER refuse")));
        const StepRun again = family.step(threeLogs(), root.instrument());
        EXPECT_EQ(again.refused, 0);
        EXPECT_TRUE(again.committed);
        EXPECT_EQ(column(*db, family.storedDays), daysExcept(-1));
        EXPECT_EQ(root.count(rowsTable), 3 * family.rowsPerLog);
        EXPECT_EQ(root.trendFiles(), filesOfStoredLogs(*db));
    }
}

TEST(StoreStepTest, EventsOfLogsSharingAHeadAreStoredOnceWithinAStep)
{
    // Event logs of one instrument share one head: the first log of the step
    // makes it, the later ones add only the events it does not hold yet.
    const QByteArray day1 = ImageBytes::date(2015, 6, 23, 10, 20, 30);
    const QByteArray day2 = ImageBytes::date(2015, 6, 24, 10, 20, 30);
    struct Case {
        const char* name;
        bool trouble;
        const char* table;
        int rows; // alarm events: equal entries of a log are one row; trouble events keep them
    };
    const Case cases[] = {{"alarm events", false, "Alarm_Event", 4}, {"trouble events", true, "Trouble_Event", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendDataRoot root;
        EventImageBuilder b;
        const QByteArray entries[] = {EventBytes::event(0, 2) + EventBytes::event(0, 2) + EventBytes::event(1, 3),
                                      EventBytes::event(0, 2) + EventBytes::event(0, 3), EventBytes::event(0, 2)};
        for (int k = 0; k < 3; ++k) {
            HeaderSpec h = headerOfLog(k);
            h.date = k < 2 ? day1 : day2; // logs 0 and 1 share their moment
            if (c.trouble)
                b.troubleEventBlock(k, h, entries[k]);
            else
                b.alarmEventBlock(k, h, entries[k]);
        }
        for (int pass = 0; pass < 2; ++pass) {
            const StepRun run = c.trouble ? runStep<clsTroubleEvents>(b.image(), root.instrument())
                                          : runStep<clsAlarmEvents>(b.image(), root.instrument());
            EXPECT_EQ(run.stored, 3);
            EXPECT_TRUE(run.committed);
            EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 1) << "pass " << pass;
            EXPECT_EQ(root.count(QString::fromLatin1(c.table)), c.rows) << "pass " << pass;
        }
    }
}

TEST(StoreStepTest, EventsOfARefusedLogDoNotCountAsStoredForTheNextLog)
{
    // Log 1 writes its first event under the head log 0 made, then is
    // refused: that event is rolled back, so log 2's equal event is new.
    const QByteArray day1 = ImageBytes::date(2015, 6, 23, 10, 20, 30);
    const QByteArray day2 = ImageBytes::date(2015, 6, 24, 10, 20, 30);
    TrendDataRoot root;
    ASSERT_TRUE(root.db()->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Alarm_Event WHEN NEW.GasNo = 1 "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EventImageBuilder b;
    const QByteArray dates[] = {day1, day2, day2};
    const QByteArray entries[] = {EventBytes::event(0, 2), EventBytes::event(0, 2) + EventBytes::event(1, 3),
                                  EventBytes::event(0, 2)};
    for (int k = 0; k < 3; ++k) {
        HeaderSpec h = headerOfLog(k);
        h.date = dates[k];
        b.alarmEventBlock(k, h, entries[k]);
    }
    const StepRun run = runStep<clsAlarmEvents>(b.image(), root.instrument());
    EXPECT_EQ(run.stored, 2);
    EXPECT_EQ(run.refused, 1);
    EXPECT_TRUE(run.committed);
    EXPECT_EQ(column(*root.db(), "SELECT substr(Dates, 1, 10) FROM Alarm_Event ORDER BY SeqNo"),
              QStringList({"2015-06-23", "2015-06-24"}));
}

TEST(StoreStepTest, FailedCommitLeavesNoRowsAndNoTrendFilesOfTheStep)
{
    for (const Family& family : Families) {
        SCOPED_TRACE(family.name);
        TrendDataRoot root;
        {
            JournalSyncFailure disk;
            disk.failNextCommit();
            const StepRun run = family.step(threeLogs(), root.instrument());
            EXPECT_TRUE(disk.struck());
            EXPECT_EQ(run.stored, 3) << "each log was whole inside the step";
            EXPECT_FALSE(run.committed);
        }
        EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 0);
        EXPECT_EQ(root.count(QString::fromLatin1(family.rowsTable)), 0);
        EXPECT_EQ(root.trendFiles(), QStringList());

        // Nothing of it is mistaken for a stored log the next time.
        const StepRun again = family.step(threeLogs(), root.instrument());
        EXPECT_EQ(again.stored, 3);
        EXPECT_TRUE(again.committed);
        EXPECT_EQ(root.count(QString::fromLatin1(family.rowsTable)), 3 * family.rowsPerLog);
        EXPECT_EQ(root.trendFiles().size(), family.trendFiles ? 3 : 0);
    }
}

TEST(StoreStepTest, RecordsStoredOutsideAStepCommitOneByOne)
{
    // A record stored alone, or through a collection without a step, is
    // durable when its own store returns: a failing commit refuses that log
    // alone.
    TrendDataRoot root;
    JournalSyncFailure disk;
    clsAlarms logs;
    logs.ReadBinaryLog(threeLogs());
    ASSERT_EQ(logs.Count(), 3);
    for (int i = 1; i <= logs.Count(); ++i) {
        logs.Item(i)->setInstrument(root.instrument());
        if (i == 2)
            disk.failNextCommit();
        EXPECT_EQ(logs.Item(i)->Update(), i != 2) << i;
    }
    EXPECT_TRUE(logs.CommitStoreStep()) << "no step was begun";
    EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 2);
    EXPECT_EQ(root.trendFiles(), filesOfStoredLogs(*root.db()));
}

TEST(StoreStepTest, TrendFileNamesReachTheDiskOnceAFolderBeforeTheStepCommits)
{
    // Each file's samples are synced before its rename; the folder that holds
    // the new names once for the whole step, while no row names them yet.
    TrendDataRoot root;
    QStringList syncs;
    DurableFile::setObserver([&](const QString& what) {
        syncs << (what.startsWith(QLatin1String("folder "))
                      ? QStringLiteral("folder, %1 logs committed").arg(root.count(QStringLiteral("Log_Head")))
                      : QStringLiteral("file"));
    });
    const StepRun run = runStep<clsAlarms>(threeLogs(), root.instrument());
    DurableFile::setObserver({});
    EXPECT_TRUE(run.committed);
    EXPECT_EQ(syncs, (QStringList{"file", "file", "file", "folder, 0 logs committed"}));
    EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 3);
    EXPECT_EQ(root.trendFiles(), filesOfStoredLogs(*root.db()));
}

TEST(StoreStepTest, TrendFilesOfAStepArePutInPlaceTogetherAtItsCommit)
{
    // Nothing is synced or named while the logs are stored; at the commit the
    // samples of every log reach the disk before the first file is named, and
    // the names before any row.
    TrendDataRoot root;
    const auto named = [&root] {
        return root.trendFiles().filter(QRegularExpression(QStringLiteral("\\.Dat$"))).size();
    };
    QStringList syncs;
    DurableFile::setObserver([&](const QString& what) {
        syncs << QStringLiteral("%1, %2 named, %3 logs committed")
                     .arg(what.section(QLatin1Char(' '), 0, 0))
                     .arg(named())
                     .arg(root.count(QStringLiteral("Log_Head")));
    });
    clsAlarms logs;
    logs.ReadBinaryLog(threeLogs());
    logs.BeginStoreStep();
    for (auto* record : logs) {
        record->setInstrument(root.instrument());
        EXPECT_TRUE(record->Update());
    }
    EXPECT_TRUE(syncs.isEmpty()) << syncs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(named(), 0);
    EXPECT_TRUE(logs.CommitStoreStep());
    DurableFile::setObserver({});
    EXPECT_EQ(syncs,
              (QStringList{"file, 0 named, 0 logs committed", "file, 0 named, 0 logs committed",
                           "file, 0 named, 0 logs committed", "folder, 3 named, 0 logs committed"}));
    EXPECT_EQ(root.trendFiles(), filesOfStoredLogs(*root.db()));
}

TEST(StoreStepTest, StepIsNotCommittedWhenTheFolderOfItsTrendFilesCannotBeSynced)
{
    // The data folder taken away while the step runs: its names cannot be
    // made durable, so no row may name them.
    TrendDataRoot root;
    clsAlarms logs;
    logs.ReadBinaryLog(threeLogs());
    logs.BeginStoreStep();
    for (auto* record : logs) {
        record->setInstrument(root.instrument());
        EXPECT_TRUE(record->Update());
    }
    ASSERT_TRUE(QDir(modMain::DataFolder()).removeRecursively());
    QString error;
    EXPECT_FALSE(logs.CommitStoreStep(&error));
    EXPECT_TRUE(error.contains(QLatin1String("could not be made durable"))) << error.toStdString();
    EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 0);
}

// The data folder may be shared: with its year or month folder a link to
// somewhere else, a download writes no trend file there; the logs of that
// month are refused whole (no head row names a file it could not write).
TEST(StoreStepTest, NoTrendFileIsWrittenThroughALinkedFolder)
{
    for (const char* linked : {"15", "15/06"}) {
        SCOPED_TRACE(linked);
        TrendDataRoot root;
        TempFolder outside;
        const QString link = modMain::DataFolder() + QLatin1Char('/') + QString::fromLatin1(linked);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(outside.path(), link));

        const StepRun run = runStep<clsAlarms>(threeLogs(), root.instrument());
        EXPECT_EQ(run.stored, 0);
        EXPECT_EQ(run.refused, 3);
        EXPECT_EQ(root.count(QStringLiteral("Log_Head")), 0);
        EXPECT_TRUE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}
