#pragma once
// A file the operator named to be written whole (an export, a report, a
// list): the new file is made beside it and renamed over it, so whatever
// stands under the name is replaced. Only a plain file, or nothing, may be:
// a rename over a device, a FIFO or a socket would put a file in its place
// (a device node under /dev, for one run as root), and a folder is no file.
//
// A link the operator chose is followed: it names the file written, and
// stays the link it was (the file it points at is replaced), so a link to a
// plain file is written through and a link to anything else is refused as
// what it points at. A link that points nowhere makes the file it names.
#include "platform/FileFailure.h"

#include <QString>

namespace ChosenFile {

// Why `path` may not be replaced by a file written whole: a folder
// (Folder), or a device, FIFO or socket (NotPlainFile). None for a plain
// file, nothing there, or a name the system cannot look at (the write meets
// that and says why). Nothing is opened: a FIFO is never waited on.
FileFailure refusal(const QString& path);

// The file a write to `path` replaces: the end of its chain of links, or
// `path` itself when it is no link.
QString target(const QString& path);

} // namespace ChosenFile
