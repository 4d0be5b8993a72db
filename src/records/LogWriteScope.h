#pragma once
// The connection and the transaction one log is written in: the collection's
// shared connection when there is one (its transaction then joins a running
// store step as a savepoint), otherwise a connection of the log's own. Every
// record writer starts the same way, so they start here.
#include "platform/LogDatabase.h"
#include "platform/Transaction.h"

#include <QString>

#include <memory>
#include <optional>

class SharedDatabase;

class LogWriteScope {
public:
    LogWriteScope(SharedDatabase* shared, const QString& databasePath);
    LogWriteScope(const LogWriteScope&) = delete;
    LogWriteScope& operator=(const LogWriteScope&) = delete;

    // False when the database could not be opened or the transaction could
    // not begin: nothing may be written then, error() says why.
    bool isOpen() const { return m_transaction.has_value(); }
    const QString& error() const { return m_error; }

    // Only while isOpen().
    LogDatabase& db() { return *m_db; }
    Transaction& transaction() { return *m_transaction; }

private:
    // Declared before the transaction so that the transaction ends first.
    std::unique_ptr<LogDatabase> m_own;
    LogDatabase* m_db = nullptr;
    std::optional<Transaction> m_transaction;
    QString m_error;
};
