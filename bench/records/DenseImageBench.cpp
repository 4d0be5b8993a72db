// A whole dense memory image (interval ring, alarm trends, snapshots) parsed
// and stored into an empty database, then the same image again (every log a
// duplicate), measured side by side with a bare baseline: the same rows
// written through plain prepared SQLite statements, with the schema and
// connection settings of the log database, and the same trend-file bytes
// written with plain file writes, one file per log.
//
// BM_DenseImage commits each log by itself, as a record stored alone does,
// and so does its baseline (one transaction per log). BM_DenseImageByStep
// stores each family as a download's store step does (each log a savepoint of
// one transaction, one commit per family); its baseline writes each family in
// one transaction.
//
// BM_StoreIntoFilledDatabase stores the image by steps into a database that
// already holds thousands of logs of the same instrument.
//
// Counters of both (medians over the iterations):
//   store_ms        parse and store of the whole image into an empty database
//   baseline_ms     the baseline writing the same rows and bytes
//   ratio           store_ms / baseline_ms of runs made right after each other
//   duplicates_ms   the second pass over the same image (nothing new stored)
//   store_cpu_ms, baseline_cpu_ms  processor time of the two (the rest of the
//                   wall time is spent waiting for the disk to sync)
#include "support/ImageBuilder.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "logbook/TrendFile.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "platform/Transaction.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const DenseImage& denseImage()
{
    static const DenseImage image = DenseImage::build();
    return image;
}

// An empty data root: the database with its tables and the trend folder.
struct Sandbox {
    QTemporaryDir dir;
    Sandbox()
    {
        QDir().mkpath(modMain::DataFolderFor(dir.path()));
        modMain::CreateDatabase(modMain::DatabasePathFor(dir.path()));
    }
    QString database() const { return modMain::DatabasePathFor(dir.path()); }
    QString dataFolder() const { return modMain::DataFolderFor(dir.path()); }
    // Makes this root the program's data root.
    void use() const
    {
        modMain::SetDataRoot(dir.path());
        Globals::StartFolder = dir.path();
    }
};

struct PassCount {
    int stored = 0;
    int duplicates = 0;
    int other = 0;
};

template <class Collection>
void storeFamily(const ImageBuffer& image, const clsInstrument& instrument, bool byStep, PassCount& count)
{
    Collection logs;
    logs.ReadBinaryLog(image);
    if (byStep)
        logs.BeginStoreStep();
    for (auto* record : logs) {
        record->setInstrument(&instrument);
        switch (record->Store()) {
        case TrendStore::Outcome::Stored:
            ++count.stored;
            break;
        case TrendStore::Outcome::Duplicate:
            ++count.duplicates;
            break;
        default:
            ++count.other;
            break;
        }
    }
    if (byStep && !logs.CommitStoreStep())
        ++count.other;
}

// The trend steps of a download, in their order.
PassCount storeImage(const ImageBuffer& image, const clsInstrument& instrument, bool byStep)
{
    PassCount count;
    storeFamily<clsIntervals>(image, instrument, byStep, count);
    storeFamily<clsSnapShots>(image, instrument, byStep, count);
    storeFamily<clsAlarms>(image, instrument, byStep, count);
    return count;
}

// ---- the baseline ------------------------------------------------------------

// One value as SQLite holds it.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 whole = 0;
    double real = 0.0;
    std::string text;
};
using Row = std::vector<Cell>;

struct TableRows {
    std::string insert; // INSERT INTO table (columns) VALUES (?, ...)
    std::vector<Row> rows;
};

// What one stored log consists of.
struct LogWrite {
    std::map<std::string, std::vector<Row>> rows; // by table
    std::string trendPath;                        // relative to the data folder; empty for none
    QByteArray trendBytes;
    sqlite3_int64 family = 0; // its Types, bar-hole trends counted as interval trends
};

struct Baseline {
    std::map<std::string, std::string> inserts; // by table
    std::vector<LogWrite> logs;
    std::set<std::string> folders; // relative to the data folder
};

