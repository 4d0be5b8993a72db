// The memory image path is worked out when asked: a holder made before the
// start folder was known once kept an empty path and the download wrote no
// image. A trailing separator gives the same file.
#include "common/MemoryImageFile.h"
#include "common/Globals.h"
#include "support/BoundedChild.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class StartFolderScope {
public:
    StartFolderScope() : previous_(Globals::StartFolder) {}
    ~StartFolderScope() { Globals::StartFolder = previous_; }

private:
    QString previous_;
};

TEST(MemoryImageFile, FollowsTheStartFolderWhenAsked)
{
    const StartFolderScope scope;
    const struct {
        const char* name;
        QString startFolder;
        QString expected;
    } cases[] = {
        {"no start folder yet", QString(), QDir::current().filePath(QStringLiteral("MV4820.DAT"))},
        {"start folder", QStringLiteral("/data/mv"), QStringLiteral("/data/mv/MV4820.DAT")},
        {"with a trailing separator", QStringLiteral("/data/mv/"), QStringLiteral("/data/mv/MV4820.DAT")},
        {"another start folder", QStringLiteral("/other"), QStringLiteral("/other/MV4820.DAT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::StartFolder = c.startFolder;
        EXPECT_EQ(MemoryImageFile::path(), c.expected);
    }
    EXPECT_EQ(MemoryImageFile::pathIn(QStringLiteral("/x")), QStringLiteral("/x/MV4820.DAT"));
}

} // namespace

namespace {

// The image is the program's own output in a start folder that may be
// shared: a link (dangling or not) or a hard link planted at MV4820.DAT is
// never written through: the blocks written in place are refused. A FIFO
// there is left as it is, and no open waits on it.
TEST(MemoryImageFile, ALinkOrAHardLinkAtTheImageIsNeverWrittenThrough)
{
    const struct {
        const char* name;
        bool outsideExists;
        bool hard;
    } cases[] = {
        {"a link", true, false},
        {"a dangling link", false, false},
        {"a hard link", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        TempFolder away;
        const QString image = folder.file("MV4820.DAT");
        const QString outside = away.file("victim");
        QFile victim(outside);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("kept");
        victim.close();
        ASSERT_TRUE(c.hard ? ::link(QFile::encodeName(outside).constData(), QFile::encodeName(image).constData()) == 0
                           : QFile::link(outside, image));
        if (!c.outsideExists) {
            ASSERT_TRUE(QFile::remove(outside));
        }

        QFile file;
        FileFailure refused;
        EXPECT_FALSE(MemoryImageFile::openForWriting(image, file, &refused));
        EXPECT_TRUE(refused.failed());
        EXPECT_EQ(QFileInfo::exists(outside), c.outsideExists) << "nothing is made outside the folder";
        if (c.outsideExists) {
            ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
            EXPECT_EQ(victim.readAll(), QByteArray("kept"));
            victim.close();
        }

        // Once a copy has put its own plain file there, it is written in place.
        ASSERT_TRUE(QFile::remove(image));
        QFile own(image);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write(QByteArray(0x100, '\xFF')) == 0x100);
        own.close();
        ASSERT_TRUE(MemoryImageFile::openForWriting(image, file, &refused)) << refused.logText().toStdString();
        EXPECT_TRUE(MemoryImageFile::writeAt(file, 0, "\x01\x02"));
    }
}

TEST(MemoryImageFile, AFifoAtTheImageIsLeftWithoutWaiting)
{
    TempFolder folder;
    const QString image = folder.file("MV4820.DAT");
    ASSERT_EQ(::mkfifo(QFile::encodeName(image).constData(), 0600), 0);
    const std::optional<int> ended = RunInChildWithin([&] {
        QFile file;
        return MemoryImageFile::openForWriting(image, file) ? 1 : 0;
    });
    ASSERT_TRUE(ended) << "the image's open waited on the FIFO";
    EXPECT_EQ(*ended, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(image).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
