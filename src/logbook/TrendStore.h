#pragma once
// What the trend records share when they store a log.
#include "logbook/LogKind.h"
#include "logbook/LogRecordFields.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class LogDatabase;
class PendingTrendFile;
class SharedDatabase;
class Transaction;
class clsInstrument;

namespace TrendStore {

enum class Outcome {
    Stored,    // head row and detail rows written, samples in place
    Duplicate, // the log is stored already; nothing written, its trend file untouched
    NotStored, // nothing to store (a bar-hole trend without summary values)
    InError,   // the record is in error and is never stored
    Failed,    // the database or the trend file refused it; nothing of it stored
};

QString outcomeText(Outcome outcome);
// What a record's Update answers: true unless the log was refused or is in error.
inline bool succeeded(Outcome outcome)
{
    return outcome != Outcome::Failed && outcome != Outcome::InError;
}

// One log as a trend record hands it to storeLog: what all of them store the
// same way, and what each stores in its own way.
struct LogToStore {
    LogToStore(LogHeaderFields& header, const LogGasSlots& gases, LogKind types, const clsInstrument* instrument)
        : header(header)
        , gases(gases)
        , types(types)
        , instrument(instrument)
    {
    }

    // Names may change to keep the trend file apart from a stored log's.
    LogHeaderFields& header;
    const LogGasSlots& gases;
    LogKind types;                   // the Log_Head kind, part of the identity of a stored log
    const clsInstrument* instrument; // gives the ROM number
    bool inError = false;
    bool nothingToStore = false;
    // The parsed samples, put in place as the log's trend file when its rows
    // commit; none for a log without a trend file (a snapshot).
    PendingTrendFile* pending = nullptr;
    // Written to Log_Head.Last when given.
    std::optional<double> last;
    // Sets header.Dcount from the samples now in the trend file (0 when the
    // log has no name); not called for a log without a trend file.
    std::function<void(qint64 samples)> countRows;
    // The rows writeRows writes in each of the kind's detail tables
    // (LogKinds::DetailTables, in order), as the image gave them: read back
    // before the instrument's memory is erased.
    std::vector<qint64> detailRows;
    // Writes the detail rows of the log whose Log_Head row is `head`; false
    // with the reason.
    std::function<bool(LogDatabase& db, qint64 head, QString* why)> writeRows;
};

// Stores the log in one transaction of `shared` (or of its own connection to
// databasePath): its Log_Head row and its detail rows, then its samples put in
// place before the rows that name them commit. A log stored already (same
// date, identity and kind) writes nothing, but a trend file lost or cut short
// since is written again (completeDuplicate). With Failed or InError the
// reason goes to `report`.
Outcome storeLog(const LogToStore& log, SharedDatabase* shared, const QString& databasePath,
                 const std::function<void(const QString& why)>& report);

// Inserts `count` detail rows with `statement`, numbered on from the next
// SeqNo of `table`; `values` gives the values of row `row` numbered `seqNo`.
// Nothing is asked of the database for no rows. False with the reason.
bool insertRows(LogDatabase& db, const QString& table, const QString& statement, qint64 count,
                const std::function<QVariantList(qint64 seqNo, qint64 row)>& values, QString* why);

// Where a stored log keeps its samples (its Log_Head row's names), and the
// SeqNo of that row, which its detail rows name.
struct StoredName {
    QString folderId;
    QString names;
    qint64 seqNo = -1;
};

// True when Log_Head holds a log of this date (to the second), identity and
// kind; nullopt when the query failed. `where`, when given, receives the
// stored log's names.
std::optional<bool> isStored(LogDatabase& db, double dates, const QString& userID, const QString& stationID,
                             const QString& serialNo, LogKind types, QString* error, StoredName* where = nullptr);

// A log read again that is stored already. Its rows stand, but its samples
// count as stored only while its trend file holds at least the samples now
// read: a file lost or cut short after the commit (a power loss, a deleted
// data folder) is written again from `pending`, outside the step's rollback
// (the rows naming it are committed already). Duplicate when the stored log
// is whole (again); Failed, with the reason, when its file could not be
// written. `pending` is used up either way.
Outcome completeDuplicate(const StoredName& stored, PendingTrendFile& pending, QString* why);

// The name under which a new trend log keeps its samples: `names` itself,
// unless a stored trend log of the same start already keeps its samples in
// the file that name gives (an interval and a bar-hole trend, or two
// identities, of one start second and serial number); then `names` with
// "~2", "~3", ... appended, the first that names no stored log's file.
// nullopt when the query failed.
std::optional<QString> unusedTrendName(LogDatabase& db, double dates, const QString& folderId, const QString& names,
                                       QString* error);
// Gives a new log the name of unusedTrendName and points its pending
// samples there; false (with the reason) when the query failed.
bool keepTrendFileApart(LogDatabase& db, LogHeaderFields& header, PendingTrendFile& pending, QString* error);

// Puts the log's samples in place and commits its rows; when the database
// refuses the commit, the samples are taken back out. False with the reason.
// Inside a store step of `shared` the commit only joins the step, and the
// samples are handed to the step, which puts them in place with those of its
// other logs before its own commit, or takes them back when that fails.
bool commitLog(PendingTrendFile& pending, Transaction& transaction, LogDatabase& db, SharedDatabase* shared,
               QString* why);

// The path of the trend file under the program's data folder; empty when the
// folder id or the name cannot give one.
QString trendFilePath(const QString& folderId, const QString& names);

// Records of the trend file at path; 0 when it is missing.
qint64 recordsIn(const QString& path);

// Text-line helpers: positions count from 1 as the line formats give them.
QString mid(const QString& line, int position, int length);
// A date of 2000 + YY, MM, DD and a time hh, nn, ss, each two characters;
// nullopt when they are not digits or form no date and time.
std::optional<double> lineDate(const QString& yy, const QString& mm, const QString& dd);
std::optional<qint64> lineTime(const QString& hh, const QString& nn, const QString& ss);

} // namespace TrendStore
