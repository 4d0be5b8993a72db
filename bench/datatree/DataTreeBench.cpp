// Speed of the data page on large stores: building the tree of 10,000 logs,
// listing a folder of 40,000 logs, and deleting a group of 5,000 logs with
// their detail rows and trend files.
#include "app/KeyedTreeWidget.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "datatree/LogDeletion.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/NodeList.h"
#include "datatree/NodeWhere.h"
#include "datatree/TreeKeys.h"
#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString InsertHead = QStringLiteral(
    "INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID, Dates, Sampling, Gas1Name) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'CO')");

std::unique_ptr<LogDatabase> freshDatabase(const QString& path)
{
    QFile::remove(path);
    if (!modMain::CreateDatabase(path))
        return nullptr;
    return LogDatabase::open(path);
}

QString monthOf(int i)
{
    return QStringLiteral("%1/%2")
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(14 + i / 12 % 2, 2, 10, QLatin1Char('0'));
}

// 10,000 logs over 50 serials, 8 stations, 5 users, 24 months and every kind.
bool fillMixed(LogDatabase& db, int logs)
{
    static const int kinds[] = {1, 9, 10, 11, 2, 3, 5, 6, 7};
    Transaction transaction(db);
    const double start = *OleDate::make(2014, 1, 1, 0, 0, 0);
    for (int i = 0; i < logs; ++i) {
        const int kind = kinds[i % 9];
        const bool history = kind == 3 || kind == 5 || kind == 6 || kind == 7 || kind == 10;
        db.exec(InsertHead,
                {i + 1, kind, QStringLiteral("log%1").arg(i),
                 QStringLiteral("SN%1").arg(i % 50, 4, 10, QLatin1Char('0')), QStringLiteral("ST%1").arg(i / 7 % 8),
                 QStringLiteral("OP%1").arg(i / 3 % 5), history ? QStringLiteral("-----") : monthOf(i / 11),
                 LogDatabase::dateParam(start + i * 0.07)});
    }
    return transaction.commit();
}

void BuildTreeOfTenThousandLogs(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = freshDatabase(dir.filePath(QStringLiteral("tree.mdb")));
    if (!db || !fillMixed(*db, 10000)) {
        state.SkipWithError("cannot fill the database");
        return;
    }
    KeyedTreeWidget tree;
    int nodes = 0;
    for (auto _ : state) {
        const TreeBuildResult r =
            LogTreeBuilder::Build(tree, db.get(), {true, true, true}, true, QStringLiteral("root"));
        nodes = r.nodes;
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BuildTreeOfTenThousandLogs)->Unit(benchmark::kMillisecond);

void ListFolderOfFortyThousandLogs(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = freshDatabase(dir.filePath(QStringLiteral("list.mdb")));
    if (!db) {
        state.SkipWithError("cannot create the database");
        return;
    }
    {
        Transaction transaction(*db);
        const double start = *OleDate::make(2015, 6, 1, 0, 0, 0);
        for (int i = 0; i < 40000; ++i) {
            db->exec(InsertHead,
                     {i + 1, 1, QStringLiteral("iv%1").arg((i * 7919) % 40000, 6, 10, QLatin1Char('0')),
                      QStringLiteral("SN0001"), QStringLiteral("ST1"), QStringLiteral("OP1"), QStringLiteral("06/15"),
                      LogDatabase::dateParam(start + i / 1440.0)});
        }
        transaction.commit();
    }
    KeyedTreeWidget tree;
    KeyedTreeWidget list;
    list.resize(800, 400);
    LogTreeBuilder::Build(tree, db.get(), {}, false, QStringLiteral("root"));
    const QString key = TreeKeys::MakeKey(TreeKeys::ChildValue({}, QStringLiteral("06/15")), u'I');
    int rows = 0;
    for (auto _ : state) {
        rows = NodeList::Fill(list, tree, db.get(), key, false).rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(ListFolderOfFortyThousandLogs)->Unit(benchmark::kMillisecond)->Iterations(3);

void DeleteGroupOfFiveThousandLogs(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString dataFolder = dir.filePath(QStringLiteral("Data"));
    const QString path = dir.filePath(QStringLiteral("delete.mdb"));
    qint64 deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(path);
        bool filled = db != nullptr;
        if (filled) {
            // 5,000 interval trends of station ST1 with 20 sample rows and 2
            // event rows each, beside 5,000 logs of another station.
            Transaction transaction(*db);
            qint64 detail = 1;
            for (int i = 0; i < 10000; ++i) {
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
            for (int i = 0; i < 10000 && filled; i += 2) {
                QFile file(dataFolder + QStringLiteral("/15/06/iv%1.Dat").arg(i));
                filled = file.open(QIODevice::WriteOnly) && file.write(QByteArray(28 * 10, '\1')) == 280;
            }
        }
        if (!filled) {
            state.SkipWithError("cannot fill the database");
            break;
        }
        const NodeClause station = NodeWhere::GroupClause(u'T', QStringLiteral("ST1"));
        state.ResumeTiming();
        const DeletionResult r = LogDeletion::DeleteGroup(*db, station, dataFolder);
        deleted = r.logsDeleted;
        if (!r.ok)
            state.SkipWithError("deletion failed");
    }
    state.counters["logs"] = double(deleted);
}
BENCHMARK(DeleteGroupOfFiveThousandLogs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
