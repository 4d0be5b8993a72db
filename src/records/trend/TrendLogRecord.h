#pragma once
// What the trend records (alarm trend, interval and bar-hole trend, snapshot)
// hold and answer alike: their key in the collection, the stored log they
// were loaded from, the instrument model, the header and gas slots, and the
// database they are stored in.
#include "common/GasInfoSource.h"
#include "records/LogRecordFields.h"
#include "records/SharedDatabase.h"

#include <QString>
#include <QVariant>

#include <memory>

class clsInstrument;

class TrendLogRecord : public GasInfoSource {
public:
    QString Key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    qint64 SeqNo() const { return m_seqNo; }
    void setSeqNo(qint64 seqNo) { m_seqNo = seqNo; }
    const clsInstrument* Instrument() const { return m_instrument; }
    void setInstrument(const clsInstrument* instrument) { m_instrument = instrument; }
    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool duplicate) { m_duplicate = duplicate; }
    bool Error() const { return m_error; }
    void setError(bool error) { m_error = error; }

    // Gas fields of slots 0 to 4 by GasInfoIndex; invalid for other slots.
    QVariant GasListInfo(int gas, int index) const override { return gasListInfo(m_gases, gas, index); }
    void setGasListInfo(int gas, int index, const QVariant& value) { ::setGasListInfo(m_gases, gas, index, value); }
    const LogHeaderFields& header() const { return m_header; }
    const LogGasSlots& gases() const { return m_gases; }

    QString databasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    // The connection of the collection that holds the record; without one the
    // record opens the database for each store.
    void setSharedDatabase(std::shared_ptr<SharedDatabase> shared) { m_shared = std::move(shared); }

protected:
    QString m_key;
    qint64 m_seqNo = 0;
    const clsInstrument* m_instrument = nullptr;
    QString m_databasePath;
    std::shared_ptr<SharedDatabase> m_shared;
    bool m_duplicate = false;
    bool m_error = false;
    LogHeaderFields m_header;
    LogGasSlots m_gases;
};
