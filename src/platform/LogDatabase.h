#pragma once
// The connection to the log database, through which every statement runs.
// The statements themselves are written by logbook/ (the stored logs),
// common/ (the schema and its upgrade) and model/ (the instrument's latest
// histories); they carry `?` placeholders and every value is bound, never
// pasted into the text.
//
// Stored forms: dates are text "YYYY-MM-DD HH:MM:SS" (bind them through
// dateParam), Booleans 1/0, whole numbers 64-bit, texts UTF-8. Table and
// column names compare without regard to case, and so do texts in the
// Varchar columns of the schema (COLLATE NOCASE).
#include "platform/Rows.h"
#include "platform/Transaction.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class LogDatabase {
public:
    ~LogDatabase();
    LogDatabase(const LogDatabase&) = delete;
    LogDatabase& operator=(const LogDatabase&) = delete;

    // What lies at a path, told from the file's first bytes alone. A link is
    // never followed: the data folder may be shared, and a link there could
    // lead the database's writes to any file of whoever runs the program.
    enum class FileKind {
        Missing, // nothing, or no plain file
        Link,    // a symbolic link, dangling or not
        Empty,   // a file of no bytes (the engine's database without tables)
        SQLite,  // a database of this program's engine
        Jet,     // an Access (Jet or ACE) database, as the Windows program kept
        Other,   // anything else, or a file that cannot be read
    };
    static FileKind fileKind(const QString& path);

    // How long a statement waits for a file that another program has locked:
    // a second copy of the program on another computer may be writing.
    static constexpr int DefaultBusyTimeoutMs = 10000;

    // Why an open failed, where the caller must tell it apart from a
    // damaged file or from a file another program holds.
    enum class OpenFailure {
        None,
        Busy,       // another program holds the file locked (after waiting)
        HotJournal, // a write that was cut off left its journal: only a
                    // connection that may write can roll it back
        Damaged,    // the engine finds the file malformed
        Other,      // it cannot be read (rights, read error): no word on its state
    };
    // Opens an existing file for reading and writing; a missing file is an
    // error, never created here. A file of another format (fileKind Jet or
    // Other) or a link is refused before the engine sees it, so it is never
    // written to; the engine itself is told not to follow a link either.
    // A file locked by another program is waited for up to busyTimeoutMs,
    // here and in every statement of the connection.
    static std::unique_ptr<LogDatabase> open(const QString& path, QString* error = nullptr,
                                             OpenFailure* failure = nullptr, int busyTimeoutMs = DefaultBusyTimeoutMs);
    // Opens an existing database file for reading only: nothing done through
    // this connection changes the file (no journal mode is set either). Only
    // files of this engine's format are opened. A file locked by another
    // program is waited for up to busyTimeoutMs.
    static std::unique_ptr<LogDatabase> openReadOnly(const QString& path, QString* error = nullptr,
                                                     OpenFailure* failure = nullptr,
                                                     int busyTimeoutMs = DefaultBusyTimeoutMs);
    // Makes a new, empty database file; refuses a path where anything is,
    // a dangling link included.
    static std::unique_ptr<LogDatabase> create(const QString& path, QString* error = nullptr);

    // One statement with its parameters; false (and the engine's text in
    // error and lastError()) when it is refused.
    bool exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
    std::optional<Rows> query(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
    // Whether the query finds a row; nullopt when the database failed.
    std::optional<bool> hasRow(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

    // The engine's quick integrity check of the whole file, stopped after
    // `timeoutMs`. Damaged with what the check found; Busy when another
    // program held the file locked; Unchecked when the time ran out or the
    // file could not be read (findings say which).
    enum class Integrity { Ok, Damaged, Busy, Unchecked };
    Integrity quickCheck(int timeoutMs, QString* findings = nullptr);

    // Highest SeqNo of the table plus 1, or 1 for an empty table; nullopt when
    // the table is missing or the name is no plain identifier.
    std::optional<qint64> nextSeqNo(const QString& table);
    bool tableExists(const QString& table);
    // Rows changed by the last insert, update or delete.
    qint64 changes() const;
    // Called every few thousand steps of the engine while a statement runs,
    // so that one long statement need not stop the windows. The handler must
    // not use this connection. An empty handler takes it away.
    void setProgressHandler(std::function<void()> handler);
    QString lastError() const;
    // The last failure was the engine's "busy" or "locked": another program
    // holds the file, which says nothing about the file's state.
    bool lastErrorIsBusy() const;
    QString path() const;

    // The bound form of a date (days since 1899-12-30): its text, or Null for
    // a value that is no date.
    static QVariant dateParam(double oleDate);
    // True for names made of letters, digits and '_' that do not start with a
    // digit: the only names ever put into a statement's text.
    static bool isPlainIdentifier(const QString& name);

private:
    friend class Transaction;
    LogDatabase(sqlite3* handle, QString path);

    static OpenFailure failureOf(int engineCode);
    static std::unique_ptr<LogDatabase> openWith(const QString& path, int flags, QString* error,
                                                 int* engineCode = nullptr, int busyTimeoutMs = DefaultBusyTimeoutMs);
    sqlite3_stmt* prepare(const QString& sql, QString* error);
    void release(sqlite3_stmt* statement);
    bool bindAll(sqlite3_stmt* statement, const QVariantList& params, QString* error);
    int bindText(sqlite3_stmt* statement, int slot, const QString& text);
    bool fail(const QString& what, const QString& sql, QString* error);
    // fail() with the engine's own text, keeping its result code.
    bool failEngine(const QString& sql, QString* error);
    void clearStatementCache();

    sqlite3* db_ = nullptr;
    QString path_;
    QString lastError_;
    int lastCode_ = 0; // the engine's extended result code of the last failure
    // Prepared statements by their text: a download inserts thousands of rows
    // through the same few statements.
    QHash<QString, sqlite3_stmt*> cache_;
    int transactionDepth_ = 0;
    // Texts bound to the running statement, kept until it is released.
    std::vector<QByteArray> boundText_;
    std::function<void()> progress_;
};
