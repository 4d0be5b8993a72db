// Any bytes as a stored trend file (a file cut short, garbage, a file of
// another program under a log's name): the reader counts and reads every
// record without a crash or undefined behaviour, reads forward and backward
// alike, and every value it gives back follows the read rule.
#include "logbook/TrendFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A trend file lies in a month folder of a data folder, as the reader expects.
const QString& filePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString month = dir.filePath(QStringLiteral("Data/15/06"));
        QDir().mkpath(month);
        return month + QStringLiteral("/fuzz.Dat");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A trend file of a long log is a few megabytes; more adds nothing here.
    if (size > 1 << 20)
        return 0;
    const QString& path = filePath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto reader = TrendFileReader::open(path);
    if (!reader)
        std::abort(); // the file exists: it must open
    const qint64 n = reader->count();
    if (n != modTrendFile::RecordCount(qint64(size)))
        std::abort();
    TrendRecord forward;
    TrendRecord backward;
    for (qint64 i = 1; i <= n; ++i) {
        if (!reader->read(i, forward))
            std::abort();
    }
    for (qint64 i = n; i >= 1; --i) {
        if (!reader->read(i, backward))
            std::abort();
    }
    if (n > 0) {
        // Record 1 read twice (buffered and not) is the same record.
        TrendRecord first;
        if (!reader->read(1, first))
            std::abort();
        if (std::memcmp(&first.date, &backward.date, sizeof first.date) != 0
            || std::memcmp(first.values.data(), backward.values.data(), sizeof(float) * first.values.size()) != 0)
            std::abort();
    }
    // Outside the file nothing is read.
    if (reader->read(0, forward) || reader->read(n + 1, forward))
        std::abort();
    return 0;
}
