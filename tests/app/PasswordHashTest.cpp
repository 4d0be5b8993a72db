/*
 * Checks how a password is stored and compared, without any dialog. SetPassword writes a salted
 * hash into the shared settings, and PasswordMatches compares typed text with whatever the
 * settings hold, be it a hash or an older plain value. The fixture saves and restores that setting
 * around each test.
 */
#include "common/AppSettings.h"
#include "common/ProgramPassword.h"
#include "common/SettingsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = AppSettings().Password; }
    void TearDown() override { AppSettings().Password = previous_; }

private:
    QString previous_;
};

TEST_F(PasswordHashTest, StoresOnlyASaltedHash)
{
    ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("Mv4820")));
    const QString first = AppSettings().Password;
    EXPECT_TRUE(ProgramPassword::IsHashed(first));
    // Searched without regard to case, so a copy stored in upper or lower case would be found too.
    EXPECT_FALSE(first.contains(QStringLiteral("MV4820"), Qt::CaseInsensitive));

    ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("Mv4820")));
    EXPECT_NE(AppSettings().Password, first); // a new salt each time
    EXPECT_TRUE(ProgramPassword::PasswordMatches(QStringLiteral("mV4820")));
}

TEST_F(PasswordHashTest, RefusesAnEmptyPasswordAndKeepsTheOld)
{
    ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("keep")));
    const QString stored = AppSettings().Password;
    EXPECT_FALSE(ProgramPassword::SetPassword(QString()));
    EXPECT_EQ(AppSettings().Password, stored);
    // The refusal leaves "keep" in force, and empty text does not match it.
    EXPECT_FALSE(ProgramPassword::PasswordMatches(QString()));
}

TEST_F(PasswordHashTest, MatchesTableOverHashedAndOlderPlainValues)
{
    struct Case {
        QString stored; // as the settings hold it; "#" + text means "hash of text"
        QString typed;
        bool matches;
    };
    // "straße" matching "STRASSE" needs full case folding, since ß becomes two letters. A stored
    // value that begins like a hash but is broken matches nothing, not even its own text, so it is
    // not treated as a plain password. An empty stored value lets no typed text through.
    const Case cases[] = {
        {QStringLiteral("#Abc"), QStringLiteral("ABC"), true},
        {QStringLiteral("#Abc"), QStringLiteral("abd"), false},
        {QStringLiteral("#straße"), QStringLiteral("STRASSE"), true},
        {QStringLiteral("#パス"), QStringLiteral("パス"), true},
        {QStringLiteral("Plain"), QStringLiteral("pLAIN"), true},
        {QStringLiteral("Plain"), QStringLiteral("Plai"), false},
        {QString(), QStringLiteral("x"), false},
        {QStringLiteral("$argon2id$v=19$broken"), QStringLiteral("$argon2id$v=19$broken"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // "#Abc" stores the hash of "Abc"; other values go into the settings unchanged, as an
        // older file would have supplied them.
        if (c.stored.startsWith(QLatin1Char('#')))
            ASSERT_TRUE(ProgramPassword::SetPassword(c.stored.mid(1)));
        else
            AppSettings().Password = c.stored;
        EXPECT_EQ(ProgramPassword::PasswordMatches(c.typed), c.matches);
    }
}

TEST_F(PasswordHashTest, HashSurvivesTheSettingsFile)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("MV4820.ini"));
    ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("Field7")));
    const QString stored = AppSettings().Password;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);

    // Emptied so that the value compared below can only have come from the file.
    AppSettings().Password.clear();
    const SettingsReadResult read = modMain::ReadSettingsFile(path);
    EXPECT_EQ(read.stoppedAtLine, 0) << read.reason.toStdString();
    // The hash must come back character for character, including signs such as "$" and "=", or the
    // password would no longer match.
    EXPECT_EQ(AppSettings().Password, stored);
    EXPECT_TRUE(ProgramPassword::PasswordMatches(QStringLiteral("field7")));
}

} // namespace
