/*
 * Writes a log head and its event rows through a LogDatabase and reads a head back. The caller
 * first gets a Head from keepHead; its added flag tells whether older events can exist under that
 * head, which is what the caller needs to choose lookUp for addEvent. Failures come back as
 * nullopt or false, while a missing head row is not a failure. No state is held between calls.
 */
#include "records/events/EventStore.h"

#include "platform/LogDatabase.h"

namespace EventStore {

std::optional<Head> keepHead(LogDatabase& db, LogHeadInsert row, std::optional<qint64> romNumber,
                             const LogHeaderFields& header, const LogGasSlots& gases, QString* error)
{
    const std::optional<qint64> found = LogHeadRow::find(db, row.UserID, row.StationID, row.SerialNo, row.Types, error);
    if (!found)
        return std::nullopt;
    // A negative value means no such row. For a stored head only Dates changes; the header counts
    // and gases passed in are not written.
    if (*found >= 0) {
        if (!db.exec(QStringLiteral("UPDATE Log_Head SET Dates=? WHERE UserID=? AND StationID=? AND SerialNo=? "
                                    "AND Types=?"),
                     {LogDatabase::dateParam(row.Dates), row.UserID, row.StationID, row.SerialNo, row.Types}, error))
            return std::nullopt;
        return Head{*found, false};
    }
    // Tested only after the stored head is dealt with, so events can still join an existing head
    // when no ROM number is known.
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

bool addEvent(LogDatabase& db, const QString& table, const QString& columns, const QVariantList& values, bool lookUp,
              const QString& match, const QVariantList& matchValues, QString* error)
{
    if (lookUp) {
        auto rows =
            db.query(QStringLiteral("SELECT SeqNo FROM %1 WHERE %2 LIMIT 1").arg(table, match), matchValues, error);
        if (!rows)
            return false;
        if (rows->count() > 0)
            return true;
    }
    const std::optional<qint64> seq = db.nextSeqNo(table);
    if (!seq) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // The first mark stands for SeqNo, so three values give ?,?,?,? and the bound list must start
    // with the number.
    QString placeholders = QStringLiteral("?");
    for (qsizetype i = 0; i < values.size(); ++i)
        placeholders += QStringLiteral(",?");
    QVariantList bound{*seq};
    bound += values;
    return db.exec(QStringLiteral("INSERT INTO %1 (SeqNo,%2) VALUES (%3)").arg(table, columns, placeholders), bound,
                   error);
}

bool readHead(const QString& path, qint64 seqNo, const std::function<void(const Rows&)>& read, QString* error)
{
    auto db = LogHeadRow::openExisting(path, error);
    if (!db)
        return false;
    auto rows = db->query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), {seqNo}, error);
    if (!rows)
        return false;
    // Without a row, read is not called and the result is still true, so the caller must notice by
    // itself that nothing arrived.
    if (rows->next())
        read(*rows);
    return true;
}

} // namespace EventStore
