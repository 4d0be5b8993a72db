#pragma once
// Keeps the serial log of a download in which a record could not be read or
// stored: "SerialLog.log" moves into the folder "ErrorLogs" of the start
// folder as "SerialLog_yyyyMMdd_hhmmss.log", so support sees the findings of
// that download alone. The next line the link writes starts a new log.
#include <QDateTime>
#include <QString>

class DownloadReport;
class LinkOperations;

namespace ErrorSerialLog {

enum class KeepResult {
    Moved,     // the log is now in ErrorLogs
    NoLog,     // there was no current log, or one without a line; the folder exists
    NameTaken, // a log was already kept under this second's name; the
               // current log stays where it is
    Failed,    // the folder could not be made or the file not moved
};

// The target name for the moment: "SerialLog_20150623_143005.log".
QString KeptName(const QDateTime& moment);

// Moves `folder`/SerialLog.log into `folder`/ErrorLogs. Never overwrites a
// kept log and never waits. A folder (or a FIFO, a device) standing at
// SerialLog.log is no log: it is left where it is, as Failed. On Failed,
// `told` gets the line for the operator: what stands in the way and where
// the log stays.
KeepResult KeepErrorSerialLog(const QString& folder, const QDateTime& moment = QDateTime::currentDateTime(),
                              QString* told = nullptr);

// The serial logs the program has kept so far: how many, and the path in
// ErrorLogs of the last one. A run that notes them before knows afterwards
// whether, and where, its log was kept (a run whose steps failed one after
// another keeps one file for each).
struct Kept {
    int count = 0;
    QString last;
};
Kept KeptSoFar();

// KeepErrorSerialLog, its failure told in the log box and the serial log
// unless `alreadyTold` (which it then sets).
KeepResult KeepAndTell(const QString& folder, DownloadReport& report, LinkOperations& link,
                       bool* alreadyTold = nullptr);

} // namespace ErrorSerialLog
