#pragma once
// An interval trend (LogKind 1) or bar-hole trend (LogKind 9, Sampling 1):
// readings logged every Interval seconds with the alarm and status events
// that happened meanwhile.
//
// Parsed from the memory image, the record holds its header, the per-gas
// summary of the trailer and its events; its samples go straight into the
// log's trend file (held pending until the log is stored). Loaded back for a
// window (ReLoad), it holds the samples and events of a stored log, walked in
// time order through getOrder.
#include "logbook/LogRecordFields.h"
#include "logbook/PendingTrendFile.h"
#include "logbook/TrendStore.h"
#include "records/trend/EventRowIndex.h"
#include "records/trend/TrendLogRecord.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

class clsInstrument;

class clsInterval : public TrendLogRecord {
public:
    // Sample rows a loaded log can hold (0 to 54000); a longer log loads
    // condensed.
    static constexpr qint64 SampleRows = 54001;
    // The stored Dcount above which a log always loads condensed.
    static constexpr qint64 CondenseAbove = 54000;
    // Event rows; far more than the interval ring can hold for one log.
    static constexpr qint64 EventRows = 1 << 20;

    struct Sample {
        qint64 No = 0;
        double DateTimes = 0.0;
        std::array<float, 5> Values{};
        double StartTime = 0.0;
    };
    struct Event {
        qint64 No = 0;
        double DateTimes = 0.0;
        std::array<float, 6> Codes{}; // gases 0 to 5
        double BaseDate = 0.0;
    };

    clsInterval();
    ~clsInterval() override;
    clsInterval(const clsInterval&) = delete;
    clsInterval& operator=(const clsInterval&) = delete;

    // ---- the record family (with TrendLogRecord) ---------------------------
    void ClearDatas();
    double BaseDate() const { return baseDate_; }
    void setBaseDate(double date) { baseDate_ = date; }

