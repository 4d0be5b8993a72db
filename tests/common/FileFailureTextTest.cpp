// Every kind of file fault has words in the log and in both languages, and
// they name what the operator must find: the path (and for a file that could
// not be put in place, the file written), and the system's reason where the
// system refused. A kind left without a text would leave a message with an
// empty reason just when a file cannot be used.
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "platform/SystemReason.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Kind = FileFailure::Kind;

bool systemRefused(Kind kind)
{
    return kind >= Kind::NotOpened;
}

// The kinds a message that names the entry itself can put after "cannot be
// used:".
bool aboutTheEntry(Kind kind)
{
    return kind == Kind::Link || kind == Kind::Folder || kind == Kind::NotPlainFile || kind == Kind::OtherNames
        || kind == Kind::NotLocked;
}

class FileFailureTextTest : public ::testing::Test {
protected:
    void TearDown() override { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
};

TEST_F(FileFailureTextTest, EveryKindNamesThePathAndTheSystemsReasonInBothLanguagesAndTheLog)
{
    const QString path = QStringLiteral("/data/24/MV4820.DAT");
    const QString from = QStringLiteral("/data/24/.MV4820.DAT.part");
    const QString reason = SystemReason(EACCES);
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (int k = int(Kind::None) + 1; k < int(Kind::Count); ++k) {
            const Kind kind = Kind(k);
            SCOPED_TRACE(testing::Message() << "kind " << k << ", language " << int(language));
            const FileFailure failure(kind, path, EACCES, kind == Kind::NotPlaced ? from : QString());
            const QString text = modMain::FileFailureText(failure);
            const QString log = failure.logText();
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
            EXPECT_TRUE(log.contains(path)) << log.toStdString();
            if (kind == Kind::NotPlaced) {
                EXPECT_TRUE(text.contains(QDir::toNativeSeparators(from))) << text.toStdString();
                EXPECT_TRUE(log.contains(from)) << log.toStdString();
            }
            EXPECT_EQ(text.contains(reason), systemRefused(kind)) << text.toStdString();
            EXPECT_EQ(log.contains(reason), systemRefused(kind)) << log.toStdString();

            // In a message that names the entry, the entry's own words leave
            // the path to that message; the others keep it.
            const QString clause = modMain::FileFailureClause(failure);
            EXPECT_FALSE(clause.isEmpty());
            EXPECT_NE(clause.contains(path), aboutTheEntry(kind)) << clause.toStdString();
            EXPECT_EQ(clause.contains(reason), systemRefused(kind)) << clause.toStdString();
        }
    }
}

TEST_F(FileFailureTextTest, NoFailureHasNoWords)
{
    const FileFailure none;
    EXPECT_FALSE(none.failed());
    EXPECT_TRUE(modMain::FileFailureText(none).isEmpty());
    EXPECT_TRUE(none.logText().isEmpty());
}

} // namespace
