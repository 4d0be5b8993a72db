/*
 * Drives a simulator process and the program under test against each other, and checks what the
 * run left behind. A test first has serve() write the memory image to a file and start the
 * simulator on it; only then can launch() or launchInfrared() point the program at the simulator's
 * device. Afterwards the helpers compare log box lines, serial log lines, database rows and trend
 * files with what was expected. The text helpers build their expectations from the string table,
 * so the tests name texts by id.
 */
#include "EndToEndFixture.h"
#include "support/PseudoTerminal.h"

#include "common/MessageCatalog.h"
#include "platform/LogDatabase.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace e2e {

QString res(int id)
{
    return modMain::LoadResText(id);
}

QString boxText(int id)
{
    return res(id) + QStringLiteral("\r\n");
}

bool boxHas(const QList<LogBoxLine>& lines, int id, std::uint32_t colour)
{
    const QString text = boxText(id);
    for (const LogBoxLine& line : lines) {
        if (line.text == text && line.colour == colour)
            return true;
    }
    return false;
}

QString lead(int id)
{
    // The same mark stands for both arguments, so the cut falls at whichever the text shows first.
    // A text showing neither is kept whole.
    const QString mark = QStringLiteral("\x01");
    QString text = modMain::LoadResText(id, {mark, mark});
    const qsizetype at = text.indexOf(mark);
    if (at >= 0)
        text.truncate(at);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

qsizetype indexOfPrefix(const QStringList& lines, const QString& prefix, qsizetype from)
{
    // A negative start counts as 0, and a start past the end gives -1. An empty prefix matches the
    // line at the start position.
    for (qsizetype i = qMax<qsizetype>(0, from); i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

::testing::AssertionResult inOrder(const QStringList& lines, const QStringList& prefixes)
{
    qsizetype at = 0;
    for (const QString& prefix : prefixes) {
        const qsizetype found = indexOfPrefix(lines, prefix, at);
        if (found < 0) {
            return ::testing::AssertionFailure()
                << "\"" << prefix.toStdString() << "\" not found after line " << at << " of:\n"
                << lines.join(QLatin1Char('\n')).toStdString();
        }
        // The search goes on behind the match: after a hit at index 4 it resumes at 5. One line
        // thus never satisfies two expectations, and a prefix listed twice needs two lines.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult inOrder(const QList<LogBoxLine>& lines,
                                   const std::vector<std::pair<int, std::uint32_t>>& expected)
{
    qsizetype at = 0;
    for (const auto& [id, colour] : expected) {
        const QString text = boxText(id);
        qsizetype found = -1;
        for (qsizetype i = at; i < lines.size() && found < 0; ++i) {
            if (lines.at(i).text == text && lines.at(i).colour == colour)
                found = i;
        }
        if (found < 0) {
            QString shown;
            for (const LogBoxLine& line : lines)
                shown += QStringLiteral("%1 [%2]\n").arg(line.text.trimmed()).arg(line.colour, 6, 16, QLatin1Char('0'));
            return ::testing::AssertionFailure()
                << "line " << id << " (\"" << text.trimmed().toStdString() << "\") in colour " << std::hex << colour
                << " not found after line " << std::dec << at << " of:\n"
                << shown.toStdString();
        }
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace e2e

void EndToEndTest::SetUp()
{
    // Skipping returns from here and the test body does not run, but TearDown() still does, with
    // program null.
    if (!::pseudoTerminalsAvailable())
        GTEST_SKIP() << "no pseudo-terminals on this system";
    ASSERT_TRUE(startFolder.isValid() && instrumentFolder.isValid());
    // Only created here, not started, so a test can still write settings or place files in the
    // start folder.
    program = std::make_unique<LiveProgram>(startFolder.path());
}

void EndToEndTest::TearDown()
{
    // The program goes first, while the simulator is still there at the other end of its line.
    program.reset();
    sim.stop(e2e::WaitMs);
}

void EndToEndTest::serve(const QByteArray& image, const QStringList& arguments)
{
    const QString path = instrumentFolder.file(QStringLiteral("instrument.DAT"));
    QFile file(path);
    // A failed assertion leaves only serve(), not the test, so callers check HasFatalFailure()
    // afterwards.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
    // Closing flushes the buffered bytes before another process reads the file.
    file.close();
    ASSERT_TRUE(sim.start(
        QStringList{QStringLiteral("--image"), path, QStringLiteral("--serial"), QString::fromLatin1(e2e::SerialNo)}
            + arguments,
        e2e::WaitMs))
        << sim.errors().toStdString();
}

LiveProgram& EndToEndTest::launch()
{
    program->start(sim.device());
    return *program;
}

LiveProgram& EndToEndTest::launchInfrared()
{
    program->startInfrared(sim.device());
    return *program;
}

LiveProgram& EndToEndTest::startConnected()
{
    launch();
    // An ASSERT needs a void function, so a failed wait is recorded and the test carries on.
    EXPECT_TRUE(program->waitConnected(e2e::WaitMs)) << program->serialLog().join(QLatin1Char('\n')).toStdString();
    return *program;
}

qint64 EndToEndTest::logs(int kind) const
{
    const auto n = program->scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE Types=?"), {kind});
    // -1 keeps a query without a result from passing as zero rows.
    return n ? n->toLongLong() : -1;
}

void EndToEndTest::expectStored(const ComposedImage& composed) const
{
    const auto all = program->scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head"));
    ASSERT_TRUE(all.has_value());
    // The total catches rows of kinds that logsByKind does not list.
    EXPECT_EQ(all->toLongLong(), composed.logCount());
    for (auto it = composed.logsByKind.cbegin(); it != composed.logsByKind.cend(); ++it)
        EXPECT_EQ(logs(it.key()), it.value()) << "Log_Head rows of Types " << it.key();
    for (auto it = composed.detailRows.cbegin(); it != composed.detailRows.cend(); ++it)
        EXPECT_EQ(program->rows(it.key()), it.value()) << it.key().toStdString();
    QStringList expectedFiles = composed.trendFiles;
    // The lists compare element by element, so order matters.
    expectedFiles.sort();
    EXPECT_EQ(program->trendFiles(), expectedFiles);
}

QStringList EndToEndTest::wholeSerialLog() const
{
    QStringList lines;
    const QDir kept(program->file(QStringLiteral("ErrorLogs")));
    for (const QString& name : kept.entryList({QStringLiteral("SerialLog_*.log")}, QDir::Files, QDir::Name))
        lines += LiveProgram::logFileLines(kept.filePath(name));
    return lines + program->serialLog();
}

int EndToEndTest::keptSerialLogs() const
{
    return int(QDir(program->file(QStringLiteral("ErrorLogs"))).entryList(QDir::Files).size());
}
