/*
 * Builds event, history and power records as bytes and lays them into a memory image block by
 * block. The EventBytes functions give single entries, which the caller joins and hands to an
 * alarm, trouble or history call; that wraps them in headerBlock and places the result through
 * block(). A power event has no header and goes from powerBlock straight to block(). Each placing
 * call returns the builder, so calls can be chained.
 */
#include "EventImageBuilder.h"

namespace EventBytes {

QByteArray event(int gas, quint8 code)
{
    QByteArray b;
    b.append(char(0x70 + gas));
    b.append(char(code));
    return b;
}

QByteArray calibration(int slot, quint16 before, quint16 after)
{
    QByteArray b;
    b.append(char(0x60 + slot));
    b.append(ImageBytes::be16(before));
    b.append(ImageBytes::be16(after));
    return b;
}

QByteArray bump(int slot, quint16 before, quint16 after, quint8 judgement)
{
    QByteArray b;
    b.append(char(0x70 + slot));
    b.append(ImageBytes::be16(before));
    b.append(ImageBytes::be16(after));
    b.append(char(judgement));
    return b;
}

QByteArray powerBlock(quint16 logCnt, const QByteArray& date, quint8 onOff)
{
    // A date longer than six bytes is cut, but a shorter one is not filled up, so the on/off byte
    // would then move forward from offset 8.
    QByteArray b = ImageBytes::be16(logCnt) + date.left(6);
    b.append(char(onOff));
    b.append(QByteArray(EventImageBuilder::BlockSize - b.size(), '\0'));
    return b;
}

} // namespace EventBytes

QByteArray EventImageBuilder::headerBlock(const HeaderSpec& header, const QByteArray& entries, bool endMark)
{
    QByteArray b = header.encode();
    b.append(QByteArray(2, '\0'));
    b.append(entries);
    if (endMark)
        b.append(char(0xFF));
    // With the end mark, everything after the entries is FF, not just one byte.
    const char pad = endMark ? char(0xFF) : char(0x00);
    if (b.size() < BlockSize)
        b.append(QByteArray(BlockSize - b.size(), pad));
    // Entries too long for the block are cut at its end, and the end mark is lost first.
    return b.left(BlockSize);
}

EventImageBuilder& EventImageBuilder::block(qint64 areaStart, int k, const QByteArray& bytes)
{
    // Block 2 of the history area lands at 0x70000 + 2 * 256 = 0x70200. Longer input is cut so
    // that it cannot run into the next block; shorter input is not padded here.
    put(areaStart + k * BlockSize, bytes.left(BlockSize));
    return *this;
}

EventImageBuilder& EventImageBuilder::alarmEventBlock(int k, const HeaderSpec& header, const QByteArray& entries,
                                                      bool endMark)
{
    return block(AlarmEventFirstBlock, k, headerBlock(header, entries, endMark));
}

EventImageBuilder& EventImageBuilder::troubleEventBlock(int k, const HeaderSpec& header, const QByteArray& entries,
                                                        bool endMark)
{
    return block(TroubleEventFirstBlock, k, headerBlock(header, entries, endMark));
}

EventImageBuilder& EventImageBuilder::historyBlock(int k, const HeaderSpec& header, const QByteArray& entries,
                                                   bool endMark)
{
    return block(HistoryFirstBlock, k, headerBlock(header, entries, endMark));
}

EventImageBuilder& EventImageBuilder::powerEvent(int k, quint16 logCnt, const QByteArray& date, quint8 onOff)
{
    return block(PowerFirstBlock, k, EventBytes::powerBlock(logCnt, date, onOff));
}
