#pragma once
// The serial log files in the start folder: "SerialLog.log", the log of this
// run, and "SerialLog1.log" to "SerialLog9.log", the logs of earlier runs
// (1 the newest). Every wait for a file to go is bounded: a file that cannot
// be removed is logged and the work goes on.
#include <QString>

namespace SerialLogFiles {

// "SerialLog.log" for 0, "SerialLog<n>.log" for 1 to 9, in the folder.
QString LogPath(const QString& folder, int generation = 0);

// Deletes the entry (a link itself, never what it leads to) and waits,
// letting window events run, until it is gone
// or the time is up. True when no entry of that name is left.
bool DeleteAndWait(const QString& path, int boundMs = 2000);

// Something that is no file (a folder, a FIFO, a device) stands at the
// current log's name: no serial log can be written there.
bool CurrentLogIsNoFile(const QString& folder);

// Moves every kept log one number up (8 to 9 first, the former 9 is lost)
// and the current log to number 1. Stops at the first file that cannot be
// moved and answers false; what was moved stays moved.
bool Rotate(const QString& folder, int boundMs = 2000);

} // namespace SerialLogFiles
