#include "app/ExportFailure.h"

#include "app/UiTexts.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "platform/ChosenFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

void set(FileFailure* failure, FileFailure value)
{
    if (failure)
        *failure = std::move(value);
}

} // namespace

FileFailure ExportFailure::of(const QString& path)
{
    return of(path, errno);
}

FileFailure ExportFailure::of(const QString& path, int systemError)
{
    // Qt refuses a folder before the system is asked, and a rename would
    // replace a device: no error number would say why.
    FileFailure refused = ChosenFile::refusal(path);
    if (refused.failed())
        return refused;
    return {FileFailure::Kind::NotWritten, path, systemError != 0 ? systemError : EIO};
}

bool ExportFailure::confirmReplace(const QString& path)
{
    // A link is asked about by the file it names: that file is replaced.
    if (!QFileInfo::exists(path) || ChosenFile::refusal(path).failed())
        return true;
    return Notifier::current().askYesNo(modMain::LoadResText(UiTexts::MsgOverwrite),
                                        modMain::LoadResText(UiTexts::MsgOverwriteTitle));
}

bool ExportFailure::open(QSaveFile& file, QIODevice::OpenMode mode, FileFailure* failure)
{
    FileFailure refused = ChosenFile::refusal(file.fileName());
    if (refused.failed()) {
        set(failure, std::move(refused));
        return false;
    }
    errno = 0;
    if (file.open(mode))
        return true;
    set(failure, of(file.fileName()));
    return false;
}

bool ExportFailure::write(QSaveFile& file, const QByteArray& bytes, FileFailure* failure)
{
    errno = 0;
    const qint64 written = file.write(bytes);
    // Taken at once: whatever runs after the failed write (the look at the
    // target among it) may set errno again.
    const int systemError = errno;
    if (written == bytes.size())
        return true;
    set(failure, of(file.fileName(), systemError));
    file.cancelWriting();
    return false;
}

bool ExportFailure::commit(QSaveFile& file, FileFailure* failure)
{
    FileFailure refused = ChosenFile::refusal(file.fileName());
    if (refused.failed()) {
        file.cancelWriting();
        set(failure, std::move(refused));
        return false;
    }
    errno = 0;
    if (file.error() == QFileDevice::NoError && file.commit())
        return true;
    set(failure, of(file.fileName()));
    file.cancelWriting();
    return false;
}

QString ExportFailure::message(const QString& path, const FileFailure& failure)
{
    const QString what = failure.failed() ? modMain::FileFailureText(failure) : QDir::toNativeSeparators(path);
    return modMain::LoadResText(UiTexts::TextFileNotWritten, {what});
}
