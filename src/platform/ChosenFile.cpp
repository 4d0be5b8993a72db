#include "platform/ChosenFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ChosenFile {

FileFailure refusal(const QString& path)
{
    // stat, not lstat: a link is judged by the file it names, as the write
    // goes there. Nothing there (a missing file, a link pointing nowhere) is
    // a new file; a name the system cannot look at (a missing folder on the
    // way, no right to search it, a loop of links) the write meets too, and
    // says why.
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISDIR(status.st_mode))
        return {FileFailure::Kind::Folder, path};
    if (!S_ISREG(status.st_mode))
        return {FileFailure::Kind::NotPlainFile, path};
    return {};
}

QString target(const QString& path)
{
    // Each link in turn, as a link of a link names its file only through
    // the next; a loop ends at the bound and is written as the path itself
    // (its write then fails on the loop).
    QFileInfo entry(path);
    for (int depth = 0; depth < 40 && entry.isSymLink(); ++depth) {
        const QString next = entry.symLinkTarget();
        if (next.isEmpty())
            break;
        entry.setFile(next);
    }
    return entry.isSymLink() ? path : entry.filePath();
}

} // namespace ChosenFile
