#include "logbook/StoredContent.h"

#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/Rows.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <utility>

namespace StoredContent {

namespace {

// The columns a store writes afresh for every log, whatever the instrument
// held; `head` for Log_Head's, where a snapshot's Last is when it was read.
bool givenByTheStore(const QString& column, bool head, LogKind kind)
{
    static const QStringList always{QStringLiteral("SeqNo"), QStringLiteral("RelNo"), QStringLiteral("WriteDates")};
    static const QStringList ofHead{QStringLiteral("Names"), QStringLiteral("FolderID")};
    if (always.contains(column, Qt::CaseInsensitive))
        return true;
    return head
        && (ofHead.contains(column, Qt::CaseInsensitive)
            || (kind == KindSnapShot && column.compare(QLatin1String("Last"), Qt::CaseInsensitive) == 0));
}

void addValue(QCryptographicHash& hash, const QVariant& value)
{
    if (value.isNull()) {
        hash.addData("\x01N");
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Every bit of a value: a rounded text could hide a changed sample.
        hash.addData(QString::number(value.toDouble(), 'g', 17).toUtf8());
    } else {
        hash.addData(value.toString().toUtf8());
    }
    hash.addData("\x1f");
}

// Adds the rows of `sql`, their columns by name (so that a column added to
// the table later changes nothing of the logs written before it) except those
// the store gives; false with the reason when the query failed.
bool addRows(QCryptographicHash& hash, LogDatabase& db, const QString& sql, qint64 key, bool head, LogKind kind,
             QString* error)
{
    auto rows = db.query(sql, {key}, error);
    if (!rows)
        return false;
    // What each row adds before a value is the same for every row: worked
    // out once per query, not once per value (a trend log has thousands).
    const QStringList columns = rows->columns();
    QList<std::pair<int, QByteArray>> hashed;
    for (int c = 0; c < columns.size(); ++c) {
        if (!givenByTheStore(columns[c], head, kind))
            hashed.append({c, columns[c].toLower().toUtf8() + '='});
    }
    while (rows->next()) {
        for (const auto& [c, name] : hashed) {
            hash.addData(name);
            addValue(hash, rows->value(c));
        }
        hash.addData("\x1e");
    }
    return true;
}

} // namespace

std::optional<QByteArray> OfRows(LogDatabase& db, qint64 head, LogKind kind, QString* error)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!addRows(hash, db, QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), head, true, kind, error))
        return std::nullopt;
    // Table names come from the fixed list of kinds, never from outside.
    for (const QString& table : LogKinds::DetailTables(kind)) {
        if (!LogDatabase::isPlainIdentifier(table) || LogKinds::IsForeignTable(table))
            continue;
        hash.addData(table.toUtf8());
        hash.addData("\x1d");
        if (!addRows(hash, db, QStringLiteral("SELECT * FROM %1 WHERE RelNo=? ORDER BY SeqNo").arg(table), head, false,
                     kind, error))
            return std::nullopt;
    }
    return hash.result();
}

QByteArray OfSamples(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<QByteArray> OfTrendFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file;
    if (!modTrendFile::OpenForReading(path, file))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result();
}

} // namespace StoredContent
