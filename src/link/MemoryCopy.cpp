#include "link/MemoryCopy.h"

#include "common/MemoryImageFile.h"
#include "platform/DurableFile.h"
#include "platform/FolderWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

MemoryCopy::~MemoryCopy()
{
    closeStaging(true);
}

void MemoryCopy::beginDownload()
{
    blocksRead_.clear();
    inDoubt_ = false;
    watching_ = false;
    proofEnd_ = {};
    clearAsked_ = false;
    clearing_ = false;
    outOfStepAtClear_ = false;
}

QString MemoryCopy::stagingName() const
{
    return QFileInfo(path_).fileName() + QStringLiteral(".new");
}

bool MemoryCopy::fail(const FileFailure& why)
{
    writeFailure_ = why;
    return false;
}

void MemoryCopy::closeStaging(bool remove)
{
    if (staging_ >= 0)
        ::close(staging_);
    staging_ = -1;
    if (remove && folder_.isOpen())
        folder_.removeFile(stagingName());
    folder_ = NoFollowFolder();
}

bool MemoryCopy::readHeld(const QString& path)
{
    // What the file does not hold reads as erased memory. Read through a
    // descriptor of its own: never a link, a FIFO or a hard-linked file.
    QFile held;
    FileFailure why;
    if (!MemoryImageFile::openForWriting(path, held, &why))
        return fail(why);
    const QByteArray bytes = held.read(ImageBytes);
    image_.replace(0, bytes.size(), bytes);
    return true;
}

bool MemoryCopy::begin(const QString& path, Pass pass)
{
    closeStaging(true);
    if (!pass.again)
        blocksRead_.clear();
    path_ = path;
    writeFailure_ = {};
    inDoubt_ = false;
    blockDone_ = false;
    watching_ = false;
    placed_ = false;
    running_ = false;
    lastBlock_ = -1;
    storedBlocks_.clear();
    proofEnd_ = {};
    clearAsked_ = false;
    clearing_ = false;
    outOfStepAtClear_ = false;
    lateAnswerPossible_ = pass.lateAnswerPossible;
    // Erased memory, until a block or the image held says otherwise.
    image_ = QByteArray(ImageBytes, char(0xFF));
    if (path.isEmpty())
        return fail({FileFailure::Kind::NoName, path});
    if (!pass.fresh && QFileInfo::exists(path) && !readHeld(path)) {
        image_.clear();
        return false;
    }
    // The name is the program's own: what stands there is only ever replaced
    // whole, and something that is no plain file is left as it is.
    folder_ = FolderWrite::FolderOf(path);
    const auto kind = folder_.entry(QFileInfo(path).fileName()).kind;
    if (kind == NoFollowFolder::Entry::Kind::Folder || kind == NoFollowFolder::Entry::Kind::Other) {
        closeStaging(false);
        image_.clear();
        return fail(
            {kind == NoFollowFolder::Entry::Kind::Folder ? FileFailure::Kind::Folder : FileFailure::Kind::NotPlainFile,
             path});
    }
    FileFailure why;
    staging_ = FolderWrite::createFresh(folder_, stagingName(), &why);
    if (staging_ < 0 || !FolderWrite::writeAll(staging_, image_, 0, &why)) {
        closeStaging(true);
        image_.clear();
        return fail(why);
    }
    running_ = true;
    return true;
}

bool MemoryCopy::end(bool complete)
{
    running_ = false;
    if (!complete || staging_ < 0) {
        closeStaging(true);
        return false;
    }
    // Durable before its proof: once proven it only takes its name.
    FileFailure why;
    if (!DurableFile::syncOpenFile(staging_, folder_.filePath(stagingName()), &why)) {
        closeStaging(true);
        return fail(why);
    }
    watching_ = true;
    return true;
}

bool MemoryCopy::proofEnded(const CopyProofEnd& end)
{
    proofEnd_ = end;
    if (staging_ < 0)
        return false;
    // A copy shifted, in doubt, cancelled or unread during its proof is no
    // memory of the instrument: the image of the last proven copy stays, and
    // no half-proven copy is left for anyone to take for one.
    if (!end.proven() || inDoubt_ || !watching_) {
        closeStaging(true);
        return false;
    }
    placed_ = place();
    return placed_;
}

