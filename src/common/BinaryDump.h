#pragma once
// Shared readers of the memory image (laid out in MemoryMap.h): the search for the used part
// of the two ring areas, the page walk of the interval ring, and the decoding
// of the image's dates, texts and marker words. Everything reads through
// ImageBuffer or bounds-checked byte access; nothing here writes the image.
#include "common/MemoryMap.h"

#include <QByteArray>
#include <QString>

class ImageBuffer;

// How the walk of a ring area goes on (see FindIntervalArea, FindAlarmArea).
enum class RingMode : int {
    AfterWrap = -1, // a wrapped walk has wrapped: it now ends at the end address
    Empty = 0,      // nothing to read
    NoWrap = 1,     // from start up to end
    ToTop = 2,      // from start up to the top of the area
    Wrapped = 3,    // from start up to the top page, then from the bottom up to end
};

namespace modBinaryDump {

// Where the walk of a ring starts and ends. start is -1 when no start was found.
struct RingArea {
    qint64 start = -1;
    qint64 end = 0;
    RingMode mode = RingMode::Empty;
};

// count bytes from address; bytes outside the image read as 0.
QByteArray ReadBlock(const ImageBuffer& image, qint64 address, qint64 count);
// As ReadBlock, but bytes beyond the interval area read as erased (0xFF): a
// page that starts inside the area never takes bytes of the next area.
QByteArray ReadIntervalBlock(const ImageBuffer& image, qint64 address, qint64 count);

// True when buffer holds length bytes from position.
bool InRange(const QByteArray& buffer, qint64 position, qint64 length);
// The byte at position of a buffer, 0 outside it.
quint8 ByteAt(const QByteArray& buffer, qint64 position);
// The image's words are big-endian: the high byte first.
constexpr quint16 Word(quint8 high, quint8 low)
{
    return static_cast<quint16>((high << 8) | low);
}
// The word at position and position + 1; bytes outside the buffer read as 0.
quint16 WordAt(const QByteArray& buffer, qint64 position);

// length bytes from position as text, a zero byte as a blank, nothing trimmed;
// positions outside the buffer read as blanks.
QString ImageText(const QByteArray& buffer, qint64 position, qint64 length);
QString ImageText(const ImageBuffer& image, qint64 address, qint64 length);
// The six-byte date (YY MM DD hh mm ss) at position as days since 1899-12-30;
// the empty date (1900-01-01) when the bytes form no real date or lie outside
// the buffer.
double ImageDate(const QByteArray& buffer, qint64 position);
double ImageDate(const ImageBuffer& image, qint64 address);
// The special value of a marker word: DD DD -121, FE FE -118, FF FF -101,
// any other pair 0.
int SentinelCode(quint8 first, quint8 second);

// Offset of the first EE EE header marker with both marker bytes in
// from..to whose type byte (4 after the first marker byte) is 0x00 or 0x40;
// -1 when there is none.
qint64 FindFirstHeader(const ImageBuffer& image, qint64 from, qint64 to);
// The used part of the interval ring (the pages of IntervalArea).
RingArea FindIntervalArea(const ImageBuffer& image);
// The used part of the alarm-trend ring (the records of AlarmTrendArea).
// With no erased page the start is -1 and the mode Empty.
RingArea FindAlarmArea(const ImageBuffer& image);
// Reads the next page of the interval walk into buffer; false to stop. mode,
// address, position, buffer and erasedRun are carried from call to call.
bool NextIntervalBlock(RingMode& mode, const ImageBuffer& image, qint64 end, qint64& address, int& position, int size,
                       QByteArray& buffer, int& erasedRun);

} // namespace modBinaryDump