    // Header fields by BaseInfoIndex (3 is Last); invalid outside 0..17.
    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);

    double Last() const { return last_; }

    // ---- samples and events ---------------------------------------------
    qint64 DataCount() const { return dataCount_; }
    // Taken only from 0 to 53999.
    void setDataCount(qint64 count);
    qint64 ValueCount() const { return valueCount_; }
    void setValueCount(qint64 count) { valueCount_ = count; }
    qint64 EventCount() const { return eventCount_; }
    void setEventCount(qint64 count);

    // Date value 0 outside the rows in use.
    double DateTimes(qint64 row) const;
    void setDateTimes(qint64 row, double date);
    double StartTime(qint64 row) const;
    void setStartTime(qint64 row, double date);
    double EventDateTimes(qint64 row) const;
    void setEventDateTimes(qint64 row, double date);
    // Values of gases 0 to 4 as float; invalid outside the rows in use or the gases.
    QVariant GasValue(int gas, qint64 row) const;
    void setGasValue(int gas, qint64 row, const QVariant& value);
    // Event codes of gases 0 to 5 as float; invalid outside the rows or gases.
    QVariant GasEvent(int gas, qint64 row) const;
    void setGasEvent(int gas, qint64 row, const QVariant& value);

    // Files an event: a row of the same moment without an event of this gas
    // takes it, otherwise a new row. The row, or -1 for a gas outside 0..5 or
    // a full table.
    qint64 AddEvents(int gas, double date, int code, double base);
    // Whether event code newCode may replace the current code of a gas.
    static bool priorityEvent(int newCode, float current);
    // Sets the value of a gas (0..4) in the row of that moment (a new row when
    // none); the row, or -1.
    qint64 AddValue(int gas, double date, float value);

    // The merged walk: setGetOrder(0) starts it; each getOrder() gives the
    // next item in time order, k > 0 for sample row k - 1, k < 0 for event
    // row -k - 1 (a sample before an event of the same second), 0 at the end.
    void setGetOrder(qint64 n);
    qint64 getOrder();
    // The earliest row dated strictly after `date`, from `start` on (the
    // highest index among rows of that moment); -1 when none.
    qint64 SerchDatas(double date, qint64 start) const;
    qint64 SerchEvent(double date, qint64 start) const;
    // The earliest sample or event after `date`, coded as getOrder codes it
    // (an event wins a tie here); 0 when none or the date is out of range.
    qint64 SerchValue(double date) const;

    // ---- storing and loading ----------------------------------------------
    // Stores the log in one transaction: its Log_Head row (kind 1 or 9), its
    // sample and event rows, and puts its parsed samples in place as its
    // trend file. Nothing is stored for a log stored already (same start,
    // identity and kind), a record in error, or a bar-hole trend whose trailer
    // held no real summary value.
    TrendStore::Outcome Store(QString* error = nullptr);
    // Store, true unless storing failed or the record is in error.
    bool Update(QString* error = nullptr);
    // Loads the stored log SeqNo: its head row (gas 1), samples (condensed
    // when asked or when the log is long) and events; writes the raw export
    // while RawExportSwitch is on. False when the database or the trend file
    // could not be read (what was read stays).
    bool ReLoad(QString* error = nullptr);
    // Whether ReLoad condenses the samples: runs of equal readings shrink to
    // their ends. The viewer asks; a long log turns it on while it loads, and
    // the viewer takes that back as its own choice.
    bool Condensed() const { return condensed_; }
    void setCondensed(bool on) { condensed_ = on; }

    // ---- parsing from the memory image ----------------------------------
    // Decodes the log block header at `position` of the page, names the log
    // and makes its trend folders (none when its start is no date); position
    // ends after the header. False (nothing changed) when the header runs
    // past the page.
    bool SetHeader(const QByteArray& page, int& position);
    // Opens the log's pending trend file for a data section: the first time
    // after ClearDatas it starts empty, later sections add to it.
    bool OpenTrendFile();
    void CloseTrendFile();
    // One 4-byte data item at `position`: samples into the trend file, or
    // events. Position advances by 4; false when the item was rejected.
    bool SetData(const QByteArray& page, int& position);
    // The trailer: per-gas summary and Last. False (position unchanged) when
    // it runs past the page.
    bool SetTrailer(const QByteArray& page, int& position);
    qint64 SampleCounter(int gas) const;
    bool TrailerHasValue() const { return trailerHasValue_; }
    // Drops the pending samples (a log that failed to parse).
    void DiscardTrendFile() { pending_.discard(); }
    const PendingTrendFile& pendingTrendFile() const { return pending_; }
    QString RefusedTrendFolder() const override { return pending_.refusedFolder(); }
    FileFailure TrendFileFailure() const override { return pending_.fileFailure(); }

    // ---- text-line entry (no caller feeds it) ------------------------------
    bool SetDataAD(const QString& line, bool test);
    bool SetDataAE(const QString& line, bool test);
    bool SetDataA0(const QString& line, bool test, bool continuation);
    bool SetDataAC(const QString& line, bool test);
    QString LastLineType() const { return lastLineType_; }
    void setLastLineType(const QString& type) { lastLineType_ = type; }

private:
    void nameLog();
    bool isBarHole() const { return header_.Sampling != 0; }
    LogKind types() const { return isBarHole() ? KindBarHole : KindInterval; }
    QString trendFilePath() const;
    bool eventSlot(int slot, int code, quint16 offset);
    // Brings the index of the event rows up to the rows in use.
    void indexEvents();
    void addSampleRow(const Sample& sample);
    void writeRawExport() const;
    bool writeSampleRows(LogDatabase& db, qint64 head, QString* why) const;
    bool writeEventRows(LogDatabase& db, qint64 head, QString* why) const;
    QString failureSubject() const override;
    void SetSerialLog(const QString& text) const;
    bool writeTextSamples(const QString& line, int slot);

    double baseDate_ = 0.0;
    double last_ = 2.0;
    bool trailerHasValue_ = false;
    bool condensed_ = false;

    std::vector<Sample> samples_;
    std::vector<Event> events_;
    qint64 dataCount_ = 0;
    qint64 valueCount_ = 0;
    qint64 eventCount_ = 0;
    // Cleared wherever rows change other than by AddEvents.
    EventRowIndex eventIndex_;
    qint64 sampleCursor_ = 0;
    qint64 eventCursor_ = 0;
    std::array<qint64, 5> sampleCounter_{};

    PendingTrendFile pending_;
    QString lastLineType_;
};
