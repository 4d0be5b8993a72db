/*
 * Obtains a log's connection, then begins its transaction, keeping the error text if either fails.
 */
#include "logbook/LogWriteScope.h"

#include "logbook/SharedDatabase.h"

LogWriteScope::LogWriteScope(SharedDatabase* shared, const QString& databasePath)
{
    db_ = SharedDatabase::connect(shared, databasePath, own_, &error_);
    if (!db_)
        return;
    transaction_.emplace(*db_);
    if (!transaction_->isActive()) {
        error_ = db_->lastError();
        // Emptied so that isOpen() turns false.
        transaction_.reset();
    }
}
