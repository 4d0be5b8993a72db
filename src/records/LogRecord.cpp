#include "records/LogRecord.h"

#include <QDebug>
#include <QFileInfo>

bool LogRecord::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("%1: %2").arg(failureSubject(), what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

bool LogRecord::failTrendFile(const QString& path, const QString& reason, QString* error)
{
    unreadTrendFile_ = path;
    unreadTrendFileReason_ = reason;
    return fail(QStringLiteral("trend file %1 could not be read: %2").arg(path, reason), error);
}

bool LogRecord::trendFileStandsAt(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() || file.isSymLink())
        return true;
    const QFileInfo month(file.path());
    const QFileInfo year(month.path());
    for (const QFileInfo& folder : {month, year}) {
        if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
            return true;
    }
    return false;
}
