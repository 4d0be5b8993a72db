#pragma once
// An alarm trend (LogKind 2): 720 rows of samples around one alarm, taken
// every Interval seconds, 360 before the alarm moment (Dates) and 360 from it
// on. Parsed from one 12 KB block of the alarm area, its samples go into the
// log's trend file (record 361 is the alarm moment), held pending until the
// log is stored. Loaded back, the record holds the 720 sample rows of gas 1.
#include "logbook/LogRecordFields.h"
#include "logbook/PendingTrendFile.h"
#include "logbook/TrendStore.h"
#include "records/trend/TrendLogRecord.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

class LogDatabase;
class clsInstrument;

class clsAlarm : public TrendLogRecord {
public:
    static constexpr int Rows = 720;
    static constexpr int MomentRow = 360;
    static constexpr int HeaderBytes = 384; // rows start here in the block
    static constexpr int RowBytes = 16;

    struct Sample {
        qint32 No = 0;
        double DateTimes = 0.0;
        std::array<float, 6> Values{};
    };

    clsAlarm();
    ~clsAlarm() override;
    clsAlarm(const clsAlarm&) = delete;
    clsAlarm& operator=(const clsAlarm&) = delete;

    // ---- the record family (with TrendLogRecord) ---------------------------
    void ClearDatas();

    // Header fields by BaseInfoIndex; index 3 (Last) is not held: invalid.
    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);

    // ---- sample rows (loaded by ReLoad) -----------------------------------
    int DataCount() const { return dataCount_; }
    // 720 or more sets 720; a negative count is ignored.
    void setDataCount(int count);
    // Date value 0 outside rows 0..719.
    double DateTimes(int row) const;
    void setDateTimes(int row, double date);
    // 0 outside rows 0..719 or gases 0..4.
    float value(int gas, int row) const;
    void setValue(int gas, int row, float value);

    // ---- storing and loading ----------------------------------------------
    // Stores the log in one transaction: its Log_Head row (kind 2) and the
    // sample rows held in memory, and puts its parsed samples in place as its
    // trend file. Nothing is stored for a log stored already (same alarm
    // moment, identity and kind) or a record in error.
    TrendStore::Outcome Store(QString* error = nullptr);
    bool Update(QString* error = nullptr);
    // Loads the stored log SeqNo: head row (gas 1) and the 720 samples of gas
    // 1 from its trend file; writes the raw export while RawExportSwitch is
    // on. False when the database or trend file could not be read.
    bool ReLoad(QString* error = nullptr);

    // ---- parsing from the memory image ----------------------------------
    // Decodes the block's header, names the log, makes its trend folders.
    bool SetHeader(const QByteArray& block, int& position);
    // Starts the log's pending trend file (emptied).
    bool OpenTrendFile();
    void CloseTrendFile();
    // One 16-byte row at position: its five gases into the next record of
    // each gas, dated Dates + rowOffset * Interval. Position advances by 16.
    bool SetData(const QByteArray& block, int& position, int rowOffset);
    int SampleCounter(int gas) const;
    void DiscardTrendFile() { pending_.discard(); }
    const PendingTrendFile& pendingTrendFile() const { return pending_; }
    QString RefusedTrendFolder() const override { return pending_.refusedFolder(); }
    FileFailure TrendFileFailure() const override { return pending_.fileFailure(); }

    // ---- text-line entry (no caller feeds it) ------------------------------
    bool SetData96(const QString& line, bool test);
    bool SetDataBC(const QString& line, bool test);
    bool SetDataBB(const QString& line, bool test);
    bool SetDataXX(const QString& line, bool test);
    bool SetDataB0(const QString& line, bool test, bool continuation);
    bool SetDataBD(const QString& line, bool test);
    QString LastLineType() const { return lastLineType_; }

private:
    void nameLog();
    QString trendFilePath() const;
    QString failureSubject() const override;
    bool writeAlarmRows(LogDatabase& db, qint64 head, QString* why) const;
    void SetSerialLog(const QString& text) const;
    static QString StripControlChars(const QString& text);
    bool writeTextSamples(const QString& line, int slot);

    // Rows not yet made read as blank ones: they are made on the first write,
    // so the many records parsed from an image, which never load rows, do not
    // each clear 29 KB.
    const Sample& rowAt(int row) const;
    Sample& writableRow(int row);

    std::array<int, 6> sampleCounter_{};
    std::unique_ptr<std::array<Sample, Rows + 1>> rows_;
    int dataCount_ = 0;
    QString lastLineType_;
    PendingTrendFile pending_;
};
