#include "logbook/EventLogStore.h"

#include "logbook/LogWriteScope.h"
#include "platform/LogDatabase.h"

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
           const std::function<bool(LogDatabase& db, const Head& head, QString* error)>& addEvents, QString* error)
{
    LogWriteScope scope(shared, databasePath);
    if (!scope.isOpen()) {
        if (error)
            *error = scope.error();
        return false;
    }
    LogDatabase& db = scope.db();
    const std::optional<Head> head = keepHead(db, row, romNumber, header, gases, error);
    if (!head || !addEvents(db, *head, error))
        return false;
    if (!scope.transaction().commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

namespace {

// Inserts `values` (after SeqNo) into the fixed table under its next SeqNo;
// `insert` is the statement with SeqNo as its first value.
bool insertNumbered(LogDatabase& db, const QString& table, const QString& insert, const QVariantList& values,
                    QString* error)
{
    const std::optional<qint64> seq = db.nextSeqNo(table);
    if (!seq) {
        if (error)
            *error = db.lastError();
        return false;
    }
    QVariantList bound{*seq};
    bound += values;
    return db.exec(insert, bound, error);
}

} // namespace

bool addGasEvent(LogDatabase& db, LogKind kind, qint64 head, const GasEvent& event, bool lookUp, QString* error)
{
    // The table name comes from the fixed list of kinds, never from outside.
    const QString table = LogKinds::IsEventKind(kind) ? LogKinds::DetailTable(kind) : QString();
    if (table.isEmpty() || kind == KindPowerEvents || !LogDatabase::isPlainIdentifier(table)) {
        if (error)
            *error = QStringLiteral("kind %1 keeps no gas events").arg(int(kind));
        return false;
    }
    const QVariant when = LogDatabase::dateParam(event.dates);
    if (lookUp) {
        auto rows = db.query(
            QStringLiteral("SELECT SeqNo FROM %1 WHERE RelNo=? AND GasNo=? AND Dates=? AND Alarm_Type=? LIMIT 1")
                .arg(table),
            {head, event.gasNo, when, event.alarmType}, error);
        if (!rows)
            return false;
        if (rows->count() > 0)
            return true;
    }
    return insertNumbered(
        db, table,
        QStringLiteral("INSERT INTO %1 (SeqNo,RelNo,GasNo,GasName,Alarm_Type,Dates) VALUES (?,?,?,?,?,?)").arg(table),
        {head, event.gasNo, event.gasName, event.alarmType, when}, error);
}

bool addPowerEvent(LogDatabase& db, qint64 head, const PowerEvent& event, QString* error)
{
    const QVariant when = LogDatabase::dateParam(event.dates);
    auto rows = db.query(QStringLiteral("SELECT SeqNo FROM Power_Event WHERE RelNo=? AND Dates=? LIMIT 1"),
                         {head, when}, error);
    if (!rows)
        return false;
    if (rows->count() > 0)
        return true;
    return insertNumbered(db, QStringLiteral("Power_Event"),
                          QStringLiteral("INSERT INTO Power_Event (SeqNo,RelNo,LogCnt,Dates,Power_Type) "
                                         "VALUES (?,?,?,?,?)"),
                          {head, event.logCnt, when, event.powerOn}, error);
}

} // namespace EventLogStore
