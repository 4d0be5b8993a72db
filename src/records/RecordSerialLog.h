#pragma once
// The records' own lines in the serial log: one line, no time stamp, appended
// to SerialLog.log in the start folder. Nothing happens when the file cannot
// be opened.
#include <QString>

namespace RecordSerialLog {
void append(const QString& text);
} // namespace RecordSerialLog
