#pragma once
// Where the log database and the trend files live, how the database file is
// made and brought up to date, and how the program takes it for its run.
#include "common/DatabaseLock.h"
#include "common/DatabaseSchema.h"

#include <QString>

#include <memory>

class LogDatabase;

struct OpenLogDatabaseResult {
    // LockedBy: another running copy holds the lock. LockRefused: the lock
    // file cannot be used at all (error says why). DatabaseRefused: a link
    // lies at the database path, which is never followed, or a file the
    // engine keeps beside it (its journal) is no plain file of its own (error
    // is the operator's message); the lock was taken and given back. In all three
    // the database is not this copy's: no data root is set and nothing was
    // made or changed.
    enum class Status { Ok, LockedBy, LockRefused, DatabaseRefused, Failed };
    Status status = Status::Failed;
    // LockedBy: the running copy that holds the database.
    QString computer;
    QString user;
    // LockRefused, Failed: the reason, for the operator.
    QString error;
    bool created = false;  // a new database file was made
    bool upgraded = false; // tables missing from an older file were added
    bool lockHeld = false; // this program holds the lock file now
    // The trend folder ("Data") is a link, never followed: the operator's
    // message. The database is opened all the same; no trend file is
    // written, read or removed through the link.
    QString dataFolderRefusal;
    // Failed because the file at the database path is no database of this
    // program (an Access file of the Windows program, garbage, a folder); the
    // file is left exactly as it was and error says so for the operator.
    bool foreignFile = false;
    // Failed because the engine's check found the file damaged; it was
    // opened for reading only and is left exactly as it was.
    bool damaged = false;
};

// What the check of an existing database file found.
struct DatabaseCheck {
    enum class Status {
        Ok,      // a database of this program, whole
        Missing, // no file at the path
        // A database not yet made: an empty file, or one that holds no table
        // or only some of this program's tables, each empty, as a first
        // start cut off inside the creating commit leaves it once its
        // journal is rolled back. Nothing in it is anyone's data.
        Unmade,
        // A file of another program (tables or columns missing, a table or
        // index defined otherwise than this program defines it, or a
        // trigger, a view or a table this program does not make), or a link.
        Foreign,
        Damaged,   // the engine cannot read it whole
        Busy,      // another program holds it locked: nothing is known of it
        Unchecked, // the check could not finish (time ran out, read error)
    };
    Status status = Status::Unchecked;
    QString findings;     // what was found, in English for the program's log
    QString findingsText; // the same in the operator's language, for messages (Foreign only)
    QString message;      // for the operator: the file, what is wrong, what to do
    // Foreign because of what a database of this program's engine holds (its
    // tables, columns, indexes, triggers or views), not because of what
    // stands at the path: found after a store, the file was changed while
    // the program wrote into it, and the message's "left unchanged" is not
    // true of this run.
    bool altered = false;
};

namespace modMain {

// Set from the data root by SetDataRoot or OpenLogDatabase; empty before.
// DataFolder: the folder "Data" under the root, holding the trend files
// (TrendFolder is the same folder). DatabasePath: "MV4820.mdb" in the root.
QString DataFolder();
QString TrendFolder();
QString DatabasePath();
void SetDataRoot(const QString& dataRoot);
// Empties both paths: a copy that does not hold the database's lock keeps
// none of its places.
void ForgetDataRoot();
QString DataFolderFor(const QString& dataRoot);
QString DatabasePathFor(const QString& dataRoot);

// Makes the database with all its tables, in one commit, when nothing is at
// the path; anything there (a dangling link too) is left alone. A file that
// could not be completed is removed.
bool CreateDatabase(const QString& path, QString* error = nullptr);
// Adds the tables that files of older versions lack (cLatestBumpHist) and
// any missing look-up index; the other tables and their rows stay as they are.
bool UpgradeDatabase(LogDatabase& database, bool* changed = nullptr, QString* error = nullptr);

// How long the check may take at start-up and before the instrument's
// memory is cleared.
constexpr int OpenCheckMilliseconds = 20000;
constexpr int EraseCheckMilliseconds = 10000;
// How long the start waits for a file that another program holds locked,
// at the check and again at the opening.
constexpr int BusyWaitMilliseconds = 10000;

// Checks an existing database file: the engine's quick integrity check, the
// tables and columns this program needs, each table and index defined as
// this program defines it (DatabaseDefinitions), and nothing a database of
// this program never holds (a trigger, a view, another table), all bounded
// by `timeoutMs`.
// Nothing is written, except that the journal of a write that was cut off is
// rolled back first, as the engine does for any writer: call it only while
// holding the database's lock.
// A file that another program holds locked is waited for up to busyWaitMs
// (never beyond timeoutMs).
DatabaseCheck CheckDatabase(const QString& path, int timeoutMs, int busyWaitMs = BusyWaitMilliseconds);

// Why the database at `path` was refused at start-up (damaged, or no database
// of this program); empty when it was not. Every writer and reader of the
// log database asks this before opening it, so a refused file is never
// written to, also not by a later download.
QString DatabaseRefusal(const QString& path);

// Opens the existing log database at `path` for reading and writing: the one
// way the records, the pages and the instrument model open it. A missing
// file, and a file refused at start-up (DatabaseRefusal), give null with the
// reason, so a refused file is never written to; the database is never
// made here.
std::unique_ptr<LogDatabase> OpenExistingDatabase(const QString& path, QString* error = nullptr);

// The data root that the settings ask for: `dataLocation` when it is an
// absolute folder that exists or can be made, otherwise (logged) the start
// folder, as when the setting is empty. `made`, when given, is set when the
// folder did not exist and was made now (a start folder copied from another
// computer names a folder of that one: the operator is to be told).
QString DataRootFor(const QString& dataLocation, const QString& startFolder, bool* made = nullptr);

// Start-up: takes the lock file, sets the paths, makes the data folder (one
// level), makes a missing or unmade database and upgrades an older one. A
// copy holding the lock elsewhere gives LockedBy, a lock file that cannot be
// used LockRefused, a link at the database path or a journal beside it that
// is no plain file of its own (a FIFO, a link) DatabaseRefused: all three
// leave the data root unset and touch nothing; so does a file of another
// format or of another program at the database path
// (Failed, foreignFile), and a damaged file (Failed, damaged): both are
// refused for the rest of the run (DatabaseRefusal). A file that another
// program holds locked beyond busyWaitMs fails with the message that says so.
OpenLogDatabaseResult OpenLogDatabase(const QString& dataRoot, DatabaseLock& lock,
                                      int busyWaitMs = BusyWaitMilliseconds);
// The same with the program's own lock, released by CloseLogDatabase.
OpenLogDatabaseResult OpenLogDatabase(const QString& dataRoot);
DatabaseLock& ProgramLock();
// Shutdown: closes and deletes the program's lock file.
void CloseLogDatabase();

} // namespace modMain
