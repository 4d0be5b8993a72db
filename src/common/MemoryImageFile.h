#pragma once
// The memory image file "MV4820.DAT": the copy of the instrument's logger
// memory that a download writes and the collections read back. It lies in the
// start folder beside the settings and the serial log. This is the one place
// that names it: the window, the download and the link ask here or are handed
// the path for one operation, so no copy of it can fall behind.
#include <QString>

namespace MemoryImageFile {

// "MV4820.DAT" in the given folder.
QString pathIn(const QString& folder);
// The program's image, in Globals::StartFolder (the current folder when none
// is set), worked out when asked.
QString path();

} // namespace MemoryImageFile
