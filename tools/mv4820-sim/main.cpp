// mv4820-sim: a simulated MV-4820 behind a pseudo-terminal. Prints the path of
// the terminal's device on the first line of its output, then answers the
// frames a program sends there until it is killed (or, with --stdin-watch,
// until its standard input closes).
//
// What a tester can read on standard output after the device line:
//   --trace          "< " and the body of every frame received, one a line
//                    (control bytes as <06>), so the order of commands shows;
//   "stats" on stdin (with --stdin-watch): "= received N sent M", the bytes
//                    that crossed the line in each direction so far;
//   "move [ticks]" on stdin (with --stdin-watch): the cable is moved to the
//                    second instrument (--other-*), silent ticks of 100 ms in
//                    between (default 0), the terminal left open; "= moved"
//                    once the second instrument answers.
#include "Mv4820Simulator.h"
#include "SimFaults.h"
#include "SimLine.h"
#include "SimState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Exit codes let a calling script tell the failures apart: 1 for a bad option value, 2 for a state
// file or image that cannot be used, 3 when no pseudo-terminal could be opened.
constexpr int kExitUsage = 1;
constexpr int kExitInput = 2;
constexpr int kExitNoTerminal = 3;
constexpr int kMaxBaud = 12000000;

// Longest command line taken on standard input.
constexpr int kMaxStdinLine = 256;

// Returns the exit code so that main can report and leave in one statement. The message goes to
// standard error, which keeps standard output to the lines a tester parses.
int usageError(const QString& message)
{
    std::fprintf(stderr, "mv4820-sim: %s\n", qPrintable(message));
    return kExitUsage;
}

// A frame body as one printable line: control and non-ASCII bytes as <XX>.
QByteArray printable(const QByteArray& body)
{
    QByteArray text;
    text.reserve(body.size());
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        // '<' is escaped as well, so that in a trace it can only be the start of an escape. Byte
        // 0x06 becomes <06>, padded to two digits, and a literal '<' becomes <3C>.
        if (byte >= 0x20 && byte < 0x7F && byte != '<')
            text += c;
        else
            text += '<' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0') + '>';
    }
    return text;
}

void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is held in a buffer, so without the flush a program waiting for the device
    // path or a "= " answer would wait on a line already written.
    std::fflush(stdout);
}

