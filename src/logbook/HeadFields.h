#pragma once
// The one place where a stored log's missing values become the values the
// record classes have always held in their place (the detail rows' stand-ins
// are here too): a Null name reads as
// "Name None", a Null date as now, an identity as one blank, a folder as
// "00/00", a gas number as NoData, its decimals and dates as -101, a Null
// enable as on, and a whole number beyond the field's range as missing.
// Each record takes back only the parts it keeps; the rest of its fields
// stay as they are.
#include "logbook/LogKind.h"
#include "logbook/LogRecordFields.h"
#include "logbook/StoredHead.h"

namespace HeadFields {

// Names, Dates (Null: now), the identity, Interval and FolderID; with
// `withSampling` also Sampling. What every trend log's head holds.
void applyLogHead(const StoredHead& head, LogHeaderFields& header, bool withSampling = true);
// A history's head: the identity, FolderID, and Dates unless it is Null.
void applyHistoryHead(const StoredHead& head, LogHeaderFields& header);
// UserID, StationID and SerialNo (Null: one blank).
void applyIdentity(const StoredHead& head, LogHeaderFields& header);
// LunchBreak (Null: 0) and the six range words (Null: -101).
void applyRanges(const StoredHead& head, LogHeaderFields& header);
// Dcount; 0 when missing.
qint32 dcountOf(const StoredHead& head);
// Last; the empty date when missing.
double lastOf(const StoredHead& head);
// Types; KindNone when missing.
LogKind kindOf(const StoredHead& head);

// The stand-ins of a detail row's missing values: a reading NoData, a
// moment now, a text empty.
float readingOf(const std::optional<float>& value);
double momentOf(const std::optional<double>& value);
QString textOf(const std::optional<QString>& value);

// A stored whole number within 32 bits; `whenMissing` for a missing one or
// one beyond that range.
qint32 whole(const std::optional<qint64>& value, qint32 whenMissing);

// The parts of a gas a record takes back.
enum GasPart : unsigned {
    GasDescription = 1, // Name, Full, Desit, Point and Enable
    GasUnit = 2,
    GasReadings = 4,  // Avr, Max, Min, MaxDate and MinDate
    GasSetPoints = 8, // Warning and Alarm
    GasExposure = 16, // Stel, Twa and Ratio
    AllGasParts = 31,
};
void applyGas(const StoredGas& stored, LogGasSlot& gas, unsigned parts = AllGasParts);

} // namespace HeadFields
