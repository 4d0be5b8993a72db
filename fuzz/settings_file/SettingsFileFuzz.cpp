// Any bytes as the settings file: the reader takes them without a crash, a
// hang or undefined behaviour, and what the writer then makes of the settings
// reads back whole and is written again the same (but for the count and the
// date).
#include "common/AppSettings.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/SettingsFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The longest line the reader takes.
constexpr qsizetype MaxLineChars = 32767;

// The settings as the program starts with them, made once and copied for
// each input.
const AppSettingsData& startSettings()
{
    static const AppSettingsData settings;
    return settings;
}

const GasTableData& startGasTable()
{
    static const GasTableData table = [] {
        GasTableData t;
        t.ResetToBuiltIn();
        return t;
    }();
    return table;
}

void resetSettings()
{
    AppSettings() = startSettings();
    GasTable() = startGasTable();
    Globals::TrendSearchBefore = -30;
    Globals::TrendSearchAfter = 45;
}

bool changingLine(QByteArrayView line)
{
    return line.startsWith("Execute Count\t") || line.startsWith(";      Last update = ");
}

// The lines as split('\n') gives them, as views of the file: the harness
// compares them and keeps none.
QList<QByteArrayView> linesOf(const QByteArray& content)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype end = content.indexOf('\n'); end >= 0; end = content.indexOf('\n', start)) {
        lines << QByteArrayView(content).sliced(start, end - start);
        start = end + 1;
    }
    lines << QByteArrayView(content).sliced(start);
    return lines;
}

// A text read from a line near the length limit may come back longer than
// the limit (quotes, longer number texts); such a file says nothing about the
// round trip.
bool withinLineLimit(const QList<QByteArrayView>& lines)
{
    constexpr qsizetype Limit = MaxLineChars - 64;
    for (const QByteArrayView line : lines) {
        // UTF-8 never takes fewer bytes than UTF-16 code units, so a short
        // line needs no decoding to be known short.
        if (line.size() > Limit && QString::fromUtf8(line).size() > Limit)
            return false;
    }
    return true;
}

[[noreturn]] void fail(const char* what, QByteArrayView a, QByteArrayView b)
{
    std::fprintf(stderr, "settings round trip: %s\n--- first\n%.*s\n--- second\n%.*s\n", what, int(a.size()), a.data(),
                 int(b.size()), b.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every damaged line is logged; a fuzz run would only print them.
    // Switched off by category they are not even formatted.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

namespace {

void checkRoundTrip(const std::uint8_t* data, std::size_t size)
{
    // A view of libFuzzer's bytes: the reader keeps none of them.
    modMain::ReadSettingsBytes(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QByteArray first = modMain::SettingsFileContent();
    const QList<QByteArrayView> a = linesOf(first);
    if (!withinLineLimit(a))
        return;

    resetSettings();
    const SettingsReadResult again = modMain::ReadSettingsBytes(first);
    if (!again.skippedLines.isEmpty() || again.stoppedAtLine != 0)
        fail("the written file does not read back whole", first, QByteArray::number(again.skippedLines.value(0)));
    const QByteArray second = modMain::SettingsFileContent();

    const QList<QByteArrayView> b = linesOf(second);
    if (a.size() != b.size())
        fail("line counts differ", first, second);
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !changingLine(a[i]))
            fail("a line differs", a[i], b[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetSettings();
    checkRoundTrip(data, size);
    // The settings read are let go within the input too: libFuzzer runs an
    // input a second time (a leak check) whenever it ends holding more
    // allocations than it started with.
    resetSettings();
    return 0;
}
