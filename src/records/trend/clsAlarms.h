#pragma once
// The alarm trends of the memory image: the ring of ten 12 KB blocks of
// AlarmTrendArea, one clsAlarm per used block, oldest first.
//
// A block whose header cannot be read, or whose log number names a block
// outside the area, is kept in error (never stored) and the scan goes on.
// An area with no erased block is read in address order.
#include "common/MemoryMap.h"
#include "records/LogCollection.h"
#include "records/trend/clsAlarm.h"

#include <QString>

class clsAlarms : public LogCollection<clsAlarm> {
public:
    static constexpr qint64 FirstBlock = modBinaryDump::AlarmTrendArea.first;
    static constexpr qint64 TopBlock = modBinaryDump::AlarmTopPage;
    static constexpr qint64 BlockSize = modBinaryDump::AlarmTrendArea.pageSize;
    static constexpr int Blocks = modBinaryDump::AlarmTrendRecords;

    // The text-line entry (no caller feeds it).
    bool SetDatas(const QString& line, bool test);

protected:
    ScanResult scanImage(const ImageBuffer& image) override;

private:
    bool parseBlock(clsAlarm& record, const ImageBuffer& image, const QByteArray& block, QString* why);
    // One block of the area: a record when it holds a log header. False when
    // that log could not be read.
    bool readBlock(const ImageBuffer& image, qint64 address, bool& anyUsed);
    // An image that ends inside the area: the blocks wholly inside it.
    ScanResult scanShortImage(const ImageBuffer& image);

    QString lastLogNo_;
    QString lastType_;
};
