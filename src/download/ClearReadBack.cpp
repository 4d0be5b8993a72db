#include "download/ClearReadBack.h"

#include "common/MemoryMap.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ClearReadBack {

namespace {

using modBinaryDump::ImageArea;

// The areas "XC,W" erases: all but the power events'.
constexpr std::array<ImageArea, 6> ClearedAreas{modBinaryDump::AlarmTrendArea,   modBinaryDump::SnapShotArea,
                                                modBinaryDump::IntervalArea,     modBinaryDump::AlarmEventArea,
                                                modBinaryDump::TroubleEventArea, modBinaryDump::HistoryArea};
static_assert(modBinaryDump::ImageAreas.size() == ClearedAreas.size() + 1,
              "a new area of the memory map must be placed: erased by the data clear or not");

constexpr char Erased = char(0xFF);
// What a page of a log that began below it leads with: its first items, which
// stay as they are while the log goes on behind them.
constexpr int LeadingBytes = 16;
// Where a header's gas blocks begin, their size, and what follows them.
constexpr int GasBlocksAt = 60;
constexpr int GasBlockBytes = 26;
constexpr int RangeWordsBytes = 6 * 2 + 1;
constexpr int DateAndLunchBytes = 6 + 1;

unsigned char byteAt(const QByteArray& bytes, qint64 at)
{
    return at >= 0 && at < bytes.size() ? static_cast<unsigned char>(bytes.at(at)) : 0xFF;
}

bool isGasCode(unsigned char code)
{
    const unsigned char low = code & 0x0F;
    const unsigned char high = code & 0xF0;
    return low >= 0x02 && low <= 0x07 && (high == 0x00 || high == 0x20 || high == 0x30 || high == 0x40);
}

bool hasRangeWords(unsigned char endCode)
{
    return endCode == 0x08 || endCode == 0x28 || endCode == 0x48;
}

// The length of the log header at `at` of `image`, through its date and
// lunch-break byte, kept inside the page.
int headerLength(const QByteArray& image, qint64 at, qint64 pageBytes)
{
    qint64 cursor = at + GasBlocksAt;
    while (cursor - at < pageBytes && isGasCode(byteAt(image, cursor)))
        cursor += GasBlockBytes;
    const unsigned char endCode = byteAt(image, cursor);
    cursor += 1 + (hasRangeWords(endCode) ? RangeWordsBytes : 0) + DateAndLunchBytes;
    return int(std::min(cursor - at, qMin<qint64>(pageBytes, 256)));
}

bool pageErased(const QByteArray& bytes, qint64 at)
{
    for (int i = 0; i < 4; ++i) {
        if (byteAt(bytes, at + i) != 0xFF)
            return false;
    }
    return true;
}

// A log begins here: the header marker, and in the interval ring, where the
// sections of a log's data begin with the marker too, a header's type byte.
bool headerAt(const QByteArray& image, const ImageArea& area, qint64 at)
{
    if (byteAt(image, at) != 0xEE || byteAt(image, at + 1) != 0xEE)
        return false;
    if (area.first != modBinaryDump::IntervalArea.first)
        return true;
    const unsigned char type = byteAt(image, at + 4);
    return type == 0x00 || type == 0x40;
}

QByteArray bytesAt(const QByteArray& image, qint64 at, int count)
{
    QByteArray bytes(count, Erased);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(byteAt(image, at + i));
    return bytes;
}

} // namespace

namespace {

std::optional<Witness> witnessIn(const QByteArray& image, const ImageArea& area)
{
    std::optional<qint64> firstUsed;
    for (qint64 page = area.first; page < area.end(); page += area.pageSize) {
        if (pageErased(image, page))
            continue;
        if (!firstUsed)
            firstUsed = page;
        if (headerAt(image, area, page))
            return Witness{page, bytesAt(image, page, headerLength(image, page, area.pageSize))};
    }
    if (firstUsed)
        return Witness{*firstUsed, bytesAt(image, *firstUsed, LeadingBytes)};
    return std::nullopt;
}

} // namespace

QList<Witness> Witnesses(const QByteArray& image)
{
    QList<Witness> witnesses;
    for (const ImageArea& area : ClearedAreas) {
        if (std::optional<Witness> witness = witnessIn(image, area))
            witnesses.append(std::move(*witness));
    }
    return witnesses;
}

std::optional<Witness> PowerEventWitness(const QByteArray& image)
{
    return witnessIn(image, modBinaryDump::PowerEventArea);
}

QList<int> BlocksOf(const QList<Witness>& witnesses)
{
    QList<int> blocks;
    for (const Witness& witness : witnesses) {
        const qint64 last = witness.address + qMax<qint64>(1, witness.held.size()) - 1;
        for (qint64 block = witness.address / modBinaryDump::DumpBlockBytes;
             block <= last / modBinaryDump::DumpBlockBytes; ++block)
            blocks.append(int(block));
    }
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    return blocks;
}

QByteArray ImageOf(const QList<int>& blocks, const QList<QByteArray>& contents)
{
    QByteArray image(modBinaryDump::ImageSize, Erased);
    for (qsizetype i = 0; i < blocks.size() && i < contents.size(); ++i) {
        const qint64 at = qint64(blocks[i]) * modBinaryDump::DumpBlockBytes;
        if (contents[i].size() == modBinaryDump::DumpBlockBytes && at >= 0
            && at + modBinaryDump::DumpBlockBytes <= image.size())
            image.replace(at, modBinaryDump::DumpBlockBytes, contents[i]);
    }
    return image;
}

Shows Judge(const QList<Witness>& witnesses, const QList<int>& blocks, const QList<QByteArray>& contents)
{
    // A witness whose block was not read shows nothing either way.
    const QByteArray after = ImageOf(blocks, contents);
    const auto wasRead = [&](const Witness& witness) {
        for (int block : BlocksOf({witness})) {
            const qsizetype at = blocks.indexOf(block);
            if (at < 0 || at >= contents.size() || contents[at].size() != modBinaryDump::DumpBlockBytes)
                return false;
        }
        return true;
    };
    qsizetype cleared = 0;
    qsizetype kept = 0;
    for (const Witness& witness : witnesses) {
        if (!wasRead(witness))
            continue;
        if (pageErased(after, witness.address)
            || bytesAt(after, witness.address, int(witness.held.size())) != witness.held)
            ++cleared;
        else
            ++kept;
    }
    // No witness shows nothing: a clear is told done only from a page read back.
    if (witnesses.isEmpty())
        return Shows::Partly;
    if (cleared == witnesses.size())
        return Shows::Erased;
    return kept == witnesses.size() ? Shows::Kept : Shows::Partly;
}

} // namespace ClearReadBack
