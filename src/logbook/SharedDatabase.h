#pragma once
// The log database connection that the records of one collection share while
// a download step stores them. Opening the file reads its whole schema and
// every statement is prepared anew on a new connection; once per step instead
// of once per log keeps a dense image well inside a second.
//
// A store step goes further: between beginStep() and commitStep() every log
// is written inside one outer transaction, its own transaction becoming a
// savepoint of it. A log that fails is rolled back alone; the others become
// durable together at commitStep(), with one sync of the disk instead of one
// per log. Their trend files wait beside their places until then and are put
// in place together just before that commit: the samples of all synced in
// one pass, then each file renamed, then each folder synced once. The trend
// files are taken back when the commit fails, so no file is left that no row
// names.
// Without a step each log commits by itself, durable on its own.
#include "logbook/PendingTrendFile.h"
#include "logbook/StoredLogCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

class LogDatabase;
class Transaction;

class SharedDatabase {
public:
    SharedDatabase();
    // An open step that was never committed is rolled back, its files taken back.
    ~SharedDatabase();
    SharedDatabase(const SharedDatabase&) = delete;
    SharedDatabase& operator=(const SharedDatabase&) = delete;

    // The connection to the existing database at `path`, opened at the first
    // call. Another path, or a file that has gone meanwhile, closes the held
    // connection first (ending the step's transaction on it). nullptr, with
    // the reason, when the file cannot be opened (the database is never
    // created here) or the step's transaction cannot begin.
    LogDatabase* open(const QString& path, QString* error);
    bool isOpen() const { return db_ != nullptr; }
    // Closes the connection; a step's transaction still open on it is rolled
    // back, which fails the step.
    void close();

    // The connection a record writes through: the shared one when there is
    // one, otherwise a connection of its own, held in `own` for the caller.
    static LogDatabase* connect(SharedDatabase* shared, const QString& path, std::unique_ptr<LogDatabase>& own,
                                QString* error);

    // From now on the logs stored through this connection wait for
    // commitStep(). The outer transaction begins with the first log stored.
    // Nothing happens while a step is running already.
    void beginStep();
    // Makes the logs of the step durable and ends the step. False, with the
    // reason, when the commit was refused or a part of the step was lost
    // (its rows are then rolled back and its trend files removed). A step in
    // which no log was stored commits nothing and succeeds.
    bool commitStep(QString* error);
    // The trend file of a log of the running step, whose rows are written:
    // put in place with the others before the step's commit, removed when the
    // step is not committed. Removed at once outside a step.
    void stageFile(const StagedTrendFile& file);
    // True while a step's transaction is open: a log's trend file may wait
    // for the step (stageFile()).
    bool holdsStep() const { return step_ != nullptr; }

    // The events written under an event log's head that the running step
    // made: such a head holds no other events, so whether an event is stored
    // under it is answered from these keys (StoreKeys::RowKey) instead of the
    // table. Kept only while the step's transaction is open.
    using EventKeys = std::set<QByteArray>;
    // The keys of a head the running step made, nullptr for any other head.
    EventKeys* newHeadEvents(qint64 head);
    // A head the running step has just made; nullptr outside a step.
    EventKeys* noteNewHead(qint64 head);
    // After a log that failed: its rows are rolled back, and its head's
    // number may be given to the next head made.
    void forgetNewHeads() { newHeads_.clear(); }

    // A rehearsal of a store: each step is rolled back at its end and its
    // trend files dropped, yet it succeeds unless a part of it failed; only
    // what the logs of the copy are (copyLogs) is kept. Nothing reaches the
    // database or the data folder.
    void setRehearsal(bool rehearsal) { rehearsal_ = rehearsal; }

