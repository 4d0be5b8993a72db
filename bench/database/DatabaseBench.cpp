// Speed of the log database on the paths a download and the views lean on:
// storing one long trend's detail rows in one transaction, and finding a log
// header by its date and identity.
#include "common/DatabaseFile.h"
#include "common/OleDate.h"
#include "platform/LogDatabase.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int DetailRows = 10000;

const QString InsertDetail = QStringLiteral(
    "INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes, EvtTime, Gas1Value, Gas1cnt, Gas2Value, Gas2cnt, "
    "Gas3Value, Gas3cnt, Gas4Value, Gas4cnt, Gas5Value, Gas5cnt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

std::unique_ptr<LogDatabase> freshDatabase(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    if (!modMain::CreateDatabase(path))
        return nullptr;
    return LogDatabase::open(path);
}

void InsertTenThousandDetailRows(benchmark::State& state)
{
    QTemporaryDir dir;
    const double start = *OleDate::make(2024, 5, 1, 8, 0, 0);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir, QStringLiteral("insert-%1.mdb").arg(run++));
        if (!db) {
            state.SkipWithError("cannot create the database");
            break;
        }
        state.ResumeTiming();
        Transaction transaction(*db);
        qint64 seq = db->nextSeqNo(QStringLiteral("Interval_Data")).value_or(1);
        for (int i = 0; i < DetailRows; ++i, ++seq) {
            const QVariant when = LogDatabase::dateParam(OleDate::addSeconds(start, i * 10));
            db->exec(InsertDetail, {seq, 1, when, when, 12.5, 1, 0.0, 1, 20.9, 1, 3.0, 1, -101.0, 0});
        }
        if (!transaction.commit())
            state.SkipWithError("commit refused");
    }
    state.SetItemsProcessed(state.iterations() * DetailRows);
}
BENCHMARK(InsertTenThousandDetailRows)->Unit(benchmark::kMillisecond);

void FindLogHeadByDateAndIdentity(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = freshDatabase(dir, QStringLiteral("lookup.mdb"));
    if (!db) {
        state.SkipWithError("cannot create the database");
        return;
    }
    const int heads = static_cast<int>(state.range(0));
    const double start = *OleDate::make(2020, 1, 1, 0, 0, 0);
    {
        Transaction transaction(*db);
        for (int i = 1; i <= heads; ++i) {
            db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, Dates) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {i, QStringLiteral("iv%1").arg(i), QStringLiteral("USER%1").arg(i % 7),
                      QStringLiteral("STATION%1").arg(i % 5), QStringLiteral("SN%1").arg(i % 11), 1 + i % 3,
                      LogDatabase::dateParam(OleDate::addSeconds(start, qint64(i) * 3600))});
        }
        transaction.commit();
    }
    int i = 0;
    for (auto _ : state) {
        const int wanted = 1 + (i++ * 7919) % heads;
        auto rows = db->query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE Dates = ? AND UserID = ? AND "
                                             "StationID = ? AND SerialNo = ? AND Types = ?"),
                              {LogDatabase::dateParam(OleDate::addSeconds(start, qint64(wanted) * 3600)),
                               QStringLiteral("user%1").arg(wanted % 7), QStringLiteral("station%1").arg(wanted % 5),
                               QStringLiteral("sn%1").arg(wanted % 11), 1 + wanted % 3});
        if (!rows || rows->count() != 1)
            state.SkipWithError("log header not found");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(FindLogHeadByDateAndIdentity)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
