// The link against the simulator over a pseudo-terminal, with the real serial
// control and timers, as the program runs it.
//
// ProbeRoundTrip: 1000 probe/reply exchanges; reports the median round trip
// (median_ms) and the share of it spent outside the simulator (ours_median_ms:
// the round trip less the simulator's reading, answering and writing).
// MemoryBlocksAt921600: memory blocks read from a simulator throttled to a
// 921600-baud line, against the time the line itself needs (line_ms).
//
// The whole-operation benchmarks run the simulated instrument on a thread of
// its own, as a real one works beside the program, so that its pacing never
// waits for the program's thread or the other way round:
// FullDumpAt921600 (GetBinDump of all 1024 blocks) and
// FastDumpHalfFullAt921600 (GetFastBinDump of a memory whose areas are about
// half in use) report line_ms, the time a 921600-baud line needs for the same
// bytes (every request frame and every 512-byte answer, ten bits a byte), and
// over_line_pct, how much longer the dump took; ours_gap_us is the median
// time the link needs between the last piece of a block arriving and the
// next request going out. SettingsDownload times the
// whole settings download (GetInstrument, 158 reads) against the simulator
// without a line rate. Each counts failures, and the dumps count images that
// differ from the simulator's memory (image_mismatch).
// ReadInStepHeldAndAtOnceAt921600 reads 256 blocks in step (a marker before
// and after each), the serial log's lines of their exchanges held until the
// next block's answer is on the line (held_ms) and written as they are given
// (at_once_ms), the two alternating within each iteration; held_saves_pct
// is what holding takes off the time of writing at once.
#include "Mv4820Simulator.h"
#include "SimLine.h"
#include "common/Globals.h"
#include "link/LinkFrame.h"
#include "link/SerialLog.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kExchanges = 1000;
constexpr int kBlocks = 32;
constexpr int kBaud = 921600;
constexpr double kBitsPerByte = 10.0;
constexpr int kConnectMs = 20000;

double lineMs(qint64 bytes, int baud)
{
    return bytes * kBitsPerByte * 1000.0 / baud;
}

// The link of the program on a pseudo-terminal's slave device.
std::unique_ptr<uclHlif> connectLink(const QString& device, clsInstrument& model, const QString& imagePath)
{
    auto link =
        std::make_unique<uclHlif>(std::make_unique<SerialPortControl>(), nullptr, std::make_unique<QTimerTickSource>());
    link->setInstrument(&model);
    link->setBinDumpPath(imagePath);
    link->setTimeout(3);
    link->setRetry(3);
    link->setSerialComm(true);
    link->setPortName(device);
    link->setSettings(QStringLiteral("921600,n,8,1"));
    link->setPortOpen(true);
    if (!QTest::qWaitFor([&] { return link->Connected() && link->Status() == uclHlif::StatusSuccess; }, kConnectMs))
        return nullptr;
    return link;
}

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
        link = connectLink(line.slavePath(), model, QDir(folder.path()).filePath(QStringLiteral("MV4820.DAT")));
        return link != nullptr;
    }
};

// The simulated instrument with its own event loop and clock on a thread.
class InstrumentThread : public QThread {
public:
    InstrumentThread(QByteArray image, int baud) : image_(std::move(image)), baud_(baud) {}
    ~InstrumentThread() override
    {
        quit();
        wait();
    }

    // The slave device to open; empty when no terminal could be had.
    QString startServing()
    {
        start();
        ready_.acquire();
        return device_;
    }

    struct Received {
        int frames = 0;
        qint64 frameBytes = 0;
        int blockRequests = 0;
    };
    // What the instrument received since the last call.
    Received takeReceived()
    {
        Received got;
        QMetaObject::invokeMethod(
            sim_,
            [&] {
                for (const QByteArray& body : sim_->receivedBodies()) {
                    ++got.frames;
                    got.frameBytes += body.size() + LinkFrame::Overhead;
                    got.blockRequests += body.startsWith("EP,R,") ? 1 : 0;
                }
                sim_->clearHistory();
            },
            Qt::BlockingQueuedConnection);
        return got;
    }

protected:
    void run() override
    {
        Mv4820Simulator sim;
        sim.setImage(image_);
        SimLine line(&sim);
        line.setBaud(baud_);
        if (line.open())
            device_ = line.slavePath();
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, &sim, &Mv4820Simulator::tick);
        clock.start(100);
        sim_ = &sim;
        ready_.release();
        exec();
        sim_ = nullptr;
    }

