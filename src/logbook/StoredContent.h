#pragma once
// What a log holds, as a fingerprint: two logs with the same fingerprint hold
// the same head, the same detail rows in the same order and the same trend
// values. A log found stored already is compared by it with what the copy
// gives, and every log of a copy is compared by it again before the
// instrument's memory is erased: equal counts of rows and samples say nothing
// of their values, and a log stored earlier from a wrong copy keeps the right
// values from ever being stored.
#include "logbook/LogKind.h"
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

class LogDatabase;

namespace StoredContent {

// The log whose Log_Head row is `head`: that row and the rows of the kind's
// detail tables, in the order they were written. Left out is what a store
// gives each log anew and the instrument never held: the row numbers, the
// head a row names, the name of the trend file (kept apart from another
// log's), and when a row was written. nullopt, with the reason, when the
// database failed.
std::optional<QByteArray> OfRows(LogDatabase& db, qint64 head, LogKind kind, QString* error);

// The same rows as the text whose fingerprint OfRows gives (OfRowsText): the
// values of a log with their columns' names, as a record the store does not
// write as a log of its own is kept (SecondRecords).
std::optional<QByteArray> RowsText(LogDatabase& db, qint64 head, LogKind kind, QString* error);
QByteArray OfRowsText(const QByteArray& text);

// One row of an event or history log as the values a store binds for it, or
// as the database reads them back: equal for the same values whichever way
// they came (a whole number bound to a column of reals reads back as a real,
// a flag as a number), so that a row the copy gives is held value by value
// against the row on file.
QByteArray OfRowValues(const QVariantList& values);

// The samples of a trend file as its bytes give them.
QByteArray OfSamples(const QByteArray& bytes);

// The samples of the trend file at `path`; nullopt when it cannot be read
// (no path, missing, a link, unreadable), with why in `failure` (none for no
// path).
std::optional<QByteArray> OfTrendFile(const QString& path, FileFailure* failure = nullptr);

} // namespace StoredContent
