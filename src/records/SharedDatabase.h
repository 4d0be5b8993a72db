#pragma once
// The log database connection that the records of one collection share while
// a download step stores them. Opening the file reads its whole schema and
// every statement is prepared anew on a new connection; once per step instead
// of once per log keeps a dense image well inside a second. Each log is still
// written in a transaction of its own.
#include <QString>

#include <memory>

class LogDatabase;

class SharedDatabase {
public:
    SharedDatabase();
    ~SharedDatabase();
    SharedDatabase(const SharedDatabase&) = delete;
    SharedDatabase& operator=(const SharedDatabase&) = delete;

    // The connection to the existing database at `path`, opened at the first
    // call. Another path, or a file that has gone meanwhile, closes the held
    // connection first. nullptr, with the reason, when the file cannot be
    // opened (the database is never created here).
    LogDatabase* open(const QString& path, QString* error);
    bool isOpen() const { return m_db != nullptr; }
    void close();

    // The connection a record writes through: the shared one when there is
    // one, otherwise a connection of its own, held in `own` for the caller.
    static LogDatabase* connect(SharedDatabase* shared, const QString& path, std::unique_ptr<LogDatabase>& own,
                                QString* error);

private:
    std::unique_ptr<LogDatabase> m_db;
    QString m_path;
};
