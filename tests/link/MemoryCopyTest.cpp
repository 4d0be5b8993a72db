// One memory copy's own record, without a line: its image file, its check of
// a pass run again, and when bytes nobody asked for put it in doubt.
#include "link/MemoryCopy.h"
#include "platform/DurableFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBlock = MemoryCopy::BlockBytes;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class MemoryCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.file(QStringLiteral("MV4820.DAT"));
    }
    TempFolder folder;
    QString path;
    MemoryCopy copy;
};

} // namespace

// The image takes its name only once the complete pass is proven: a pass
// that fails, one whose proof finds it shifted, cancelled or unread, and one
// in doubt before its proof leave the image before it byte for byte, and no
// staging file behind.
TEST_F(MemoryCopyTest, TheImageTakesItsNameOnlyFromAProvenPass)
{
    using Kind = CopyProofEnd::Kind;
    const QByteArray older(MemoryCopy::ImageBytes, char(0x21));
    const QByteArray block(kBlock, char(0x33));
    QByteArray copied(MemoryCopy::ImageBytes, char(0xFF));
    copied.replace(2 * kBlock, kBlock, block);
    const struct {
        const char* name;
        bool complete;
        bool doubted; // bytes out of their place after its end, before its proof
        Kind proof;
    } cases[] = {
        {"failed", false, false, Kind::NotTried},
        {"shifted", true, false, Kind::Differs},
        {"its proof cancelled", true, false, Kind::Canceled},
        {"its proof unread", true, false, Kind::Unread},
        {"in doubt before its proof", true, true, Kind::Proven},
        {"proven", true, false, Kind::Proven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path, older));
        copy.beginDownload();
        ASSERT_TRUE(copy.begin(path, {}));
        EXPECT_TRUE(copy.running());
        EXPECT_EQ(copy.store(2 * kBlock, block), MemoryCopy::Block::Stored);
        EXPECT_EQ(copy.end(c.complete), c.complete);
        EXPECT_TRUE(fileBytes(path) == older) << "nothing under the name before the proof";
        EXPECT_EQ(copy.watching(), c.complete);
        if (c.doubted)
            copy.markInDoubt();
        const bool placed = copy.proofEnded({c.proof});
        const bool proven = c.complete && !c.doubted && c.proof == Kind::Proven;
        EXPECT_EQ(placed, proven);
        EXPECT_EQ(copy.placed(), proven);
        EXPECT_EQ(copy.soundForClear(), proven);
        EXPECT_TRUE(copy.image() == copied);
        EXPECT_TRUE(fileBytes(path) == (proven ? copied : older));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
        EXPECT_FALSE(copy.writeFailure().failed());
    }
    // A pass of some blocks starts from the image as it stands.
    ASSERT_TRUE(copy.begin(path, {.fresh = false}));
    EXPECT_TRUE(copy.image().mid(2 * kBlock, kBlock) == block);
    copy.end(false);
    // The program ending between a copy and its proof leaves no staging file
    // either.
    {
        MemoryCopy ending;
        ASSERT_TRUE(ending.begin(path, {}));
        ASSERT_TRUE(ending.end(true));
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".new"))) << "it waits for its proof";
    }
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
    EXPECT_TRUE(fileBytes(path) == copied);
}

// What stands under the image's name is never written through: a link or a
// hard-linked file is replaced by the image, an outside file keeps its bytes;
// a FIFO or a folder is left as it is and the pass does not start (a FIFO is
// never waited on).
TEST_F(MemoryCopyTest, WhatStandsUnderTheImagesNameIsNeverWrittenThrough)
{
    TempFolder away;
    const QString outside = away.file(QStringLiteral("victim"));
    ASSERT_TRUE(writeFile(outside, "kept"));
    for (const bool hard : {false, true}) {
        ASSERT_TRUE(hard ? ::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()) == 0
                         : QFile::link(outside, path));
        ASSERT_TRUE(copy.begin(path, {}));
        EXPECT_EQ(copy.store(0, QByteArray(kBlock, char(0x44))), MemoryCopy::Block::Stored);
        ASSERT_TRUE(copy.end(true));
        ASSERT_TRUE(copy.proofEnded({CopyProofEnd::Kind::Proven}));
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        EXPECT_TRUE(fileBytes(path) == copy.image());
        EXPECT_EQ(fileBytes(outside), QByteArray("kept"));
        ASSERT_TRUE(QFile::remove(path));
    }

    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(copy.begin(path, {}));
    EXPECT_FALSE(copy.writeError().isEmpty());
    EXPECT_FALSE(copy.running());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_FALSE(copy.begin(path, {}));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
}

