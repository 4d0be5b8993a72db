#pragma once
// SerialLog.log in the start folder: every exchange with the instrument and
// every step of the operations leaves a line there. Each line opens the file
// for appending, writes and closes it again, so the file may be moved away
// between any two lines.
#include <QDateTime>
#include <QString>

namespace SerialLog {

// The file: "SerialLog.log" in Globals::StartFolder (the current folder when
// no start folder is set).
QString path();
// Appends "hh:mm:ss text" as one line; false when the file cannot be written.
bool writeLine(const QString& text);
// Appends the text as it is, without the time.
bool writeBareLine(const QString& text);
// A date and time in the system's general form (short date, time with
// seconds), as the log lines insert it.
QString generalDate(const QDateTime& moment);

} // namespace SerialLog
