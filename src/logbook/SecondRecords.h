#pragma once
// The records of the instrument that a store does not write as rows or logs
// of their own: a later record of a key (StoreKeys) that a row or log on file
// has already, a moment the instrument recorded twice. The store keeps the
// first as the log's own and skips the others; each later one that holds other
// values than the first is kept here instead, in a table of its own under the
// head of its log. Nothing the instrument recorded is then lost when its
// memory is cleared, and once its ring has moved past the first record the
// check before that erase still finds the later one on file.
#include "logbook/LogKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

class LogDatabase;
class SharedDatabase;
struct StoredLogKey;
struct StoredMoment;

namespace SecondRecords {

// The table the records are kept in.
QString Table();

// One record kept: under the log `head` of `kind`, at its moment (a row's,
// or a trend log's or snapshot's start), for an alarm or trouble event with
// its gas and code.
struct Record {
    qint64 head = 0;
    LogKind kind = KindNone;
    double dates = 0.0;
    std::optional<int> gasNo;
    std::optional<int> alarmType;
    // An event or history row's values as StoredContent::OfRowValues gives
    // them, with the names of their columns; a trend log's or snapshot's head
    // and detail rows as StoredContent::RowsText gives them, and its samples
    // as its trend file would hold them.
    QStringList valueNames;
    QByteArray values;
    QByteArray samples;
};

// Keeps the record unless one of the same values and samples is kept under
// its head already. True when it is kept now, false when it was kept before;
// nullopt, with the reason, when the database failed.
std::optional<bool> Keep(LogDatabase& db, const Record& record, QString* error);

// The values and samples kept under the log `head` of `kind`, as Record
// gives them; nullopt, with the reason, when the database failed.
struct Kept {
    QByteArray values;
    QByteArray samples;
};
std::optional<std::vector<Kept>> KeptUnder(LogDatabase& db, qint64 head, LogKind kind, QString* error);

// Whether a trend log's or snapshot's record is kept under the log `head`
// of `kind`: its rows by their fingerprint `content` (StoredContent::OfRows),
// its samples by theirs (none for a log without samples). nullopt, with the
// reason, when the database failed.
std::optional<bool> HoldsLog(LogDatabase& db, qint64 head, LogKind kind, const QByteArray& content,
                             const QByteArray& samplesContent, QString* error);

// The columns of an event or history row that the image gives, in the order
// its values are made (EventLogStore, HistoryRows); empty for another kind.
const QStringList& RowColumns(LogKind kind);

// A row of an event or history log whose key the head `head` holds already,
// met by the store as a later record of that key in this copy: kept when its
// values are not those of the row on file, and then noted in `shared` for the
// operator. False, with the reason, when the database failed.
bool KeepLaterRow(LogDatabase& db, SharedDatabase& shared, const StoredLogKey& log, qint64 head,
                  const StoredMoment& moment, QString* error);

} // namespace SecondRecords
