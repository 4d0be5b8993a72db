#pragma once
// One block of the alarm-event or trouble-event area: the block's header and
// its two-byte entries (gas, event code), all dated with the header date.
// Storing keeps one Log_Head row per instrument identity and kind and adds the
// events that are not stored yet.
#include "records/LogRecord.h"
#include "records/events/EventItems.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class clsInstrument;

class GasEventRecord : public LogRecord {
public:
    // What tells the two event kinds apart.
    struct Kind {
        LogKind Types;           // kind of the head row
        const char* Names;       // Names of the head row
        bool storesLogNo;        // the head row carries LogNo
        bool hasBody;            // gas number 15 is the instrument body
        bool dedupUnderNewHead;  // look each event up even under a head just made
        bool clearSetsItemDates; // ClearDatas dates the items now, keeping GasNo
    };

    // Items 0 to 1024 exist; 0 to 1023 are readable by index.
    static constexpr int ItemSlots = 1025;
    static constexpr int ReadableItems = 1024;

    virtual ~GasEventRecord();
    GasEventRecord(const GasEventRecord&) = delete;
    GasEventRecord& operator=(const GasEventRecord&) = delete;

    void ClearDatas();

    // Item accessors; an index outside 0..1023 reads Dates as now, Events and
    // GasNo as 0, and ignores a set.
    double Dates(int item) const;
    void setDates(int item, double date);
    int Events(int item) const;
    void setEvents(int item, int code);
    int GasNo(int item) const;
    void setGasNo(int item, int gasNo);
    int DataCount() const { return count_; }

    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);

    // Stores the record when it holds items: refreshes or inserts the head row
    // and inserts the events not stored yet, in one transaction. A record in
    // error stores nothing and gives false; a missing database gives false.
    bool Update(QString* error = nullptr);
    // Loads the head fields (gas 1 only) of the stored log SeqNo; a missing
    // row leaves the record as it was.
    bool ReLoad(QString* error = nullptr);

    // Parses the block header at st and leaves st after the lunch-break byte.
    bool SetHeader(const QByteArray& block, int& st);
    // Parses the entry at st and advances st by 2; false when the entry lies
    // beyond the block or the record is full.
    bool SetData(const QByteArray& block, int& st);

    // Text-line members (character positions count from 1). Nothing in the
    // program feeds them; the image is the only source of records.
    // Date line: YYMMDD at 5-10 and hhmmss at 11-16; a part that does not
    // read sets Error; without `test` also Names and FolderID. Always true.
    bool SetDataDateLine(const QString& line, bool test);
    // Event line: the gas digit at 4 (0 refused), the event code at 5-6.
    bool SetDataEventLine(const QString& line, bool test);
    // Gases 4 and 5: names, full scales and resolutions from fixed columns.
    bool SetDataGasLine(const QString& line, bool test);
    // SerialNo at 5-16 and the event count at 18-21 (must be a number).
    bool SetDataSerialLine(const QString& line, bool test);

    // The caption stored with an event of this gas number.
    QString GasCaption(int gasNo) const;

protected:
    explicit GasEventRecord(const Kind& kind);

    struct Item {
        qint16 GasNo = 0;
        qint16 Events = 0;
        double Dates = 0.0;
    };
    bool readableItem(int item) const { return item >= 0 && item < ReadableItems; }
    // A slot not made yet reads as the last ClearDatas left every slot.
    Item item(int index) const { return items_.at(index); }
    void setCount(int count) { count_ = count; }

private:
    QString failureSubject() const override;

    const Kind& kind_;
    EventItems<Item> items_;
    int count_ = 0;
};
