#pragma once
// The rows of a calibration history or bump-test log as its record writes and
// reads them back: one row per moment, with gases 1 to 5 before and after
// (and a bump test's judgement). The kind says the table.
#include "logbook/LogKind.h"
#include "logbook/LogRecordFields.h"
#include "logbook/StoredLogCheck.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

class LogDatabase;

namespace HistoryRows {

// True when the log `head` holds a row of that moment; nullopt when the
// statement failed.
std::optional<bool> isStored(LogDatabase& db, LogKind kind, qint64 head, double date, QString* error);

// One moment of a history with the log's identity and gas descriptions.
struct HistoryInsert {
    qint64 head = 0;
    QString userID;
    QString stationID;
    QString serialNo;
    double written = 0.0; // WriteDates
    double date = 0.0;
    const LogGasSlots* gases = nullptr; // slots 0 to 4 are stored
    struct Cell {
        float before = NoData;
        float after = NoData;
        int judge = 0; // bump tests only
    };
    std::array<Cell, 5> cells{};
};
// Adds the row under the table's next SeqNo. False with the reason.
bool insert(LogDatabase& db, LogKind kind, const HistoryInsert& row, QString* error);

// The columns of the kind's row that the image gives (all but its number,
// its head's and when it was written), and the row's values in their order:
// what is written, and what is held against the row on file before the
// instrument's memory is erased.
const QStringList& valueColumns(LogKind kind);
QVariantList valuesOf(LogKind kind, const HistoryInsert& row);
StoredMoment momentOf(LogKind kind, const HistoryInsert& row);

// A row as stored, gas 1 only; a missing value reads as nullopt.
struct StoredRow {
    qint64 seqNo = 0; // 0 when missing
    std::optional<double> date;
    std::optional<QString> gasName;
    std::optional<QString> gasUnit;
    std::optional<qint64> gasPoint;
    std::optional<float> before;
    std::optional<float> after;
    std::optional<qint64> judge;
};
// The rows of the log `head`, newest first (the later stored first among
// rows of one moment); nullopt when the statement failed.
std::optional<std::vector<StoredRow>> rows(LogDatabase& db, LogKind kind, qint64 head, QString* error);

} // namespace HistoryRows