    // The logs stored from here on are those of one copy (a download): the
    // logs noted for an earlier one, stored or not, are dropped.
    void beginCopy();
    // A log whose store reported it stored (or stored already), so that it
    // can be read back before the instrument's memory is erased. Inside a
    // step it counts once the step commits; a step rolled back drops it.
    void noteStored(StoredLogKey key);
    // The logs noted, of every committed step and every log stored alone.
    const std::vector<StoredLogKey>& storedLogs() const { return storedLogs_; }
    // A log of the copy that the store could read but did not store (its
    // store failed, or its step was rolled back): whether the database holds
    // it all the same (an earlier download stored it) is for the check to
    // find.
    void noteNotStored(StoredLogKey key);
    // Every log of the copy noted so far, stored or not, in the order the
    // store met them: a log whose store failed without being noted could not
    // be read far enough to be held against the database.
    const std::vector<StoredLogKey>& copyLogs() const { return copyLogs_; }
    // Whether the copy has stored the log `key` names already (in the running
    // step too): a second record of it (a snapshot stored twice) is skipped,
    // the first being the one kept (StoreKeys::LogKey).
    bool storedInThisCopy(const StoredLogKey& key) const;
    // Whether the copy met a row of this key of the log before (the row is a
    // later record of its key, a moment recorded twice); the row is met from
    // now on. `rowOfLog` is the log's key (StoreKeys::LogKey) followed by the
    // row's (StoreKeys::RowKey).
    bool meetRow(const QByteArray& rowOfLog) { return !rowsMet_.insert(rowOfLog).second; }

    // A later record of a key that holds other values than the first, kept
    // now apart from the log (SecondRecords): of the log `log` names, at
    // `moment` (a row's moment, or a trend log's or snapshot's start). Counts
    // once the log is noted stored and its step commits, as the log's rows do.
    struct SecondKept {
        StoredLogKey log; // its identity and name; no rows, no content
        double moment = 0.0;
    };
    void noteSecondKept(const StoredLogKey& log, double moment);
    // The records kept so, of every committed step and every log stored alone
    // since beginCopy(), in the order they were met.
    const std::vector<SecondKept>& keptSeconds() const { return keptSeconds_; }

    // The trend file that the last commit of a step could not put in place
    // or make durable, and why; none when every file was placed.
    const FileFailure& trendFileFailure() const { return trendFileFailure_; }

private:
    // Ends the step's transaction on the held connection: commits it when
    // `keep`, else rolls it back. A part that was not committed has its trend
    // files removed and fails the step. False when it was not committed.
    bool endStepTransaction(bool keep);
    // Ends a rehearsal's step: nothing of it is kept, and that is no failure.
    void rollBackRehearsal();
    // Puts the staged trend files in place and syncs each folder they lie
    // in, once: samples and names must be on the disk before the commit that
    // names them.
    bool placeStagedFiles(QString* why);
    bool syncPlacedFolders(QString* why);

    // Declared before step_: the transaction must end before its connection.
    std::unique_ptr<LogDatabase> db_;
    QString path_;
    bool stepWanted_ = false;
    bool rehearsal_ = false;
    std::unique_ptr<Transaction> step_;
    QList<StagedTrendFile> stagedFiles_;
    QStringList placedFiles_;
    // Why a part of the running step could not be kept; empty while all is well.
    QString stepFailure_;
    FileFailure trendFileFailure_;
    // Why the step's transaction could not begin; the rest of the step is
    // then refused at once instead of waiting for a busy database again.
    QString beginFailure_;
    std::map<qint64, EventKeys> newHeads_;
    std::vector<StoredLogKey> storedLogs_;
    std::vector<StoredLogKey> stepLogs_; // of the running step, until it commits
    std::vector<StoredLogKey> copyLogs_;
    // The rows of event and history logs met in this copy (meetRow).
    std::set<QByteArray> rowsMet_;
    // Later records kept: of the log being stored, of the running step, and
    // those that count.
    std::vector<SecondKept> logSeconds_;
    std::vector<SecondKept> stepSeconds_;
    std::vector<SecondKept> keptSeconds_;
    // The log keys of storedLogs_ and of stepLogs_.
    std::set<QByteArray> storedLogKeys_;
    std::set<QByteArray> stepLogKeys_;
};
