/*
 * Checks how the message catalog reads its tables, expands markers and picks a language. The
 * fixture swaps both built-in tables for small ones of known content and selects English before
 * each of its tests, then undoes this afterwards, because tables and language are shared by the
 * process. The last test works without the fixture, on the built-in tables, and so depends on that
 * clean-up.
 */
#include "common/MessageCatalog.h"

#include <gtest/gtest.h>

namespace {

// An entry is a number, a tab and the text; the first and last lines have no number. Entry 300
// ends in \r\n while its expected text has no \r, so a table with either line ending must read
// alike.
const char* const EnglishTable = "# a small table of our own\n"
                                 "101\tEN\n"
                                 "300\tA data base is being used for ~2 on ~1.\r\n"
                                 "5307\tFile Found. Over Write OK?\n"
                                 "7000\tLine~cBreak~CAnd~tTab~TEnd\n"
                                 "7001\tA~0B~3C~xD\n"
                                 "7002\tends with ~\n"
                                 "not a number\tignored\n";

// 101 is in both tables with different texts and 9100 only in this one, which lets a test tell
// which table answered.
const char* const JapaneseTable = "101\tJP\n"
                                  "9100\tonly here\n";

class MessageCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCatalog::setTableText(MessageCatalog::Language::English, EnglishTable);
        MessageCatalog::setTableText(MessageCatalog::Language::Japanese, JapaneseTable);
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
    }
    // Runs after a failed check as well. Empty text brings the built-in tables back.
    void TearDown() override
    {
        MessageCatalog::setTableText(MessageCatalog::Language::English, {});
        MessageCatalog::setTableText(MessageCatalog::Language::Japanese, {});
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
    }
};

TEST_F(MessageCatalogTest, ExpandsMarkers)
{
    struct Case {
        int id;
        QVariantList args;
        QString expected;
    };
    // Markers go by argument position, not by order in the text: with PC01 and alice, ~2 comes
    // first and gives alice. A marker without an argument leaves its surroundings alone, hence the
    // two spaces in "for  on", and an argument without a marker is ignored.
    const Case cases[] = {
        {300, {"PC01", "alice"}, "A data base is being used for alice on PC01."},
        {300, {}, "A data base is being used for  on ."},
        {5307, {"x"}, "File Found. Over Write OK?"},
        {7000, {}, "Line\r\nBreak\r\nAnd\tTab\tEnd"},
        {7001, {1, 2}, "ABCD"}, // ~0 and ~3 beyond two arguments insert nothing, ~x is dropped
        {7002, {}, "ends with "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMain::LoadResText(c.id, c.args), c.expected) << c.id;
}

TEST_F(MessageCatalogTest, InsertedValuesAreNotSearchedForMarkers)
{
    // Expansion must be a single pass over the table's text: searching the result again would turn
    // the inserted ~c into a line break.
    EXPECT_EQ(modMain::LoadResText(300, {"~1~c", "~"}), "A data base is being used for ~ on ~1~c.");
    EXPECT_EQ(modMain::LoadResText(300, {12.5, 7}), "A data base is being used for 7 on 12.5.");
}

TEST_F(MessageCatalogTest, LanguageTagAndChoice)
{
    EXPECT_EQ(modMain::LoadResText(101), "EN");
    // A lookup does not fall back on the other language's table.
    EXPECT_FALSE(MessageCatalog::has(9100));
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(modMain::LoadResText(101), "JP");
    EXPECT_EQ(modMain::LoadResText(9100), "only here");

    using MessageCatalog::Language;
    // The first language in the list decides, so Japanese in second place still gives English.
    // "jv" shows that the letter j alone is not enough, and an empty list gives English.
    EXPECT_EQ(MessageCatalog::languageForUiLanguages({"ja-JP", "en-US"}), Language::Japanese);
    EXPECT_EQ(MessageCatalog::languageForUiLanguages({"ja"}), Language::Japanese);
    EXPECT_EQ(MessageCatalog::languageForUiLanguages({"en-US", "ja-JP"}), Language::English);
    EXPECT_EQ(MessageCatalog::languageForUiLanguages({"jv"}), Language::English);
    EXPECT_EQ(MessageCatalog::languageForUiLanguages({}), Language::English);
}

TEST_F(MessageCatalogTest, MissingEntryGivesEmptyText)
{
    EXPECT_FALSE(MessageCatalog::has(4242));
    EXPECT_EQ(modMain::LoadResText(4242, {"a"}), QString());
    EXPECT_EQ(modMain::LoadResText(4242), QString());
}

TEST(MessageCatalogBuiltIn, BothTablesCarryTheirLanguageTag)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_EQ(modMain::LoadResText(101), "EN");
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(modMain::LoadResText(101), "JP");
    // No TearDown here, so the language is set back by hand; the checks above are EXPECTs, so a
    // failure still reaches this line.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

} // namespace