Cell cellAt(sqlite3_stmt* s, int column)
{
    Cell c;
    c.type = sqlite3_column_type(s, column);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.whole = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        c.real = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        c.text.assign(static_cast<const char*>(sqlite3_column_blob(s, column)),
                      static_cast<size_t>(sqlite3_column_bytes(s, column)));
        break;
    default:
        break;
    }
    return c;
}

// Rows of a table (all columns), with the insert that writes them again.
std::map<sqlite3_int64, std::vector<Row>> readTable(sqlite3* db, const std::string& table, std::string& insert,
                                                    bool byRelNo, std::vector<std::string>* columnNames = nullptr)
{
    std::map<sqlite3_int64, std::vector<Row>> byLog;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY SeqNo").c_str(), -1, &s, nullptr);
    const int columns = sqlite3_column_count(s);
    std::string names;
    std::string marks;
    int keyColumn = 0;
    for (int c = 0; c < columns; ++c) {
        const std::string name = sqlite3_column_name(s, c);
        names += (c ? "," : "") + name;
        marks += c ? ",?" : "?";
        if (byRelNo && name == "RelNo")
            keyColumn = c;
        if (columnNames)
            columnNames->push_back(name);
    }
    insert = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row.push_back(cellAt(s, c));
        byLog[sqlite3_column_int64(s, keyColumn)].push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return byLog;
}

