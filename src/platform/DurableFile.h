#pragma once
// Making a file that was just written survive a power loss: its data synced
// before it is renamed into place, the folder synced after the rename so the
// new name is on the disk too. The database commits with a full sync; files
// its rows point at must be at least as durable before that commit.
#include "platform/FileFailure.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace DurableFile {

// Opens a file to sync it: a descriptor open for reading, or -1 with errno.
using Opener = std::function<int(const QString& path)>;
// Syncs the data of several files in one pass: the writing of all of them
// is started before the first is waited for, so the file system's journal
// commits once for the lot instead of once a file. Each is opened by `open`
// (a file of a folder that must not be reached through a link). False, with
// the reason, at the first that cannot be synced.
bool syncFiles(const QStringList& paths, FileFailure* failure, const Opener& open);

// Syncs the data of a file, or the entries of a folder (a rename or a new
// file in it), already open as `fd` (which stays open); `path` names it in
// the reason and to the observer. False, with the reason, when it cannot.
bool syncOpenFile(int fd, const QString& path, FileFailure* failure = nullptr);
bool syncOpenFolder(int fd, const QString& path, FileFailure* failure = nullptr);

// Tests watch the syncs through this: called with "file <path>" or
// "folder <path>" after each successful sync. Empty in the program.
void setObserver(std::function<void(const QString&)> observer);

} // namespace DurableFile
