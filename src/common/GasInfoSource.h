#pragma once
// A record that can tell the fields of its gas slots (name, full scale,
// decimals, unit ...) by the shared field indexes. The instrument model and
// the log records implement it so that captions can be built from any of them.
#include <QVariant>

class GasInfoSource {
public:
    // Field indexes read by the gas caption; the full list belongs to the records.
    enum GasField : int { GasNameField = 0, GasFullField = 1, GasPointField = 3, GasUnitField = 4 };

    virtual ~GasInfoSource();
    // An invalid QVariant for a gas or index the record does not have.
    virtual QVariant GasListInfo(int gas, int index) const = 0;
};
