#pragma once
// Why a file the operator chose for an export (a table, a picture, a PDF
// report, a list) could not be written, in the words every file fault of the
// program is told with (common/FileFailureText); the question whether to
// replace the file there; and the opening, writing and commit of such a
// file, which refuse a target that is no plain file (platform/ChosenFile)
// and take the system's reason themselves.
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QSaveFile;

namespace ExportFailure {

// Why writing `path` failed, taken right after the call that failed: a
// folder, a device, FIFO or socket under the name is said as such; anything
// else is the system's reason (errno as it stands; none left is an
// input/output error).
FileFailure of(const QString& path);
// The same with the system's reason kept from an earlier call.
FileFailure of(const QString& path, int systemError);

// Whether the export to `path` may go on: when a file stands there, the
// operator is asked whether to replace it (No: nothing is written). Nothing
// is asked when nothing stands there, nor about what the write refuses (a
// folder, a device, FIFO or socket, a link to one): it is never replaced, so
// the export goes on and the write says at once why it refused it.
bool confirmReplace(const QString& path);

// Opens `file` to write it whole, unless its target is no plain file; false
// with why in `failure`.
bool open(QSaveFile& file, QIODevice::OpenMode mode, FileFailure* failure);
// Writes all of `bytes` to `file`; false with why in `failure` (the
// system's reason taken right at the failed write), and the file given up.
bool write(QSaveFile& file, const QByteArray& bytes, FileFailure* failure);
// Puts the written file in its target's place, the target looked at again
// right before (something may have been put under the name meanwhile); false
// with why in `failure`, and nothing of the new file left.
bool commit(QSaveFile& file, FileFailure* failure);

// "The file could not be written." with the file and why; the file alone
// when the file was not at fault (failure none).
QString message(const QString& path, const FileFailure& failure);

} // namespace ExportFailure
