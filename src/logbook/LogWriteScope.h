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
    bool isOpen() const { return transaction_.has_value(); }
    const QString& error() const { return error_; }

    // Only while isOpen().
    LogDatabase& db() { return *db_; }
    Transaction& transaction() { return *transaction_; }

private:
    // Declared before the transaction so that the transaction ends first.
    std::unique_ptr<LogDatabase> own_;
    LogDatabase* db_ = nullptr;
    std::optional<Transaction> transaction_;
    QString error_;
};