// The pass run again after a time-out must read each block as the pass
// before read it; bytes nobody asked for between a whole block and the next
// request, or from a complete pass's end until its clear, put it in doubt,
// while bytes during a block that is owed only make its end wait.
TEST_F(MemoryCopyTest, ItsChecksTellALateAnswerFromTheRightOne)
{
    const QByteArray first(kBlock, char(0x10));
    const QByteArray other(kBlock, char(0x20));
    copy.beginDownload();
    ASSERT_TRUE(copy.begin(path, {}));
    copy.blockRequested();
    EXPECT_TRUE(copy.unaskedBytes(10).isEmpty()) << "a block is owed";
    EXPECT_TRUE(copy.lateAnswerPossible());
    EXPECT_FALSE(copy.inDoubt());
    EXPECT_EQ(copy.store(0, first), MemoryCopy::Block::Stored);
    EXPECT_FALSE(copy.unaskedBytes(512).isEmpty()) << "after a whole block";
    copy.end(false);

    // The pass after a time-out: the same block read otherwise is refused.
    ASSERT_TRUE(copy.begin(path, {.again = true, .lateAnswerPossible = true}));
    EXPECT_FALSE(copy.inDoubt());
    EXPECT_EQ(copy.store(0, other), MemoryCopy::Block::ReadOtherwise);
    EXPECT_EQ(copy.store(0, first), MemoryCopy::Block::Stored);
    EXPECT_TRUE(copy.end(true));
    EXPECT_FALSE(copy.soundForClear()) << "not before it is proven against the instrument";
    copy.proofEnded({CopyProofEnd::Kind::Proven});
    EXPECT_TRUE(copy.soundForClear());
    EXPECT_FALSE(copy.unaskedBytes(3).isEmpty()) << "after the last block, before the clear";
    EXPECT_TRUE(copy.markInDoubt());
    EXPECT_FALSE(copy.markInDoubt()) << "told once";
    EXPECT_FALSE(copy.soundForClear());

    // A new download forgets both.
    copy.beginDownload();
    EXPECT_FALSE(copy.inDoubt());
    ASSERT_TRUE(copy.begin(path, {}));
    EXPECT_EQ(copy.store(0, other), MemoryCopy::Block::Stored);
    EXPECT_TRUE(copy.end(true));
    copy.clearSent();
    EXPECT_FALSE(copy.outOfStepAtClear());
    EXPECT_TRUE(copy.unaskedBytes(3).isEmpty()) << "the clear has left";
    EXPECT_TRUE(copy.outOfStepAtClear()) << "but the bytes in front of its answer are told";
    copy.clearEnded();
    copy.beginDownload();
    EXPECT_FALSE(copy.outOfStepAtClear());
}

