#pragma once
// What the event logs (alarm, trouble and power events) write: one head row
// per instrument identity and kind, dated with the last download that added
// to it, and event rows added only when they are not stored yet.
#include "logbook/LogHeadRow.h"
#include "logbook/LogKind.h"
#include "logbook/SharedDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class LogDatabase;

namespace EventLogStore {

struct Head {
    qint64 seqNo = -1;
    bool added = false; // inserted by this store, so it holds no events yet
    // Every event stored under the head, when the running store step made
    // it: then the table need not be asked. nullptr otherwise.
    SharedDatabase::EventKeys* events = nullptr;
    // The store of the copy and the log being stored, by which a later record
    // of a row's key (a moment recorded twice) is told from the first and
    // kept apart (SecondRecords); none when the log is stored alone.
    SharedDatabase* shared = nullptr;
    const StoredLogKey* log = nullptr;
    QByteArray logKey{};
};

// The head row of the identity and kind of `row`: a stored one is dated
// row.Dates; otherwise `row` is inserted under the next SeqNo with the
// counts of `header` and the gases. A new row needs the ROM number; without
// one (no instrument model) the store fails. nullopt when the database
// failed, with the reason in `error`.
std::optional<Head> keepHead(LogDatabase& db, LogHeadInsert row, std::optional<qint64> romNumber,
                             const LogHeaderFields& header, const LogGasSlots& gases, QString* error);

// Stores an event log in one transaction of `shared` (or of its own
// connection to `databasePath`): the head row of `row` through keepHead, then
// the events `addEvents` adds under it, committed together. False, with the
// reason in `error`, when any of it failed; then nothing of it is stored.
// `moments` are the events the image holds, each of which the head must hold
// when the log is read back before the instrument's memory is erased.
bool store(SharedDatabase* shared, const QString& databasePath, const LogHeadInsert& row,
           std::optional<qint64> romNumber, const LogHeaderFields& header, const LogGasSlots& gases,
           const std::function<bool(LogDatabase& db, const Head& head, QString* error)>& addEvents,
           std::vector<StoredMoment> moments, QString* error);

// One alarm or trouble event of the log `head`.
struct GasEvent {
    int gasNo = 0;
    QString gasName;
    int alarmType = 0;
    double dates = 0.0;
};
// The columns of an alarm or trouble event's row that the image gives, and
// its values in their order: what is written, and what is held against the
// row on file before the instrument's memory is erased.
const QStringList& gasEventColumns();
QVariantList gasEventValues(const GasEvent& event);
StoredMoment momentOf(const GasEvent& event);
// Which events addGasEvents leaves out as stored already (same gas, moment
// and code).
enum class Duplicates {
    Kept,          // none: every event is written
    AmongThese,    // those equal to one written before in the same call: for
                   // a head just made, which holds no other events
    AgainstStored, // those the head holds already, also one added just before
};
// Adds the events, in their order, to the kind's table under the next
// SeqNos of the head, leaving out the duplicates `duplicates` names. Where
// head.events holds the head's events they are compared there, not in the
// table, and the events added join them. To be called inside the
// transaction of the log. False when the database failed.
bool addGasEvents(LogDatabase& db, LogKind kind, const Head& head, const std::vector<GasEvent>& events,
                  Duplicates duplicates, QString* error);

// One power event of the log `head`.
struct PowerEvent {
    qint32 logCnt = 0;
    double dates = 0.0;
    bool powerOn = false;
};
// As for a gas event, of a power event's row.
const QStringList& powerEventColumns();
QVariantList powerEventValues(const PowerEvent& event);
StoredMoment momentOf(const PowerEvent& event);
// Adds each event unless one of the same moment is stored already (also one
// added just before). To be called inside the transaction of the log. False
// when the database failed.
bool addPowerEvents(LogDatabase& db, const Head& head, const std::vector<PowerEvent>& events, QString* error);
inline bool addPowerEvents(LogDatabase& db, qint64 head, const std::vector<PowerEvent>& events, QString* error)
{
    return addPowerEvents(db, Head{head, false, nullptr}, events, error);
}

// Whether a row of the key `rowKey` (StoreKeys::RowKey) is a later record of
// its key in the copy: one of that key was met before in the copy's logs.
// Every row of the copy is met here, in the order the store meets them.
bool isLaterRecord(const Head& head, const std::optional<QByteArray>& rowKey);
// A row the head holds a row of the same key of already: a later record of
// its key with other values is kept apart (SecondRecords). False when the
// database failed.
bool keepIfLater(LogDatabase& db, const Head& head, bool later, const StoredMoment& moment, QString* error);

} // namespace EventLogStore
