#include "logbook/StoredLogCheck.h"

#include "logbook/LogHeadRow.h"
#include "logbook/StoredContent.h"
#include "logbook/TrendStore.h"
#include "platform/LogDatabase.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// The detail rows of the log `head` that the image gave it and the table
// does not hold, as "k of its n rows in Table"; empty when all are there.
// nullopt when the database failed.
std::optional<QString> missingRows(LogDatabase& db, const StoredLogKey& key, qint64 head, QString* error)
{
    // Table names come from the fixed list of kinds, never from outside.
    QStringList gaps;
    const QStringList& tables = LogKinds::DetailTables(key.types);
    for (size_t t = 0; t < key.detailRows.size() && qsizetype(t) < tables.size(); ++t) {
        const QString& table = tables[qsizetype(t)];
        if (key.detailRows[t] <= 0 || !LogDatabase::isPlainIdentifier(table))
            continue;
        auto rows = db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE RelNo=?").arg(table), {head}, error);
        if (!rows)
            return std::nullopt;
        const qint64 held = rows->next() ? rows->value(0).toLongLong() : 0;
        if (held < key.detailRows[t])
            gaps << QStringLiteral("%1 of its %2 rows in %3").arg(held).arg(key.detailRows[t]).arg(table);
    }
    const QString table = LogKinds::DetailTable(key.types);
    if (!key.moments.empty() && LogDatabase::isPlainIdentifier(table)) {
        // Alarm and trouble events are told apart by gas and code as well;
        // power events and history rows by their moment alone.
        const bool gasEvents = key.types == KindAlarmEvents || key.types == KindTroubleEvents;
        const QString select = (gasEvents ? QStringLiteral("SELECT 1 FROM %1 WHERE RelNo=? AND GasNo=? AND Dates IS ? "
                                                           "AND Alarm_Type=? LIMIT 1")
                                          : QStringLiteral("SELECT 1 FROM %1 WHERE RelNo=? AND Dates IS ? LIMIT 1"))
                                   .arg(table);
        std::set<std::tuple<int, int, QString>> wanted;
        for (const StoredMoment& moment : key.moments) {
            const QVariant when = LogDatabase::dateParam(moment.dates);
            wanted.emplace(gasEvents ? moment.gasNo : 0, gasEvents ? moment.alarmType : 0,
                           when.isNull() ? QString() : when.toString());
        }
        qint64 held = 0;
        for (const auto& [gasNo, alarmType, when] : wanted) {
            const QVariant date = when.isNull() ? QVariant() : QVariant(when);
            const QVariantList params =
                gasEvents ? QVariantList{head, gasNo, date, alarmType} : QVariantList{head, date};
            const std::optional<bool> found = db.hasRow(select, params, error);
            if (!found)
                return std::nullopt;
            held += *found ? 1 : 0;
        }
        if (held < qint64(wanted.size()))
            gaps << QStringLiteral("%1 of its %2 rows in %3").arg(held).arg(wanted.size()).arg(table);
    }
    return gaps.join(QStringLiteral(", "));
}

} // namespace

namespace StoredLogCheck {

std::optional<QStringList> Missing(const QString& path, const std::vector<StoredLogKey>& keys, QString* error)
{
    QStringList missing;
    if (keys.empty())
        return missing;
    auto db = LogHeadRow::openExisting(path, error);
    if (!db)
        return std::nullopt;
    for (const StoredLogKey& key : keys) {
        const QString log = QStringLiteral("%1 (%2)").arg(key.names.trimmed(), key.serialNo.trimmed());
        qint64 head = -1;
        if (!key.dates) {
            const auto found = LogHeadRow::find(*db, key.userID, key.stationID, key.serialNo, key.types, error);
            if (!found)
                return std::nullopt;
            head = *found;
        } else {
            TrendStore::StoredName where;
            const auto stored = TrendStore::isStored(*db, *key.dates, key.userID, key.stationID, key.serialNo,
                                                     key.types, error, &where);
            if (!stored)
                return std::nullopt;
            head = *stored ? where.seqNo : -1;
            if (*stored && key.samples > 0) {
                const QString file =
                    where.names.isEmpty() ? QString() : TrendStore::trendFilePath(where.folderId, where.names);
                const qint64 held = TrendStore::recordsIn(file);
                if (held < key.samples)
                    missing << QStringLiteral("%1: %2 of its %3 samples in %4")
                                   .arg(log)
                                   .arg(held)
                                   .arg(key.samples)
                                   .arg(file);
            }
        }
        if (head < 0) {
            missing << QStringLiteral("%1: no head row").arg(log);
            continue;
        }
        const std::optional<QString> rows = missingRows(*db, key, head, error);
        if (!rows)
            return std::nullopt;
        if (!rows->isEmpty())
            missing << QStringLiteral("%1: %2").arg(log, *rows);
    }
    return missing;
}

std::optional<std::vector<StoredLogKey>> Differing(const QString& path, const std::vector<StoredLogKey>& keys,
                                                   QString* error)
{
    std::vector<StoredLogKey> differing;
    const auto compared = [](const StoredLogKey& key) {
        return key.dates && (!key.content.isEmpty() || !key.samplesContent.isEmpty());
    };
    if (std::none_of(keys.begin(), keys.end(), compared))
        return differing;
    auto db = LogHeadRow::openExisting(path, error);
    if (!db)
        return std::nullopt;
    for (const StoredLogKey& key : keys) {
        if (!compared(key))
            continue;
        TrendStore::StoredName where;
        const auto stored =
            TrendStore::isStored(*db, *key.dates, key.userID, key.stationID, key.serialNo, key.types, error, &where);
        if (!stored)
            return std::nullopt;
        if (!*stored)
            continue;
        bool same = true;
        if (!key.content.isEmpty()) {
            const std::optional<QByteArray> rows = StoredContent::OfRows(*db, where.seqNo, key.types, error);
            if (!rows)
                return std::nullopt;
            same = *rows == key.content;
        }
        if (same && !key.samplesContent.isEmpty()) {
            const QString file =
                where.names.isEmpty() ? QString() : TrendStore::trendFilePath(where.folderId, where.names);
            same = StoredContent::OfTrendFile(file) == std::optional<QByteArray>(key.samplesContent);
        }
        if (!same)
            differing.push_back(key);
    }
    return differing;
}

} // namespace StoredLogCheck
