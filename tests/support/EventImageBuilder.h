#pragma once
// Memory images for the event and history parsers: alarm-event,
// trouble-event and history blocks (header, two unread bytes, entries, end
// mark) and power blocks, on top of ImageBuilder.
#include "ImageBuilder.h"

#include <QByteArray>

#include <vector>

namespace EventBytes {
// An alarm- or trouble-event entry: gas byte 0x70 + gas, event code.
QByteArray event(int gas, quint8 code);
// A calibration entry 0x60 + slot with the before and after words.
QByteArray calibration(int slot, quint16 before, quint16 after);
// A bump-test entry 0x70 + slot with the before and after words and judgement.
QByteArray bump(int slot, quint16 before, quint16 after, quint8 judgement);
// A power block: LogCnt, the six date bytes, the on/off byte; the rest 00.
QByteArray powerBlock(quint16 logCnt, const QByteArray& date, quint8 onOff);
} // namespace EventBytes

class EventImageBuilder : public ImageBuilder {
public:
    static constexpr qint64 PowerFirstBlock = 0x00000;
    static constexpr qint64 AlarmEventFirstBlock = 0x50000;
    static constexpr qint64 TroubleEventFirstBlock = 0x60000;
    static constexpr qint64 HistoryFirstBlock = 0x70000;
    static constexpr qint64 BlockSize = 256;

    // The 256 bytes of a header block: header, two zero bytes, the entries,
    // then FF. Without the end mark the rest of the block is filled with the
    // byte 0x00 so that no FF ends the entries.
    static QByteArray headerBlock(const HeaderSpec& header, const QByteArray& entries, bool endMark = true);

    EventImageBuilder& alarmEventBlock(int block, const HeaderSpec& header, const QByteArray& entries,
                                       bool endMark = true);
    EventImageBuilder& troubleEventBlock(int block, const HeaderSpec& header, const QByteArray& entries,
                                         bool endMark = true);
    EventImageBuilder& historyBlock(int block, const HeaderSpec& header, const QByteArray& entries,
                                    bool endMark = true);
    EventImageBuilder& powerEvent(int block, quint16 logCnt, const QByteArray& date, quint8 onOff);
    // Raw 256 bytes at block k of an area.
    EventImageBuilder& block(qint64 areaStart, int block, const QByteArray& bytes);
};
