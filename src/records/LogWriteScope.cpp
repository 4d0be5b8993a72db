/*
 * Gets the connection first, then begins the transaction on it; a failure of either leaves the
 * scope closed with its reason.
 */
#include "records/LogWriteScope.h"

#include "records/SharedDatabase.h"

LogWriteScope::LogWriteScope(SharedDatabase* shared, const QString& databasePath)
{
    m_db = SharedDatabase::connect(shared, databasePath, m_own, &m_error);
    if (!m_db)
        return;
    m_transaction.emplace(*m_db);
    if (!m_transaction->isActive()) {
        m_error = m_db->lastError();
        m_transaction.reset();
    }
}
