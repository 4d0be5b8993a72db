#pragma once
// What the trend records share when they store a log.
#include <QString>

#include <optional>

class LogDatabase;
class PendingTrendFile;
class SharedDatabase;
class Transaction;
struct LogHeaderFields;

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
inline bool succeeded(Outcome outcome) { return outcome != Outcome::Failed && outcome != Outcome::InError; }

// Where a stored log keeps its samples (its Log_Head row's names).
struct StoredName {
    QString folderId;
    QString names;
};

// True when Log_Head holds a log of this date (to the second), identity and
// kind; nullopt when the query failed. `where`, when given, receives the
// stored log's names.
std::optional<bool> isStored(LogDatabase& db, double dates, const QString& userID, const QString& stationID,
                             const QString& serialNo, int types, QString* error, StoredName* where = nullptr);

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
// file is handed to the step, which takes it back when its own commit fails.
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
