// Speed of the log database on the paths a download and the views lean on:
// storing many detail rows in one transaction, and finding a log header by its
// date and identity. The event rows are stored twice, through LogDatabase and
// through SQLite's bare C API on the same schema and settings, so the cost of
// the layer shows as the ratio of the two rates (items_per_second).
#include "common/DatabaseFile.h"
#include "logbook/LogKind.h"
#include "logbook/TrendStore.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "platform/Transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int DetailRows = 10000;
constexpr int EventRows = 100000;
// A fixed count for both event benchmarks, so each rate rests on the same 5 * 100,000 rows.
constexpr int EventRuns = 5;

// Fourteen columns and fourteen placeholders, bound by position: the value list in the loop below
// must keep this order.
const QString InsertDetail = QStringLiteral(
    "INSERT INTO Interval_Data (SeqNo, RelNo, Datetimes, EvtTime, Gas1Value, Gas1cnt, Gas2Value, Gas2cnt, "
    "Gas3Value, Gas3cnt, Gas4Value, Gas4cnt, Gas5Value, Gas5cnt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Removes a file left under the same name first, so the rows go into empty tables. Null when the
// database cannot be created; callers check before use.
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
        // Creating the file is kept out of the time. The run number gives each iteration its own
        // file, so no run inserts behind the rows of an earlier one.
        state.PauseTiming();
        auto db = freshDatabase(dir, QStringLiteral("insert-%1.mdb").arg(run++));
        if (!db) {
            state.SkipWithError("cannot create the database");
            break;
        }
        state.ResumeTiming();
        // Declared after db, so it is destroyed while the database is still open. One transaction
        // holds all the rows, which spares a commit per row.
        Transaction transaction(*db);
        // Asked once and then counted up here, so the look-up is not paid for on each row. Without
        // an answer numbering starts at 1.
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

// Both event benchmarks run this same text, so the ratio of their rates does not come from
// different SQL.
const QString InsertEvent = QStringLiteral(
    "INSERT INTO Interval_Event (SeqNo, RelNo, Datetimes, BaseDate, Gas1Event, Gas2Event, Gas3Event, Gas4Event, "
    "Gas5Event) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The values of event row i: the events of a long trend, one every 30 s.
struct EventRow {
    qint64 seqNo;
    qint64 relNo;
    qint64 secondsFromStart;
    qint64 baseSecondsFromStart;
    qint64 events[5];
};

// Rows come in groups of 5000 that share a relNo and a base time. Row 5001 gets seqNo 5002, relNo
// 2, 150,030 s from the start and a base of 150,000 s; its events are -103, -102, -103, -101 and
// -194. Being a pure function of i, it gives both benchmarks identical rows.
EventRow eventRow(int i)
{
    return {i + 1,
            1 + i / 5000,
            qint64(i) * 30,
            qint64(i / 5000) * 5000 * 30,
            {-102 - i % 5, -102, -103 - i % 3, -101, -193 - i % 5}};
}

// The baseline's own date text, as cheap as C makes it (civil date from days).
void dateText(qint64 linearSeconds, char* out, size_t size)
{
    // Needs seconds at or after 1970: integer division rounds towards zero, so a negative time
    // would give a wrong day and a negative rest.
    const qint64 days = linearSeconds / 86400;
    const qint64 rest = linearSeconds % 86400;
    // Days from 1970-01-01 to the civil date (Howard Hinnant's algorithm).
    const qint64 z = days + 719468;
    // Years are counted from 1 March here, which puts the leap day last. For 2024-05-01, days is
    // 19844 and z is 739312, so era is 5, doe 8827, yoe 24 and doy 61; mp is then 2, which gives
    // day 1, month 5 and year 24 + 2000.
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil year.
    const qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    std::snprintf(out, size, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
}

void InsertEventRowsThroughLogDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    const double start = *OleDate::make(2024, 5, 1, 8, 0, 0);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir, QStringLiteral("events-layer-%1.mdb").arg(run++));
        if (!db) {
            state.SkipWithError("cannot create the database");
            break;
        }
        state.ResumeTiming();
        Transaction transaction(*db);
        bool ok = true;
        // Stops at the first refused row, and the commit below is then not tried.
        for (int i = 0; i < EventRows && ok; ++i) {
            const EventRow row = eventRow(i);
            // The statement text goes in with every row, while the C API version prepares it once;
            // what the layer makes of that is part of the ratio.
            ok = db->exec(InsertEvent,
                          {row.seqNo, row.relNo,
                           LogDatabase::dateParam(OleDate::addSeconds(start, row.secondsFromStart)),
                           LogDatabase::dateParam(OleDate::addSeconds(start, row.baseSecondsFromStart)), row.events[0],
                           row.events[1], row.events[2], row.events[3], row.events[4]});
        }
        if (!ok || !transaction.commit())
            state.SkipWithError("insert or commit refused");
    }
    state.SetItemsProcessed(state.iterations() * EventRows);
}
BENCHMARK(InsertEventRowsThroughLogDatabase)->Unit(benchmark::kMillisecond)->Iterations(EventRuns);

