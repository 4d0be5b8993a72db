#pragma once
// The calibration history (kind 3) and bump-test history (kind 10) report:
// a head block, then one group of rows per stored date, newest first, with
// the first gas's values.
#include <QString>

class ReportFrame;
class clsHistory;

namespace HistoryReport {

// Loads the history SeqNo from the database and prints it; false, with the
// reason in error, when it cannot be loaded or the device refused a page.
bool PrintHistory(ReportFrame& frame, const QString& databasePath, qint64 seqNo, QString* error = nullptr);
// Prints a loaded history.
bool PrintLoadedHistory(ReportFrame& frame, const clsHistory& record, QString* error = nullptr);

} // namespace HistoryReport
