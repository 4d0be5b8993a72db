#pragma once
// The operator's words for a file or folder that could not be made, opened,
// read, written, locked or put in place ("~1 is a symbolic link, which is
// not followed"), from the string tables, to be put into the message that
// names what was being done. The path and the system's reason stay as they are.
#include "platform/FileFailure.h"

#include <QString>

namespace modMain {

QString FileFailureText(const FileFailure& failure);
// The same for a message that names the entry already ("The lock file ~1
// cannot be used: ~2."): "it is a symbolic link". A kind that has no such
// words gets FileFailureText's, path included.
QString FileFailureClause(const FileFailure& failure);

} // namespace modMain
