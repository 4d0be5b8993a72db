/*
 * Gives the listed name by trimming blanks around the stored one.
 */
#include "logbook/LogNames.h"

#include "common/SharedFunctions.h"

namespace LogNames {

QString Listed(LogKind /*kind*/, const QString& stored)
{
    return modMain::TrimBlanks(stored);
}

} // namespace LogNames
