#pragma once
// Keeps the serial log of a download in which a record could not be read or
// stored: "SerialLog.log" moves into the folder "ErrorLogs" of the start
// folder as "SerialLog_yyyyMMdd_hhmmss.log", so support sees the findings of
// that download alone. The next line the link writes starts a new log.
#include <QDateTime>
#include <QString>

namespace ErrorSerialLog {

enum class KeepResult {
    Moved,     // the log is now in ErrorLogs
    NoLog,     // there was no current log; the folder exists
    NameTaken, // a log was already kept under this second's name; the
               // current log stays where it is
    Failed,    // the folder could not be made or the file not moved
};

// The target name for the moment: "SerialLog_20150623_143005.log".
QString KeptName(const QDateTime& moment);

// Moves `folder`/SerialLog.log into `folder`/ErrorLogs. Never overwrites a
// kept log and never waits.
KeepResult KeepErrorSerialLog(const QString& folder, const QDateTime& moment = QDateTime::currentDateTime());

} // namespace ErrorSerialLog
