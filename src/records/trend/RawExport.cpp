/*
 * Builds the path of a log's raw export and writes its lines there as UTF-8. The file goes through
 * QSaveFile, so an existing export is replaced only when the commit succeeds and stays as it was
 * otherwise.
 */
#include "records/trend/RawExport.h"

#include "common/Globals.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

namespace RawExport {

QString pathFor(const QString& names)
{
    return QDir(Globals::StartFolderOrCurrent())
        .filePath(modTrendFile::MakeSafeFileName(names) + QStringLiteral(".csv"));
}

QString dateText(double oleDate)
{
    return OleDate::format(oleDate, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

bool write(const QString& names, const QStringList& lines)
{
    const QString path = pathFor(names);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "raw export" << path << "could not be written";
        return false;
    }
    for (const QString& line : lines)
        file.write((line + QStringLiteral("\r\n")).toUtf8());
    // commit() also fails after an earlier write error, which is why the loop does not check its
    // writes.
    if (!file.commit()) {
        qWarning().noquote() << "raw export" << path << "could not be written";
        return false;
    }
    return true;
}

} // namespace RawExport
