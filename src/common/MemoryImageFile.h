#pragma once
// The memory image file "MV4820.DAT": the copy of the instrument's logger
// memory that a download writes and the collections read back. It lies in the
// start folder beside the settings and the serial log. This is the one place
// that names it: the window, the download and the link ask here or are handed
// the path for one operation, so no copy of it can fall behind.
#include "platform/FileFailure.h"

#include <QByteArrayView>
#include <QString>

class QFile;

namespace MemoryImageFile {

// "MV4820.DAT" in the given folder.
QString pathIn(const QString& folder);
// The program's image, in Globals::StartFolder (the current folder when none
// is set), worked out when asked.
QString path();

// Writes all the bytes at the offset of the open file, or fails with the
// system's reason ("No space left on device"). A full disk first shows as a
// short write without a reason; the file's own write would report it as an
// unknown error or not at all.
bool writeAt(QFile& file, qint64 offset, QByteArrayView bytes, FileFailure* failure = nullptr);

// The image is the program's own output in a start folder that may be
// shared: it is never written through a link, nor in place into a file that
// has another name (a hard link), and a FIFO under its name is never waited
// on (FolderWrite).
//
// Opens the existing image at `path` to write blocks into `file` in place;
// false, with the reason, for anything but a plain file of its own.
bool openForWriting(const QString& path, QFile& file, FileFailure* failure = nullptr);

} // namespace MemoryImageFile