// One instrument from its state file, memory image and serial number, each
// when given (the first instrument and the one the cable can be moved to
// alike); false, told, when a file cannot be used.
bool loadInstrument(Mv4820Simulator& sim, const QCommandLineParser& parser, const QCommandLineOption& stateOption,
                    const QCommandLineOption& imageOption, const QCommandLineOption& serialOption)
{
    // The state file goes first, so that an image or a serial number given by its own option is
    // applied on top of it.
    if (parser.isSet(stateOption)) {
        QString error;
        const QString path = parser.value(stateOption);
        const auto state = SimStateFile::load(path, &error);
        // Both steps report through the same error text. The state is used only once it was
        // parsed, since the second half of the condition is skipped when load gave nothing.
        if (!state || !state->applyTo(sim, &error)) {
            std::fprintf(stderr, "mv4820-sim: state file %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
    }
    if (parser.isSet(imageOption) && !sim.loadImageFile(parser.value(imageOption))) {
        std::fprintf(stderr, "mv4820-sim: cannot read %s\n", qPrintable(parser.value(imageOption)));
        return false;
    }
    // A longer serial number is cut to its first 20 characters, not refused.
    if (parser.isSet(serialOption))
        sim.setSerialNo(parser.value(serialOption).left(20));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mv4820-sim"));

    QCommandLineParser parser;
    // This text only describes the fault syntax. The specs themselves are checked by SimFaultPlan
    // when they are added below, so a kind changed there needs its line changed here too.
    parser.setApplicationDescription(
        QStringLiteral("Simulated MV-4820 instrument on a pseudo-terminal.\n"
                       "Fault kinds for --fault CODE:KIND[:times[:param]] (CODE such as HC,R or * for any command;\n"
                       "times 1 by default, \"all\" for every one):\n"
                       "  none      no answer\n"
                       "  checksum  a wrong checksum\n"
                       "  split     the reply in pieces of param bytes (default 1)\n"
                       "  cr        part of the reply and a CR, no terminator\n"
                       "  crpause   the reply up to its first CR, the rest after param ticks of 100 ms (default 10)\n"
                       "  delay     the reply after param ticks of 100 ms (default 10)\n"
                       "  busy      the completion check of XC, XY, UX or SZ answers busy times times\n"
                       "  refuse    a refusal\n"
                       "  garbage   a nonsense frame\n"
                       "  short     the reply cut short\n"
                       "  echo      a write echoed with another value\n"
                       "  lost      the line is lost (terminal closed) at the times-th such command\n"
                       "  stall     at the times-th such command no answer for param ticks of 100 ms (default 100),\n"
                       "            then all answers held back, in order\n"
                       "  otherfirst at the times-th such block request the block before it first, the right one\n"
                       "            param ticks of 100 ms later (default 20)\n"
                       "  previousfirst as otherfirst, the block asked for before this one first\n"
                       "  drop      the times-th such command's answer lost on the line\n"
                       "  unheard   the times-th such command lost on its way: never heard, nothing answers\n"
                       "  carriedout the command carried out, its answer lost on the line\n"
                       "CODE EP,R,0203 spoils only the requests of that memory block, XS,R,0005 only those of that\n"
                       "station-list entry."));
    parser.addHelpOption();
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("Instrument state to serve (JSON; see example-state.json)."),
                                         QStringLiteral("file"));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("Memory image (MV4820.DAT) to serve."),
                                         QStringLiteral("file"));
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Serial number of the instrument."),
                                          QStringLiteral("text"));
    const QCommandLineOption delayOption(QStringLiteral("delay"),
                                         QStringLiteral("Answer every command after N ticks of 100 ms."),
                                         QStringLiteral("ticks"));
    const QCommandLineOption inOrderOption(
        QStringLiteral("in-order"),
        QStringLiteral("Answer one command at a time, in order: an answer held back (otherfirst, delay) holds back "
                       "the ones after it, each a tick after the one before."));
    const QCommandLineOption crFieldsOption(
        QStringLiteral("cr-fields"),
        QStringLiteral("Separate the fields of every reply by CR instead of a comma (\"XS,R,0005<CR>ST006\")."));
    const QCommandLineOption silentOption(QStringLiteral("silent"),
                                          QStringLiteral("Never answer (an instrument switched off)."));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("Misbehave: CODE:KIND[:times[:param]] (may be repeated)."),
                                         QStringLiteral("spec"));
    const QCommandLineOption busyRefusesClearOption(
        QStringLiteral("busy-refuses-clear"),
        QStringLiteral("While a clear is still busy, refuse another clear (XC,W or XY,W answered NAK), as an "
                       "instrument still clearing does."));
    const QCommandLineOption afterClearOption(
        QStringLiteral("after-clear"),
        QStringLiteral("Misbehave as --fault, but only once the instrument has carried out a data clear (XC,W), "
                       "on the exchanges after it (may be repeated)."),
        QStringLiteral("spec"));
    const QCommandLineOption baudOption(QStringLiteral("baud"),
                                        QStringLiteral("Carry bytes both ways no faster than a line of this rate "
                                                       "(10 bits a byte)."),
                                        QStringLiteral("rate"));
    const QCommandLineOption watchOption(
        QStringLiteral("stdin-watch"),
        QStringLiteral("Stop when standard input closes; a line \"stats\" there prints \"= received N sent M\" "
                       "(bytes from and to the program so far)."));
    const QCommandLineOption traceOption(QStringLiteral("trace"),
                                         QStringLiteral("Print \"< \" and the body of every frame received."));
    // A second instrument the cable can be moved to behind the open
    // terminal, as an operator moves it with the converter plugged in.
    const QCommandLineOption otherStateOption(
        QStringLiteral("other-state"), QStringLiteral("State of the second instrument (JSON; see example-state.json)."),
        QStringLiteral("file"));
    const QCommandLineOption otherImageOption(QStringLiteral("other-image"),
                                              QStringLiteral("Memory image of the second instrument."),
                                              QStringLiteral("file"));
    const QCommandLineOption otherSerialOption(QStringLiteral("other-serial"),
                                               QStringLiteral("Serial number of the second instrument."),
                                               QStringLiteral("text"));
    const QCommandLineOption moveOption(
        QStringLiteral("move-after"),
        QStringLiteral("Move the cable to the second instrument once the times-th CODE command was answered, "
                       "silent ticks of 100 ms in between: CODE[:times[:ticks]]."),
        QStringLiteral("spec"));
    // An option left out of this list is unknown to the parser, and process() would then refuse it
    // on the command line.
    parser.addOptions({stateOption, imageOption, serialOption, delayOption, inOrderOption, crFieldsOption, silentOption,
                       faultOption, afterClearOption, busyRefusesClearOption, baudOption, watchOption, traceOption,
                       otherStateOption, otherImageOption, otherSerialOption, moveOption});
    // Ends the program by itself after --help or on an unknown option, so the code below sees only
    // options that are declared above.
    parser.process(app);

    Mv4820Simulator sim;
    if (!loadInstrument(sim, parser, stateOption, imageOption, serialOption))
        return kExitInput;
    if (parser.isSet(delayOption)) {
        bool ok = false;
        const int ticks = parser.value(delayOption).toInt(&ok);
        if (!ok || ticks < 0 || ticks > 100000)
            return usageError(QStringLiteral("--delay must be 0 to 100000 ticks"));
        // The delay is a fault like those of --fault: with --delay 5 it has an empty code, a count
        // of -1 and a parameter of 5, which makes it hold for every command without running out.
        sim.addFault({QByteArray(), Mv4820Simulator::FaultKind::Slow, -1, ticks});
    }
    sim.setAnswersInOrder(parser.isSet(inOrderOption));
    if (parser.isSet(silentOption))
        sim.addFault({QByteArray(), Mv4820Simulator::FaultKind::NoAnswer, -1, 0});

    // Built and loaded even when no --other-* option is given. It then keeps its defaults, so a
    // move has an instrument to go to in any case.
    Mv4820Simulator other;
    if (!loadInstrument(other, parser, otherStateOption, otherImageOption, otherSerialOption))
        return kExitInput;

    sim.setFieldsByCr(parser.isSet(crFieldsOption));
    sim.setBusyRefusesClear(parser.isSet(busyRefusesClearOption));
    // Of the options that shape the answers, the second instrument takes only this one. Delay,
    // silence, answering in order and the faults are set on the first alone.
    other.setFieldsByCr(parser.isSet(crFieldsOption));

    // The plan gathers all the specs before it touches the simulator, and the first bad one ends
    // the program. Its lost lines are handed to the line further down, because closing the
    // terminal is the line's work and not the instrument's.
    SimFaultPlan plan;
    for (const QString& spec : parser.values(faultOption)) {
        QString error;
        if (!plan.add(spec, &error))
            return usageError(error);
    }
    plan.applyTo(sim);
    SimFaultPlan afterClear;
    for (const QString& spec : parser.values(afterClearOption)) {
        QString error;
        if (!afterClear.add(spec, &error))
            return usageError(error);
    }
    // Only the list of answer faults is passed on below. Busy counts and lost lines would be
    // dropped without a word, so a spec such as "HC:lost" is refused here.
    if (afterClear.clearBusyChecks || afterClear.defaultBusyChecks || afterClear.zeroBusyChecks
        || !afterClear.lostLines.isEmpty())
        return usageError(QStringLiteral("--after-clear takes faults of the answers only (not busy, not lost)"));
    for (const Mv4820Simulator::Fault& fault : std::as_const(afterClear.faults))
        sim.addFaultAfterClear(fault);

    // Stays 0 without --baud, a value the option itself cannot give because its lowest rate is
    // 300. At 10 bits a byte, 9600 lets 960 bytes a second through.
    int baud = 0;
    if (parser.isSet(baudOption)) {
        bool ok = false;
        baud = parser.value(baudOption).toInt(&ok);
        if (!ok || baud < 300 || baud > kMaxBaud)
            return usageError(QStringLiteral("--baud must be 300 to %1").arg(kMaxBaud));
    }

    // Declared after both instruments, whose addresses it is given, so it is destroyed before them
    // and does not outlive what it points to.
    SimLine line(&sim);
    line.setBaud(baud);
    line.setLostLines(plan.lostLines);
    if (parser.isSet(moveOption)) {
        const QStringList parts = parser.value(moveOption).split(QLatin1Char(':'));
        // The flags start as true because a part left out is not converted and its default stands.
        // A part that is there but empty, as in "HC:", fails the conversion and is refused.
        bool timesOk = true;
        bool ticksOk = true;
        const int times = parts.size() > 1 ? parts.at(1).toInt(&timesOk) : 1;
        const int ticks = parts.size() > 2 ? parts.at(2).toInt(&ticksOk) : 0;
        if (parts.size() > 3 || parts.at(0).isEmpty() || !timesOk || !ticksOk || times < 1 || ticks < 0
            || ticks > 100000)
            return usageError(QStringLiteral("--move-after must be CODE[:times[:ticks]]"));
        // "HC:2:5" moves the cable after the second HC command was answered, with 5 * 100 = 500 ms
        // of silence; plain "HC" means the first one and no silence. The limit of 100000 ticks
        // keeps the product well within an int.
        line.setMoveTrigger(&other, parts.at(0).toLatin1(), times, ticks * 100);
    }
    // Opened only after the rate, the lost lines and the move trigger are set, so they hold from
    // the first byte on.
    if (!line.open()) {
        std::fprintf(stderr, "mv4820-sim: no pseudo-terminal: %s\n", qPrintable(line.errorString()));
        return kExitNoTerminal;
    }
    QObject::connect(&line, &SimLine::lineLost, &app,
                     [] { std::fprintf(stderr, "mv4820-sim: line lost (terminal closed) as asked\n"); });
    // Printed before the trace and the move are connected and before the event loop runs, which
    // keeps the device path on the first line of the output.
    printLine(line.slavePath().toLocal8Bit());

    qint64 bytesSent = 0;
    // Both instruments feed the same counter and the same trace, so the figures and the printed
    // frames carry on across a move of the cable.
    for (Mv4820Simulator* instrument : {&sim, &other}) {
        QObject::connect(instrument, &Mv4820Simulator::output, &app,
                         [&bytesSent](const QByteArray& bytes) { bytesSent += bytes.size(); });
        if (parser.isSet(traceOption)) {
            QObject::connect(instrument, &Mv4820Simulator::frameReceived, &app,
                             [](const QByteArray& body) { printLine("< " + printable(body)); });
        }
    }
    QObject::connect(&line, &SimLine::moved, &app, [] { printLine("= moved"); });

    // One timer drives both instruments, whichever has the cable. Its 100 ms period is the tick in
    // which the delays and the faults are given, so changing it would stretch or shrink them all.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, &sim, &Mv4820Simulator::tick);
    QObject::connect(&clock, &QTimer::timeout, &other, &Mv4820Simulator::tick);
    clock.start(100);

    std::unique_ptr<QSocketNotifier> stdinWatch;
    // Lives outside the handler because one read may end in the middle of a line; the beginning
    // waits here for the rest.
    QByteArray stdinLine;
    if (parser.isSet(watchOption)) {
        stdinWatch = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinWatch.get(), &QSocketNotifier::activated, &app, [&] {
            char bytes[256];
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            // Zero means that the input was closed, a negative result that the read failed, and
            // both stop the program. The notifier is switched off first because a closed input
            // stays readable and would keep firing until the loop ends.
            if (n <= 0) {
                stdinWatch->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] != '\n') {
                    // Bytes beyond the limit are dropped up to the next newline, so endless input
                    // cannot grow the buffer. The part that was kept is still read as a command.
                    if (stdinLine.size() < kMaxStdinLine)
                        stdinLine += bytes[i];
                    continue;
                }
                // Runs of blanks collapse first, so "  move   5 " gives "move" and "5". An empty
                // line still gives one empty word, which makes at(0) valid; it matches no command
                // and is ignored.
                const QList<QByteArray> words = stdinLine.simplified().split(' ');
                if (words.at(0) == "stats") {
                    printLine("= received " + QByteArray::number(sim.bytesReceived() + other.bytesReceived()) + " sent "
                              + QByteArray::number(bytesSent));
                } else if (words.at(0) == "move" && words.size() <= 2) {
                    // "move" alone asks for no silence and "move 5" for 500 ms. A bad or
                    // out-of-range number is ignored without an answer, and "= moved" comes later,
                    // from the line's own signal.
                    bool ok = true;
                    const int ticks = words.size() == 2 ? words.at(1).toInt(&ok) : 0;
                    if (ok && ticks >= 0 && ticks <= 100000)
                        line.moveTo(&other, ticks * 100);
                }
                stdinLine.clear();
            }
        });
    }
    // The handlers hold references to locals of main, such as bytesSent and stdinLine. That works
    // because they run inside this call, while those locals still exist.
    return app.exec();
}