// The rows and trend files that the program stored for the dense image,
// gathered from a store into a scratch root.
const Baseline& baseline()
{
    static const Baseline b = [] {
        Baseline out;
        Sandbox scratch;
        scratch.use();
        clsInstrument instrument;
        storeImage(denseImage().image.image(), instrument, false);

        sqlite3* db = nullptr;
        sqlite3_open_v2(scratch.database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::vector<std::string> headColumns;
        const auto heads = readTable(db, "Log_Head", out.inserts["Log_Head"], false, &headColumns);
        const auto columnOf = [&headColumns](const std::string& name) {
            for (size_t c = 0; c < headColumns.size(); ++c) {
                if (headColumns[c] == name)
                    return c;
            }
            return size_t(0);
        };
        std::map<std::string, std::map<sqlite3_int64, std::vector<Row>>> details;
        for (const char* table : {"Interval_Data", "Interval_Event", "Alarm_Data", "SnapShot"})
            details[table] = readTable(db, table, out.inserts[table], true);
        sqlite3_close(db);

        const QDir root(scratch.dataFolder());
        for (const auto& [seq, rows] : heads) {
            LogWrite log;
            log.rows["Log_Head"] = rows;
            const sqlite3_int64 types = rows.front()[columnOf("Types")].whole;
            log.family = types == 9 ? 1 : types;
            for (const auto& [table, byLog] : details) {
                const auto it = byLog.find(seq);
                if (it != byLog.end())
                    log.rows[table] = it->second;
            }
            const QString names = QString::fromStdString(rows.front()[columnOf("Names")].text);
            const QString folderId = QString::fromStdString(rows.front()[columnOf("FolderID")].text);
            const auto where = modTrendFile::Locate(scratch.dataFolder(), folderId, names);
            if (where && QFile::exists(where->filePath)) {
                QFile file(where->filePath);
                file.open(QIODevice::ReadOnly);
                log.trendBytes = file.readAll();
                log.trendPath = root.relativeFilePath(where->filePath).toStdString();
                out.folders.insert(root.relativeFilePath(where->folder).toStdString());
            }
            out.logs.push_back(std::move(log));
        }
        modMain::SetDataRoot(QString());
        return out;
    }();
    return b;
}

void bindRow(sqlite3_stmt* s, const Row& row)
{
    for (size_t i = 0; i < row.size(); ++i) {
        const Cell& c = row[i];
        const int slot = static_cast<int>(i) + 1;
        switch (c.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(s, slot, c.whole);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(s, slot, c.real);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text(s, slot, c.text.data(), static_cast<int>(c.text.size()), SQLITE_STATIC);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(s, slot, c.text.data(), static_cast<int>(c.text.size()), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(s, slot);
            break;
        }
    }
}

// Writes every log as the program does, with nothing else: one transaction
// per log (or per family), its trend file in one plain write. False when
// anything failed.
bool writeBaseline(const Baseline& b, const Sandbox& target, bool byStep)
{
    const std::string data = target.dataFolder().toStdString() + "/";
    for (const std::string& folder : b.folders)
        QDir().mkpath(QString::fromStdString(data + folder));

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::map<std::string, sqlite3_stmt*> statements;
    for (const auto& [table, insert] : b.inserts) {
        sqlite3_stmt* s = nullptr;
        ok = sqlite3_prepare_v2(db, insert.c_str(), -1, &s, nullptr) == SQLITE_OK && ok;
        statements[table] = s;
    }
    for (size_t i = 0; i < b.logs.size(); ++i) {
        const LogWrite& log = b.logs[i];
        if (!ok)
            break;
        const bool opens = !byStep || i == 0 || b.logs[i - 1].family != log.family;
        const bool closes = !byStep || i + 1 == b.logs.size() || b.logs[i + 1].family != log.family;
        if (!log.trendPath.empty()) {
            std::FILE* f = std::fopen((data + log.trendPath).c_str(), "wb");
            ok = f
                && std::fwrite(log.trendBytes.constData(), 1, static_cast<size_t>(log.trendBytes.size()), f)
                    == static_cast<size_t>(log.trendBytes.size());
            ok = f && std::fclose(f) == 0 && ok;
        }
        if (opens)
            ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto& [table, rows] : log.rows) {
            sqlite3_stmt* s = statements[table];
            for (const Row& row : rows) {
                bindRow(s, row);
                ok = ok && sqlite3_step(s) == SQLITE_DONE;
                sqlite3_reset(s);
            }
        }
        if (closes)
            ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    for (auto& [table, s] : statements)
        sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

// Wall and processor time of one run.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

template <class Work>
Timing timed(const Work& work)
{
    QElapsedTimer wall;
    const std::clock_t cpu = std::clock();
    wall.start();
    work();
    return {static_cast<double>(wall.nsecsElapsed()) / 1e6,
            static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void denseImageRuns(benchmark::State& state, bool byStep)
{
    const DenseImage& dense = denseImage();
    const ImageBuffer image = dense.image.image();
    const Baseline& base = baseline();
    if (static_cast<int>(base.logs.size()) != dense.logs()) {
        state.SkipWithError("the program did not store every log of the image");
        return;
    }
    clsInstrument instrument;
    // Wall times depend on how fast the disk syncs, which other work on the
    // machine changes from one moment to the next: the ratio is the median of
    // the ratios of runs made right after each other.
    std::vector<double> store, bare, ratios, duplicates, storeCpu, bareCpu;
    int round = 0;
    for (auto _ : state) {
        Sandbox ours;
        Sandbox theirs;
        ours.use();
        const auto runOurs = [&]() {
            return timed([&]() {
                const PassCount count = storeImage(image, instrument, byStep);
                if (count.stored != dense.logs() || count.other != 0)
                    state.SkipWithError("a log of the image was not stored");
            });
        };
        const auto runBaseline = [&]() {
            return timed([&]() {
                if (!writeBaseline(base, theirs, byStep))
                    state.SkipWithError("the baseline failed");
            });
        };
        // Alternate the order, so neither side always meets a warm cache.
        Timing mine;
        Timing theirsTime;
        if (round++ % 2 == 0) {
            mine = runOurs();
            theirsTime = runBaseline();
        } else {
            theirsTime = runBaseline();
            mine = runOurs();
        }
        store.push_back(mine.wallMs);
        storeCpu.push_back(mine.cpuMs);
        bare.push_back(theirsTime.wallMs);
        bareCpu.push_back(theirsTime.cpuMs);
        ratios.push_back(theirsTime.wallMs > 0 ? mine.wallMs / theirsTime.wallMs : 0);

        duplicates.push_back(timed([&]() {
                                 const PassCount again = storeImage(image, instrument, byStep);
                                 if (again.duplicates != dense.logs() || again.stored != 0)
                                     state.SkipWithError("the second pass stored something");
                             }).wallMs);
        state.SetIterationTime(mine.wallMs / 1000.0);
    }
    modMain::SetDataRoot(QString());
    state.counters["logs"] = dense.logs();
    state.counters["store_ms"] = median(store);
    state.counters["baseline_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["duplicates_ms"] = median(duplicates);
    state.counters["store_cpu_ms"] = median(storeCpu);
    state.counters["baseline_cpu_ms"] = median(bareCpu);
}

void BM_DenseImage(benchmark::State& state)
{
    denseImageRuns(state, false);
}
BENCHMARK(BM_DenseImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_DenseImageByStep(benchmark::State& state)
{
    denseImageRuns(state, true);
}
BENCHMARK(BM_DenseImageByStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// Parsing alone: every trend area of the dense image, nothing stored.
void BM_ParseDenseImage(benchmark::State& state)
{
    const DenseImage& dense = denseImage();
    const ImageBuffer image = dense.image.image();
    Sandbox sandbox;
    sandbox.use();
    for (auto _ : state) {
        clsIntervals intervals;
        clsSnapShots snapShots;
        clsAlarms alarms;
        intervals.ReadBinaryLog(image);
        snapShots.ReadBinaryLog(image);
        alarms.ReadBinaryLog(image);
        if (intervals.Count() + snapShots.Count() + alarms.Count() != dense.logs())
            state.SkipWithError("not every log was read");
    }
    modMain::SetDataRoot(QString());
    state.counters["logs"] = dense.logs();
}
BENCHMARK(BM_ParseDenseImage)->Unit(benchmark::kMillisecond);

// The same image stored by steps into a database that already holds 2,500,
// 10,000 or 40,000 logs of the same instrument and kinds, from the years
// before: the size of a fleet's database. What the store reads of the stored
// logs (the duplicate check of every log) must not make it grow with them.
void BM_StoreIntoFilledDatabase(benchmark::State& state)
{
    const DenseImage& dense = denseImage();
    const ImageBuffer image = dense.image.image();
    clsInstrument instrument;
    const int filled = static_cast<int>(state.range(0));

    // The identity of the image's logs, as a store writes it.
    Sandbox probe;
    probe.use();
    storeImage(image, instrument, true);
    QString error;
    auto probeDb = LogDatabase::open(probe.database(), &error);
    auto identity = probeDb ? probeDb->query(QStringLiteral("SELECT UserID, StationID, SerialNo FROM Log_Head "
                                                            "WHERE Types=1 LIMIT 1"),
                                             {}, &error)
                            : std::nullopt;
    if (!identity || !identity->next()) {
        state.SkipWithError("the image stored no interval trend");
        return;
    }
    const QVariantList who{identity->value(0), identity->value(1), identity->value(2)};
    probeDb.reset();

    // The filled database, made once and copied for every run.
    Sandbox model;
    {
        auto db = LogDatabase::open(model.database(), &error);
        if (!db) {
            state.SkipWithError("cannot open the database to fill");
            return;
        }
        static const int kinds[] = {1, 11, 2};
        const double start = *OleDate::make(2001, 1, 1, 0, 0, 0);
        Transaction transaction(*db);
        for (int i = 0; i < filled; ++i) {
            db->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, UserID, StationID, SerialNo, "
                                    "FolderID, Dates) VALUES (?, ?, ?, ?, ?, ?, '01/01', ?)"),
                     QVariantList{i + 1, kinds[i % 3], QStringLiteral("old%1").arg(i)} + who
                         + QVariantList{LogDatabase::dateParam(OleDate::addSeconds(start, qint64(i) * 1800))});
        }
        if (!transaction.commit()) {
            state.SkipWithError("cannot fill the database");
            return;
        }
    }

    std::vector<double> store;
    for (auto _ : state) {
        Sandbox ours;
        QFile::remove(ours.database());
        QFile::copy(model.database(), ours.database());
        ours.use();
        const Timing t = timed([&]() {
            const PassCount count = storeImage(image, instrument, true);
            if (count.stored != dense.logs() || count.other != 0)
                state.SkipWithError("a log of the image was not stored");
        });
        store.push_back(t.wallMs);
        state.SetIterationTime(t.wallMs / 1000.0);
    }
    modMain::SetDataRoot(QString());
    state.counters["logs_stored"] = dense.logs();
    state.counters["store_ms"] = median(store);
}
BENCHMARK(BM_StoreIntoFilledDatabase)
    ->ArgName("logs")
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
