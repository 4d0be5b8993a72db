#include "download/ErrorSerialLog.h"

#include "link/SerialLog.h"
#include "platform/NoFollowFolder.h"

#include <QDebug>

#include <cerrno>

namespace ErrorSerialLog {

QString KeptName(const QDateTime& moment)
{
    return SerialLog::fileName(QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

KeepResult KeepErrorSerialLog(const QString& folder, const QDateTime& moment)
{
    // The start folder may be shared: ErrorLogs and every entry in it are
    // reached without following a link, and the log moves as itself.
    const NoFollowFolder errorLogs = NoFollowFolder::open(folder, {QStringLiteral("ErrorLogs")}, true);
    if (!errorLogs.isOpen()) {
        qWarning().noquote() << "Serial log: could not use" << errorLogs.error();
        return KeepResult::Failed;
    }
    const NoFollowFolder start = NoFollowFolder::open(folder, {}, false);
    const QString current = SerialLog::fileName();
    if (start.entry(current).kind == NoFollowFolder::Entry::Kind::Missing)
        return KeepResult::NoLog;
    // A log kept earlier in the same second keeps its name; this one gets
    // the next free number, so neither replaces the other.
    const QString name = KeptName(moment);
    QString target = name;
    for (int n = 2;; ++n) {
        // Never onto an entry that is there, a dangling link included.
        if (start.rename(current, errorLogs, target, false))
            return KeepResult::Moved;
        if (errno != EEXIST) {
            qWarning().noquote() << "Serial log: could not move" << start.filePath(current) << "to"
                                 << errorLogs.filePath(target);
            return KeepResult::Failed;
        }
        if (n > 999) {
            qWarning().noquote() << "Serial log: no free name for" << name << "; the current log stays in place";
            return KeepResult::NameTaken;
        }
        target = name.chopped(4) + QStringLiteral("_%1.log").arg(n);
    }
}

} // namespace ErrorSerialLog
