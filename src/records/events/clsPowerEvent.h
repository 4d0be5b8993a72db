#pragma once
// Power-on and power-off events (LogKind 7). A power block of the image holds
// one event and no block header; the stored head takes its identity from the
// instrument model.
#include "records/LogRecord.h"
#include "records/events/EventItems.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

class clsInstrument;

class clsPowerEvent : public LogRecord {
public:
    static constexpr int ItemSlots = 1025;
    static constexpr int ReadableItems = 1024;
    static constexpr LogKind Types = KindPowerEvents;

    clsPowerEvent();
    clsPowerEvent(const clsPowerEvent&) = delete;
    clsPowerEvent& operator=(const clsPowerEvent&) = delete;

    // Item accessors; an index outside 0..1023 reads 0, False and the date
    // value 0, and ignores a set.
    qint32 LogCnt(int item) const;
    void setLogCnt(int item, qint32 logCnt);
    bool Flags(int item) const;
    void setFlags(int item, bool powerOn);
    double Dates(int item) const;
    void setDates(int item, double date);

    void ClearDatas();

    // Sets the item count, at most 1024.
    void setDataCount(int count);
    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);
    int DataCount() const { return count_; }

    // Stores the events under the instrument's power-event head, one
    // transaction; an event whose moment is stored already is skipped. A
    // record in error, a missing model or database give false.
    bool Update(QString* error = nullptr);
    // Loads the head fields (gases 1 to 4) of the stored log SeqNo without
    // clearing the record first; a missing row changes nothing.
    bool ReLoad(QString* error = nullptr);

    // Appends the event of one power block: LogCnt (bytes 0-1), the date
    // (bytes 2-7, 1900-01-01 when no date) and power on (byte 8 is 1). False
    // on a full record or a block shorter than 9 bytes.
    bool SetData(const QByteArray& block);

    // Text-line member of the code FD: date YYMMDD at 5-10, time hhmmss at
    // 11-16, power on when 17-20 are "1111". With `test` nothing changes. A
    // date that does not read sets Error and is logged. Always true.
    bool SetDataF0(const QString& line, bool test);

private:
    struct Item {
        qint32 LogCnt = 0;
        double Dates = 2.0;
        bool PowerOn = false;
    };
    bool readable(int item) const { return item >= 0 && item < ReadableItems; }
    // The item as stored, or a fresh one for a slot never written.
    Item itemAt(int item) const { return items_.at(item); }
    QString failureSubject() const override;

    EventItems<Item> items_;
    int count_ = 0;
};
