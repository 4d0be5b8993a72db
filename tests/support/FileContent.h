#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Makes (or replaces) a file holding exactly these bytes; false when it
// cannot be written.
inline bool WriteFileContent(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
