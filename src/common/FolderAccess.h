#pragma once
// Whether the program can store files in a folder. Permission bits do not
// tell (a read-only mount, root, access lists): the answer comes from making
// a file there.
#include <QString>
#include <QStringList>

namespace FolderAccess {

// True when a file can be made in `folder`. A folder that does not exist yet
// counts as writable when it can be made: its nearest existing ancestor is a
// folder that can be written. Anything else standing on the path (a file
// where a folder should be) makes it unwritable.
bool CanWriteIn(const QString& folder);

// The first of `folders` that cannot be written, or empty when all can.
QString FirstUnwritable(const QStringList& folders);

// Where downloaded data is stored: the folder of the log database and the
// folder of the trend files, the first that cannot be written, or empty.
// Empty too before a data root is set. A link at the trend folder is not
// probed through (it is refused, and told, where the trend files are used).
QString UnwritableDataFolder();

} // namespace FolderAccess
