#pragma once
// Why a file the operator chose for an export (a table, a picture, a PDF
// report) could not be written, in the words every file fault of the
// program is told with (common/FileFailureText).
#include "platform/FileFailure.h"

#include <QString>

namespace ExportFailure {

// A folder under the file's name is said as such; anything else is the
// system's reason, taken right after the call that failed (none left is an
// input/output error).
FileFailure of(const QString& path, int systemError);

// "The file could not be written." with the file and why; the file alone
// when the file was not at fault (failure none).
QString message(const QString& path, const FileFailure& failure);

} // namespace ExportFailure
