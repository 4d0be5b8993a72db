#include "logbook/StoredLogCheck.h"

#include "logbook/LogHeadRow.h"
#include "logbook/TrendStore.h"
#include "platform/LogDatabase.h"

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
        if (!key.dates) {
            const auto head = LogHeadRow::find(*db, key.userID, key.stationID, key.serialNo, key.types, error);
            if (!head)
                return std::nullopt;
            if (*head < 0)
                missing << QStringLiteral("%1: no head row").arg(log);
            continue;
        }
        TrendStore::StoredName where;
        const auto stored =
            TrendStore::isStored(*db, *key.dates, key.userID, key.stationID, key.serialNo, key.types, error, &where);
        if (!stored)
            return std::nullopt;
        if (!*stored) {
            missing << QStringLiteral("%1: no head row").arg(log);
            continue;
        }
        if (key.samples <= 0)
            continue;
        const QString file = where.names.isEmpty() ? QString() : TrendStore::trendFilePath(where.folderId, where.names);
        const qint64 held = TrendStore::recordsIn(file);
        if (held < key.samples)
            missing << QStringLiteral("%1: %2 of its %3 samples in %4").arg(log).arg(held).arg(key.samples).arg(file);
    }
    return missing;
}

} // namespace StoredLogCheck
