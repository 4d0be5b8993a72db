#pragma once
// Shared set-up of the end-to-end runs: the simulator program serving a
// memory image on a pseudo-terminal, and the program's main window in this
// process pointed at it through MV4820_SERIAL_PORT, with a start folder of
// its own. Checks read what an operator and a support engineer would see:
// the log box, the serial log, the database and the files.
#include "LiveProgram.h"
#include "MemoryImages.h"
#include "SimulatorProcess.h"
#include "support/TempFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace e2e {

// Upper bounds only: every wait ends as soon as its condition holds.
constexpr int WaitMs = 30000;
// The automatic mode waits 2 s twice and the power off 5 s.
constexpr int AutomaticWaitMs = 60000;
// The serial number the simulated instrument and its logs carry.
inline const QByteArray SerialNo = "E2E-4820-01";

QString res(int id);
// A string-table text as a line of the log box holds it (with its line end).
QString boxText(int id);
bool boxHas(const QList<LogBoxLine>& lines, int id, std::uint32_t colour);
// The part of a string-table text before its first argument, without line
// ends: what a serial log line of it starts with.
QString lead(int id);

// The lines hold the expected ones in this order (each a prefix of a line).
::testing::AssertionResult inOrder(const QStringList& lines, const QStringList& prefixes);
// The log box holds these texts in these colours in this order.
::testing::AssertionResult inOrder(const QList<LogBoxLine>& lines,
                                   const std::vector<std::pair<int, std::uint32_t>>& expected);
qsizetype indexOfPrefix(const QStringList& lines, const QString& prefix, qsizetype from = 0);

} // namespace e2e

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the image (from a file in a folder of its own) as instrument
    // SerialNo, with further simulator arguments.
    void serve(const QByteArray& image, const QStringList& arguments = {});
    // Starts the program against the simulator without waiting.
    LiveProgram& launch();
    // The same with the simulator on the infrared channel.
    LiveProgram& launchInfrared();
    // Starts the program and waits until it has handled the connection.
    LiveProgram& startConnected();

    // Log_Head rows of one kind.
    qint64 logs(int kind) const;
    // Every row count the image asks for, and its trend files.
    void expectStored(const ComposedImage& composed) const;
    // The serial logs kept in ErrorLogs (oldest first), then the current one.
    QStringList wholeSerialLog() const;
    int keptSerialLogs() const;
    // An automatic run with data removal against an instrument that stalls
    // ten seconds after block 0x0FF: nothing stored, nothing erased, told.
    void expectStalledCopyKeptOut(bool infrared);
    // An automatic run with data removal against an instrument that answers
    // the last block's request with the block before it first, and the right
    // block `ticks` ticks later: nothing erased.
    void expectLateLastBlockKeepsTheData(bool infrared, int ticks);

    TempFolder startFolder;
    TempFolder instrumentFolder;
    SimulatorProcess sim{QStringLiteral(MV4820_SIM_EXE)};
    std::unique_ptr<LiveProgram> program;
};
