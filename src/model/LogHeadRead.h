#pragma once
// The one reading of a stored log's Log_Head row by its number, every column
// as the file holds it. It lives below the stored logs (logbook/) so that the
// instrument model loaded from a log (clsInstrument::LoadDatabase), which may
// not include logbook/, and the stored logs' own readers (StoredHeads,
// StoredContent) read the row alike.
#include "platform/Rows.h"

#include <QString>

#include <optional>

class LogDatabase;

namespace LogHeadRead {

// The head row numbered `seqNo`, at most one row (none when no log has that
// number); nullopt when the statement failed, the reason in *error.
std::optional<Rows> Row(LogDatabase& db, qint64 seqNo, QString* error);

} // namespace LogHeadRead
