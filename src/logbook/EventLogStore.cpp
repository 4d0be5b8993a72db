#include "logbook/EventLogStore.h"

#include "logbook/LogWriteScope.h"
#include "logbook/SecondRecords.h"
#include "logbook/StoreKeys.h"
#include "logbook/StoredContent.h"
#include "logbook/StoredLogCheck.h"
#include "platform/LogDatabase.h"

#include <utility>

namespace EventLogStore {

std::optional<Head> keepHead(LogDatabase& db, LogHeadInsert row, std::optional<qint64> romNumber,
                             const LogHeaderFields& header, const LogGasSlots& gases, QString* error)
{
    const std::optional<qint64> found = LogHeadRow::find(db, row.UserID, row.StationID, row.SerialNo, row.Types, error);
    if (!found)
        return std::nullopt;
    if (*found >= 0) {
        if (!LogHeadRow::redate(db, row, error))
            return std::nullopt;
        return Head{*found, false};
    }
    if (!romNumber) {
        if (error)
            *error = QStringLiteral("no instrument model to take the ROM number from");
        return std::nullopt;
    }
    const std::optional<qint64> next = db.nextSeqNo(QStringLiteral("Log_Head"));
    if (!next) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    row.SeqNo = *next;
    row.RomNum = *romNumber;
    if (!LogHeadRow::insert(db, row, header, gases, error))
        return std::nullopt;
    return Head{*next, true};
}

bool store(SharedDatabase* shared, const QString& databasePath, const LogHeadInsert& row,
           std::optional<qint64> romNumber, const LogHeaderFields& header, const LogGasSlots& gases,
           const std::function<bool(LogDatabase& db, const Head& head, QString* error)>& addEvents,
           std::vector<StoredMoment> moments, QString* error)
{
    StoredLogKey key = EventLogKey(row.Types, row.UserID, row.StationID, row.SerialNo, row.Names, std::move(moments));
    LogWriteScope scope(shared, databasePath);
    bool stored = scope.isOpen();
    if (!stored && error)
        *error = scope.error();
    if (stored) {
        LogDatabase& db = scope.db();
        std::optional<Head> head = keepHead(db, row, romNumber, header, gases, error);
        if (head && shared) {
            head->events = head->added ? shared->noteNewHead(head->seqNo) : shared->newHeadEvents(head->seqNo);
            const std::optional<QByteArray> logKey = StoreKeys::LogKey(key);
            if (logKey) {
                head->shared = shared;
                head->log = &key;
                head->logKey = *logKey;
            }
        }
        stored = head && addEvents(db, *head, error);
        if (stored && !scope.transaction().commit()) {
            if (error)
                *error = db.lastError();
            stored = false;
        }
    }
    if (!shared)
        return stored;
    if (stored) {
        shared->noteStored(std::move(key));
    } else {
        // What this log wrote is rolled back, its head's number free again.
        // Its rows may be on file all the same from an earlier download: the
        // check finds whether they are.
        shared->forgetNewHeads();
        shared->noteNotStored(std::move(key));
    }
    return stored;
}

namespace {

// SeqNos handed out one after the other: the highest is read once for all
// the events of a log, which its transaction keeps any other writer from
// changing meanwhile.
class SeqNos {
public:
    SeqNos(LogDatabase& db, const QString& table) : db_(db), table_(table) {}
    std::optional<qint64> next(QString* error)
    {
        if (!next_) {
            next_ = db_.nextSeqNo(table_);
            if (!next_) {
                if (error)
                    *error = db_.lastError();
                return std::nullopt;
            }
        }
        return (*next_)++;
    }

private:
    LogDatabase& db_;
    QString table_;
    std::optional<qint64> next_;
};

} // namespace

const QStringList& gasEventColumns()
{
    static const QStringList columns{QStringLiteral("GasNo"), QStringLiteral("GasName"), QStringLiteral("Alarm_Type"),
                                     QStringLiteral("Dates")};
    return columns;
}

QVariantList gasEventValues(const GasEvent& event)
{
    return {event.gasNo, event.gasName, event.alarmType, LogDatabase::dateParam(event.dates)};
}

StoredMoment momentOf(const GasEvent& event)
{
    return StoredMoment{.dates = event.dates,
                        .gasNo = event.gasNo,
                        .alarmType = event.alarmType,
                        .values = StoredContent::OfRowValues(gasEventValues(event))};
}

const QStringList& powerEventColumns()
{
    static const QStringList columns{QStringLiteral("LogCnt"), QStringLiteral("Dates"), QStringLiteral("Power_Type")};
    return columns;
}

QVariantList powerEventValues(const PowerEvent& event)
{
    return {event.logCnt, LogDatabase::dateParam(event.dates), event.powerOn};
}

StoredMoment momentOf(const PowerEvent& event)
{
    return StoredMoment{.dates = event.dates,
                        .gasNo = 0,
                        .alarmType = 0,
                        .values = StoredContent::OfRowValues(powerEventValues(event))};
}

bool isLaterRecord(const Head& head, const std::optional<QByteArray>& rowKey)
{
    return head.shared && rowKey && head.shared->meetRow(head.logKey + *rowKey);
}

bool keepIfLater(LogDatabase& db, const Head& head, bool later, const StoredMoment& moment, QString* error)
{
    // The first record of a key in this copy may differ from the row on file
    // all the same (a log stored earlier from a wrong copy): it is held
    // against that row before the erase, never kept as a later one.
    if (!later || !head.shared || !head.log)
        return true;
    return SecondRecords::KeepLaterRow(db, *head.shared, *head.log, head.seqNo, moment, error);
}

bool addGasEvents(LogDatabase& db, LogKind kind, const Head& head, const std::vector<GasEvent>& events,
                  Duplicates duplicates, QString* error)
{
    // The table name comes from the fixed list of kinds, never from outside.
    const QString table = LogKinds::IsEventKind(kind) ? LogKinds::DetailTable(kind) : QString();
    const QString select = StoreKeys::RowLookup(kind);
    if (table.isEmpty() || kind == KindPowerEvents || select.isEmpty() || !LogDatabase::isPlainIdentifier(table)) {
        if (error)
            *error = QStringLiteral("kind %1 keeps no gas events").arg(int(kind));
        return false;
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (SeqNo,RelNo,%2) VALUES (?,?,?,?,?,?)")
                               .arg(table, gasEventColumns().join(QLatin1Char(',')));
    SeqNos seqNos(db, table);
    // The events under the head, where they are known: those of the head
    // made just now are only those added here.
    SharedDatabase::EventKeys ownKeys;
    SharedDatabase::EventKeys* const keys =
        head.events ? head.events : (duplicates == Duplicates::AmongThese ? &ownKeys : nullptr);
    for (const GasEvent& event : events) {
        const QVariantList keyValues = StoreKeys::RowKeyValues(kind, event.dates, event.gasNo, event.alarmType);
        // Compared as the table would: a moment without a date equals nothing.
        const std::optional<QByteArray> key =
            keys || head.shared ? StoreKeys::RowKey(keyValues) : std::optional<QByteArray>();
        const bool later = isLaterRecord(head, key);
        if (duplicates != Duplicates::Kept) {
            bool stored = false;
            if (keys) {
                stored = key && keys->count(*key);
            } else {
                const auto found = db.hasRow(select, QVariantList{head.seqNo} + keyValues, error);
                if (!found)
                    return false;
                stored = *found;
            }
            if (stored) {
                if (!keepIfLater(db, head, later, momentOf(event), error))
                    return false;
                continue;
            }
        }
        const auto seq = seqNos.next(error);
        if (!seq || !db.exec(insert, QVariantList{*seq, head.seqNo} + gasEventValues(event), error))
            return false;
        if (key && keys)
            keys->insert(*key);
    }
    return true;
}

bool addPowerEvents(LogDatabase& db, const Head& head, const std::vector<PowerEvent>& events, QString* error)
{
    SeqNos seqNos(db, QStringLiteral("Power_Event"));
    static const QString insert = QStringLiteral("INSERT INTO Power_Event (SeqNo,RelNo,%1) VALUES (?,?,?,?,?)")
                                      .arg(powerEventColumns().join(QLatin1Char(',')));
    static const QString select = StoreKeys::RowLookup(KindPowerEvents);
    for (const PowerEvent& event : events) {
        const QVariantList keyValues = StoreKeys::RowKeyValues(KindPowerEvents, event.dates, 0, 0);
        const bool later =
            isLaterRecord(head, head.shared ? StoreKeys::RowKey(keyValues) : std::optional<QByteArray>());
        const auto stored = db.hasRow(select, QVariantList{head.seqNo} + keyValues, error);
        if (!stored)
            return false;
        if (*stored) {
            if (!keepIfLater(db, head, later, momentOf(event), error))
                return false;
            continue;
        }
        const auto seq = seqNos.next(error);
        if (!seq || !db.exec(insert, QVariantList{*seq, head.seqNo} + powerEventValues(event), error))
            return false;
    }
    return true;
}

} // namespace EventLogStore
