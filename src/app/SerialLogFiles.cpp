#include "app/SerialLogFiles.h"

#include "link/SerialLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace SerialLogFiles {

QString LogPath(const QString& folder, int generation)
{
    if (generation <= 0)
        return SerialLog::pathIn(folder);
    return QDir(folder).filePath(SerialLog::fileName(QString::number(generation)));
}

bool DeleteAndWait(const QString& path, int boundMs)
{
    if (!QFileInfo::exists(path))
        return true;
    QFile::remove(path);
    const QDeadlineTimer deadline(boundMs);
    while (QFileInfo::exists(path)) {
        if (deadline.hasExpired()) {
            qWarning().noquote() << "Serial log: could not delete" << path << "- going on without it";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        // A file held briefly by another program may go on a second try.
        QFile::remove(path);
    }
    return true;
}

namespace {
bool moveUp(const QString& folder, int from, int boundMs)
{
    const QString source = LogPath(folder, from);
    if (!QFileInfo::exists(source))
        return true;
    const QString target = LogPath(folder, from + 1);
    if (!DeleteAndWait(target, boundMs))
        return false;
    if (!QFile::rename(source, target)) {
        qWarning().noquote() << "Serial log: could not rename" << source << "to" << target;
        return false;
    }
    return true;
}
} // namespace

bool Rotate(const QString& folder, int boundMs)
{
    for (int n = 8; n >= 0; --n) {
        if (!moveUp(folder, n, boundMs))
            return false;
    }
    return true;
}

} // namespace SerialLogFiles
