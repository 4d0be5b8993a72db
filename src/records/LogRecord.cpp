/*
 * Reports a record's failed loads and stores as one text, both logged and given to the caller, and
 * keeps which trend file was unreadable and why.
 */
#include "records/LogRecord.h"

#include <QDebug>
#include <QFileInfo>

#include <cerrno>

bool LogRecord::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("%1: %2").arg(failureSubject(), what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}

bool LogRecord::failTrendFile(const QString& path, const FileFailure& why, QString* error, qint64 atRecord)
{
    unreadTrendFile_ = path;
    unreadTrendFileFailure_ = why;
    // A reason that names no failure becomes EIO, so a noted file never goes with an empty reason.
    if (!why.failed())
        unreadTrendFileFailure_ = {FileFailure::Kind::NotOpened, path, EIO};
    const QString reason = atRecord > 0
        ? QStringLiteral("a read failed at record %1 (%2)").arg(atRecord).arg(unreadTrendFileFailure_.logText())
        : unreadTrendFileFailure_.logText();
    return fail(QStringLiteral("trend file %1 could not be read: %2").arg(path, reason), error);
}

bool LogRecord::failTrendFileRead(const QString& path, qint64 record, QString* error)
{
    // errno must still be the failed read's, so call this before anything else can change it.
    return failTrendFile(path, {FileFailure::Kind::NotRead, path, errno != 0 ? errno : EIO}, error, record);
}

bool LogRecord::trendFileStandsAt(const QString& path)
{
    const QFileInfo file(path);
    // exists() follows links and is false for a dangling one, hence the second test.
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