private:
    QByteArray image_;
    int baud_;
    QString device_;
    Mv4820Simulator* sim_ = nullptr;
    QSemaphore ready_;
};

// A program-side set-up talking to an instrument thread.
struct ThreadedBench {
    QTemporaryDir folder;
    clsInstrument model;
    std::unique_ptr<InstrumentThread> instrument;
    std::unique_ptr<uclHlif> link;

    QString imagePath() const { return QDir(folder.path()).filePath(QStringLiteral("MV4820.DAT")); }

    bool start(const QByteArray& image, int baud)
    {
        if (!folder.isValid())
            return false;
        Globals::StartFolder = folder.path();
        instrument = std::make_unique<InstrumentThread>(image, baud);
        const QString device = instrument->startServing();
        if (device.isEmpty())
            return false;
        link = connectLink(device, model, imagePath());
        return link != nullptr;
    }

    bool imageMatches(const QByteArray& expected) const
    {
        QFile file(imagePath());
        return file.open(QIODevice::ReadOnly) && file.readAll() == expected;
    }
};

// Every area about half in use: the fast dump reads a little over half of
// the 1024 blocks (517 of them).
QByteArray halfFullImage()
{
    QByteArray image(Mv4820Simulator::ImageSize, char(0xFF));
    auto fill = [&](int first, int last) {
        for (int block = first; block <= last; ++block)
            for (int i = 0; i < Mv4820Simulator::BlockSize; ++i)
                image[block * Mv4820Simulator::BlockSize + i] = char((block * 131 + i * 7) & 0x7F);
    };
    fill(0, 63); // power events
    for (int record = 0; record < 5; ++record)
        fill(128 + record * 24, 128 + record * 24 + 23); // five of the ten alarm trends
    fill(384, 447);                                      // snapshots
    fill(512, 575);                                      // interval trend
    fill(640, 703);                                      // alarm events
    fill(768, 831);                                      // trouble events
    fill(896, 959);                                      // histories
    return image;
}

QByteArray fullImage()
{
    QByteArray image(Mv4820Simulator::ImageSize, char(0));
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 13 + i / 512) & 0xFF);
    return image;
}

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
    // The request frame and the block's bytes, ten bits each.
    const qint64 request = LinkFrame::build("EP,R,0000", LinkFrame::EOT).size();
    state.counters["line_ms"] = lineMs(kBlocks * (request + Mv4820Simulator::BlockSize), kBaud);
    state.counters["failures"] = failures;
}
BENCHMARK(MemoryBlocksAt921600)->Iterations(3)->Unit(benchmark::kMillisecond);

