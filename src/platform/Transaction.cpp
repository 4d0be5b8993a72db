#include "platform/Transaction.h"

#include "platform/LogDatabase.h"

#include <sqlite3.h>

Transaction::Transaction(LogDatabase& database) : database_(database)
{
    const bool engineIdle = sqlite3_get_autocommit(database_.db_) != 0;
    if (database_.transactionDepth_ > 0 && engineIdle) {
        // The engine has ended the outer transaction by itself (an I/O error,
        // a full disk). A savepoint now would open a transaction of its own,
        // and this part would be committed apart from the rest.
        database_.fail(QStringLiteral("the enclosing transaction was ended by the engine"), QString(), nullptr);
        return;
    }
    const bool outermost = database_.transactionDepth_ == 0 && engineIdle;
    if (outermost) {
        // Take the write lock at once: a deferred transaction that upgrades
        // later can fail half-way when another copy is reading.
        active_ = database_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("nested_%1").arg(database_.transactionDepth_ + 1);
        active_ = database_.exec(QStringLiteral("SAVEPOINT %1").arg(savepoint_));
    }
    if (active_)
        ++database_.transactionDepth_;
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

bool Transaction::isActive() const
{
    return active_;
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    const bool ok = savepoint_.isEmpty() ? database_.exec(QStringLiteral("COMMIT"))
                                         : database_.exec(QStringLiteral("RELEASE %1").arg(savepoint_));
    if (!ok) {
        // Keep the engine's reason for the refused commit, not the rollback's.
        const QString reason = database_.lastError_;
        rollback();
        database_.lastError_ = reason;
        return false;
    }
    active_ = false;
    --database_.transactionDepth_;
    return true;
}

void Transaction::rollback()
{
    if (savepoint_.isEmpty()) {
        // A failed COMMIT may already have ended the transaction.
        if (sqlite3_get_autocommit(database_.db_) == 0)
            database_.exec(QStringLiteral("ROLLBACK"));
    } else {
        database_.exec(QStringLiteral("ROLLBACK TO %1").arg(savepoint_));
        database_.exec(QStringLiteral("RELEASE %1").arg(savepoint_));
    }
    active_ = false;
    --database_.transactionDepth_;
}
