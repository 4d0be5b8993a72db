#include "link/SerialLog.h"

#include "common/Globals.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTime>

namespace SerialLog {

QString path()
{
    const QString folder = Globals::StartFolder.isEmpty() ? QDir::currentPath() : Globals::StartFolder;
    return QDir(folder).filePath(QStringLiteral("SerialLog.log"));
}

bool writeBareLine(const QString& text)
{
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Lines end in CR LF like the line breaks the message texts carry.
    const QByteArray line = text.toUtf8() + "\r\n";
    return file.write(line) == line.size();
}

bool writeLine(const QString& text)
{
    return writeBareLine(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text);
}

QString generalDate(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace SerialLog
