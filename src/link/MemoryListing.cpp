/*
 * Cuts the hex digits of replies into lines of sixteen bytes and writes them as pages of sixteen
 * lines. collect() fills the line slots and calls writePage() when the last is taken, so a page
 * may span several replies. writeLastPage() has to run before close(), or the lines still held
 * miss the file.
 */
#include "link/MemoryListing.h"

#include <QFile>

#include <utility>

namespace {

constexpr int kListingLines = 16;

QString hexDumpLine(const QByteArray& digits)
{
    QString bytes;
    QString chars;
    for (int i = 0; i < 16; ++i) {
        const QByteArray pair = digits.mid(i * 2, 2).toUpper();
        bool ok = false;
        const int value = pair.toInt(&ok, 16);
        // A pair that is not hex counts as 0 and shows as a dot in the text column, while the hex
        // column keeps its characters: 41 gives A, FF a dot.
        const int code = ok ? value : 0;
        bytes += QString::fromLatin1(pair.leftJustified(2, '0')) + QLatin1Char(' ');
        if (i == 7)
            bytes += QLatin1Char(' ');
        chars += (code < 32 || code > 126) ? QLatin1Char('.') : QChar(code);
    }
    return bytes + QStringLiteral("  ") + chars;
}

QString address6(qint64 address)
{
    // The mask keeps the address to six digits: 0x1000010 is shown as 000010.
    return QStringLiteral("%1").arg(quint64(address) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

MemoryListing::MemoryListing(Told told) : told_(std::move(told)) {}

MemoryListing::~MemoryListing() = default;

bool MemoryListing::open(const QString& path)
{
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file_.reset();
        return false;
    }
    // Reached only once the file is open: a failed open leaves the collected lines in place.
    lineCount_ = 0;
    lineAddress_.fill(0);
    for (QByteArray& hex : lineHex_)
        hex.clear();
    return true;
}

void MemoryListing::writeLine(const QString& line)
{
    if (file_ && file_->isOpen())
        file_->write(line.toLatin1() + "\r\n");
}

void MemoryListing::collect(qint64 block, const QByteArray& hexDigits)
{
    constexpr int LineDigits = 32;
    qint64 k = 0;
    for (qsizetype at = 0; at < hexDigits.size(); at += LineDigits, ++k) {
        QByteArray line = hexDigits.mid(at, LineDigits);
        const bool last = line.size() < LineDigits;
        line = line.leftJustified(LineDigits, 'F');
        lineHex_[size_t(lineCount_)] = line;
        // Blocks count from 1 and hold 128 bytes: the third line (k = 2) of block 3 is at 256 + 32
        // = 288, shown as 000120.
        lineAddress_[size_t(lineCount_)] = (block - 1) * 128 + k * 16;
        if (++lineCount_ >= kListingLines) {
            writePage();
            lineCount_ = 0;
        }
        if (last)
            break;
    }
}

void MemoryListing::writeLastPage()
{
    // Besides sparing an empty page, this keeps the line - 1 below from reaching before slot 0.
    if (lineCount_ == 0)
        return;
    for (int line = lineCount_; line < kListingLines; ++line) {
        lineHex_[size_t(line)] = QByteArray(32, 'F');
        lineAddress_[size_t(line)] = lineAddress_[size_t(line - 1)] + 16;
    }
    writePage();
    lineCount_ = 0;
}

void MemoryListing::close()
{
    if (file_)
        file_->close();
    file_.reset();
}

void MemoryListing::writePage()
{
    if (file_ && file_->isOpen()) {
        writeLine(QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   "));
        writeLine(QString(74, QLatin1Char('-')));
        for (int i = 0; i < kListingLines; ++i)
            writeLine(address6(lineAddress_[size_t(i)]) + QLatin1Char(' ') + hexDumpLine(lineHex_[size_t(i)]));
        writeLine(QString());
    }
    // Told with or without a file; both callers have filled all sixteen slots by now, so slot 15
    // gives the page's last byte.
    told_(QStringLiteral("Get Dump ") + address6(lineAddress_[0]) + QLatin1Char('-') + address6(lineAddress_[15] + 15));
}
