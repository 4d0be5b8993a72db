/*
 * Puts records into the table Second_Record and looks them up there. A later row of an event or
 * history log comes in through KeepLaterRow(), which first searches the rows on file under the
 * same key; when none holds the same values it goes on to Keep(), which compares with the records
 * kept before and inserts. HoldsLog() searches those kept records by fingerprint. An empty
 * optional as a result means that the lookup or the write failed, as distinct from a plain false.
 */
#include "logbook/SecondRecords.h"

#include "logbook/EventLogStore.h"
#include "logbook/HistoryRows.h"
#include "logbook/SharedDatabase.h"
#include "logbook/StoreKeys.h"
#include "logbook/StoredContent.h"
#include "logbook/StoredLogCheck.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "platform/Rows.h"

namespace SecondRecords {

namespace {

QVariant orNull(const std::optional<int>& value)
{
    // Tests whether a number is there, not its value: a gas number 0 is bound as 0, a missing one
    // as Null.
    return value ? QVariant(*value) : QVariant();
}

// A value read back as the bytes it was bound as; a Null as none at all.
QByteArray bytesOf(const QVariant& value)
{
    // Keep() binds empty samples as Null; they come back here as empty bytes and so compare equal
    // to the empty samples of a new record.
    return value.isValid() && !value.isNull() ? value.toByteArray() : QByteArray();
}

// Whether a row of the key (StoreKeys::RowKeyValues) under `head` holds
// `values` (as OfRowValues gives them): the first of the key, or one that
// a kind writing every event of a new log wrote beside it.
std::optional<bool> heldOnFile(LogDatabase& db, LogKind kind, qint64 head, const QVariantList& keyValues,
                               const QByteArray& values, QString* error)
{
    const QStringList& columns = RowColumns(kind);
    const QStringList& keyColumns = StoreKeys::RowKeyColumns(kind);
    // Table and column names come from the fixed lists of kinds and rows.
    const QString table = LogKinds::DetailTable(kind);
    // Names cannot be bound as parameters and go into the statement text, hence the identifier
    // test. Without key columns the condition would end in "AND =?", which is no valid SQL, so
    // such a kind is refused with a reason.
    if (columns.isEmpty() || keyColumns.isEmpty() || !LogDatabase::isPlainIdentifier(table)) {
        if (error)
            *error = QStringLiteral("kind %1 keeps no rows by a key").arg(int(kind));
        return std::nullopt;
    }
    // The join makes one condition per key column: columns A and B give "RelNo=? AND A=? AND B=?".
    // The head is bound first, then the key values, which must come in the order of keyColumns.
    auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE RelNo=? AND %3=?")
                             .arg(columns.join(QLatin1Char(',')), table, keyColumns.join(QStringLiteral("=? AND "))),
                         QVariantList{head} + keyValues, error);
    if (!rows)
        return std::nullopt;
    while (rows->next()) {
        // Gathered in the order of RowColumns() and passed through OfRowValues(), because the
        // result is compared as bytes: another column order would make equal rows look different.
        QVariantList onFile;
        onFile.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            onFile << rows->value(c);
        if (StoredContent::OfRowValues(onFile) == values)
            return true;
    }
    return false;
}

} // namespace

QString Table()
{
    return QStringLiteral("Second_Record");
}

std::optional<std::vector<Kept>> KeptUnder(LogDatabase& db, qint64 head, LogKind kind, QString* error)
{
    auto rows = db.query(QStringLiteral("SELECT RecordValues, Samples FROM Second_Record WHERE RelNo=? AND Types=? "
                                        "ORDER BY SeqNo"),
                         {head, int(kind)}, error);
    if (!rows)
        return std::nullopt;
    // Stays empty when nothing is kept under the head, which is an answer and no failure.
    std::vector<Kept> kept;
    while (rows->next())
        kept.push_back(Kept{bytesOf(rows->value(0)), bytesOf(rows->value(1))});
    return kept;
}

