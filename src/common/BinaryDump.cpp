#include "common/BinaryDump.h"

#include "common/ImageBuffer.h"
#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr quint8 Erased = 0xFF;
constexpr quint8 Marker = 0xEE;

bool firstFourErased(const ImageBuffer& image, qint64 page)
{
    for (qint64 i = 0; i < 4; ++i) {
        if (image.u8(page + i) != Erased)
            return false;
    }
    return true;
}

// The highest page from top down to bottom whose first four bytes are not all
// erased, or fallback when every page is erased.
qint64 topUsedPage(const ImageBuffer& image, qint64 top, qint64 bottom, qint64 step, qint64 fallback)
{
    for (qint64 page = top; page >= bottom; page -= step) {
        if (!firstFourErased(image, page))
            return page;
    }
    return fallback;
}

// The lowest erased page from bottom up to top, or fallback when none is.
qint64 firstErasedPage(const ImageBuffer& image, qint64 bottom, qint64 top, qint64 step, qint64 fallback)
{
    for (qint64 page = bottom; page <= top; page += step) {
        if (firstFourErased(image, page))
            return page;
    }
    return fallback;
}

} // namespace

namespace modBinaryDump {

QByteArray ReadBlock(const ImageBuffer& image, qint64 address, qint64 count)
{
    return image.bytes(address, count);
}

QByteArray ReadIntervalBlock(const ImageBuffer& image, qint64 address, qint64 count)
{
    // Copied only when the part beyond the area is marked erased.
    QByteArray block = image.view(address, count);
    const qint64 beyond = std::max<qint64>(0, IntervalArea.end() - address);
    for (qint64 i = beyond; i < block.size(); ++i)
        block[static_cast<qsizetype>(i)] = static_cast<char>(Erased);
    return block;
}

bool InRange(const QByteArray& buffer, qint64 position, qint64 length)
{
    return position >= 0 && length >= 0 && position <= buffer.size() && length <= buffer.size() - position;
}

quint8 ByteAt(const QByteArray& buffer, qint64 position)
{
    if (position < 0 || position >= buffer.size())
        return 0;
    return static_cast<quint8>(buffer.at(static_cast<qsizetype>(position)));
}

quint16 WordAt(const QByteArray& buffer, qint64 position)
{
    const quint8 low = position < std::numeric_limits<qint64>::max() ? ByteAt(buffer, position + 1) : 0;
    return Word(ByteAt(buffer, position), low);
}

QString ImageText(const QByteArray& buffer, qint64 position, qint64 length)
{
    if (length <= 0)
        return {};
    length = std::min(length, ImageBuffer::ImageSize);
    QByteArray run(static_cast<qsizetype>(length), '\0');
    for (qint64 i = 0; i < length; ++i)
        run[static_cast<qsizetype>(i)] = static_cast<char>(ByteAt(buffer, position + i));
    // As the instrument's answers are read: the same bytes, the same text.
    return modMain::InstrumentText(run);
}

QString ImageText(const ImageBuffer& image, qint64 address, qint64 length)
{
    return ImageText(image.view(address, length), 0, length);
}

double ImageDate(const QByteArray& buffer, qint64 position)
{
    if (!InRange(buffer, position, 6))
        return OleDate::Empty;
    const int year = 2000 + ByteAt(buffer, position) % 100;
    const auto date =
        OleDate::make(year, ByteAt(buffer, position + 1), ByteAt(buffer, position + 2), ByteAt(buffer, position + 3),
                      ByteAt(buffer, position + 4), ByteAt(buffer, position + 5));
    return date.value_or(OleDate::Empty);
}

double ImageDate(const ImageBuffer& image, qint64 address)
{
    return ImageDate(image.view(address, 6), 0);
}

int SentinelCode(quint8 first, quint8 second)
{
    if (first != second)
        return 0;
    switch (first) {
    case 0xDD:
        return -121;
    case 0xFE:
        return -118;
    case 0xFF:
        return -101;
    default:
        return 0;
    }
}

qint64 FindFirstHeader(const ImageBuffer& image, qint64 from, qint64 to)
{
    // Bytes outside the image read as 0 and can hold no marker, so the scan
    // keeps to the image itself.
    const qint64 first = std::max<qint64>(from, 0);
    const qint64 last = std::min<qint64>(to, image.size() - 1);
    // [first, last] lies inside the image: read it straight, not byte by
    // byte through the bounds check, as this scan covers whole areas.
    // Areas are mostly erased: memchr finds the next marker byte.
    const char* const bytes = image.data().constData();
    qint64 address = first;
    while (address <= last) {
        const void* hit = std::memchr(bytes + address, Marker, static_cast<size_t>(last - address + 1));
        if (!hit)
            return -1;
        const qint64 second = static_cast<const char*>(hit) - bytes + 1;
        if (second > last)
            return -1;
        address = second + 1;
        if (static_cast<quint8>(bytes[second]) != Marker)
            continue;
        // The type byte lies 4 bytes after the first marker byte, and may lie beyond `to`.
        const quint8 type = image.u8(second + 3);
        if (type == 0x00 || type == 0x40)
            return second - 1;
        // The second byte of a refused pair does not begin a new one.
    }
    return -1;
}

RingArea FindIntervalArea(const ImageBuffer& image)
{
    constexpr qint64 page = IntervalArea.pageSize;
    constexpr qint64 bottom = IntervalArea.first;
    const qint64 topUsed = topUsedPage(image, IntervalTopPage, bottom, page, bottom - page);
    const qint64 erased = firstErasedPage(image, bottom, IntervalTopPage, page, IntervalArea.end());

    if (erased == IntervalArea.end())
        return {bottom, IntervalTopPage - page, RingMode::NoWrap};
    if (erased == IntervalTopPage)
        return {FindFirstHeader(image, bottom, topUsed + page - 1), IntervalTopPage - page, RingMode::NoWrap};
    const qint64 oldest = FindFirstHeader(image, erased + page, topUsed + page - 1);
    if (oldest == -1) {
        if (erased == bottom)
            return {bottom, bottom, RingMode::Empty};
        const qint64 start = FindFirstHeader(image, bottom, bottom + page - 1);
        return {start == -1 ? bottom : start, erased - page, RingMode::NoWrap};
    }
    if (erased == bottom)
        return {oldest, IntervalArea.last, RingMode::ToTop};
    return {oldest, erased - page, RingMode::Wrapped};
}

RingArea FindAlarmArea(const ImageBuffer& image)
{
    constexpr qint64 page = AlarmTrendArea.pageSize;
    constexpr qint64 bottom = AlarmTrendArea.first;
    constexpr qint64 noneErased = AlarmTopPage + page;
    const qint64 topUsed = topUsedPage(image, AlarmTopPage, bottom, page, bottom - page);
    const qint64 erased = firstErasedPage(image, bottom, AlarmTopPage, page, noneErased);

    if (erased == noneErased)
        return {};
    if (erased == AlarmTopPage)
        return {FindFirstHeader(image, bottom, topUsed + page - 1), AlarmTopPage - page, RingMode::NoWrap};
    const qint64 oldest = FindFirstHeader(image, erased + page, topUsed + page - 1);
    if (oldest == -1) {
        if (erased == bottom)
            return {bottom, bottom, RingMode::Empty};
        return {FindFirstHeader(image, bottom, bottom + page - 1), erased - page, RingMode::NoWrap};
    }
    if (erased == bottom)
        return {oldest, AlarmTopPage, RingMode::ToTop};
    return {oldest, erased - page, RingMode::Wrapped};
}

bool NextIntervalBlock(RingMode& mode, const ImageBuffer& image, qint64 end, qint64& address, int& position, int size,
                       QByteArray& buffer, int& erasedRun)
{
    constexpr qint64 page = IntervalArea.pageSize;
    bool goOn = true;
    // A walk that began inside a page (at a header) runs on page-sized steps
    // from there; "at or above the top page" keeps such a walk from standing
    // still in wrapped mode or stepping past the area.
    if (mode == RingMode::Wrapped) {
        if (address >= IntervalTopPage) {
            address = IntervalArea.first;
            mode = RingMode::AfterWrap;
        } else {
            address += page;
        }
    } else if (address > end || address >= IntervalTopPage) {
        goOn = false;
    } else {
        address += page;
    }
    position = 0;
    buffer = ReadIntervalBlock(image, address, size);
    if (ByteAt(buffer, 0) == Erased && ByteAt(buffer, 1) == Erased) {
        ++erasedRun;
        if (erasedRun == 3)
            goOn = false;
    } else {
        erasedRun = 0;
    }
    return goOn;
}

} // namespace modBinaryDump
