#pragma once
// The alarm, trouble and power event reports and the sensor change history
// (kinds 5 to 8): a head block with the log's identity and last download,
// then its rows numbered newest first, read from the database by SeqNo.
#include "logbook/LogKind.h"

#include <QString>

class ReportFrame;

namespace EventReport {

// The detail table of a kind, from the fixed list; empty for other kinds.
QString TableOf(LogKind kind);

// False, with the reason in error, when the database or the log's head row
// cannot be read or the device refused a page. A log whose rows cannot be
// selected (a database without the sensor history table) prints its head
// block alone.
bool PrintEventReport(ReportFrame& frame, const QString& databasePath, qint64 seqNo, QString* error = nullptr);

} // namespace EventReport