std::optional<bool> Keep(LogDatabase& db, const Record& record, QString* error)
{
    const std::optional<std::vector<Kept>> kept = KeptUnder(db, record.head, record.kind, error);
    if (!kept)
        return std::nullopt;
    // Values and samples alone decide; the moment, gas and code are not compared. Storing the same
    // record again therefore adds no second row.
    for (const Kept& k : *kept) {
        if (k.values == record.values && k.samples == record.samples)
            return false;
    }
    const std::optional<qint64> seqNo = db.nextSeqNo(Table());
    if (!seqNo) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    static const QString insert =
        QStringLiteral("INSERT INTO Second_Record (SeqNo,RelNo,Types,Dates,GasNo,Alarm_Type,WriteDates,ValueNames,"
                       "RecordValues,Samples) VALUES (?,?,?,?,?,?,?,?,?,?)");
    const QVariant samples = record.samples.isEmpty() ? QVariant() : QVariant(record.samples);
    // The values follow the statement's column list one by one: Dates is the record's own moment,
    // WriteDates the time of this insert.
    if (!db.exec(insert,
                 {*seqNo, record.head, int(record.kind), LogDatabase::dateParam(record.dates), orNull(record.gasNo),
                  orNull(record.alarmType), LogDatabase::dateParam(OleDate::now()),
                  record.valueNames.join(QLatin1Char(',')), record.values, samples},
                 error))
        return std::nullopt;
    return true;
}

std::optional<bool> HoldsLog(LogDatabase& db, qint64 head, LogKind kind, const QByteArray& content,
                             const QByteArray& samplesContent, QString* error)
{
    const std::optional<std::vector<Kept>> kept = KeptUnder(db, head, kind, error);
    if (!kept)
        return std::nullopt;
    for (const Kept& k : *kept) {
        // A record without samples matches only a log that has none either. The rows text is
        // fingerprinted afterwards, and only when the samples agree.
        const bool samples =
            k.samples.isEmpty() ? samplesContent.isEmpty() : StoredContent::OfSamples(k.samples) == samplesContent;
        if (samples && StoredContent::OfRowsText(k.values) == content)
            return true;
    }
    return false;
}

const QStringList& RowColumns(LogKind kind)
{
    // Static because the function returns a reference. The empty list also makes heldOnFile()
    // refuse the kind.
    static const QStringList none;
    switch (kind) {
    case KindAlarmEvents:
    case KindTroubleEvents:
        return EventLogStore::gasEventColumns();
    case KindPowerEvents:
        return EventLogStore::powerEventColumns();
    case KindCalHistory:
    case KindBumpTest:
        return HistoryRows::valueColumns(kind);
    default:
        return none;
    }
}

bool KeepLaterRow(LogDatabase& db, SharedDatabase& shared, const StoredLogKey& log, qint64 head,
                  const StoredMoment& moment, QString* error)
{
    const LogKind kind = log.types;
    const std::optional<bool> held =
        heldOnFile(db, kind, head, StoreKeys::RowKeyValues(kind, moment.dates, moment.gasNo, moment.alarmType),
                   moment.values, error);
    if (!held)
        return false;
    // The same values as a row on file: nothing of it is lost.
    if (*held)
        return true;
    // For power events and history rows the gas and code stay unset, so Keep() writes Null for
    // them.
    const bool byGas = kind == KindAlarmEvents || kind == KindTroubleEvents;
    Record record;
    record.head = head;
    record.kind = kind;
    record.dates = moment.dates;
    if (byGas) {
        record.gasNo = moment.gasNo;
        record.alarmType = moment.alarmType;
    }
    record.valueNames = RowColumns(kind);
    record.values = moment.values;
    const std::optional<bool> kept = Keep(db, record, error);
    if (!kept)
        return false;
    // False from Keep() means the record was kept before, so it is not noted for the operator
    // again; the row is dealt with either way.
    if (*kept)
        shared.noteSecondKept(log, moment.dates);
    return true;
}

} // namespace SecondRecords
