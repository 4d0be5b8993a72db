#pragma once
// The detail rows of the trend logs and snapshots as their records write and
// read them back: alarm and interval samples, interval events and a
// snapshot's reading. Every row is numbered on from its table's next SeqNo
// and keyed to its head by RelNo; a missing value reads as nullopt.
#include "logbook/LogRecordFields.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class LogDatabase;

namespace TrendRows {

// One sample of an alarm trend.
struct AlarmSample {
    double date = 0.0;
    std::array<float, 5> values{};
};
// One sample of an interval or bar-hole trend (gases 1 to 4).
struct IntervalSample {
    double date = 0.0;
    double eventTime = 0.0;
    std::array<float, 4> values{};
};
// One event of an interval or bar-hole trend (gases 1 to 5).
struct IntervalEvent {
    double date = 0.0;
    double baseDate = 0.0;
    std::array<int, 5> codes{};
};

// Inserts `count` rows of the log `head`, row `row` given by `rowAt`. Nothing
// is asked of the database for no rows. False with the reason.
bool insertAlarmSamples(LogDatabase& db, qint64 head, qint64 count, const std::function<AlarmSample(qint64 row)>& rowAt,
                        QString* why);
bool insertIntervalSamples(LogDatabase& db, qint64 head, qint64 count,
                           const std::function<IntervalSample(qint64 row)>& rowAt, QString* why);
bool insertIntervalEvents(LogDatabase& db, qint64 head, qint64 count,
                          const std::function<IntervalEvent(qint64 row)>& rowAt, QString* why);

// An interval event as stored: its SeqNo (0 when missing), date and gas 1 code.
struct StoredIntervalEvent {
    qint64 seqNo = 0;
    std::optional<double> date;
    std::optional<float> gas1;
};
// The events of the log `head` of the trend started at `baseDate`, in SeqNo
// order; nullopt when the statement failed.
std::optional<std::vector<StoredIntervalEvent>> intervalEvents(LogDatabase& db, qint64 head, double baseDate,
                                                               QString* error);

// The one reading of a snapshot with its identity and gas descriptions.
struct SnapShotInsert {
    qint64 head = 0;
    QString userID;
    QString stationID;
    QString serialNo;
    double written = 0.0; // WriteDates
    double dates = 0.0;
    const LogGasSlots* gases = nullptr; // slots 0 to 4 are stored
    std::array<float, 5> values{};
    std::array<int, 5> status{};
};
bool insertSnapShot(LogDatabase& db, const SnapShotInsert& reading, QString* why);

// A snapshot's reading as stored (its first row).
struct StoredSnapShot {
    qint64 seqNo = 0;
    std::array<std::optional<float>, 5> values;
    std::array<std::optional<float>, 5> status;
};
// The reading of the log `head`: nullopt when the statement failed, an answer
// without a reading when it has none.
std::optional<std::optional<StoredSnapShot>> snapShotReading(LogDatabase& db, qint64 head, QString* error);

} // namespace TrendRows
