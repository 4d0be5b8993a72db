#include "logbook/StoredLogCheck.h"

#include "common/SharedFunctions.h"
#include "logbook/LogHeadRow.h"
#include "logbook/LogNames.h"
#include "logbook/SecondRecords.h"
#include "logbook/StoreKeys.h"
#include "logbook/StoredContent.h"
#include "logbook/StoredHead.h"
#include "logbook/TrendStore.h"
#include "platform/LogDatabase.h"
#include "platform/Rows.h"

#include <QHash>
#include <QSet>

#include <set>

namespace {

using Finding = StoredLogFinding;
using Why = StoredLogFinding::Why;

Finding findingOf(const StoredLogKey& key, Why why, const QString& where, bool samples = false)
{
    Finding found;
    found.log = key;
    found.why = why;
    found.samples = samples;
    found.where = where;
    return found;
}

// The detail tables of a trend log or snapshot that hold fewer rows than the
// copy gave it: the first such, as a finding; none when all are there.
// nullopt when the database failed.
std::optional<std::optional<Finding>> missingDetailRows(LogDatabase& db, const StoredLogKey& key, qint64 head,
                                                        QString* error)
{
    // Table names come from the fixed list of kinds, never from outside.
    const QStringList& tables = LogKinds::DetailTables(key.types);
    for (size_t t = 0; t < key.detailRows.size() && qsizetype(t) < tables.size(); ++t) {
        const QString& table = tables[qsizetype(t)];
        if (key.detailRows[t] <= 0 || !LogDatabase::isPlainIdentifier(table))
            continue;
        auto rows = db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE RelNo=?").arg(table), {head}, error);
        if (!rows)
            return std::nullopt;
        const qint64 held = rows->next() ? rows->value(0).toLongLong() : 0;
        if (held < key.detailRows[t]) {
            Finding found = findingOf(key, Why::RowsMissing, table);
            found.count = key.detailRows[t] - held;
            found.of = key.detailRows[t];
            return std::optional<Finding>(found);
        }
    }
    return std::optional<Finding>();
}

// The trend file's samples held against the copy's fingerprint of them.
std::optional<Finding> samplesFinding(const StoredLogKey& key, const TrendStore::StoredName& where)
{
    const QString file = where.names.isEmpty() ? QString() : TrendStore::trendFilePath(where.folderId, where.names);
    Finding found = findingOf(key, Why::Unreadable, file, true);
    // Samples the copy gave and could not give back are never left out.
    if (key.samplesUnread || (key.samples > 0 && key.samplesContent.isEmpty()))
        return found;
    if (key.samplesContent.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> onFile = StoredContent::OfTrendFile(file, &found.fileFailure);
    if (!onFile)
        return found;
    if (*onFile == key.samplesContent)
        return std::nullopt;
    const qint64 held = TrendStore::recordsIn(file);
    found.why = held < key.samples ? Why::RowsMissing : Why::Differs;
    if (found.why == Why::RowsMissing) {
        found.count = key.samples - held;
        found.of = key.samples;
    }
    return found;
}

// A trend log or snapshot: its rows counted, its samples, then every value
// of its head and rows by their fingerprint.
std::optional<std::optional<Finding>> trendFinding(LogDatabase& db, const StoredLogKey& key,
                                                   const TrendStore::StoredName& where, QString* error)
{
    const auto missing = missingDetailRows(db, key, where.seqNo, error);
    if (!missing || *missing)
        return missing;
    if (std::optional<Finding> samples = samplesFinding(key, where))
        return samples;
    if (key.content.isEmpty())
        return std::optional<Finding>();
    const std::optional<QByteArray> rows = StoredContent::OfRows(db, where.seqNo, key.types, error);
    if (!rows)
        return std::nullopt;
    if (*rows == key.content)
        return std::optional<Finding>();
    QStringList tables{QStringLiteral("Log_Head")};
    for (const QString& table : LogKinds::DetailTables(key.types)) {
        if (!LogKinds::IsForeignTable(table))
            tables << table;
    }
    return std::optional<Finding>(findingOf(key, Why::Differs, tables.join(QStringLiteral(", "))));
}

// A log of the copy as it is held against the database: a trend log or
// snapshot record by record (a later record of the same log, which the store
// kept apart, as well as the first); an event or history log, gathered under
// one head from every record of its identity and kind, by each row the copy
// gives, a row the copy gives twice alike once.
struct KeptLog {
    const StoredLogKey* key = nullptr;
    std::optional<QByteArray> logKey;
    std::vector<const StoredMoment*> rows;
    std::set<QByteArray> rowValues;
};

// The logs of `keys` in the order the store met them.
std::vector<KeptLog> keptLogs(const std::vector<StoredLogKey>& keys)
{
    std::vector<KeptLog> logs;
    QHash<QByteArray, size_t> logOf;
    for (const StoredLogKey& key : keys) {
        const std::optional<QByteArray> log = StoreKeys::LogKey(key);
        const auto found = log && !key.dates ? logOf.constFind(*log) : logOf.constEnd();
        if (found == logOf.constEnd()) {
            if (log && !key.dates)
                logOf.insert(*log, logs.size());
            logs.push_back(KeptLog{&key, log, {}, {}});
        }
        KeptLog& kept = found == logOf.constEnd() ? logs.back() : logs[*found];
        for (const StoredMoment& moment : key.moments) {
            if (kept.rowValues.insert(moment.values).second)
                kept.rows.push_back(&moment);
        }
    }
    return logs;
}

// An event or history log: each row the store kept, found under its key
// among the head's rows (read once) and equal in every value.
std::optional<std::optional<Finding>> eventFinding(LogDatabase& db, const KeptLog& log, qint64 head, QString* error)
{
    const StoredLogKey& key = *log.key;
    const QString table = LogKinds::DetailTable(key.types);
    const QStringList& columns = SecondRecords::RowColumns(key.types);
    if (log.rows.empty())
        return std::optional<Finding>();
    // Table and column names come from the fixed lists of kinds and rows.
    if (columns.isEmpty() || !LogDatabase::isPlainIdentifier(table)) {
        if (error)
            *error = QStringLiteral("kind %1 keeps no rows to hold against the copy").arg(int(key.types));
        return std::nullopt;
    }
    auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE RelNo=?").arg(columns.join(QLatin1Char(',')), table),
                         {head}, error);
    if (!rows)
        return std::nullopt;
    std::vector<int> keyColumns;
    for (const QString& column : StoreKeys::RowKeyColumns(key.types))
        keyColumns.push_back(int(columns.indexOf(column)));
    QSet<QByteArray> valuesOnFile;
    QSet<QByteArray> keysOnFile;
    while (rows->next()) {
        QVariantList values;
        values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            values << rows->value(c);
        valuesOnFile.insert(StoredContent::OfRowValues(values));
        QVariantList keyValues;
        for (const int c : keyColumns)
            keyValues << (c >= 0 ? values.value(c) : QVariant());
        if (const std::optional<QByteArray> rowKey = StoreKeys::RowKey(keyValues))
            keysOnFile.insert(*rowKey);
    }
    qint64 missing = 0;
    qint64 differing = 0;
    // The later records of a key that the store kept apart, read when a row
    // is not among the log's own.
    std::optional<QSet<QByteArray>> kept;
    for (const StoredMoment* moment : log.rows) {
        if (valuesOnFile.contains(moment->values))
            continue;
        if (!kept) {
            const auto records = SecondRecords::KeptUnder(db, head, key.types, error);
            if (!records)
                return std::nullopt;
            kept.emplace();
            for (const SecondRecords::Kept& record : *records)
                kept->insert(record.values);
        }
        if (kept->contains(moment->values))
            continue;
        const std::optional<QByteArray> rowKey = StoreKeys::RowKey(key.types, *moment);
        if (rowKey && keysOnFile.contains(*rowKey))
            ++differing;
        else
            ++missing;
    }
    if (differing == 0 && missing == 0)
        return std::optional<Finding>();
    // A value that differs keeps the log from ever being right by another
    // download; rows only missing are added by the next one.
    Finding found = findingOf(key, differing > 0 ? Why::Differs : Why::RowsMissing, table);
    found.count = differing > 0 ? differing : missing;
    found.of = qint64(log.rows.size());
    return std::optional<Finding>(found);
}

} // namespace

