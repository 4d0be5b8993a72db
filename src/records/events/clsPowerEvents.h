#pragma once
// The power-event area (PowerEventArea) of the memory image: every 256-byte
// block whose first two bytes are not both FF is one event and one record.
#include "common/MemoryMap.h"
#include "records/KnownInstrumentList.h"
#include "records/LogCollection.h"
#include "records/events/clsPowerEvent.h"

class clsPowerEvents : public LogCollection<clsPowerEvent> {
public:
    static constexpr qint64 AreaStart = modBinaryDump::PowerEventArea.first;
    static constexpr qint64 AreaEnd = modBinaryDump::PowerEventArea.end();
    static constexpr qint64 BlockSize = modBinaryDump::PowerEventArea.pageSize;

    void Clear() override;
    // The text-line entry, which nothing in the program feeds: lines of the
    // code FD add one event to the record of the line's log number.
    bool SetDatas(const QString& line, bool test);
    const KnownInstrumentList& knownInstruments() const { return known_; }

protected:
    ScanResult scanImage(const ImageBuffer& image) override;

private:
    KnownInstrumentList known_;
};
