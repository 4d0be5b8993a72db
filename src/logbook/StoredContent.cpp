#include "logbook/StoredContent.h"

#include "logbook/TrendFile.h"
#include "model/LogHeadRead.h"
#include "platform/LogDatabase.h"
#include "platform/Rows.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>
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

// Adds `text` with its length in front: a value is never read as part of
// its neighbour, whatever bytes a text holds (an ID may hold any byte, the
// separators too), so two rows that differ only in where one value ends and
// the next begins never give one row text or one key.
template <class Out>
void addText(Out& out, QByteArrayView text)
{
    std::array<char, 24> length;
    const auto made = std::to_chars(length.data(), length.data() + length.size() - 1, text.size());
    *made.ptr = ':';
    out.addData(QByteArrayView(length.data(), made.ptr + 1 - length.data()));
    out.addData(text);
}

// The shortest text that reads back as the same bits, in fixed notation: a
// whole number reads as the integer the engine may give it back as. Made
// without the locale's number formatting, which was most of the time a log's
// read-back took (a trend log has thousands of samples).
template <class Out>
void addReal(Out& out, double value)
{
    // Room for the longest: the smallest subnormal, 0. and 324 digits.
    std::array<char, 400> text;
    const auto made = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (made.ec == std::errc())
        addText(out, QByteArrayView(text.data(), made.ptr - text.data()));
    else
        addText(out, QString::number(value, 'g', 17).toUtf8());
}

// A value as text, the same for a value bound and for that value read back
// from its column: every bit of a number (a rounded text could hide a
// changed sample), a whole number written as the real it reads back as, a
// flag as the number the engine keeps. A Null, which has no length, is told
// apart from any text.
template <class Out>
void addValue(Out& out, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        out.addData("-");
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        addReal(out, value.toDouble());
    } else if (value.typeId() == QMetaType::Bool) {
        addText(out, value.toBool() ? "1" : "0");
    } else {
        addText(out, value.toString().toUtf8());
    }
}

// Collects the text of a row's values as the hash collects a log's.
struct Bytes {
    QByteArray bytes;
    void addData(QByteArrayView more) { bytes += more; }
};

// Adds the rows, their columns by name (so that a column added to the table
// later changes nothing of the logs written before it) except those the store
// gives; false when the query failed.
template <class Out>
bool addRows(Out& hash, std::optional<Rows> rows, bool head, LogKind kind)
{
    if (!rows)
        return false;
    // What each row adds before a value is the same for every row: worked
    // out once per query, not once per value (a trend log has thousands).
    const QStringList columns = rows->columns();
    QList<std::pair<int, QByteArray>> hashed;
    for (int c = 0; c < columns.size(); ++c) {
        if (!givenByTheStore(columns[c], head, kind)) {
            Bytes name;
            addText(name, columns[c].toLower().toUtf8());
            hashed.append({c, name.bytes});
        }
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

// The head and detail rows of the log, each value with its column's name,
// into `out`; false when the database failed.
template <class Out>
bool addLog(Out& out, LogDatabase& db, qint64 head, LogKind kind, QString* error)
{
    if (!addRows(out, LogHeadRead::Row(db, head, error), true, kind))
        return false;
    // Table names come from the fixed list of kinds, never from outside.
    for (const QString& table : LogKinds::DetailTables(kind)) {
        if (!LogDatabase::isPlainIdentifier(table) || LogKinds::IsForeignTable(table))
            continue;
        addText(out, table.toUtf8());
        if (!addRows(
                out,
                db.query(QStringLiteral("SELECT * FROM %1 WHERE RelNo=? ORDER BY SeqNo").arg(table), {head}, error),
                false, kind))
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> OfRows(LogDatabase& db, qint64 head, LogKind kind, QString* error)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!addLog(hash, db, head, kind, error))
        return std::nullopt;
    return hash.result();
}

std::optional<QByteArray> RowsText(LogDatabase& db, qint64 head, LogKind kind, QString* error)
{
    Bytes text;
    if (!addLog(text, db, head, kind, error))
        return std::nullopt;
    return text.bytes;
}

QByteArray OfRowsText(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

QByteArray OfRowValues(const QVariantList& values)
{
    Bytes row;
    for (const QVariant& value : values)
        addValue(row, value);
    return row.bytes;
}

QByteArray OfSamples(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<QByteArray> OfTrendFile(const QString& path, FileFailure* failure)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file;
    if (!modTrendFile::OpenForReading(path, file, failure))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    errno = 0;
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        if (failure)
            *failure = {FileFailure::Kind::NotRead, path, errno != 0 ? errno : EIO};
        return std::nullopt;
    }
    return hash.result();
}

} // namespace StoredContent
