#include "common/FolderAccess.h"

#include "common/DatabaseFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace FolderAccess {

bool CanWriteIn(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QFileInfo at(QDir::cleanPath(QDir(folder).absolutePath()));
    // Walk up to what exists; it must be a folder to hold (or make) this one.
    while (!at.exists()) {
        const QString parent = at.absolutePath();
        if (parent == at.absoluteFilePath())
            return false;
        at = QFileInfo(parent);
    }
    if (!at.isDir())
        return false;
    QTemporaryFile probe(at.absoluteFilePath() + QStringLiteral("/.mv4820-write-test-XXXXXX"));
    return probe.open();
}

QString FirstUnwritable(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (!CanWriteIn(folder))
            return QDir::cleanPath(folder);
    }
    return {};
}

QString UnwritableDataFolder()
{
    const QString database = modMain::DatabasePath();
    if (database.isEmpty())
        return {};
    // A link at the trend folder is refused where it is used, and told so:
    // the probe would make its file wherever the link leads.
    const QString data = modMain::DataFolder();
    if (QFileInfo(data).isSymLink())
        return FirstUnwritable({QFileInfo(database).absolutePath()});
    return FirstUnwritable({QFileInfo(database).absolutePath(), data});
}

} // namespace FolderAccess
