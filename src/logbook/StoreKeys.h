#pragma once
// How a store tells a log, or a row of an event or history log, it has met
// already. A memory can hold two records of one moment (two power events in
// one second, two history blocks of one date, a snapshot stored twice): the
// store keeps the first it meets as the log's own and skips the others; a
// later one that holds other values is kept apart (SecondRecords). The check
// before the erase holds each record of the copy against the first on file
// or a later one kept, by these same keys, so a healthy instrument switched
// on and off within a second is cleared, also once its ring has moved past
// the first record, and a record that differs from both still stops the
// erase.
#include "logbook/LogKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct StoredLogKey;
struct StoredMoment;

namespace StoreKeys {

// The columns of an event or history row by which a store finds it stored
// already under its head: an alarm or trouble event by its gas, code and
// moment, any other row by its moment alone. Empty for a kind without such
// rows.
const QStringList& RowKeyColumns(LogKind kind);
// The values of those columns, in their order, for a row of that moment
// (and gas and code, which a kind keyed by its moment alone leaves out).
QVariantList RowKeyValues(LogKind kind, double dates, int gasNo, int alarmType);
// The statement that finds a row of a key under a head; its values are the
// head's SeqNo, then RowKeyValues. Empty for a kind without such rows.
QString RowLookup(LogKind kind);
// A row's key from the values of its key columns, as bound or as read back;
// none when one is Null: a moment without a date equals no row of the
// table, so the store writes such a row every time and never skips it.
std::optional<QByteArray> RowKey(const QVariantList& keyValues);
std::optional<QByteArray> RowKey(LogKind kind, const StoredMoment& moment);

// The stored log a key names, as the store finds its head row: its kind and
// identity (compared as the database compares text, A-Z without regard to
// case), and for a trend log or snapshot its start to the second. Two keys of
// a copy with the same log key are one stored log. None for a trend log whose
// start has no date: it equals no head row, and is stored every time.
std::optional<QByteArray> LogKey(const StoredLogKey& key);

} // namespace StoreKeys
