#include "records/RecordSerialLog.h"

#include "common/Globals.h"

#include <QDir>
#include <QFile>

namespace RecordSerialLog {

void append(const QString& text)
{
    QFile file(QDir(Globals::StartFolder).filePath(QStringLiteral("SerialLog.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((text + QStringLiteral("\r\n")).toLocal8Bit());
}

} // namespace RecordSerialLog
