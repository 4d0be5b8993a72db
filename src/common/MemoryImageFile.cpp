#include "common/MemoryImageFile.h"

#include "common/Globals.h"

#include <QDir>

namespace MemoryImageFile {

QString pathIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("MV4820.DAT"));
}

QString path()
{
    return pathIn(Globals::StartFolderOrCurrent());
}

} // namespace MemoryImageFile
