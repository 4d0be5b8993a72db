#pragma once
// The operator's words for an entry the program does not take as its file
// ("it is a symbolic link"), from the string tables, to be put into the
// message that names the entry.
#include "platform/UnfitEntry.h"

#include <QString>

namespace modMain {

// `systemReason` is the system's word on a file that cannot be locked; the
// other kinds need none.
QString UnfitEntryText(UnfitEntry kind, const QString& systemReason = {});

} // namespace modMain
