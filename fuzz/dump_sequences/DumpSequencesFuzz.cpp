// The link's memory dumps (fast dump with its probe blocks and stop rules,
// ranges, the stop rule alone, the memory list) and its busy loops (data
// clears, factory defaults, zero calibration, power off) against an
// instrument whose replies come from the input.
//
// Input: the first byte picks the sequence, the next two its block range;
// the rest is the reply script (see ScriptedPort). Each input runs on a new
// link on a virtual clock that moves whenever nothing is on its way, so
// every time-out passes without real time. A sequence must end on its own:
// the run is bounded by a budget of virtual time and of frames sent, and
// passing either aborts, as does an image that is no longer the size of the
// instrument's memory.
#include "ScriptedPort.h"

#include "common/Globals.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/ManualTickSource.h"
#include "shared/FuzzFiles.h"
#include "shared/LocalTimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Far beyond what any sequence takes with a script of libFuzzer's length
// (each reply step is at least one input byte; silence costs a few time-outs).
constexpr qint64 MaxTicks = 2'000'000;
constexpr int MaxSends = 20'000;

[[noreturn]] void fail(const char* what, qint64 value)
{
    std::fprintf(stderr, "dump sequences: %s (%lld)\n", what, static_cast<long long>(value));
    std::abort();
}

struct Sandbox {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir{sandboxTemplate("dump")};
    QString image;
    QString listing;
    int runs = 0;

    Sandbox()
    {
        readLocalTimeZoneOnce();
        static int argc = 1;
        static char name[] = "fuzz_dump_sequences";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // Every refused reply is logged; at fuzzing speed that is noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        Globals::StartFolder = dir.path();
        image = QDir(dir.path()).filePath(QStringLiteral("MV4820.DAT"));
        listing = QDir(dir.path()).filePath(QStringLiteral("MV4820.LST"));
    }

    // The serial log grows with every input; start it over now and then.
    void trimSerialLog()
    {
        if (++runs % 500 == 0)
            QFile::remove(QDir(dir.path()).filePath(QStringLiteral("SerialLog.log")));
    }
};

int blockFrom(std::uint8_t a, std::uint8_t b)
{
    return ((a << 8) | b) % 1024;
}

void runSequence(uclHlif& link, int which, int first, int span, const QString& image, const QString& listing)
{
    switch (which) {
    case 0:
        link.GetFastBinDump(image);
        break;
    case 1:
        link.GetBinDump(image, first, std::min(1023, first + span));
        break;
    case 2: {
        // The stop rule on its own, as the fast dump applies it, over an image made first.
        static const int recordSizes[] = {16, 256, 512, 0};
        if (link.GetBinDump(image, first, first))
            link.GetBinDump2(first, std::min(1023, first + span), recordSizes[span & 3]);
        break;
    }
    case 3:
        link.BodyDataClear();
        break;
    case 4:
        link.PowerDataClear();
        break;
    case 5:
        link.DefaultInstrument();
        break;
    case 6:
        link.ZeroCal(QStringLiteral("11111"));
        break;
    case 7:
        link.BodyPowerOff();
        break;
    default:
        link.GetRomDump2(listing);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Sandbox sandbox;
    if (size < 3)
        return 0;
    sandbox.trimSerialLog();
    QFile::remove(sandbox.image);

    auto owned = std::make_unique<ScriptedPort>(data + 3, size - 3);
    ScriptedPort* port = owned.get();
    auto ownedTicks = std::make_unique<ManualTickSource>();
    ManualTickSource* ticks = ownedTicks.get();
    ticks->setAutoAdvance(true);
    ticks->setQuietCheck([port] { return port->quiet(); });
    clsInstrument model;
    uclHlif link(std::move(owned), nullptr, std::move(ownedTicks));
    link.setSerialComm(true);
    link.setTimeout(1);
    link.setRetry(5);
    link.setInstrument(&model);
    link.setBinDumpPath(sandbox.image);

    // Connected first, by the probe the script never answers.
    link.setPortOpen(true);
    for (int i = 0; i < 200 && !(link.Connected() && link.Status() == uclHlif::StatusSuccess); ++i) {
        ticks->tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (!link.Connected())
        fail("the probe did not connect", ticks->elapsedTicks());
    port->setScriptRunning(true);
    link.setRetry(data[0] / 16 % 3);

    // Checked on every step of the clock, so a sequence that would never end
    // is stopped while it runs.
    const qint64 started = ticks->elapsedTicks();
    QObject::connect(ticks, &ManualTickSource::advanced, [ticks, port, started] {
        if (ticks->elapsedTicks() - started > MaxTicks)
            fail("the sequence ran past its budget of virtual time", ticks->elapsedTicks() - started);
        if (port->sends() > MaxSends)
            fail("the sequence sent past its budget of frames", port->sends());
    });
    runSequence(link, data[0] % 9, blockFrom(data[1], data[2]), data[2] % 64, sandbox.image, sandbox.listing);
    const QFileInfo written(sandbox.image);
    if (written.exists() && written.size() != uclHlif::ImageBytes)
        fail("the image is not the size of the memory", written.size());
    return 0;
}
