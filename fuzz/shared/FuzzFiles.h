#pragma once
// Files of a harness: a sandbox folder in memory where the system has one
// (the harnesses write databases, trend files and images for every input),
// and whole-file reads and writes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// A QTemporaryDir template "<memory or temp folder>/mv4820-fuzz-<name>-XXXXXX".
inline QString sandboxTemplate(const char* name)
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
    return base + QStringLiteral("/mv4820-fuzz-%1-XXXXXX").arg(QLatin1String(name));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
