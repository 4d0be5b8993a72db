// The memory image path is worked out when asked: a holder made before the
// start folder was known once kept an empty path and the download wrote no
// image. A trailing separator gives the same file.
#include "common/MemoryImageFile.h"
#include "common/BinaryDump.h"
#include "common/Globals.h"
#include "support/BoundedChild.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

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
// never written through. The blank image of a download replaces the entry;
// the blocks written in place after it are refused. A FIFO there is left as
// it is, and no open waits on it.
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
        QString error;

        ASSERT_TRUE(modBinaryDump::CreateBlankImage(image, 0x80000, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(image).isSymLink());
        EXPECT_EQ(QFileInfo(image).size(), 0x80000);
        EXPECT_EQ(QFileInfo::exists(outside), c.outsideExists) << "nothing is made outside the folder";
        if (c.outsideExists) {
            ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
            EXPECT_EQ(victim.readAll(), QByteArray("kept"));
            victim.close();
        }
        // Its own plain file now: written in place.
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
        const bool refused =
            !modBinaryDump::CreateBlankImage(image, 0x80000) && !MemoryImageFile::openForWriting(image, file);
        return refused ? 0 : 1;
    });
    ASSERT_TRUE(ended) << "the image's open waited on the FIFO";
    EXPECT_EQ(*ended, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(image).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The blank image is made one way (the memory copy writes its own, MemoryCopyTest): a plain file
// of its own is made blank in place (a longer one keeps its tail); a missing
// one, a link or a hard-linked file gives way to a fresh file of its own,
// whatever it led to left as it was; a FIFO or a folder is left as it is and
// the image is not made, without waiting on it.
TEST(MemoryImageFile, TheBlankImageIsMadeOneWayOnEitherChannel)
{
    constexpr qint64 size = 0x1000;
    const QByteArray blank(size, char(0xFF));
    const auto put = [](const QString& p, const QByteArray& bytes) {
        QFile file(p);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    const struct {
        const char* name;
        std::function<bool(const QString& image, const QString& outside)> plant;
        bool made;
        QByteArray after; // the image's bytes once made
    } entries[] = {
        {"nothing", [](const QString&, const QString&) { return true; }, true, blank},
        {"a longer plain file", [&](const QString& i, const QString&) { return put(i, QByteArray(size + 2, 'x')); },
         true, blank + "xx"},
        {"a link to an outside file", [](const QString& i, const QString& o) { return QFile::link(o, i); }, true,
         blank},
        {"a dangling link", [](const QString& i, const QString& o) { return QFile::link(o + ".gone", i); }, true,
         blank},
        {"a hard link to an outside file",
         [](const QString& i, const QString& o) {
             return ::link(QFile::encodeName(o).constData(), QFile::encodeName(i).constData()) == 0;
         },
         true, blank},
        {"a FIFO",
         [](const QString& i, const QString&) { return ::mkfifo(QFile::encodeName(i).constData(), 0600) == 0; },
         false,
         {}},
        {"a folder", [](const QString& i, const QString&) { return QDir().mkdir(i); }, false, {}},
    };
    const struct {
        const char* name;
        std::function<bool(const QString& image)> make;
    } channels[] = {
        {"serial", [&](const QString& image) { return modBinaryDump::CreateBlankImage(image, size); }},
    };
    for (const auto& channel : channels) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(channel.name) + ", " + e.name);
            TempFolder folder;
            TempFolder away;
            const QString image = folder.file("MV4820.DAT");
            const QString outside = away.file("victim");
            ASSERT_TRUE(put(outside, "kept"));
            ASSERT_TRUE(e.plant(image, outside));
            const std::optional<int> ended = RunInChildWithin([&] { return channel.make(image) ? 1 : 0; });
            ASSERT_TRUE(ended) << "the image's making waited";
            EXPECT_EQ(*ended == 1, e.made);
            const QFileInfo entry(image);
            if (e.made) {
                EXPECT_TRUE(entry.isFile() && !entry.isSymLink());
                QFile file(image);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), e.after);
            } else {
                struct stat info {};
                ASSERT_EQ(::lstat(QFile::encodeName(image).constData(), &info), 0);
                EXPECT_FALSE(S_ISREG(info.st_mode)) << "left as it is";
            }
            QFile victim(outside);
            ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
            EXPECT_EQ(victim.readAll(), QByteArray("kept"));
            EXPECT_EQ(QDir(away.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList{"victim"})
                << "nothing is made outside";
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList{"MV4820.DAT"})
                << "no staging file is left";
        }
    }
}

} // namespace
