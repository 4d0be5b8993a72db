// Parsing and storing a memory image whose interval ring is full of interval
// trends: the work of the interval-trend step of a download.
#include "support/ImageBuilder.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "model/clsInstrument.h"
#include "records/trend/clsIntervals.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What both benchmarks measure against: logs is the count the parse must return, and samples
// counts each repeated reading of a run, so a run of 20 adds 20 and an event adds none.
struct FullRing {
    ImageBuilder image;
    qint64 samples = 0;
    int logs = 0;
};

// Logs of five gases, runs of 1 to 20 equal samples and an event now and then,
// written one after the other until the ring is full up to its top page.
const FullRing& fullRing()
{
    // Built on the first call and kept for the process, so both benchmarks read the same image and
    // neither times its making.
    static const FullRing ring = [] {
        FullRing r;
        HeaderSpec h;
        h.interval = 10;
        h.gases.clear();
        const char* names[] = {"CH4", "O2", "H2S", "CO", "CO2"};
        for (int g = 0; g < 5; ++g) {
            GasBlockSpec gas;
            gas.code = static_cast<quint8>(0x02 + g);
            gas.name = names[g];
            h.gases.push_back(gas);
        }
        TrailerSpec t;
        t.sections.clear();
        for (int g = 0; g < 5; ++g) {
            TrailerSection s;
            s.code = static_cast<quint8>(0x20 + g);
            t.sections.push_back(s);
        }
        auto writer = r.image.ring();
        int day = 1;
        quint32 seed = 12345;
        // Tested only between logs, so the last log starts below this address and may end above
        // it.
        while (writer.address() < 0x4F000) {
            h.logNo = static_cast<quint16>(r.logs + 1);
            // The day stays within 1 to 28, valid in every month: log 27 gets 1 January, log 28
            // gets 2 February, both in 2020.
            h.date = ImageBytes::date(2020 + r.logs / 300, 1 + (r.logs / 28) % 12, 1 + day++ % 28, 8, r.logs % 60, 0);
            std::vector<QByteArray> items;
            for (int i = 0; i < 600; ++i) {
                // A fixed seed and unsigned wrap-around give the same image on every run, which
                // keeps timings comparable.
                seed = seed * 1103515245u + 12345u;
                const int slot = i % 5;
                // True at i = 96, 193 and so on up to 581, so each log holds 6 events and 594
                // runs.
                if (i % 97 == 96) {
                    items.push_back(IntervalItem::event(static_cast<quint16>(seed % 600), slot, 2));
                    continue;
                }
                const int count = 1 + static_cast<int>((seed >> 8) % 20);
                items.push_back(IntervalItem::run(static_cast<quint16>(100 + (seed >> 16) % 500), slot, count));
                r.samples += count;
            }
            writer.header(h).data(items).trailer(t);
            ++r.logs;
        }
        r.image.eraseIntervalPages(0x4FF00, 1);
        return r;
    }();
    return ring;
}

// The data root must be set before the folder and database paths are asked for, and the folder
// must exist before the database is made in it. The temporary directory goes with the struct.
struct Sandbox {
    QTemporaryDir dir;
    clsInstrument instrument;
    Sandbox()
    {
        modMain::SetDataRoot(dir.path());
        QDir().mkpath(modMain::DataFolder());
        modMain::CreateDatabase(modMain::DatabasePath());
        Globals::StartFolder = dir.path();
    }
};

void BM_ParseIntervalRing(benchmark::State& state)
{
    const FullRing& ring = fullRing();
    const ImageBuffer image = ring.image.image();
    Sandbox sandbox;
    for (auto _ : state) {
        clsIntervals logs;
        benchmark::DoNotOptimize(logs.ReadBinaryLog(image));
        if (logs.Count() != ring.logs)
            state.SkipWithError("not every log was read");
    }
    state.counters["logs"] = ring.logs;
    // The library multiplies this by the iterations and divides by the time: 1,000,000 samples
    // parsed 10 times in 2 s show as 5,000,000 per second.
    state.counters["samples/s"] =
        benchmark::Counter(double(ring.samples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseIntervalRing)->Unit(benchmark::kMillisecond);

void BM_ParseAndStoreIntervalRing(benchmark::State& state)
{
    const FullRing& ring = fullRing();
    const ImageBuffer image = ring.image.image();
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each pass, made with the clock stopped, so no pass meets the logs
        // stored by the one before.
        auto sandbox = std::make_unique<Sandbox>();
        state.ResumeTiming();
        clsIntervals logs;
        logs.ReadBinaryLog(image);
        for (clsInterval* record : logs) {
            record->setInstrument(&sandbox->instrument);
            if (record->Store() != TrendStore::Outcome::Stored)
                state.SkipWithError("a log was not stored");
        }
        state.PauseTiming();
        // Deleting the directory and its database is kept out of the timing; logs is destroyed
        // after the clock resumes, so freeing the records is counted.
        sandbox.reset();
        state.ResumeTiming();
    }
    state.counters["logs"] = ring.logs;
    state.counters["samples/s"] =
        benchmark::Counter(double(ring.samples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseAndStoreIntervalRing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
