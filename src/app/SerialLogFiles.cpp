#include "app/SerialLogFiles.h"

#include "link/SerialLog.h"
#include "platform/NoFollowFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace SerialLogFiles {

QString LogPath(const QString& folder, int generation)
{
    if (generation <= 0)
        return SerialLog::pathIn(folder);
    return QDir(folder).filePath(SerialLog::fileName(QString::number(generation)));
}

namespace {

using Kind = NoFollowFolder::Entry::Kind;

// Every entry of the start folder is looked at, removed and renamed as
// itself: a link is never followed.
bool present(const NoFollowFolder& folder, const QString& name)
{
    return folder.entry(name).kind != Kind::Missing;
}

bool deleteAndWait(const NoFollowFolder& folder, const QString& name, int boundMs)
{
    if (!present(folder, name))
        return true;
    // A folder is never removed: no wait makes it go.
    if (folder.entry(name).kind == Kind::Folder) {
        qWarning().noquote() << "Serial log:" << folder.filePath(name) << "is a folder; it is left as it is";
        return false;
    }
    folder.removeFile(name);
    const QDeadlineTimer deadline(boundMs);
    while (present(folder, name)) {
        if (deadline.hasExpired()) {
            qWarning().noquote() << "Serial log: could not delete" << folder.filePath(name) << "- going on without it";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        // A file held briefly by another program may go on a second try.
        folder.removeFile(name);
    }
    return true;
}

bool moveUp(const NoFollowFolder& folder, int from, int boundMs)
{
    const QString source = SerialLog::fileName(from > 0 ? QString::number(from) : QString());
    const QString target = SerialLog::fileName(QString::number(from + 1));
    const Kind kind = folder.entry(source).kind;
    if (kind == Kind::Missing)
        return true;
    // Only a log moves: a folder under its name is the operator's.
    if (kind == Kind::Folder) {
        qWarning().noquote() << "Serial log:" << folder.filePath(source) << "is a folder; the rotation stops";
        return false;
    }
    // The rename takes the entry's place, whatever stands there (a link
    // too, which is replaced, never followed).
    if (!deleteAndWait(folder, target, boundMs))
        return false;
    if (!folder.rename(source, folder, target)) {
        qWarning().noquote() << "Serial log: could not rename" << folder.filePath(source) << "to"
                             << folder.filePath(target);
        return false;
    }
    return true;
}

} // namespace

bool DeleteAndWait(const QString& path, int boundMs)
{
    const QFileInfo where(path);
    return deleteAndWait(NoFollowFolder::open(where.path(), {}, false), where.fileName(), boundMs);
}

bool CurrentLogIsNoFile(const QString& folder)
{
    const Kind kind = NoFollowFolder::open(folder, {}, false).entry(SerialLog::fileName()).kind;
    return kind == Kind::Folder || kind == Kind::Other;
}

bool Rotate(const QString& folder, int boundMs)
{
    const NoFollowFolder start = NoFollowFolder::open(folder, {}, false);
    if (!start.isOpen())
        return true; // no folder, no logs to keep
    for (int n = 8; n >= 0; --n) {
        if (!moveUp(start, n, boundMs))
            return false;
    }
    return true;
}

} // namespace SerialLogFiles