// What the proof before a clear reads again: the blocks the complete pass
// stored whole, in the order it read them, and the one it read last. A new
// pass forgets them, and only a proven copy is sound for the clear.
TEST_F(MemoryCopyTest, ItKeepsTheBlocksThePassStoredForItsProof)
{
    const QByteArray block(kBlock, char(0x10));
    const struct {
        const char* name;
        CopyProofEnd::Kind proof;
        bool sound;
    } cases[] = {
        {"not proven yet", CopyProofEnd::Kind::NotTried, false},
        {"proven", CopyProofEnd::Kind::Proven, true},
        {"a block read otherwise", CopyProofEnd::Kind::Differs, false},
        {"the instrument gone during the proof", CopyProofEnd::Kind::InstrumentGone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copy.beginDownload();
        ASSERT_TRUE(copy.begin(path, {}));
        // As the fast copy reads: an area's last block, then its first ones.
        for (const int stored : {511, 384, 385, 7})
            EXPECT_EQ(copy.store(qint64(stored) * kBlock, block), MemoryCopy::Block::Stored);
        // Cut short at the image's end: no whole block stored.
        EXPECT_EQ(copy.store(MemoryCopy::ImageBytes - 100, block), MemoryCopy::Block::Stored);
        ASSERT_TRUE(copy.end(true));
        EXPECT_EQ(copy.storedBlocks(), QList<int>({511, 384, 385, 7}));
        EXPECT_EQ(copy.lastBlock(), 7);
        copy.proofEnded({c.proof});
        EXPECT_EQ(copy.soundForClear(), c.sound);

        ASSERT_TRUE(copy.begin(path, {}));
        EXPECT_TRUE(copy.storedBlocks().isEmpty());
        EXPECT_FALSE(copy.proofTried());
        copy.end(false);
    }
}

// The image takes its name only from the file this copy wrote: an entry put
// in the staging file's place during the copy (a link to a file elsewhere,
// another file) is told and left alone, and the image keeps its old bytes.
TEST_F(MemoryCopyTest, OnlyTheFileTheCopyWroteTakesTheImagesName)
{
    TempFolder outside;
    const QString elsewhere = outside.file(QStringLiteral("elsewhere"));
    const QByteArray foreign(MemoryCopy::ImageBytes, char(0x44));
    const QByteArray older(MemoryCopy::ImageBytes, char(0x21));
    const QString staging = path + QStringLiteral(".new");
    const struct {
        const char* name;
        bool (*swap)(const QString& staging, const QString& elsewhere);
    } cases[] = {
        {"a link to a file elsewhere",
         [](const QString& at, const QString& to) { return QFile::remove(at) && QFile::link(to, at); }},
        {"another file", [](const QString& at, const QString& to) { return QFile::remove(at) && QFile::copy(to, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path, older));
        ASSERT_TRUE(writeFile(elsewhere, foreign));
        ASSERT_TRUE(copy.begin(path, {}));
        EXPECT_EQ(copy.store(0, QByteArray(kBlock, char(0x33))), MemoryCopy::Block::Stored);
        ASSERT_TRUE(c.swap(staging, elsewhere));
        EXPECT_TRUE(copy.end(true));
        EXPECT_FALSE(copy.proofEnded({CopyProofEnd::Kind::Proven}));
        EXPECT_TRUE(copy.writeFailure().failed());
        EXPECT_TRUE(copy.writeError().contains(staging)) << copy.writeError().toStdString();
        EXPECT_FALSE(copy.placed());
        EXPECT_FALSE(copy.soundForClear());
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(fileBytes(path) == older);
        EXPECT_TRUE(QFileInfo::exists(staging)) << "the swapped entry is left as it is";
        EXPECT_TRUE(fileBytes(elsewhere) == foreign);
        ASSERT_TRUE(QFile::remove(staging));
    }
}

// The image is durable before it takes its name: its bytes are synced as the
// pass ends, it is renamed once proven, then its folder is synced, through
// the one way durable files go.
TEST_F(MemoryCopyTest, TheImageIsSyncedBeforeItsNameAndItsFolderAfter)
{
    QStringList synced;
    DurableFile::setObserver([&synced](const QString& what) { synced << what; });
    ASSERT_TRUE(copy.begin(path, {}));
    EXPECT_EQ(copy.store(0, QByteArray(kBlock, char(0x33))), MemoryCopy::Block::Stored);
    EXPECT_TRUE(synced.isEmpty()) << "nothing is synced while the pass runs";
    EXPECT_TRUE(copy.end(true));
    const QString file = QStringLiteral("file ") + path + QStringLiteral(".new");
    EXPECT_EQ(synced, QStringList{file});
    EXPECT_TRUE(copy.proofEnded({CopyProofEnd::Kind::Proven}));
    DurableFile::setObserver({});
    const QStringList expected{file, QStringLiteral("folder ") + QFileInfo(path).absolutePath()};
    EXPECT_EQ(synced, expected) << synced.join(QLatin1Char('\n')).toStdString();
}
