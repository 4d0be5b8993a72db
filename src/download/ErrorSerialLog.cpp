#include "download/ErrorSerialLog.h"

#include "link/SerialLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ErrorSerialLog {

QString KeptName(const QDateTime& moment)
{
    return SerialLog::fileName(QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")));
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
    // A log kept earlier in the same second keeps its name; this one gets
    // the next free number, so neither replaces the other.
    const QString name = KeptName(moment);
    QString target = QDir(errorFolder).filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (n > 999) {
            qWarning().noquote() << "Serial log: no free name for" << name << "; the current log stays in place";
            return KeepResult::NameTaken;
        }
        target = QDir(errorFolder).filePath(name.chopped(4) + QStringLiteral("_%1.log").arg(n));
    }
    if (!QFile::rename(current, target)) {
        qWarning().noquote() << "Serial log: could not move" << current << "to" << target;
        return KeepResult::Failed;
    }
    return KeepResult::Moved;
}

} // namespace ErrorSerialLog