bool MemoryCopy::place()
{
    const QString stagingPath = folder_.filePath(stagingName());
    // Only the file this copy wrote takes the image's name: an entry put in
    // the staging file's place (a link to a file elsewhere) is someone
    // else's, and stays where it is.
    if (!folder_.names(stagingName(), staging_)) {
        const FileFailure why = swappedEntry(stagingName(), stagingPath);
        closeStaging(false);
        return fail(why);
    }
    const QString name = QFileInfo(path_).fileName();
    if (!folder_.rename(stagingName(), folder_, name)) {
        const int error = errno;
        closeStaging(true);
        return fail({FileFailure::Kind::NotPlaced, path_, error, stagingPath});
    }
    // Swapped in the moment between the look and the rename: told, and the
    // image is not taken as placed.
    if (!folder_.names(name, staging_)) {
        const FileFailure why = swappedEntry(name, path_);
        closeStaging(false);
        return fail(why);
    }
    FileFailure why;
    const bool synced = folder_.sync(&why);
    closeStaging(false);
    return synced || fail(why);
}

FileFailure MemoryCopy::swappedEntry(const QString& name, const QString& entryPath) const
{
    using Kind = NoFollowFolder::Entry::Kind;
    switch (folder_.entry(name).kind) {
    case Kind::Link:
        return {FileFailure::Kind::Link, entryPath};
    case Kind::Folder:
        return {FileFailure::Kind::Folder, entryPath};
    case Kind::Other:
        return {FileFailure::Kind::NotPlainFile, entryPath};
    case Kind::Missing:
        return {FileFailure::Kind::NotPlaced, path_, ENOENT, entryPath};
    case Kind::File:
        break;
    }
    // A plain file, but not the one this copy wrote.
    return {FileFailure::Kind::NotPlaced, path_, EEXIST, entryPath};
}

void MemoryCopy::clearSent()
{
    watching_ = false;
    clearing_ = true;
}

bool MemoryCopy::sameAsReadBefore(qint64 offset, QByteArrayView block)
{
    if (offset < 0 || offset % BlockBytes != 0 || offset >= ImageBytes || block.size() != BlockBytes)
        return true;
    const qsizetype number = qsizetype(offset / BlockBytes);
    if (blocksRead_.size() <= number)
        blocksRead_.resize(ImageBytes / BlockBytes);
    QByteArray& before = blocksRead_[number];
    if (before.isEmpty()) {
        before = block.toByteArray();
        return true;
    }
    return before == block;
}

MemoryCopy::Block MemoryCopy::store(qint64 offset, QByteArrayView block)
{
    // A block read once more in this download (the pass after a time-out)
    // that reads otherwise is a late answer taken for it: never written.
    if (!sameAsReadBefore(offset, block))
        return Block::ReadOtherwise;
    // Only what lies inside the image is written.
    const qint64 inImage = qBound<qint64>(0, ImageBytes - offset, block.size());
    if (offset >= 0 && inImage > 0) {
        const QByteArrayView bytes = block.first(qsizetype(inImage));
        if (!FolderWrite::writeAll(staging_, bytes, offset, &writeFailure_))
            return Block::NotWritten;
        std::copy_n(bytes.data(), bytes.size(), image_.data() + offset);
        if (inImage == BlockBytes && offset % BlockBytes == 0) {
            lastBlock_ = int(offset / BlockBytes);
            storedBlocks_.append(lastBlock_);
        }
    }
    blockDone_ = true;
    return Block::Stored;
}

QString MemoryCopy::unaskedBytes(qsizetype count)
{
    if (count > 0 && clearing_)
        outOfStepAtClear_ = true;
    if (count <= 0 || !(running_ || watching_))
        return {};
    // The answers of this pass may have come out of their places: its end
    // waits for the line to go quiet.
    lateAnswerPossible_ = true;
    if (running_ && !blockDone_)
        return {};
    return running_ ? QStringLiteral("%1 bytes came after a whole block").arg(count)
                    : QStringLiteral("%1 bytes came after the last block").arg(count);
}

bool MemoryCopy::markInDoubt()
{
    const bool first = !inDoubt_;
    inDoubt_ = true;
    // A running pass removes its staging file as it ends; one that ended
    // waits for its proof no more.
    if (!running_ && staging_ >= 0)
        closeStaging(true);
    return first;
}

bool MemoryCopy::writeOutside(const QString& path, qint64 offset, QByteArrayView bytes)
{
    const qint64 inImage = qBound<qint64>(0, ImageBytes - offset, bytes.size());
    if (offset < 0 || inImage == 0)
        return true;
    if (path.isEmpty())
        return fail({FileFailure::Kind::NoName, path});
    QFile image;
    return MemoryImageFile::openForWriting(path, image, &writeFailure_)
        && MemoryImageFile::writeAt(image, offset, bytes.first(qsizetype(inImage)), &writeFailure_);
}
