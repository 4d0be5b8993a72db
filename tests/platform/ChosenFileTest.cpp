#include "support/NotPlainTargets.h"
#include "support/TempFolder.h"

#include "platform/ChosenFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = FileFailure::Kind;

// Whatever an export is told to write to, the one check says whether the
// new file may take its place: only a plain file or nothing, a link judged
// by what it names.
TEST(ChosenFileTest, OnlyAPlainFileOrNothingMayBeReplaced)
{
    TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto plain = [&](const QString& name) {
        QFile file(folder.file(name));
        return file.open(QIODevice::WriteOnly) && file.write("old") == 3;
    };
    const auto link = [&](const QString& to, const QString& name) { return QFile::link(to, folder.file(name)); };
    using NotPlainTargets::make;
    struct Case {
        const char* what;
        QString name; // in the folder; an absolute path is looked at only
        std::function<bool()> put;
        Kind refused;
    };
    const Case cases[] = {
        {"nothing", "new.csv", [] { return true; }, Kind::None},
        {"a plain file", "old.csv", [&] { return plain("old.csv"); }, Kind::None},
        {"a folder", "folder.csv", [&] { return QDir(folder.path()).mkdir("folder.csv"); }, Kind::Folder},
        {"a FIFO", "fifo.csv", [&] { return make(folder.file("fifo.csv"), NotPlainTargets::Kind::Fifo); },
         Kind::NotPlainFile},
        {"a socket", "socket.csv", [&] { return make(folder.file("socket.csv"), NotPlainTargets::Kind::Socket); },
         Kind::NotPlainFile},
        {"a character device", "/dev/null", [] { return true; }, Kind::NotPlainFile},
        {"a link to a plain file", "to-old.csv", [&] { return plain("old2.csv") && link("old2.csv", "to-old.csv"); },
         Kind::None},
        {"a link to a FIFO", "to-fifo.csv", [&] { return link("fifo.csv", "to-fifo.csv"); }, Kind::NotPlainFile},
        {"a link to a device", "to-null.csv", [&] { return link("/dev/null", "to-null.csv"); }, Kind::NotPlainFile},
        {"a link to a folder", "to-folder.csv", [&] { return link("folder.csv", "to-folder.csv"); }, Kind::Folder},
        {"a link to a link to a FIFO", "to-to-fifo.csv", [&] { return link("to-fifo.csv", "to-to-fifo.csv"); },
         Kind::NotPlainFile},
        {"a link pointing nowhere", "dangling.csv", [&] { return link("gone.csv", "dangling.csv"); }, Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.put());
        const QString path = c.name.startsWith('/') ? c.name : folder.file(c.name);
        const FileFailure refusal = ChosenFile::refusal(path);
        EXPECT_EQ(refusal.kind, c.refused);
        if (refusal.failed()) {
            EXPECT_EQ(refusal.path, path);
        }
    }
    // Nothing was opened or changed: the FIFO and the socket are still there.
    EXPECT_EQ(NotPlainTargets::typeOf(folder.file("fifo.csv")), mode_t(S_IFIFO));
    EXPECT_EQ(NotPlainTargets::typeOf(folder.file("socket.csv")), mode_t(S_IFSOCK));
}

// A write to a link replaces the file the link names, at the end of a chain
// of links; a path that is no link, or a link pointing nowhere, names itself
// or the file it would make.
TEST(ChosenFileTest, TheTargetIsTheEndOfTheLinks)
{
    TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.file("report.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(folder.file("report.pdf"), folder.file("one")));
    ASSERT_TRUE(QFile::link(folder.file("one"), folder.file("two")));
    ASSERT_TRUE(QFile::link(folder.file("later.pdf"), folder.file("dangling")));
    ASSERT_TRUE(QFile::link(folder.file("loop-b"), folder.file("loop-a")));
    ASSERT_TRUE(QFile::link(folder.file("loop-a"), folder.file("loop-b")));

    EXPECT_EQ(ChosenFile::target(folder.file("report.pdf")), folder.file("report.pdf"));
    EXPECT_EQ(ChosenFile::target(folder.file("two")), folder.file("report.pdf"));
    EXPECT_EQ(ChosenFile::target(folder.file("dangling")), folder.file("later.pdf"));
    EXPECT_EQ(ChosenFile::target(folder.file("new.pdf")), folder.file("new.pdf"));
    EXPECT_EQ(ChosenFile::target(folder.file("loop-a")), folder.file("loop-a"));
}

} // namespace
