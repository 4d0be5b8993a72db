#pragma once
// The history area (HistoryArea) of the memory image: one clsHistory per
// block marked EE EE, holding the calibration or bump-test entries of that
// block as one dated row.
#include "common/MemoryMap.h"
#include "records/LogCollection.h"
#include "records/events/clsHistory.h"

class clsHistorys : public LogCollection<clsHistory> {
public:
    static constexpr qint64 BlockSize = modBinaryDump::HistoryArea.pageSize;

    // The header, two unread bytes, then entries: one EE EE pair is passed
    // over per turn, an FF byte or the end of the block ends them. An entry
    // that names no gas slot or runs past the block fails the block.
    static bool parseBlock(clsHistory& record, const QByteArray& block, QString* why);

    // The text-line entry, which nothing in the program feeds: one row of gas
    // `gas` for the record "01 L" (date YYMMDD at 3-8, time at 9-14, before at
    // 15-19, after at 20-24, name at 25-34). False for 20 characters or fewer.
    bool SetDatas(int gas, const QString& line, bool test);

protected:
    ScanResult scanImage(const ImageBuffer& image) override;
};
