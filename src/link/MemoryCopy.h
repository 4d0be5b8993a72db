#pragma once
// One copy of the instrument's logger memory, as the link runs it block by
// block: the image it makes (in memory, and in the image file through the one
// file it opened), what this download read of each block, and whether the
// copy is in doubt because the instrument's answers came out of step with the
// requests, from its first block until the clear that may follow it.
//
// The image file is written as a staging file beside it and takes the image's
// name only once the complete copy is proven against the instrument
// (CopyProof): a copy that fails, or whose proof finds it shifted, is in doubt
// or is cancelled, leaves the image of the last proven copy byte for byte,
// never this copy's blocks over an older memory's rest nor a shifted copy for
// the local import to store. Nothing here talks to the line; the link tells
// it what came and logs what it answers.
#include "common/MemoryMap.h"
#include "link/CopyProofEnd.h"
#include "platform/NoFollowFolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class MemoryCopy {
public:
    static constexpr int BlockBytes = int(modBinaryDump::DumpBlockBytes);
    static constexpr qint64 ImageBytes = modBinaryDump::ImageSize;

    MemoryCopy() = default;
    ~MemoryCopy();
    MemoryCopy(const MemoryCopy&) = delete;
    MemoryCopy& operator=(const MemoryCopy&) = delete;

    // A download's copy begins: what earlier downloads read, and whether
    // their copies were in doubt, is forgotten.
    void beginDownload();

    struct Pass {
        // From erased memory; else from what the image holds now.
        bool fresh = true;
        // Run after a block time-out: its blocks must read as the pass before
        // read them.
        bool again = false;
        // An answer asked for before the pass may still come.
        bool lateAnswerPossible = false;
    };
    // One pass of the copy into the image at `path` begins. False, with
    // writeError(), when the image cannot be made.
    bool begin(const QString& path, Pass pass);
    // The pass ends: a complete one has its staging file synced to the disk
    // and waits for its proof (proofEnded), watched until the clear
    // (watching()); any other removes its staging file and leaves the image
    // as it was. False, with writeError(), when the complete one could not be
    // synced (its staging file is removed).
    bool end(bool complete);
    bool running() const { return running_; }

    enum class Block { Stored, ReadOtherwise, NotWritten };
    // A whole block of the running pass at `offset` of the image: checked
    // against what this download read of it before, then written.
    Block store(qint64 offset, QByteArrayView block);
    // The block was asked for: until it is whole the instrument owes it.
    void blockRequested() { blockDone_ = false; }

    // Bytes came that no request asked for (or more than it asked for).
    // Returns why the copy is now in doubt, empty when it is not: bytes
    // between a whole block and the next request, and any from the end of a
    // complete pass until its clear, are an answer out of its place. Others
    // (while a block is owed) make the pass's end wait for a quiet line.
    // While the clear runs they are kept for outOfStepAtClear().
    QString unaskedBytes(qsizetype count);
    // Puts the copy in doubt (its answers are out of step); true the first
    // time, so that the reason is told once. A complete pass not yet proven
    // loses its staging file: a copy in doubt never takes the image's name.
    bool markInDoubt();
    bool inDoubt() const { return inDoubt_; }
    // An answer may still be on its way when the last block is in.
    bool lateAnswerPossible() const { return lateAnswerPossible_; }

    // A complete pass is watched from its end until the clear that may follow
    // it (or the next copy): only a watched copy still in step, whose every
    // stored block read the same when asked for again (CopyProof), may be
    // cleared.
    bool watching() const { return watching_; }
    bool soundForClear() const { return watching_ && !inDoubt_ && proven() && placed_; }
    // The block of the image the pass read last; -1 before one.
    int lastBlock() const { return lastBlock_; }
    // The blocks whose bytes the pass stored whole, in the order it read them.
    const QList<int>& storedBlocks() const { return storedBlocks_; }
    // The proof of the complete pass against the instrument, once per pass,
    // and how it ended: the operator is told why nothing was erased. A proven
    // copy still in step gives its image the image's name now (renamed only
    // while the staging name still names the file this copy wrote, the
    // folder synced after); any other end removes the staging file, and the
    // image of the last proven copy stays byte for byte. True when the image
    // took its name; false, with writeError() for a proven copy, otherwise
    // (something else standing under the staging file's name by then is
    // left as it is).
    bool proofEnded(const CopyProofEnd& end);
    // The proven image took the image's name.
    bool placed() const { return placed_; }
    const CopyProofEnd& proofEnd() const { return proofEnd_; }
    bool proofTried() const { return proofEnd_.kind != CopyProofEnd::Kind::NotTried; }
    bool proven() const { return proofEnd_.proven(); }
    // The clear that follows the copy is asked for (until clearEnded): it
    // leaves only while the copy is sound for it.
    void clearAsked() { clearAsked_ = true; }
    bool clearIsAsked() const { return clearAsked_; }
    // The clear leaves now; bytes that come unasked until it has ended
    // (clearEnded) are told by outOfStepAtClear().
    void clearSent();
    void clearEnded()
    {
        clearing_ = false;
        clearAsked_ = false;
    }
    bool outOfStepAtClear() const { return outOfStepAtClear_; }

    // The image as the last pass made it; empty before one has.
    const QByteArray& image() const { return image_; }
    // Why the image could not be made or written, in the system's words.
    const FileFailure& writeFailure() const { return writeFailure_; }
    // The same for the serial log and the program's log.
    QString writeError() const { return writeFailure_.logText(); }
    // The image file the running or last pass writes.
    const QString& path() const { return path_; }

    // One block written into the image file by its name, outside a copy (a
    // single block read); false with writeError() set.
    bool writeOutside(const QString& path, qint64 offset, QByteArrayView bytes);

private:
    bool fail(const FileFailure& why);
    // Why `name` no longer names the file this copy wrote.
    FileFailure swappedEntry(const QString& name, const QString& entryPath) const;
    bool readHeld(const QString& path);
    bool sameAsReadBefore(qint64 offset, QByteArrayView block);
    void closeStaging(bool remove);
    bool place();
    QString stagingName() const;

    QString path_;
    NoFollowFolder folder_;
    int staging_ = -1;
    QByteArray image_;
    FileFailure writeFailure_;
    // What this download read of each block, by block number (empty: not
    // read); kept across the pass run after a time-out.
    QList<QByteArray> blocksRead_;
    bool running_ = false;
    bool blockDone_ = false;
    bool inDoubt_ = false;
    bool lateAnswerPossible_ = false;
    bool watching_ = false;
    bool placed_ = false;
    int lastBlock_ = -1;
    QList<int> storedBlocks_;
    CopyProofEnd proofEnd_;
    bool clearAsked_ = false;
    bool clearing_ = false;
    bool outOfStepAtClear_ = false;
};
