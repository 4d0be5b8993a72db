#include "download/ErrorSerialLog.h"

#include "link/SerialLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ErrorSerialLog {

QString KeptName(const QDateTime& moment)
{
    return QStringLiteral("SerialLog_%1.log").arg(moment.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

KeepResult KeepErrorSerialLog(const QString& folder, const QDateTime& moment)
{
    const QDir start(folder);
    const QString errorFolder = start.filePath(QStringLiteral("ErrorLogs"));
    if (!QFileInfo(errorFolder).isDir() && !start.mkpath(QStringLiteral("ErrorLogs"))) {
        qWarning().noquote() << "Serial log: could not create" << errorFolder;
        return KeepResult::Failed;
    }
    const QString current = SerialLog::pathIn(folder);
    if (!QFileInfo::exists(current))
        return KeepResult::NoLog;
    const QString target = QDir(errorFolder).filePath(KeptName(moment));
    // A rename here would replace a log kept earlier in the same second;
    // that one holds older findings, so it stays and the current log goes on.
    if (QFileInfo::exists(target)) {
        qWarning().noquote() << "Serial log: " << target << "already kept; the current log stays in place";
        return KeepResult::NameTaken;
    }
    if (!QFile::rename(current, target)) {
        qWarning().noquote() << "Serial log: could not move" << current << "to" << target;
        return KeepResult::Failed;
    }
    return KeepResult::Moved;
}

} // namespace ErrorSerialLog
