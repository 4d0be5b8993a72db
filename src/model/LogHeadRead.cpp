/*
 * Runs one parameterised SELECT on Log_Head and passes the query's result straight through.
 */
#include "model/LogHeadRead.h"

#include "platform/LogDatabase.h"

namespace LogHeadRead {

std::optional<Rows> Row(LogDatabase& db, qint64 seqNo, QString* error)
{
    // The number is bound to the placeholder, not pasted into the statement text.
    return db.query(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo=?"), {seqNo}, error);
}

} // namespace LogHeadRead