// Runs one dump per iteration and sets the counters against the line time.
template <typename Dump>
void timeDump(benchmark::State& state, const QByteArray& image, Dump dump)
{
    ThreadedBench b;
    if (!b.start(image, kBaud)) {
        state.SkipWithError("the link did not connect to the simulator");
        return;
    }
    b.instrument->takeReceived(); // the connection's probes
    int blocks = 0;
    int failures = 0;
    int mismatches = 0;
    double elapsedMs = 0;
    double limitMs = 0;
    QElapsedTimer clock;
    clock.start();
    // The link's own share between two blocks: from the last piece of a block
    // arriving to the next request going out (both raise StsTransmit; a
    // piece arrives while the status says a block is on its way).
    std::vector<double> gapsUs;
    qint64 lastPieceNs = -1;
    QObject::connect(b.link.get(), &uclHlif::StsTransmit, b.link.get(), [&] {
        const qint64 now = clock.nsecsElapsed();
        if (b.link->Status() == uclHlif::StatusDumpBlock) {
            lastPieceNs = now;
        } else if (lastPieceNs >= 0) {
            gapsUs.push_back((now - lastPieceNs) / 1e3);
            lastPieceNs = -1;
        }
    });
    for (auto _ : state) {
        const qint64 startNs = clock.nsecsElapsed();
        lastPieceNs = -1;
        failures += dump(*b.link, b.imagePath()) ? 0 : 1;
        elapsedMs += (clock.nsecsElapsed() - startNs) / 1e6;
        state.PauseTiming();
        const InstrumentThread::Received got = b.instrument->takeReceived();
        blocks = got.blockRequests;
        limitMs += lineMs(got.frameBytes + qint64(got.blockRequests) * Mv4820Simulator::BlockSize, kBaud);
        mismatches += b.imageMatches(image) ? 0 : 1;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["blocks"] = blocks;
    state.counters["line_ms"] = limitMs / runs;
    state.counters["over_line_pct"] = limitMs > 0 ? (elapsedMs / limitMs - 1.0) * 100.0 : 0;
    state.counters["ours_gap_us"] = median(gapsUs);
    state.counters["failures"] = failures;
    state.counters["image_mismatch"] = mismatches;
}

void FullDumpAt921600(benchmark::State& state)
{
    timeDump(state, fullImage(), [](uclHlif& link, const QString& path) { return link.GetBinDump(path, 0, 1023); });
}
BENCHMARK(FullDumpAt921600)->Iterations(2)->Unit(benchmark::kMillisecond);

void FastDumpHalfFullAt921600(benchmark::State& state)
{
    timeDump(state, halfFullImage(), [](uclHlif& link, const QString& path) { return link.GetFastBinDump(path); });
}
BENCHMARK(FastDumpHalfFullAt921600)->Iterations(3)->Unit(benchmark::kMillisecond);

void ReadInStepHeldAndAtOnceAt921600(benchmark::State& state)
{
    constexpr int kStepBlocks = 256;
    ThreadedBench b;
    if (!b.start(fullImage(), kBaud)) {
        state.SkipWithError("the link did not connect to the simulator");
        return;
    }
    b.instrument->takeReceived(); // the connection's probes
    QList<int> blocks;
    for (int block = kStepBlocks - 1; block >= 0; --block)
        blocks.append(block);
    int failures = 0;
    double heldMs = 0;
    double atOnceMs = 0;
    double limitMs = 0;
    QElapsedTimer clock;
    const auto timed = [&](bool hold) {
        SerialLog::setHoldingAllowed(hold);
        clock.start();
        failures += b.link->ReadBlocksInStep(blocks).inStep() ? 0 : 1;
        (hold ? heldMs : atOnceMs) += clock.nsecsElapsed() / 1e6;
        SerialLog::setHoldingAllowed(true);
    };
    for (auto _ : state) {
        timed(true);
        timed(false);
        state.PauseTiming();
        const InstrumentThread::Received got = b.instrument->takeReceived();
        limitMs += lineMs(got.frameBytes + qint64(got.blockRequests) * Mv4820Simulator::BlockSize, kBaud) / 2;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["line_ms"] = limitMs / runs;
    state.counters["held_ms"] = heldMs / runs;
    state.counters["at_once_ms"] = atOnceMs / runs;
    state.counters["held_saves_pct"] = atOnceMs > 0 ? (1.0 - heldMs / atOnceMs) * 100.0 : 0;
    state.counters["failures"] = failures;
}
BENCHMARK(ReadInStepHeldAndAtOnceAt921600)->Iterations(5)->Unit(benchmark::kMillisecond);

void SettingsDownload(benchmark::State& state)
{
    ThreadedBench b;
    if (!b.start(halfFullImage(), 0)) {
        state.SkipWithError("the link did not connect to the simulator");
        return;
    }
    int failures = 0;
    b.instrument->takeReceived();
    int reads = 0;
    for (auto _ : state) {
        failures += b.link->GetInstrument(&b.model) ? 0 : 1;
        state.PauseTiming();
        reads = b.instrument->takeReceived().frames;
        state.ResumeTiming();
    }
    state.counters["reads"] = reads;
    state.counters["failures"] = failures;
}
BENCHMARK(SettingsDownload)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