void InsertEventRowsThroughSqliteCApi(benchmark::State& state)
{
    QTemporaryDir dir;
    // 2024-05-01 08:00:00 in seconds since 1970-01-01.
    constexpr qint64 start = 19844LL * 86400 + 8 * 3600;
    const QByteArray sql = InsertEvent.toUtf8();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("events-capi-%1.mdb").arg(run++));
        if (!modMain::CreateDatabase(path)) {
            state.SkipWithError("cannot create the database");
            break;
        }
        // Opened as LogDatabase opens it, outside the timing as there.
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        // The flags lack SQLITE_OPEN_CREATE, so the file must exist already. The chain stops at
        // the first failure, and ok carries that past the later steps to the clean-up.
        bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
        state.ResumeTiming();
        // Preparing is timed, as the layer's own handling of the statement is. BEGIN IMMEDIATE
        // takes the write lock now instead of at the first insert.
        ok = ok && sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        char when[64];
        char base[64];
        for (int i = 0; i < EventRows && ok; ++i) {
            const EventRow row = eventRow(i);
            dateText(start + row.secondsFromStart, when, sizeof when);
            dateText(start + row.baseSecondsFromStart, base, sizeof base);
            sqlite3_bind_int64(insert, 1, row.seqNo);
            sqlite3_bind_int64(insert, 2, row.relNo);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so both buffers can be overwritten
            // for the next row.
            sqlite3_bind_text(insert, 3, when, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, base, -1, SQLITE_TRANSIENT);
            // Parameters count from 1 and the first four are taken, so the events go to 5 through
            // 9.
            for (int g = 0; g < 5; ++g)
                sqlite3_bind_int64(insert, 5 + g, row.events[g]);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            // Readies the statement for the next row. Bindings survive a reset, but all nine are
            // set again each time.
            sqlite3_reset(insert);
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Runs after a failure too: finalizing a null statement does nothing, and a handle needs
        // closing even when opening failed. Closing without COMMIT rolls the rows back. The
        // statement goes first, so the close takes effect at once.
        sqlite3_finalize(insert);
        sqlite3_close_v2(db);
        if (!ok)
            state.SkipWithError("insert or commit refused");
    }
    state.SetItemsProcessed(state.iterations() * EventRows);
}
BENCHMARK(InsertEventRowsThroughSqliteCApi)->Unit(benchmark::kMillisecond)->Iterations(EventRuns);

// The look-up that keeps a download from storing a log twice, through the
// store's own call, in the shape of a fleet's database: a few instruments
// with thousands of logs each. Its time should not grow with the logs.
void FindLogHeadByDateAndIdentity(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = freshDatabase(dir, QStringLiteral("lookup.mdb"));
    if (!db) {
        state.SkipWithError("cannot create the database");
        return;
    }
    constexpr int Instruments = 8;
    const int heads = static_cast<int>(state.range(0));
    const double start = *OleDate::make(2020, 1, 1, 0, 0, 0);
    // The date is unique to each log, one an hour, while the other values repeat. With 40,000 logs
    // each of the 8 instruments has 5000. As 8 is even, an instrument's logs are all of one kind.
    const auto serialOf = [](int i) { return QStringLiteral("SN%1").arg(i % Instruments); };
    const auto userOf = [](int i) { return QStringLiteral("USER%1").arg(i % 3); };
    const auto stationOf = [](int i) { return QStringLiteral("STATION%1").arg(i % 5); };
    const auto kindOf = [](int i) { return i % 2 == 0 ? KindInterval : KindSnapShot; };
    const auto dateOf = [start](int i) { return OleDate::addSeconds(start, qint64(i) * 3600); };
    {
        // The block ends the transaction before the look-ups start.
        Transaction transaction(*db);
        for (int i = 1; i <= heads; ++i) {
            db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, Types, Dates) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {i, QStringLiteral("iv%1").arg(i), userOf(i), stationOf(i), serialOf(i), int(kindOf(i)),
                      LogDatabase::dateParam(dateOf(i))});
        }
        transaction.commit();
    }
    int i = 0;
    for (auto _ : state) {
        // 7919 is a prime that divides none of the log counts, so the first `heads` look-ups reach
        // every log once, out of storing order. With 10,000 logs they begin at 1, 7920 and 5839.
        const int wanted = 1 + (i++ * 7919) % heads;
        QString error;
        // User and serial number are asked for in lower case though stored in upper case, so the
        // look-up must match without regard to case. An empty result and a false one both count as
        // failure.
        const auto found = TrendStore::isStored(*db, dateOf(wanted), userOf(wanted).toLower(), stationOf(wanted),
                                                serialOf(wanted).toLower(), kindOf(wanted), &error);
        if (!found || !*found)
            state.SkipWithError("log header not found");
    }
}
// Each size is four times the one before, so a look-up that scanned the table would show about
// fourfold times.
BENCHMARK(FindLogHeadByDateAndIdentity)->ArgName("logs")->Arg(2500)->Arg(10000)->Arg(40000);

} // namespace

BENCHMARK_MAIN();
