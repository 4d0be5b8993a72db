// The memory image path is worked out when asked: a holder made before the
// start folder was known once kept an empty path and the download wrote no
// image. A trailing separator gives the same file.
#include "common/MemoryImageFile.h"
#include "common/Globals.h"

#include <QDir>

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
