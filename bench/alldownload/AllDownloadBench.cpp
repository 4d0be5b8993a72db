// "All Download" from end to end: the program's main window in this process,
// its real link on the real serial control, the simulator program serving a
// full memory on a pseudo-terminal at the line rate of the USB converter
// (921600 baud, ten bits a byte, both ways). The time from the click to the
// end of the last store step is set against the line time of every byte
// that crossed the line meanwhile: the download is as fast as the line lets
// it be when the two are close.
//
// Phases come from the log box as the sequences write it: instrument
// information, memory copy, and storing.
//
// The copy is also set against its own line time (copy_ratio). The copy is
// proven against the simulator right after it, before its logs are stored
// (proof_s, and proof_ratio against copy_s): every block it stored read
// again. The copy, the proof and the store are timed apart; total_s and the
// line limit take in all three, the proof's bytes too. Both channels: the
// serial control, and the infrared
// control on the same terminal. After each run
// a bare client repeats every exchange of the download on the same simulator
// with plain write and read calls: bare_ratio for all of them, bare_copy_ratio
// for the block exchanges of the copy. They are the floor that the
// simulator's pacing and the pseudo-terminal leave on the machine it runs on at that
// moment.
#include "../support/WindowBenchMain.h"
#include "LiveProgram.h"
#include "MemoryImages.h"
#include "SimulatorProcess.h"
#include "support/TempFolder.h"

#include "app/LogBox.h"
#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "link/LinkFrame.h"
#include "link/uclHlif.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QSet>

#include <benchmark/benchmark.h>

#include <array>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 60000;
constexpr int Baud = 921600;
constexpr double BitsPerByte = 10;
const QByteArray SerialNo = "BENCH-4820";

struct Phases {
    double instrument = 0; // settings, latest calibration and bump test
    double copy = 0;       // the memory into MV4820.DAT
    double store = 0;      // the seven store steps
};

// The store steps by the log box lines that start them (the history step
// writes none: it runs between the trouble events' end and the power events).
struct StoreStep {
    const char* name;
    int from;
    int to;
};
const StoreStep StoreSteps[] = {{"interval", 5418, 5467}, {"snapshot", 5467, 5423}, {"alarm", 5423, 5447},
                                {"alarm_ev", 5447, 5452}, {"trouble", 5452, 5454},  {"history", 5454, 5457},
                                {"power", 5457, 5459}};

// Bytes of one memory block exchange on the line: the request and the block.
qsizetype blockExchangeBytes()
{
    return uclHlif::BuildFrame("EP,R,0000", LinkFrame::EOT).size() + uclHlif::BlockBytes;
}

// The same exchanges without the program: a bare client on the terminal
// sends every command the program sent during the download, one plain write
// and blocking reads per exchange, no event loop, no window, no files, no
// database. What it takes beyond the line time is the simulator's and the
// terminal's own turnaround, a floor no program goes below on the machine it runs on at
// that moment. Nothing while the program still has the port open. Each block
// must come back as the image holds it.
struct BareTimes {
    double all = 0;    // every exchange of the download
    double blocks = 0; // the memory block exchanges of the copy among them
    double others = 0; // the rest: the instrument information's exchanges
};

bool readBlock(int fd, QByteArray& reply)
{
    char buffer[2 * uclHlif::BlockBytes];
    reply.clear();
    while (reply.size() < uclHlif::BlockBytes) {
        pollfd ready{fd, POLLIN, 0};
        const ssize_t n = ::poll(&ready, 1, WaitMs) > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (n <= 0)
            return false;
        reply.append(buffer, n);
    }
    return true;
}

// A framed reply ends with its end byte; an ACK, busy or NAK answer is one byte.
bool readFramed(int fd, QByteArray& reply)
{
    char buffer[512];
    reply.clear();
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const ssize_t n = ::poll(&ready, 1, WaitMs) > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (n <= 0)
            return false;
        reply.append(buffer, n);
        const char last = reply.back();
        if (last == LinkFrame::EOT || (reply.size() == 1 && reply.front() != LinkFrame::STX))
            return true;
    }
}

