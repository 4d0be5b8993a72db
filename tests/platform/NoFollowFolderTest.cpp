// Folders reached without following a link: what the data folder's trend
// files are written, read and removed through.
#include "support/TempFolder.h"

#include "platform/NoFollowFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Status = NoFollowFolder::Status;

// A walk down from the base has three ways to stop short. A link gives Linked wherever it stands
// in the path, and so does a plain file; an absent name gives Missing unless create is set; an
// entry that is no single plain name ("..", empty, or holding a slash) gives Failed.
TEST(NoFollowFolder, OpensMakesOrRefusesEachFolderBelowTheBase)
{
    // Both links lead to the second folder, so anything made through a link would show up there.
    TempFolder base;
    TempFolder elsewhere;
    ASSERT_TRUE(QDir().mkpath(base.file("real/sub")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.file("link")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.file("real/sublink")));
    QFile plain(base.file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct {
        QStringList below;
        bool create;
        Status status;
    } cases[] = {
        {{"real", "sub"}, false, Status::Open},
        {{}, false, Status::Open},
        {{"new", "er"}, true, Status::Open},
        {{"missing"}, false, Status::Missing},
        {{"link"}, false, Status::Linked},
        {{"link", "made"}, true, Status::Linked},
        {{"real", "sublink"}, true, Status::Linked},
        {{"plain"}, false, Status::Linked},
        {{".."}, false, Status::Failed},
        {{"real", ""}, false, Status::Failed},
        {{"real/sub"}, false, Status::Failed},
    };
    for (const auto& c : cases) {
        const NoFollowFolder folder = NoFollowFolder::open(base.path(), c.below, c.create);
        EXPECT_EQ(folder.status(), c.status) << c.below.join('/').toStdString();
        EXPECT_EQ(folder.isOpen(), c.status == Status::Open) << c.below.join('/').toStdString();
    }
    EXPECT_TRUE(QFileInfo(base.file("new/er")).isDir());
    // With create set, {"link", "made"} would have left a folder here had the link been followed.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(NoFollowFolder::open(base.path(), {"real", "sub"}, false).path(), base.file("real/sub"));
}

TEST(NoFollowFolder, FilesAreOpenedAndRemovedWithoutFollowingALink)
{
    TempFolder base;
    TempFolder elsewhere;
    const QString target = elsewhere.file("target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes, so the size check at the end tells an untouched target from a truncated or
    // removed one.
    file.write("keep");
    file.close();
    ASSERT_TRUE(QFile::link(target, base.file("link.Dat")));
    const NoFollowFolder folder = NoFollowFolder::open(base.path(), {}, false);
    ASSERT_TRUE(folder.isOpen());

    // O_TRUNC would empty the target if the link were followed; a negative descriptor means
    // refused.
    EXPECT_LT(folder.openFile(QStringLiteral("link.Dat"), O_WRONLY | O_TRUNC), 0);
    EXPECT_FALSE(folder.isFile(QStringLiteral("link.Dat")));
    const int fd = folder.openFile(QStringLiteral("own.Dat"), O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(folder.isFile(QStringLiteral("own.Dat")));
    EXPECT_TRUE(folder.rename(QStringLiteral("own.Dat"), folder, QStringLiteral("renamed.Dat")));
    // Sorted because a folder's entries come in no fixed order. The link is listed under its own
    // name.
    QStringList names = folder.entryNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"link.Dat", "renamed.Dat"}));

    // Removing takes away the link itself, not its target, and a name that is already absent
    // counts as success.
    EXPECT_TRUE(folder.removeFile(QStringLiteral("link.Dat")));
    EXPECT_TRUE(folder.removeFile(QStringLiteral("never-there.Dat")));
    EXPECT_FALSE(QFileInfo(base.file("link.Dat")).isSymLink());
    EXPECT_EQ(QFileInfo(target).size(), 4);
    // Since an absent file gives true, false here means the name itself was refused.
    EXPECT_FALSE(folder.removeFile(QStringLiteral("../escape")));
}
