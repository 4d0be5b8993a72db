#pragma once
// The power-event area 0x00000-0x0FFFF of the memory image: every 256-byte
// block whose first two bytes are not both FF is one event and one record.
#include "records/KnownInstrumentList.h"
#include "records/LogCollection.h"
#include "records/events/clsPowerEvent.h"

class clsPowerEvents : public LogCollection<clsPowerEvent> {
public:
    static constexpr qint64 AreaStart = 0x00000;
    static constexpr qint64 AreaEnd = 0x10000;
    static constexpr qint64 BlockSize = 256;

    void Clear() override;
    // The text-line entry, which nothing in the program feeds: lines of the
    // code FD add one event to the record of the line's log number.
    bool SetDatas(const QString& line, bool test);
    const KnownInstrumentList& knownInstruments() const { return m_known; }

protected:
    ScanResult scanImage(const ImageBuffer& image) override;

private:
    KnownInstrumentList m_known;
};