std::optional<BareTimes> bareExchanges(const QString& device, const QList<QByteArray>& commands,
                                       const QByteArray& image)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios raw{};
    bool ok = ::tcgetattr(fd, &raw) == 0;
    if (ok) {
        ::cfmakeraw(&raw);
        ::cfsetspeed(&raw, B921600);
        ok = ::tcsetattr(fd, TCSANOW, &raw) == 0 && ::tcflush(fd, TCIOFLUSH) == 0;
    }
    BareTimes times;
    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    for (qsizetype i = 0; ok && i < commands.size(); ++i) {
        const QByteArray& body = commands.at(i);
        const QByteArray frame = uclHlif::BuildFrame(body, LinkFrame::EOT);
        const bool isBlock = body.startsWith("EP,R,");
        const qint64 start = clock.nsecsElapsed();
        ok = ::write(fd, frame.constData(), size_t(frame.size())) == frame.size();
        if (ok && isBlock) {
            const qsizetype block = body.mid(5).toInt(nullptr, 16);
            ok = readBlock(fd, reply) && reply == image.mid(block * uclHlif::BlockBytes, uclHlif::BlockBytes);
            times.blocks += (clock.nsecsElapsed() - start) / 1e9;
        } else if (ok) {
            ok = readFramed(fd, reply);
            times.others += (clock.nsecsElapsed() - start) / 1e9;
        }
    }
    times.all = clock.nsecsElapsed() / 1e9;
    ::close(fd);
    return ok ? std::optional<BareTimes>(times) : std::nullopt;
}

// Seconds at which the box first showed each line, and at which the proof
// of the copy began (its progress window took its title).
class BoxClock : public QObject {
public:
    BoxClock(frmMain& window, const QElapsedTimer& clock) : window_(window), clock_(clock)
    {
        QObject::connect(window.rtbLog, &LogBox::textChanged, window.rtbLog, [this] { note(); });
        qApp->installEventFilter(this);
    }
    ~BoxClock() override { qApp->removeEventFilter(this); }
    // -1 when no proof ran inside the download.
    double proofStarted() const { return proofStarted_; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (proofStarted_ < 0 && event->type() == QEvent::WindowTitleChange && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->windowTitle() == modMain::LoadResText(ProofTitle))
            proofStarted_ = clock_.nsecsElapsed() / 1e9;
        return false;
    }
    double at(int id) const
    {
        const QString text = modMain::LoadResText(id) + QStringLiteral("\r\n");
        for (const auto& [line, seconds] : seen_) {
            if (line == text)
                return seconds;
        }
        return -1;
    }

private:
    void note()
    {
        const auto& lines = window_.rtbLog->Lines();
        while (seen_.size() < lines.size())
            seen_.append({lines.at(seen_.size()).text, clock_.nsecsElapsed() / 1e9});
    }
    frmMain& window_;
    const QElapsedTimer& clock_;
    QList<std::pair<QString, double>> seen_;
    double proofStarted_ = -1;
    // The title of the proof's progress window.
    static constexpr int ProofTitle = 21444;
};

// The simulator serves the image at `imagePath` at the converter's line rate;
// false, with the benchmark told why, when it did not start.
bool startServing(benchmark::State& state, SimulatorProcess& sim, const TempFolder& instrumentFolder,
                  const QString& imagePath)
{
    sim.setOutputFile(instrumentFolder.file(QStringLiteral("simulator.out")));
    if (sim.start({QStringLiteral("--image"), imagePath, QStringLiteral("--serial"), QString::fromLatin1(SerialNo),
                   QStringLiteral("--baud"), QString::number(Baud)},
                  WaitMs))
        return true;
    state.SkipWithError("the simulator did not start");
    return false;
}

