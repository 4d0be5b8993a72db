#pragma once
// The calibration history (LogKind 3) or bump-test history (LogKind 10) of one
// block of the history area: the block's header and one dated row whose cells
// hold, per gas, the readings before and after and the bump-test judgement.
// Storing keeps one Log_Head row per identity and kind and adds the rows of
// dates not stored yet; ReLoad brings a stored history back, newest first.
#include "logbook/LogKind.h"
#include "records/LogRecord.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class clsInstrument;

class clsHistory : public LogRecord {
public:
    static constexpr int GasSlots = 6;
    // Rows a cleared record can address; ReLoad holds as many as it finds.
    static constexpr int InitialRows = 301;
    // The text path keeps at most this many rows.
    static constexpr int TextPathRows = 300;

    clsHistory();
    clsHistory(const clsHistory&) = delete;
    clsHistory& operator=(const clsHistory&) = delete;

    // Rows that the last ReLoad found.
    int DataCount() const { return dataCount_; }
    // Loads the stored log SeqNo (clear the record first): the head row's
    // identity and gas 1, and every detail row, newest first.
    bool ReLoad(QString* error = nullptr);
    // Text-path row entry: joins the last row of an equal date or appends one
    // (at most 300 rows); `decimals` is not used.
    void AddHistory(int gas, double date, float before, float after, const QString& name, int decimals);
    void ClearDatas();
    void setDcount(int rows);
    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);
    // Rows held from the image or the text path.
    int Dcount() const { return dcount_; }

    // Row and cell accessors; a row or gas outside the record reads the
    // cleared value (date 0, -101, judgement 0, empty name) and ignores a set.
    double Dates(int row) const;
    void setDates(int row, double date);
    float Before(int gas, int row) const;
    void setBefore(int gas, int row, float value);
    float After(int gas, int row) const;
    void setAfter(int gas, int row, float value);
    float Judge(int gas, int row) const;
    void setJudge(int gas, int row, float value);
    QString GasName(int gas, int row) const;
    void setGasName(int gas, int row, const QString& name);
    // The detail row's SeqNo after ReLoad, -1 otherwise.
    qint64 CellID(int gas, int row) const;

    // Stores the record in one transaction: the head row of its identity and
    // kind is rewritten under the SeqNo it had (or the next one), and the rows
    // of dates not stored yet are added. A record in error, a missing model
    // or database give false and store nothing.
    bool HistoryUpdate(QString* error = nullptr);

    // Parses the block header at st; st ends after the lunch-break byte.
    bool SetHeader(const QByteArray& block, int& st);
    // Parses one history entry at st and moves st past it. False, leaving the
    // record's kind as it was, for an entry code that names no gas slot or an
    // entry that runs past the block.
    bool SetData(const QByteArray& block, int& st);
    // Appends one line to SerialLog.log in the start folder.
    void SetSerialLog(const QString& text) const;

    // A calibration history or a bump test (from Sampling).
    ::LogKind LogKind() const;

private:
    struct Cell {
        qint64 ID = -1;
        float Before = NoData;
        float After = NoData;
        QString GasName;
        qint16 Judge = 0;
    };
    struct Row {
        double Dates = 0.0;
        std::array<Cell, GasSlots> cells;
    };
    // Rows are made when first written: a record addresses InitialRows rows
    // from the start, and a scan makes hundreds of records that use a few.
    int addressableRows() const { return std::max(InitialRows, static_cast<int>(rows_.size())); }
    // The row as held, or the cleared row when it was never written; nullptr
    // outside the addressable rows.
    const Row* rowIfAny(int row) const;
    // The row, made when needed; the caller keeps row inside the addressable
    // rows or grows them on purpose.
    Row& rowToWrite(int row);
    const Cell* cell(int gas, int row) const;
    Cell* cell(int gas, int row);
    QString failureSubject() const override;

    int dataCount_ = 0;
    std::vector<Row> rows_;
    int dcount_ = 0;
};
