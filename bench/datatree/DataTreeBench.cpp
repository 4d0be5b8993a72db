// Speed of the data page on large stores, each at 2,500, 10,000 and 40,000
// stored logs so that growth shows (linear work takes four times as long for
// four times the logs): building the tree, listing one folder that holds all
// the logs, and deleting a group of half the logs with their detail rows and
// trend files. "ListFolder/logs:40000" is the fleet-size list.
#include "app/KeyedTreeWidget.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/NodeList.h"
#include "datatree/NodeWhere.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogDeletion.h"
#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The eight placeholders are bound by position, so all three fillers must list their values in
// this column order; Sampling and Gas1Name are the same for every log.
const QString InsertHead = QStringLiteral(
    "INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID, Dates, Sampling, Gas1Name) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'CO')");

// Gives null when creation fails, so callers test the pointer before use. Removing the old file
// first matters to DeleteGroup, which passes the same path in every iteration.
std::unique_ptr<LogDatabase> freshDatabase(const QString& path)
{
    QFile::remove(path);
    if (!modMain::CreateDatabase(path))
        return nullptr;
    return LogDatabase::open(path);
}

// Month and two-digit year as "MM/YY", repeating after 24 values: 0 gives "01/14", 13 gives
// "02/15" and 24 gives "01/14" again.
QString monthOf(int i)
{
    return QStringLiteral("%1/%2")
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(14 + i / 12 % 2, 2, 10, QLatin1Char('0'));
}

// Logs over 50 serials, 8 stations, 5 users, 24 months and every kind.
bool fillMixed(LogDatabase& db, int logs)
{
    static const int kinds[] = {1, 9, 10, 11, 2, 3, 5, 6, 7};
    Transaction transaction(db);
    const double start = *OleDate::make(2014, 1, 1, 0, 0, 0);
    for (int i = 0; i < logs; ++i) {
        const int kind = kinds[i % 9];
        // These kinds get the folder text "-----" in place of a month.
        const bool history = kind == 3 || kind == 5 || kind == 6 || kind == 7 || kind == 10;
        // The different divisors keep the fields from changing in step. Log 100 gets kind 9,
        // SN0000, ST6, OP3 and folder "10/14", though its date is about 8 January 2014: folder and
        // date are independent here.
        db.exec(InsertHead,
                {i + 1, kind, QStringLiteral("log%1").arg(i),
                 QStringLiteral("SN%1").arg(i % 50, 4, 10, QLatin1Char('0')), QStringLiteral("ST%1").arg(i / 7 % 8),
                 QStringLiteral("OP%1").arg(i / 3 % 5), history ? QStringLiteral("-----") : monthOf(i / 11),
                 LogDatabase::dateParam(start + i * 0.07)});
    }
    return transaction.commit();
}

const std::vector<int64_t> GrowthSizes{2500, 10000, 40000};

void BuildTree(benchmark::State& state)
{
    const int logs = int(state.range(0));
    QTemporaryDir dir;
    auto db = freshDatabase(dir.filePath(QStringLiteral("tree.mdb")));
    // The null test must come first, since fillMixed takes a reference.
    if (!db || !fillMixed(*db, logs)) {
        state.SkipWithError("cannot fill the database");
        return;
    }
    // One tree serves all iterations, so from the second on the time includes whatever Build does
    // with a tree it has already been given.
    KeyedTreeWidget tree;
    int nodes = 0;
    for (auto _ : state) {
        const TreeBuildResult r =
            LogTreeBuilder::Build(tree, db.get(), {true, true, true}, true, QStringLiteral("root"));
        nodes = r.nodes;
    }
    state.counters["nodes"] = nodes;
    state.SetComplexityN(logs);
}
BENCHMARK(BuildTree)->ArgName("logs")->ArgsProduct({GrowthSizes})->Unit(benchmark::kMillisecond)->Complexity();

