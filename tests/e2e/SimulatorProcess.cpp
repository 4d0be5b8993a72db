/*
 * Runs the simulator as a child process and turns its printed lines into lists that a test can
 * query. Output collects in pending_, and readOutput() cuts it into whole lines and sorts them
 * into commands, byte counts and cable moves. Queries first make a round trip through sync(), so
 * they also see commands printed just before the call. start() must come first, because it takes
 * the device line off the front of the output.
 */
#include "SimulatorProcess.h"

#include <QTest>

#include <utility>

namespace {
const QByteArray CommandMark = "< ";
const QByteArray BytesMark = "= received ";
const QByteArray MovedMark = "= moved";
// Bound of the round trip that brings the simulator's output up to date.
constexpr int SyncWaitMs = 10000;
} // namespace

SimulatorProcess::SimulatorProcess(QString executable) : executable_(std::move(executable)) {}

SimulatorProcess::~SimulatorProcess()
{
    stop(5000);
}

bool SimulatorProcess::start(const QStringList& arguments, int waitMs)
{
    if (!outputPath_.isEmpty()) {
        process_.setStandardOutputFile(outputPath_, QIODevice::Truncate);
        output_.setFileName(outputPath_);
    }
    process_.start(executable_, QStringList{QStringLiteral("--stdin-watch"), QStringLiteral("--trace")} + arguments);
    if (!process_.waitForStarted(waitMs))
        return false;
    // Opened only after the start, since starting the process is what creates or truncates this
    // file.
    if (!outputPath_.isEmpty() && !output_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The first line names the device.
    const bool named = QTest::qWaitFor(
        [&] {
            pending_ += takeOutput();
            // An early exit also ends the wait; without a complete line, start() then returns
            // false.
            return pending_.contains('\n') || process_.state() == QProcess::NotRunning;
        },
        waitMs);
    const qsizetype end = pending_.indexOf('\n');
    if (!named || end < 0)
        return false;
    device_ = QString::fromLocal8Bit(pending_.left(end)).trimmed();
    // Anything printed after the device line stays in pending_ for readOutput().
    pending_.remove(0, end + 1);
    return device_.startsWith(QLatin1Char('/'));
}

QByteArray SimulatorProcess::takeOutput()
{
    return outputPath_.isEmpty() ? process_.readAllStandardOutput() : output_.readAll();
}

void SimulatorProcess::readOutput()
{
    pending_ += takeOutput();
    // A last line without its newline stays in pending_ until the rest arrives.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (line.startsWith(CommandMark)) {
            commands_.append(line.mid(CommandMark.size()));
        } else if (line == MovedMark) {
            ++moves_;
        } else if (line.startsWith(BytesMark)) {
            // "= received N sent M"
            const QList<QByteArray> words = line.mid(BytesMark.size()).split(' ');
            // For example "= received 12 sent 40" leaves the words 12, sent, 40 and is stored as
            // fromProgram 12, toProgram 40.
            if (words.size() == 3 && words.at(1) == "sent")
                answers_.append({words.at(0).toLongLong(), words.at(2).toLongLong()});
        }
    }
}

bool SimulatorProcess::sync(int waitMs)
{
    // Read even when the process has ended, so its last lines still count after stop().
    readOutput();
    if (process_.state() != QProcess::Running)
        return false;
    // It answers on its output after every line it printed before.
    const qsizetype before = answers_.size();
    process_.write("stats\n");
    return QTest::qWaitFor([&] { return readOutput(), answers_.size() > before; }, waitMs);
}

const QList<QByteArray>& SimulatorProcess::commands()
{
    sync(SyncWaitMs);
    return commands_;
}

qsizetype SimulatorProcess::count(const QByteArray& body)
{
    // Matches the whole command, whereas indexOf() and lastIndexOf() match only its beginning.
    return commands().count(body);
}

qsizetype SimulatorProcess::indexOf(const QByteArray& head, qsizetype from)
{
    const QList<QByteArray>& all = commands();
    for (qsizetype i = qMax<qsizetype>(0, from); i < all.size(); ++i) {
        if (all.at(i).startsWith(head))
            return i;
    }
    return -1;
}

qsizetype SimulatorProcess::lastIndexOf(const QByteArray& head)
{
    const QList<QByteArray>& all = commands();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (all.at(i).startsWith(head))
            return i;
    }
    return -1;
}

bool SimulatorProcess::moveCable(int silentTicks, int waitMs)
{
    readOutput();
    if (process_.state() != QProcess::Running)
        return false;
    // Taken after reading, so the line of an earlier move cannot pass for this one.
    const int before = moves_;
    process_.write("move " + QByteArray::number(silentTicks) + '\n');
    return QTest::qWaitFor([&] { return readOutput(), moves_ > before; }, waitMs);
}

std::optional<SimulatorProcess::LineBytes> SimulatorProcess::lineBytes(int waitMs)
{
    if (!sync(waitMs))
        return std::nullopt;
    // Never empty here, as sync() succeeds only after a new answer was added.
    return answers_.last();
}

void SimulatorProcess::stop(int waitMs)
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // With --stdin-watch the end of its input tells the simulator to finish.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(waitMs)) {
        process_.kill();
        process_.waitForFinished(waitMs);
    }
    readOutput();
}

QString SimulatorProcess::errors()
{
    // Reading drains the channel, so earlier text is kept in errors_ and each call returns
    // everything so far.
    errors_ += process_.readAllStandardError();
    return QString::fromLocal8Bit(errors_);
}
