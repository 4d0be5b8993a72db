/*
 * Reads the snapshot slots by giving scanBlocks the bounds of the area, a test for the header mark
 * and two callbacks. One fills a record from its slot, header first and readings after it; the
 * other enters the record's instrument in known_.
 */
#include "records/trend/clsSnapShots.h"

#include "common/BinaryDump.h"

void clsSnapShots::Clear()
{
    known_.Clear();
    LogCollection<clsSnapShot>::Clear();
}

ScanResult clsSnapShots::scanImage(const ImageBuffer& image)
{
    const Area area{modBinaryDump::SnapShotArea.first, modBinaryDump::SnapShotArea.end(),
                    modBinaryDump::SnapShotArea.pageSize, QStringLiteral("snapshots")};
    const auto parse = [](clsSnapShot& record, const QByteArray& slot, QString* why) {
        int position = 0;
        if (!record.SetHeader(slot, position)) {
            *why = QStringLiteral("its header runs past the end of its slot");
            return false;
        }
        // SetHeader leaves position just behind the header; two bytes lie between that and the
        // first reading.
        position += 2;
        if (!record.SetData(slot, position, 0)) {
            *why = QStringLiteral("its readings lie past the end of its slot");
            return false;
        }
        return true;
    };
    const auto known = [this](clsSnapShot& record) {
        // NoteInstrument works on a copy, which becomes the collection's message only when it
        // returns true.
        QString message = MessageString();
        if (known_.NoteInstrument(record.GasBaseInfo(BaseInfoIndex::SerialNo).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::StationID).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::UserID).toString(), QStringLiteral("SnapShot"),
                                  message))
            setMessageString(message);
    };
    return scanBlocks(image, area, &LogBlockMarks::hasHeaderMark, parse, known);
}
