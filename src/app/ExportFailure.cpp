#include "app/ExportFailure.h"

#include "app/UiTexts.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

FileFailure ExportFailure::of(const QString& path, int systemError)
{
    // Qt refuses a folder before the system is asked: no error number
    // would be the right one.
    const QFileInfo target(path);
    if (target.isDir() && !target.isSymLink())
        return {FileFailure::Kind::Folder, path};
    return {FileFailure::Kind::NotWritten, path, systemError != 0 ? systemError : EIO};
}

QString ExportFailure::message(const QString& path, const FileFailure& failure)
{
    const QString what = failure.failed() ? modMain::FileFailureText(failure) : QDir::toNativeSeparators(path);
    return modMain::LoadResText(UiTexts::TextFileNotWritten, {what});
}
