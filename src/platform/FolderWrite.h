#pragma once
// The one way the program writes a file of its folders: the start folder
// (memory image, serial logs, settings) and the data folder (trend files, the
// pending-removal list). Those folders may be shared, so what stands in them
// is outside input. Every file is reached relative to a folder opened
// without following a link (NoFollowFolder), opened without waiting (a FIFO
// under the name never holds the program) and used only when it is a plain
// file. A file written in place is one of the program's own that has no
// other name: a link, dangling or not, or a hard-linked file is never
// written through. A file written whole is made afresh beside its name,
// synced, and renamed over it, the folder synced after.
#include "platform/NoFollowFolder.h"

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace FolderWrite {

// The folder that holds `path`, opened as it is (the caller's own folder).
NoFollowFolder FolderOf(const QString& path);

// Makes `name` afresh, exclusively: whatever stands under the name (a
// leftover, a link itself, one name of a hard-linked file) is removed first,
// so no file of anyone else is ever opened under it; a folder there is
// refused. A descriptor open for reading and writing, or -1 with the reason.
int createFresh(const NoFollowFolder& folder, const QString& name, FileFailure* failure = nullptr, mode_t mode = 0666);

// Opens `name` to write into it in place with open(2) `flags` (O_CREAT
// makes a missing one): only a plain file with no other name. A link, a
// FIFO, a folder or a hard-linked file is refused (-1 with the reason) and
// left as it is.
int openInPlace(const NoFollowFolder& folder, const QString& name, int flags, FileFailure* failure = nullptr);

// Writes all of `bytes` at `offset` (at the file's position when negative),
// or says why (NotWritten, with no path: the system's reason); a write that
// takes nothing is a full disk.
bool writeAll(int fd, QByteArrayView bytes, qint64 offset = -1, FileFailure* failure = nullptr);

// Replaces `name` with a file that holds `bytes`: written into a fresh
// "<name>.new", synced, renamed over `name`, the folder synced. A failure
// leaves the old file as it was and no staging file.
bool replaceWhole(const NoFollowFolder& folder, const QString& name, QByteArrayView bytes,
                  FileFailure* failure = nullptr);

} // namespace FolderWrite