void ListFolder(benchmark::State& state)
{
    const int logs = int(state.range(0));
    QTemporaryDir dir;
    auto db = freshDatabase(dir.filePath(QStringLiteral("list.mdb")));
    if (!db) {
        state.SkipWithError("cannot create the database");
        return;
    }
    {
        Transaction transaction(*db);
        // Logs lie one minute apart, so even 40,000 of them span under 28 days and stay within
        // June 2015, the month of their folder.
        const double start = *OleDate::make(2015, 6, 1, 0, 0, 0);
        for (int i = 0; i < logs; ++i) {
            // 7919 shares no factor with the three sizes, so each name occurs once but out of
            // order: with 10,000 logs, 1 gives iv007919 and 2 gives iv005838. A new size must keep
            // this, and keep the product within an int.
            db->exec(InsertHead,
                     {i + 1, 1, QStringLiteral("iv%1").arg((i * 7919) % logs, 6, 10, QLatin1Char('0')),
                      QStringLiteral("SN0001"), QStringLiteral("ST1"), QStringLiteral("OP1"), QStringLiteral("06/15"),
                      LogDatabase::dateParam(start + i / 1440.0)});
        }
        transaction.commit();
    }
    KeyedTreeWidget tree;
    KeyedTreeWidget list;
    list.resize(800, 400);
    LogTreeBuilder::Build(tree, db.get(), {}, false, QStringLiteral("root"));
    // The folder text must equal the FolderID inserted above.
    const QString key = TreeKeys::MakeKey(TreeKeys::ChildValue({}, QStringLiteral("06/15")), u'I');
    int rows = 0;
    for (auto _ : state) {
        rows = NodeList::Fill(list, tree, db.get(), key, false).rows;
    }
    state.counters["rows"] = rows;
    state.SetComplexityN(logs);
}
BENCHMARK(ListFolder)
    ->ArgName("logs")
    ->ArgsProduct({GrowthSizes})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();

// A deletion uses up its data, so each iteration builds a new store with the clock paused.
void DeleteGroup(benchmark::State& state)
{
    const int logs = int(state.range(0));
    QTemporaryDir dir;
    const QString dataFolder = dir.filePath(QStringLiteral("Data"));
    const QString path = dir.filePath(QStringLiteral("delete.mdb"));
    qint64 deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(path);
        bool filled = db != nullptr;
        if (filled) {
            // Interval trends of stations ST1 and ST2 taking turns, with 20
            // sample rows and 2 event rows each; ST1's half is deleted.
            Transaction transaction(*db);
            // Runs on through both detail tables: the first log takes 1 to 20 and 21 to 22, the
            // second starts at 23. RelNo repeats the log's SeqNo.
            qint64 detail = 1;
            for (int i = 0; i < logs; ++i) {
                const QString station = i % 2 == 0 ? QStringLiteral("ST1") : QStringLiteral("ST2");
                db->exec(InsertHead,
                         {i + 1, 1, QStringLiteral("iv%1").arg(i), QStringLiteral("SN1"), station,
                          QStringLiteral("OP1"), QStringLiteral("06/15"), LogDatabase::dateParam(42000 + i)});
                for (int k = 0; k < 20; ++k)
                    db->exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo) VALUES (?, ?)"),
                             {detail++, i + 1});
                for (int k = 0; k < 2; ++k)
                    db->exec(QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo) VALUES (?, ?)"),
                             {detail++, i + 1});
            }
            filled = transaction.commit();
            QDir().mkpath(dataFolder + QStringLiteral("/15/06"));
            // Only even logs, those of ST1, get a file. Folder "06/15" becomes the path 15/06, and
            // the file name repeats the log's name.
            for (int i = 0; i < logs && filled; i += 2) {
                QFile file(dataFolder + QStringLiteral("/15/06/iv%1.Dat").arg(i));
                filled = file.open(QIODevice::WriteOnly) && file.write(QByteArray(28 * 10, '\1')) == 280;
            }
        }
        if (!filled) {
            state.SkipWithError("cannot fill the database");
            break;
        }
        const NodeClause station = NodeWhere::GroupClause(u'T', QStringLiteral("ST1"));
        // The database object dies at the end of the loop body, so closing it is timed too.
        state.ResumeTiming();
        const DeletionResult r = LogDeletion::DeleteGroup(*db, station, dataFolder);
        deleted = r.logsDeleted;
        if (r.outcome != DeletionOutcome::Deleted)
            state.SkipWithError("deletion failed");
    }
    // Counts the logs deleted, 1,250 of 2,500 stored, whereas the complexity is reckoned on the
    // stored number.
    state.counters["logs"] = double(deleted);
    state.SetComplexityN(logs);
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// repeating the long untimed filling.
BENCHMARK(DeleteGroup)
    ->ArgName("logs")
    ->ArgsProduct({GrowthSizes})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