void runAllDownload(benchmark::State& state, const ComposedImage& composed, bool infrared)
{
    TempFolder instrumentFolder;
    const QString imagePath = instrumentFolder.file(QStringLiteral("full.DAT"));
    if (!composed.image.write(imagePath)) {
        state.SkipWithError("the memory image could not be written");
        return;
    }

    double seconds = 0;
    double bareSeconds = 0;      // every exchange, bare
    double bareCopySeconds = 0;  // the block exchanges among them, bare
    double bareOtherSeconds = 0; // the other exchanges, bare
    double proofSeconds = 0;     // the proof of the copy before a clear
    qint64 proofBlocks = 0;
    qint64 bytes = 0;
    qint64 blocks = 0;
    Phases phases;
    std::array<double, std::size(StoreSteps)> steps{};
    int runs = 0;
    for (auto _ : state) {
        TempFolder startFolder;
        SimulatorProcess sim(QStringLiteral(MV4820_SIM_EXE));
        if (!startServing(state, sim, instrumentFolder, imagePath))
            return;
        auto live = std::make_optional<LiveProgram>(startFolder.path());
        LiveProgram& program = *live;
        frmMain& window = infrared ? program.startInfrared(sim.device()) : program.start(sim.device());
        const auto before = program.waitConnected(WaitMs) ? sim.lineBytes(WaitMs) : std::nullopt;
        if (!before) {
            state.SkipWithError("the program did not connect to the simulator");
            return;
        }
        const qsizetype commandsBefore = sim.commands().size();

        QElapsedTimer clock;
        BoxClock box(window, clock);
        clock.start();
        LiveProgram::click(window.cmdDown[0]);
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);

        const auto after = sim.lineBytes(WaitMs);
        const auto stored = program.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head"));
        if (!after || program.memoryImageFile() != composed.image.bytes() || !stored
            || stored->toLongLong() != composed.logCount()) {
            state.SkipWithError("the download was not complete");
            return;
        }
        const QList<QByteArray> commands = sim.commands().mid(commandsBefore);
        // The proof runs inside the download, between the copy and the
        // store; where it does not (a build that proves before the clear
        // only), it is run here as the clear would run it, its bytes counted
        // with the download's.
        double proofElapsed = box.proofStarted() >= 0 ? box.at(5418) - box.proofStarted() : 0;
        if (box.proofStarted() < 0) {
            QElapsedTimer proofClock;
            proofClock.start();
            if (!window.uclHL6130().ProveCopy()) {
                state.SkipWithError("the copy was not proven");
                return;
            }
            proofElapsed = proofClock.nsecsElapsed() / 1e9;
        } else if (!window.uclHL6130().ProveCopy()) {
            state.SkipWithError("the copy was not proven");
            return;
        }
        const auto afterProof = sim.lineBytes(WaitMs);
        if (!afterProof) {
            state.SkipWithError("the line's bytes could not be read");
            return;
        }
        proofSeconds += proofElapsed;
        // The copy reads each block once; the proof begins with a block the
        // copy read (its last).
        QSet<QByteArray> copied;
        bool inProof = false;
        for (const QByteArray& command : sim.commands().mid(commandsBefore)) {
            if (!command.startsWith("EP,R,"))
                continue;
            inProof = inProof || copied.contains(command);
            copied.insert(command);
            ++(inProof ? proofBlocks : blocks);
        }
        seconds += elapsed + (box.proofStarted() < 0 ? proofElapsed : 0);
        bytes += afterProof->total() - before->total();
        const double copyEnded = box.proofStarted() >= 0 ? box.proofStarted() : box.at(5418);
        phases.instrument += box.at(5415) - box.at(5414);
        phases.copy += copyEnded - box.at(5465);
        phases.store += box.at(5459) - box.at(5418);
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] += box.at(StoreSteps[i].to) - box.at(StoreSteps[i].from);
        ++runs;
        live.reset(); // the port is the bare client's now
        const auto bare = bareExchanges(sim.device(), commands, composed.image.bytes());
        if (!bare) {
            state.SkipWithError("the bare client could not repeat the exchanges");
            return;
        }
        bareSeconds += bare->all;
        bareCopySeconds += bare->blocks;
        bareOtherSeconds += bare->others;
        sim.stop(WaitMs);
    }
    if (runs == 0)
        return;
    const double lineLimit = double(bytes) / runs * BitsPerByte / Baud;
    state.counters["bytes"] = double(bytes) / runs;
    state.counters["blocks"] = double(blocks) / runs;
    state.counters["line_limit_s"] = lineLimit;
    state.counters["total_s"] = seconds / runs;
    state.counters["ratio"] = seconds / runs / lineLimit;
    state.counters["instrument_s"] = phases.instrument / runs;
    state.counters["bare_instrument_s"] = bareOtherSeconds / runs;
    state.counters["copy_s"] = phases.copy / runs;
    // The copy on its own: each block is one request and its 512 bytes, so
    // this ratio shows the turnaround of the memory exchanges apart from the
    // storing (which puts nothing on the line).
    const double copyLineLimit = double(blocks) / runs * double(blockExchangeBytes()) * BitsPerByte / Baud;
    state.counters["copy_line_s"] = copyLineLimit;
    state.counters["copy_ratio"] = copyLineLimit > 0 ? phases.copy / runs / copyLineLimit : 0;
    state.counters["bare_copy_ratio"] = copyLineLimit > 0 ? bareCopySeconds / runs / copyLineLimit : 0;
    // The whole download's floor on the machine it runs on: the same exchanges with no
    // program around them. ratio - bare_ratio is what the program adds.
    state.counters["bare_ratio"] = bareSeconds / runs / lineLimit;
    state.counters["store_s"] = phases.store / runs;
    state.counters["proof_s"] = proofSeconds / runs;
    state.counters["proof_blocks"] = double(proofBlocks) / runs;
    state.counters["proof_ratio"] = phases.copy > 0 ? proofSeconds / phases.copy : 0;
    QString label = QStringLiteral("store s:");
    for (size_t i = 0; i < steps.size(); ++i)
        label += QStringLiteral(" %1 %2").arg(QLatin1String(StoreSteps[i].name)).arg(steps[i] / runs, 0, 'f', 3);
    state.SetLabel(label.toStdString());
}
void AllDownloadFullMemoryAt921600(benchmark::State& state)
{
    static const ComposedImage composed = MemoryImages::fullMemory(SerialNo);
    runAllDownload(state, composed, false);
}
BENCHMARK(AllDownloadFullMemoryAt921600)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void AllDownloadFullMemoryInfrared(benchmark::State& state)
{
    static const ComposedImage composed = MemoryImages::fullMemory(SerialNo);
    runAllDownload(state, composed, true);
}
BENCHMARK(AllDownloadFullMemoryInfrared)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// A memory with a few logs of every kind: the fast copy reads only a small
// part of the blocks, so the per-exchange turnaround weighs most here.
void AllDownloadFewLogsAt921600(benchmark::State& state)
{
    static const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    runAllDownload(state, composed, false);
}
BENCHMARK(AllDownloadFewLogsAt921600)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void AllDownloadFewLogsInfrared(benchmark::State& state)
{
    static const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    runAllDownload(state, composed, true);
}
BENCHMARK(AllDownloadFewLogsInfrared)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// The read before "Clear Logger Data" asks: the whole memory copied and
// proven, every log of it rehearsed through the store and held against the
// database. Timed from the click to the question (answered No, so nothing is
// sent): read_s, against the copy's own time within it (copy_s); the rest
// (proof_and_check_s) is the proof and the logs held against the database,
// which write no line of their own between them.
void runClearRead(benchmark::State& state, bool infrared)
{
    static const ComposedImage composed = MemoryImages::fullMemory(SerialNo);
    TempFolder instrumentFolder;
    const QString imagePath = instrumentFolder.file(QStringLiteral("full.DAT"));
    if (!composed.image.write(imagePath)) {
        state.SkipWithError("the memory image could not be written");
        return;
    }
    double read = 0;
    double copy = 0;
    int runs = 0;
    for (auto _ : state) {
        TempFolder startFolder;
        SimulatorProcess sim(QStringLiteral(MV4820_SIM_EXE));
        if (!startServing(state, sim, instrumentFolder, imagePath))
            return;
        auto live = std::make_optional<LiveProgram>(startFolder.path());
        LiveProgram& program = *live;
        frmMain& window = infrared ? program.startInfrared(sim.device()) : program.start(sim.device());
        if (!program.waitConnected(WaitMs)) {
            state.SkipWithError("the program did not connect to the simulator");
            return;
        }
        LiveProgram::click(window.cmdDown[1]); // the information, which the clear needs
        program.answerQuestions(false);
        const qsizetype asked = program.questions().size();
        QElapsedTimer clock;
        BoxClock box(window, clock);
        clock.start();
        LiveProgram::click(window.cmdDown[3]);
        const double elapsed = clock.nsecsElapsed() / 1e9;
        if (program.questions().size() != asked + 1 || sim.count("XC,W,") != 0 || box.proofStarted() < 0) {
            state.SkipWithError("the read before the clear did not reach its question");
            return;
        }
        state.SetIterationTime(elapsed);
        read += elapsed;
        copy += box.proofStarted() - box.at(5465);
        ++runs;
        sim.stop(WaitMs);
    }
    if (runs == 0)
        return;
    state.counters["read_s"] = read / runs;
    state.counters["copy_s"] = copy / runs;
    state.counters["proof_and_check_s"] = (read - copy) / runs;
}

void ClearReadFullMemoryAt921600(benchmark::State& state)
{
    runClearRead(state, false);
}
BENCHMARK(ClearReadFullMemoryAt921600)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void ClearReadFullMemoryInfrared(benchmark::State& state)
{
    runClearRead(state, true);
}
BENCHMARK(ClearReadFullMemoryInfrared)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
