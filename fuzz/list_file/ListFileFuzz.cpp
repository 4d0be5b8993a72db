// Any bytes as a station or user list file: the reader and the words of its
// box take them without a crash, a hang or undefined behaviour, in both
// languages, with and without the instrument's list to hold the entries
// against. The same bytes also make a list the instrument could hold (128
// entries of up to 16 bytes each), whose export must read back as it was,
// every entry, without a fault.
#include "common/ListCsvFile.h"
#include "common/MessageCatalog.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The entries of an instrument's list made from the input: each entry's
// bytes up to the next zero byte (an instrument sends a zero byte as a
// blank, so none is in its texts), at most 16, one character per byte as the
// link reads them.
QStringList heldList(const QByteArray& bytes)
{
    QStringList ids;
    qsizetype at = 0;
    for (int n = 0; n < ListCsvFile::Entries; ++n) {
        QByteArray id;
        while (at < bytes.size() && bytes.at(at) != '\0' && id.size() < ListCsvFile::IdWidth)
            id += bytes.at(at++);
        if (at < bytes.size() && bytes.at(at) == '\0')
            ++at;
        ids.append(QString::fromLatin1(id));
    }
    return ids;
}

[[noreturn]] void fail(const char* what, const QByteArray& file, int entry)
{
    std::fprintf(stderr, "list file round trip: %s (entry %d)\n--- file\n%.*s\n", what, entry + 1, int(file.size()),
                 file.constData());
    std::abort();
}

void checkRoundTrip(const QStringList& held)
{
    const QByteArray file = ListCsvFile::ExportText(held);
    const ListCsvFile::ImportResult back = ListCsvFile::ParseImport(file, false, held);
    if (!back.ok() || !back.faults.isEmpty())
        fail("the export is not taken whole", file, back.faults.isEmpty() ? -1 : back.faults.first().line - 1);
    for (int n = 0; n < ListCsvFile::Entries; ++n) {
        if (back.ids.value(n) != held.at(n))
            fail("an entry reads back otherwise", file, n);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList held = heldList(bytes);
    const bool goesOn = size > 0 && (data[0] & 1) != 0;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (const QStringList& against : {QStringList(), held}) {
            const ListCsvFile::ImportResult result = ListCsvFile::ParseImport(bytes, goesOn, against);
            if (result.ok() && result.ids.size() != result.lines)
                fail("a taken file's entries are not its lines", bytes, result.lines);
            (void)ListCsvFile::ImportText(result, QStringLiteral("Station List"));
        }
    }
    checkRoundTrip(held);
    return 0;
}
