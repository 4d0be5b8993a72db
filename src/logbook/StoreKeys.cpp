/*
 * Builds the keys by which a row or a whole log is recognised as already on file. RowKeyColumns
 * fixes the column order; RowKeyValues and RowLookup both follow it, so bound values meet the
 * right placeholders. Row and log keys alike end as bytes from StoredContent::OfRowValues and can
 * be compared directly.
 */
#include "logbook/StoreKeys.h"

#include "logbook/StoredContent.h"
#include "logbook/StoredLogCheck.h"
#include "platform/LogDatabase.h"

namespace StoreKeys {

namespace {

bool keyedByGas(LogKind kind)
{
    return kind == KindAlarmEvents || kind == KindTroubleEvents;
}

bool keyedByMoment(LogKind kind)
{
    return kind == KindPowerEvents || kind == KindCalHistory || kind == KindBumpTest;
}

// The database compares identity texts with NOCASE, which folds A-Z only.
QString asTheDatabaseCompares(const QString& text)
{
    // Only A-Z may change: "Ab-É" becomes "ab-É". A full Unicode lowering would also fold É and
    // give one key to two logs the database holds apart.
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

} // namespace

const QStringList& RowKeyColumns(LogKind kind)
{
    static const QStringList byGas{QStringLiteral("GasNo"), QStringLiteral("Alarm_Type"), QStringLiteral("Dates")};
    static const QStringList byMoment{QStringLiteral("Dates")};
    static const QStringList none;
    return keyedByGas(kind) ? byGas : keyedByMoment(kind) ? byMoment : none;
}

QVariantList RowKeyValues(LogKind kind, double dates, int gasNo, int alarmType)
{
    const QVariant when = LogDatabase::dateParam(dates);
    // Must keep the order of byGas in RowKeyColumns.
    if (keyedByGas(kind))
        return {gasNo, alarmType, when};
    return {when};
}

QString RowLookup(LogKind kind)
{
    const QStringList& columns = RowKeyColumns(kind);
    // Table and column names come from the fixed lists of kinds and keys.
    const QString table = LogKinds::DetailTable(kind);
    if (columns.isEmpty() || !LogDatabase::isPlainIdentifier(table))
        return {};
    // The join leaves the last column to the template's own "=?": a gas kind gives RelNo=? AND
    // GasNo=? AND Alarm_Type=? AND Dates=?.
    return QStringLiteral("SELECT SeqNo FROM %1 WHERE RelNo=? AND %2=? LIMIT 1")
        .arg(table, columns.join(QStringLiteral("=? AND ")));
}

std::optional<QByteArray> RowKey(const QVariantList& keyValues)
{
    for (const QVariant& value : keyValues) {
        if (!value.isValid() || value.isNull())
            return std::nullopt;
    }
    return StoredContent::OfRowValues(keyValues);
}

std::optional<QByteArray> RowKey(LogKind kind, const StoredMoment& moment)
{
    return RowKey(RowKeyValues(kind, moment.dates, moment.gasNo, moment.alarmType));
}

std::optional<QByteArray> LogKey(const StoredLogKey& key)
{
    QVariant start;
    // Without a start the variant stays Null, which is encoded as "-" and so never equals a dated
    // key.
    if (key.dates) {
        start = LogDatabase::dateParam(*key.dates);
        if (start.isNull())
            return std::nullopt;
    }
    return StoredContent::OfRowValues({int(key.types), start, asTheDatabaseCompares(key.userID),
                                       asTheDatabaseCompares(key.stationID), asTheDatabaseCompares(key.serialNo)});
}

} // namespace StoreKeys
