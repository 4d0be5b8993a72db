#pragma once
// The scan shared by the alarm-event and trouble-event collections: 256-byte
// blocks marked EE EE, each a block header, two unread bytes and two-byte
// entries up to an FF byte.
#include "common/MemoryMap.h"
#include "logbook/LogRecordFields.h"
#include "records/KnownInstrumentList.h"
#include "records/LogCollection.h"

template <class Record>
class GasEventCollection : public LogCollection<Record> {
public:
    // The record size of both areas.
    static constexpr qint64 BlockSize = modBinaryDump::AlarmEventArea.pageSize;
    static_assert(modBinaryDump::TroubleEventArea.pageSize == BlockSize);

    void Clear() override
    {
        known_.Clear();
        LogCollection<Record>::Clear();
    }
    const KnownInstrumentList& knownInstruments() const { return known_; }

    // Parses one used block into the record; false with the reason when the
    // header or the entries run past the block.
    static bool parseBlock(Record& record, const QByteArray& block, QString* why)
    {
        int st = 0;
        if (!record.SetHeader(block, st)) {
            *why = QStringLiteral("header runs past the block");
            return false;
        }
        st += 2;
        for (;;) {
            if (st >= block.size()) {
                *why = QStringLiteral("entries run past the block without an end mark");
                return false;
            }
            if (static_cast<quint8>(block[st]) == 0xFF)
                return true;
            if (!record.SetData(block, st)) {
                *why = st + 1 >= block.size() ? QStringLiteral("entries run past the block without an end mark")
                                              : QStringLiteral("record holds no more events");
                return false;
            }
        }
    }

    // The text-line entry, which nothing in the program feeds: the line's
    // first two characters name its record (created when missing), the next
    // two its code. False for a line of 20 characters or fewer, one without
    // a log number, or one shorter than its code needs; with `test` nothing
    // is filled and a refused line joins FailLine.
    bool SetDatas(const QString& rawLine, bool test)
    {
        const bool ok = setDatas(rawLine, test);
        if (test && !ok)
            this->appendFailLine(StripControlChars(rawLine));
        return ok;
    }

protected:
    // The line codes of a kind: <letter>D date, <letter>0.. event,
    // <letter>C gases 4 and 5, <letter>B serial, <letter>A identity.
    struct LineCodes {
        QChar letter;
        QChar lastGasDigit;
        int eventLineLength;
    };

    GasEventCollection(const modBinaryDump::ImageArea& area, QString logKindName, LineCodes codes)
        : area_(area)
        , name_(std::move(logKindName))
        , codes_(codes)
    {
    }

    ScanResult scanImage(const ImageBuffer& image) override
    {
        typename LogCollection<Record>::Area area{area_.first, area_.end(), BlockSize, name_};
        return this->scanBlocks(image, area, &LogBlockMarks::hasHeaderMark, &GasEventCollection::parseBlock,
                                [this](Record& record) { noteInstrument(record); });
    }

private:
    bool setDatas(const QString& rawLine, bool test)
    {
        if (rawLine.size() <= 20)
            return false;
        const QString line = StripControlChars(rawLine);
        bool numeric = false;
        line.left(2).trimmed().toInt(&numeric);
        if (!numeric)
            return false;
        const QString key = line.left(2) + QStringLiteral(" L");
        Record* record = this->Item(key);
        if (!record)
            record = this->Add(key, 0);
        if (!record)
            return false;
        const QString code = line.mid(2, 2);
        if (code.size() < 2 || code[0] != codes_.letter)
            return true;
        const QChar kind = code[1];
        if (kind == QLatin1Char('D')) {
            if (line.size() < 24)
                return false;
            record->SetDataDateLine(line, test);
            if (!test)
                noteInstrument(*record);
            return true;
        }
        if (kind >= QLatin1Char('0') && kind <= codes_.lastGasDigit)
            return line.size() >= codes_.eventLineLength && record->SetDataEventLine(line, test);
        if (kind == QLatin1Char('C'))
            return line.size() >= 24 && record->SetDataGasLine(line, test);
        if (kind == QLatin1Char('B'))
            return line.size() >= 16 && record->SetDataSerialLine(line, test);
        if (kind == QLatin1Char('A')) {
            if (line.size() < 24)
                return false;
            if (!test) {
                record->setGasBaseInfo(BaseInfoIndex::UserID, line.mid(4, 10));
                record->setGasBaseInfo(BaseInfoIndex::StationID, line.mid(14, 10));
            }
            return true;
        }
        return true;
    }

    void noteInstrument(Record& record)
    {
        QString message = this->MessageString();
        if (known_.NoteInstrument(record.GasBaseInfo(BaseInfoIndex::SerialNo).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::StationID).toString(),
                                  record.GasBaseInfo(BaseInfoIndex::UserID).toString(), name_, message))
            this->setMessageString(message);
    }

    modBinaryDump::ImageArea area_;
    QString name_;
    LineCodes codes_;
    KnownInstrumentList known_;
};
