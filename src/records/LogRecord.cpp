#include "records/LogRecord.h"

#include <QDebug>

bool LogRecord::fail(const QString& what, QString* error) const
{
    const QString text = QStringLiteral("%1: %2").arg(failureSubject(), what);
    qWarning().noquote() << text;
    if (error)
        *error = text;
    return false;
}
