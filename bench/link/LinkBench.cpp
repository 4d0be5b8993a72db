// The link against the simulator over a pseudo-terminal, with the real serial
// control and timers, as the program runs it.
//
// ProbeRoundTrip: 1000 probe/reply exchanges; reports the median round trip
// (median_ms) and the share of it spent outside the simulator (ours_median_ms:
// the round trip less the simulator's reading, answering and writing).
// MemoryBlocksAt921600: memory blocks read from a simulator throttled to a
// 921600-baud line, against the time the line itself needs (line_ms).
#include "Mv4820Simulator.h"
#include "SimLine.h"
#include "common/Globals.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kExchanges = 1000;
constexpr int kBlocks = 32;
constexpr int kBaud = 921600;

struct Bench {
    QTemporaryDir folder;
    Mv4820Simulator sim;
    SimLine line{&sim};
    clsInstrument model;
    std::unique_ptr<uclHlif> link;

    bool start(int baud)
    {
        Globals::StartFolder = folder.path();
        line.setBaud(baud);
        if (!folder.isValid() || !line.open())
            return false;
        link = std::make_unique<uclHlif>(std::make_unique<SerialPortControl>(), nullptr,
                                         std::make_unique<QTimerTickSource>());
        link->setInstrument(&model);
        link->setBinDumpPath(QDir(folder.path()).filePath(QStringLiteral("MV4820.DAT")));
        link->setTimeout(3);
        link->setRetry(3);
        link->setSerialComm(true);
        link->setPortName(line.slavePath());
        link->setSettings(QStringLiteral("921600,n,8,1"));
        link->setPortOpen(true);
        return QTest::qWaitFor([&] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }, 20000);
    }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void ProbeRoundTrip(benchmark::State& state)
{
    Bench b;
    if (!b.start(0)) {
        state.SkipWithError("the link did not connect to the simulator");
        return;
    }
    std::vector<double> total;
    std::vector<double> ours;
    total.reserve(kExchanges);
    ours.reserve(kExchanges);
    int failures = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        for (int n = 0; n < kExchanges; ++n) {
            const qint64 simBefore = b.line.busyNs();
            clock.start();
            failures += b.link->Exchange("RC,R,", uclHlif::StatusRead) ? 0 : 1;
            const qint64 elapsed = clock.nsecsElapsed();
            total.push_back(elapsed / 1e6);
            ours.push_back((elapsed - (b.line.busyNs() - simBefore)) / 1e6);
        }
    }
    state.counters["median_ms"] = median(total);
    state.counters["ours_median_ms"] = median(ours);
    state.counters["failures"] = failures;
}
BENCHMARK(ProbeRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemoryBlocksAt921600(benchmark::State& state)
{
    Bench b;
    if (!b.start(kBaud)) {
        state.SkipWithError("the link did not connect to the simulator");
        return;
    }
    int failures = 0;
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; ++block)
            failures += b.link->ReadMemoryBlock(block) ? 0 : 1;
    }
    // The block's bytes alone, ten bits each; the command adds its own frame.
    state.counters["line_ms"] = kBlocks * Mv4820Simulator::BlockSize * 10.0 * 1000.0 / kBaud;
    state.counters["failures"] = failures;
}
BENCHMARK(MemoryBlocksAt921600)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
