/*
 * Reads power events by two routes into records of one collection. The image scan walks the
 * power-event area and hands each used block to a record, while SetDatas takes single text lines
 * and groups them by log number. Both routes pass the record's serial number, station and user to
 * known_, which may yield a new message for the collection.
 */
#include "records/events/clsPowerEvents.h"

void clsPowerEvents::Clear()
{
    // The base class does not know this list; without this call, instruments of the previous data
    // would still count as known.
    known_.Clear();
    LogCollection<clsPowerEvent>::Clear();
}

ScanResult clsPowerEvents::scanImage(const ImageBuffer& image)
{
    const Area area{AreaStart, AreaEnd, BlockSize, QStringLiteral("Power Events")};
    const auto parse = [](clsPowerEvent& record, const QByteArray& block, QString* why) {
        if (record.SetData(block))
            return true;
        *why = QStringLiteral("record holds no more events");
        return false;
    };
    const auto note = [this](clsPowerEvent& record) {
        QString message = MessageString();
        if (known_.NoteInstrument(record.GasBaseInfo(BaseInfoIndex::SerialNo).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::StationID).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::UserID).toString(), QStringLiteral("Power Events"),
                                  message))
            setMessageString(message);
    };
    return scanBlocks(image, area, &LogBlockMarks::isNotErased, parse, note);
}

bool clsPowerEvents::SetDatas(const QString& rawLine, bool test)
{
    // A line of 20 characters or fewer is treated as empty and so ends as not accepted.
    const QString line = rawLine.size() <= 20 ? QString() : StripControlChars(rawLine);
    bool ok = false;
    if (!line.isEmpty()) {
        bool numeric = false;
        line.left(2).trimmed().toInt(&numeric);
        if (numeric) {
            // A line starting "07FD" gives the key "07 L", so every line of log 07 reaches the
            // same record.
            const QString key = line.left(2) + QStringLiteral(" L");
            clsPowerEvent* record = Item(key);
            if (!record)
                record = append(key, 0);
            // Lines of other codes leave a record for their log number but add no event, and still
            // count as accepted.
            if (line.mid(2, 2) != QLatin1String("FD")) {
                ok = true;
            } else if (record && line.size() >= 24) {
                ok = record->SetDataF0(line, test);
                if (!test) {
                    QString message = MessageString();
                    if (known_.NoteInstrument(record->GasBaseInfo(BaseInfoIndex::SerialNo).toString(),
                                              record->GasBaseInfo(BaseInfoIndex::StationID).toString(),
                                              record->GasBaseInfo(BaseInfoIndex::UserID).toString(),
                                              QStringLiteral("Power Events"), message))
                        setMessageString(message);
                }
            }
        }
    }
    if (test && !ok)
        appendFailLine(line);
    return ok;
}
