#pragma once
// A snapshot (LogKind 11): one reading of every gas at one moment, with the
// identity and gas descriptions of that moment, from one 256-byte slot of the
// snapshot area. Stored as one Log_Head row and one SnapShot row.
#include "logbook/LogRecordFields.h"
#include "logbook/TrendStore.h"
#include "records/trend/TrendLogRecord.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

class LogDatabase;
class clsInstrument;

class clsSnapShot : public TrendLogRecord {
public:
    // One set of readings: the value and the instrument's status byte per gas.
    struct Reading {
        qint64 SeqNo = 0;
        std::array<float, 6> Value{};
        std::array<float, 6> Status{};
    };

    clsSnapShot();
    ~clsSnapShot() override;

    void ClearDatas();
    double BaseDate() const { return baseDate_; }
    void setBaseDate(double date) { baseDate_ = date; }

    // Header fields by BaseInfoIndex; 10 (Dcount) is not held: invalid.
    QVariant GasBaseInfo(int index) const;
    void setGasBaseInfo(int index, const QVariant& value);
    double Last() const { return last_; }

    // Status of a gas (0-5) in reading set 0 or 1; invalid outside.
    QVariant GasEvent(int gas, int set) const;
    void setGasEvent(int gas, int set, const QVariant& value);
    // Value of a gas (0-5) in reading set 0; invalid outside.
    QVariant GasValue(int gas) const;
    void setGasValue(int gas, const QVariant& value);
    const Reading& reading(int set) const { return readings_[set == 1 ? 1 : 0]; }

    // Stores the snapshot (Log_Head row and SnapShot row) in one transaction,
    // unless it is stored already (same moment, identity, kind) or in error.
    TrendStore::Outcome Store(QString* error = nullptr);
    bool Update(QString* error = nullptr);
    // Loads the stored snapshot SeqNo (head row with five gases, SnapShot row).
    bool ReLoad(QString* error = nullptr);

    // The slot's header from `position` (position ends after it); false when
    // it runs past the slot.
    bool SetHeader(const QByteArray& block, int& position);
    // The five readings at `position`; position advances by 17; false when
    // they run past the slot.
    bool SetData(const QByteArray& block, int& position, int trendFile = 0);

private:
    QString failureSubject() const override;
    bool writeReadingRow(LogDatabase& db, qint64 head, QString* why) const;

    double baseDate_ = 0.0;
    double last_ = 2.0;
    std::array<Reading, 2> readings_{};
};
