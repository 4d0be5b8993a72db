#pragma once
// What the event logs (alarm, trouble and power events) share when they are
// stored and read back: one head row per instrument identity and kind, dated
// with the last download that added to it, and event rows added only when
// they are not stored yet.
#include "logbook/LogHeadRow.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class LogDatabase;
class Rows;

namespace EventStore {

struct Head {
    qint64 seqNo = -1;
    bool added = false; // inserted by this store, so it holds no events yet
};

// The head row of the identity and kind of `row`: a stored one is dated
// row.Dates; otherwise `row` is inserted under the next SeqNo with the
// counts of `header` and the gases. A new row needs the ROM number; without
// one (no instrument model) the store fails. nullopt when the database
// failed, with the reason in `error`.
std::optional<Head> keepHead(LogDatabase& db, LogHeadInsert row, std::optional<qint64> romNumber,
                             const LogHeaderFields& header, const LogGasSlots& gases, QString* error);

// Adds a row to `table` under the next SeqNo: `columns` (without SeqNo) with
// `values` in their order. With `lookUp` a row matching `match` (a condition
// with placeholders for `matchValues`) keeps the event from being added
// again. False when the database failed.
bool addEvent(LogDatabase& db, const QString& table, const QString& columns, const QVariantList& values, bool lookUp,
              const QString& match, const QVariantList& matchValues, QString* error);

// Opens the database at `path` and hands the head row `seqNo` to `read`; a
// missing row reads nothing. False when the database could not be read.
bool readHead(const QString& path, qint64 seqNo, const std::function<void(const Rows&)>& read, QString* error);

} // namespace EventStore
