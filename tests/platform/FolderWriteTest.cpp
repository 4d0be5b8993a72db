// The one way a file of the program's folders is written: never through a
// link, never in place into a hard-linked file, never waiting on a FIFO, and
// a new folder's name on the disk before anything in it is named.
#include "support/BoundedChild.h"
#include "support/TempFolder.h"

#include "platform/DurableFile.h"
#include "platform/FolderWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The entries a test plants under the name a file of the program is
// written to: the outside file must keep its content, and nothing may be made
// outside the folder.
struct Planted {
    const char* name;
    std::function<bool(const QString& entry, const QString& outside)> plant;
};

std::vector<Planted> plantedEntries()
{
    return {
        {"a link to an outside file", [](const QString& e, const QString& o) { return QFile::link(o, e); }},
        {"a dangling link", [](const QString& e, const QString& o) { return QFile::remove(o) && QFile::link(o, e); }},
        {"a hard link to an outside file",
         [](const QString& e, const QString& o) {
             return ::link(QFile::encodeName(o).constData(), QFile::encodeName(e).constData()) == 0;
         }},
    };
}

TEST(FolderWrite, NeverWritesThroughALinkOrIntoAHardLinkedFile)
{
    for (const Planted& p : plantedEntries()) {
        SCOPED_TRACE(p.name);
        TempFolder folder;
        TempFolder away;
        const QString outside = away.file("victim");
        ASSERT_TRUE(put(outside, "kept"));
        const QString entry = folder.file("MV4820.DAT");
        ASSERT_TRUE(p.plant(entry, outside));
        const bool outsideExisted = QFileInfo::exists(outside);
        const NoFollowFolder opened = FolderWrite::FolderOf(entry);

        FileFailure error;
        EXPECT_LT(FolderWrite::openInPlace(opened, "MV4820.DAT", O_RDWR | O_CREAT, &error), 0);
        EXPECT_TRUE(error.failed());

        const int fresh = FolderWrite::createFresh(opened, "MV4820.DAT", &error);
        ASSERT_GE(fresh, 0) << error.logText().toStdString();
        EXPECT_TRUE(FolderWrite::writeAll(fresh, "mine", 0, &error));
        ::close(fresh);
        EXPECT_EQ(contentOf(entry), QByteArray("mine"));
        EXPECT_FALSE(QFileInfo(entry).isSymLink());

        ASSERT_TRUE(p.plant(entry + ".new", outside) || !outsideExisted);
        EXPECT_TRUE(FolderWrite::replaceWhole(opened, "MV4820.DAT", "whole", &error)) << error.logText().toStdString();
        EXPECT_EQ(contentOf(entry), QByteArray("whole"));
        EXPECT_FALSE(QFileInfo::exists(entry + ".new") || QFileInfo(entry + ".new").isSymLink());

        EXPECT_EQ(QFileInfo::exists(outside), outsideExisted) << "nothing is made outside";
        if (outsideExisted) {
            EXPECT_EQ(contentOf(outside), QByteArray("kept"));
        }
    }
}

TEST(FolderWrite, AFifoOrAFolderIsLeftAsItIsWithoutWaiting)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    const std::optional<int> ended = RunInChildWithin([&] {
        const NoFollowFolder opened = FolderWrite::FolderOf(folder.file("fifo"));
        // Each refused, and told by what stands there.
        int refused = 0;
        FileFailure why;
        const auto told = [&](FileFailure::Kind kind, const char* name) {
            return why.kind == kind && why.path == folder.file(name) ? 1 : 0;
        };
        for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, O_RDWR}) {
            why = {};
            refused += FolderWrite::openInPlace(opened, "fifo", flags, &why) < 0
                ? told(FileFailure::Kind::NotPlainFile, "fifo")
                : 0;
        }
        why = {};
        refused += FolderWrite::openInPlace(opened, "folder", O_RDONLY, &why) < 0
            ? told(FileFailure::Kind::Folder, "folder")
            : 0;
        why = {};
        refused += FolderWrite::createFresh(opened, "folder", &why) < 0 ? told(FileFailure::Kind::Folder, "folder") : 0;
        why = {};
        refused +=
            FolderWrite::replaceWhole(opened, "folder", "x", &why) ? 0 : told(FileFailure::Kind::NotPlaced, "folder");
        return refused == 6 ? 0 : 1;
    });
    ASSERT_TRUE(ended) << "an open waited on the FIFO";
    EXPECT_EQ(*ended, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.file("fifo")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder.file("folder")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder.file("folder.new")));
}

TEST(FolderWrite, APlainFileOfItsOwnIsWrittenInPlace)
{
    TempFolder folder;
    ASSERT_TRUE(put(folder.file("SerialLog.log"), "earlier\n"));
    const NoFollowFolder opened = FolderWrite::FolderOf(folder.file("SerialLog.log"));
    FileFailure error;
    const int fd = FolderWrite::openInPlace(opened, "SerialLog.log", O_WRONLY | O_APPEND, &error);
    ASSERT_GE(fd, 0) << error.logText().toStdString();
    EXPECT_TRUE(FolderWrite::writeAll(fd, "later\n"));
    ::close(fd);
    EXPECT_EQ(contentOf(folder.file("SerialLog.log")), QByteArray("earlier\nlater\n"));
}

// A folder made for a trend file has its name in the folder above it: that
// one is synced as the folder is made, before any commit names the file.
TEST(FolderWrite, ANewFoldersParentIsSyncedWhenItIsMade)
{
    TempFolder base;
    QStringList synced;
    NoFollowFolder::setMadeFolderObserver([&](const QString& parent) { synced << parent; });
    const NoFollowFolder made = NoFollowFolder::open(base.path(), {"24", "06"}, true);
    const NoFollowFolder again = NoFollowFolder::open(base.path(), {"24", "06"}, true);
    NoFollowFolder::setMadeFolderObserver({});
    ASSERT_TRUE(made.isOpen());
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(synced, (QStringList{QDir::cleanPath(base.path()), base.file("24")})) << "made once, synced once";
}

} // namespace

// A file written whole is on the disk before its name takes the old one's
// place (its staging file synced while the old content still stands under
// the name), and the rename is on the disk before the write is done (the
// folder synced once the new content stands there).
TEST(FolderWrite, AWholeWriteSyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.ini");
    ASSERT_TRUE(put(path, "old"));
    QStringList seen;
    DurableFile::setObserver([&](const QString& what) { seen << what + " | " + QString::fromLatin1(contentOf(path)); });
    FileFailure error;
    const bool written = FolderWrite::replaceWhole(FolderWrite::FolderOf(path), "MV4820.ini", "new", &error);
    DurableFile::setObserver({});
    ASSERT_TRUE(written) << error.logText().toStdString();
    const NoFollowFolder opened = FolderWrite::FolderOf(path);
    EXPECT_EQ(
        seen,
        (QStringList{"file " + opened.filePath("MV4820.ini.new") + " | old", "folder " + opened.path() + " | new"}));
}