namespace StoredLogCheck {

std::optional<std::vector<StoredLogFinding>> Check(const QString& path, const std::vector<StoredLogKey>& keys,
                                                   QString* error)
{
    std::vector<StoredLogFinding> findings;
    if (keys.empty())
        return findings;
    auto db = LogHeadRow::openExisting(path, error);
    if (!db)
        return std::nullopt;
    // The trend logs and snapshots found not on file: one finding a log,
    // whichever of its records gave it.
    std::set<QByteArray> toldLogs;
    for (const KeptLog& log : keptLogs(keys)) {
        const StoredLogKey& key = *log.key;
        if (key.dates && log.logKey && toldLogs.count(*log.logKey))
            continue;
        TrendStore::StoredName where;
        if (!key.dates) {
            const auto found = LogHeadRow::find(*db, key.userID, key.stationID, key.serialNo, key.types, error);
            if (!found)
                return std::nullopt;
            where.seqNo = *found;
        } else {
            const auto stored = TrendStore::isStored(*db, *key.dates, key.userID, key.stationID, key.serialNo,
                                                     key.types, error, &where);
            if (!stored)
                return std::nullopt;
            if (!*stored)
                where.seqNo = -1;
        }
        if (where.seqNo < 0) {
            if (key.dates && log.logKey)
                toldLogs.insert(*log.logKey);
            Finding notStored = findingOf(key, Why::NotStored, QString());
            notStored.listedName = LogNames::Listed(key.types, key.names);
            notStored.listedDate = key.dates;
            findings.push_back(std::move(notStored));
            continue;
        }
        const auto finding =
            key.dates ? trendFinding(*db, key, where, error) : eventFinding(*db, log, where.seqNo, error);
        if (!finding)
            return std::nullopt;
        if (!*finding)
            continue;
        if (key.dates) {
            // A later record of the log, as the store kept it apart from the
            // first: its rows and samples are on file all the same.
            if (!key.samplesUnread && !key.content.isEmpty()) {
                const std::optional<bool> kept =
                    SecondRecords::HoldsLog(*db, where.seqNo, key.types, key.content, key.samplesContent, error);
                if (!kept)
                    return std::nullopt;
                if (*kept)
                    continue;
            }
            if (log.logKey)
                toldLogs.insert(*log.logKey);
        }
        // Named as the Data page lists it: the head's name and date on file.
        const auto head = StoredHeads::Read(*db, where.seqNo, error);
        if (!head)
            return std::nullopt;
        Finding named = **finding;
        named.listedName = LogNames::Listed(key.types, *head && (*head)->names ? *(*head)->names : key.names);
        named.listedDate = *head && (*head)->dates ? (*head)->dates : key.dates;
        findings.push_back(std::move(named));
    }
    return findings;
}

} // namespace StoredLogCheck

StoredLogKey EventLogKey(LogKind kind, const QString& userID, const QString& stationID, const QString& serialNo,
                         const QString& names, std::vector<StoredMoment> moments)
{
    return StoredLogKey{.types = kind,
                        .dates = std::nullopt,
                        .userID = userID,
                        .stationID = stationID,
                        .serialNo = serialNo,
                        .names = names,
                        .samples = 0,
                        .detailRows = {},
                        .moments = std::move(moments),
                        .content = {},
                        .samplesContent = {},
                        .differsOnFile = false,
                        .samplesUnread = false};
}
