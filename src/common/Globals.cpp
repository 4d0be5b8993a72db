/*
 * Resolves the start folder, looking up the current-folder fallback at each call.
 */
#include "common/Globals.h"

#include <QDir>

namespace Globals {

QString StartFolderOrCurrent()
{
    return StartFolder.isEmpty() ? QDir::currentPath() : StartFolder;
}

} // namespace Globals
