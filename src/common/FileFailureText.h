#pragma once
// The operator's words for a file or folder that could not be made, opened,
// read, written or put in place ("~1 is a symbolic link, which is not
// followed"), from the string tables, to be put into the message that names
// what was being done. The path and the system's reason stay as they are.
#include "platform/FileFailure.h"

#include <QString>

namespace modMain {

QString FileFailureText(const FileFailure& failure);

} // namespace modMain
