// The steps every export of a file the operator named goes through: the
// question whether to replace what stands there, and the look at the target
// again right before the written file takes its place.
#include "NotifierScript.h"

#include "app/ExportFailure.h"
#include "support/NotPlainTargets.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using NotPlainTargets::typeOf;

// Only a file the write would replace is asked about; what the write refuses
// is not, the export goes on to say why at once.
TEST(ExportFailureTest, OnlyAFileTheWriteWouldReplaceIsAskedAbout)
{
    TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile old(folder.file("old.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    ASSERT_FALSE(NotPlainTargets::plant(folder.path(), "csv").isEmpty());
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.csv"));
    ASSERT_TRUE(QFile::link(folder.file("old.csv"), folder.file("to-old.csv")));
    ASSERT_TRUE(QFile::link(folder.file("gone.csv"), folder.file("dangling.csv")));
    const struct {
        const char* name; // in the folder; an absolute path is looked at only
        bool asked;
    } cases[] = {
        {"new.csv", false},      {"old.csv", true},     {"to-old.csv", true},
        {"dangling.csv", false}, {"fifo.csv", false},   {"socket.csv", false},
        {"to-fifo.csv", false},  {"folder.csv", false}, {"/dev/null", false},
    };
    dialogtest::ScriptedNotifier notifier;
    for (const auto& c : cases)
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (answer ? " yes" : " no"));
            const QString path = c.name[0] == '/' ? QString(c.name) : folder.file(c.name);
            notifier.notices.clear();
            notifier.answer = answer;
            EXPECT_EQ(ExportFailure::confirmReplace(path), !c.asked || answer);
            ASSERT_EQ(notifier.notices.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(notifier.notices[0].text, "File Found. Over Write OK?");
                EXPECT_EQ(notifier.notices[0].title, "Override");
            }
        }
}

// Something put under the name after the export opened its file (a FIFO, a
// socket, a folder) is refused right before the rename, and stays as it
// was; nothing of the written file is left beside it.
TEST(ExportFailureTest, ATargetSwappedAfterTheOpeningIsRefusedAtTheCommit)
{
    using Kind = FileFailure::Kind;
    const struct {
        const char* what;
        std::function<bool(const QString&)> swapIn;
        Kind refused;
        mode_t type;
    } cases[] = {
        {"a FIFO", [](const QString& p) { return NotPlainTargets::make(p, NotPlainTargets::Kind::Fifo); },
         Kind::NotPlainFile, S_IFIFO},
        {"a socket", [](const QString& p) { return NotPlainTargets::make(p, NotPlainTargets::Kind::Socket); },
         Kind::NotPlainFile, S_IFSOCK},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }, Kind::Folder, S_IFDIR},
    };
    for (const auto& c : cases)
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (replacing ? " for an old file" : " for a new one"));
            TempFolder folder;
            const QString path = folder.file("export.csv");
            if (replacing) {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            }
            QSaveFile file(path);
            FileFailure failure;
            ASSERT_TRUE(ExportFailure::open(file, QIODevice::WriteOnly, &failure));
            ASSERT_TRUE(ExportFailure::write(file, "1,TANK-01\r\n", &failure));
            if (replacing) {
                ASSERT_TRUE(QFile::remove(path));
            }
            ASSERT_TRUE(c.swapIn(path));

            EXPECT_FALSE(ExportFailure::commit(file, &failure));
            EXPECT_EQ(failure.kind, c.refused);
            EXPECT_EQ(failure.path, path);
            EXPECT_EQ(typeOf(path), c.type);
            EXPECT_EQ(
                QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                QStringList{"export.csv"});
        }
}

} // namespace
