/*
 * Turns a recorded failure into one English line, choosing the sentence by kind. Kinds that say
 * what the entry is name only the path; those where the system refused also give the text for
 * systemError.
 */
#include "platform/FileFailure.h"

#include "platform/SystemReason.h"

QString FileFailure::logText() const
{
    const QString reason = SystemReason(systemError);
    switch (kind) {
    case Kind::None:
    case Kind::Count:
        return {};
    case Kind::Link:
        return QStringLiteral("%1 is a symbolic link; it is not followed").arg(path);
    case Kind::LinkedFolder:
        return QStringLiteral("%1 is a link or no folder; it is not followed").arg(path);
    case Kind::Folder:
        return QStringLiteral("%1 is a folder; it is left as it is").arg(path);
    case Kind::NotPlainFile:
        return QStringLiteral("%1 is not a plain file; it is left as it is").arg(path);
    case Kind::OtherNames:
        return QStringLiteral("%1 has other names (hard links); it is not written in place").arg(path);
    case Kind::NoName:
        return QStringLiteral("%1 is no file or folder name").arg(path);
    case Kind::NotOpened:
        return QStringLiteral("%1 cannot be opened: %2").arg(path, reason);
    case Kind::NotMade:
        return QStringLiteral("%1 cannot be made: %2").arg(path, reason);
    case Kind::NotRemoved:
        return QStringLiteral("%1 cannot be removed: %2").arg(path, reason);
    case Kind::NotPlaced:
        // The file written (from) fills %1 and the name it should take (path) fills %2. One arg()
        // call with all the strings fills the markers in a single pass, so a path that itself
        // contains %2 stays intact.
        return QStringLiteral("%1 cannot take the place of %2: %3").arg(from, path, reason);
    case Kind::NotWritten:
        return path.isEmpty() ? reason : QStringLiteral("%1 cannot be written: %2").arg(path, reason);
    case Kind::NotRead:
        return QStringLiteral("%1 cannot be read: %2").arg(path, reason);
    case Kind::NotSynced:
        return QStringLiteral("%1 could not be synced to the disk: %2").arg(path, reason);
    case Kind::NotLocked:
        return QStringLiteral("%1 cannot be locked: %2").arg(path, reason);
    }
    // Reached only by a value that is none of the enumerators, as each case above returns.
    return {};
}
