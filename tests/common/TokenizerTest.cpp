#include "common/Tokenizer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The settings file's configuration: TAB, "'" and ";".
clsToken settingsTokenizer()
{
    clsToken token;
    token.AddDelimiters("\t");
    token.AddStrings("'");
    token.AddComments(";");
    return token;
}

QStringList counted(const clsToken& token)
{
    QStringList tokens;
    for (int i = 0; i < token.TokenCount(); ++i)
        tokens << token.Tokens(i);
    return tokens;
}

struct SplitCase {
    const char* source;
    QStringList tokens;
    const char* commentSlot; // text of slot TokenCount, or nullptr when not checked
};

TEST(clsToken, SettingsLines)
{
    const SplitCase cases[] = {
        {"a\t\tb", {"a", "b"}, nullptr},
        {"\ta\tb\t", {"a", "b"}, nullptr},
        {"'x y'\tz", {"x y", "z"}, nullptr},
        {"''", {""}, nullptr},
        {"'it''s'\tz", {"it's", "z"}, nullptr}, // a doubled quote inside quotes is one quote
        {"'a\tb", {"a\tb"}, nullptr},
        {"ab'cd'", {"cd"}, nullptr},
        {"key\tvalue;note", {"key"}, "note"},
        {"key\tvalue\t;note", {"key", "value"}, "note"},
        {"'a;b'", {"a;b"}, nullptr},
        {";only a comment", {}, "only a comment"},
        {"", {}, nullptr},
        {"Font\t'MS Gothic'\t9\tFalse", {"Font", "MS Gothic", "9", "False"}, nullptr},
    };
    for (const SplitCase& c : cases) {
        clsToken token = settingsTokenizer();
        EXPECT_TRUE(token.setSource(c.source)) << c.source;
        EXPECT_EQ(token.Source(), c.source);
        EXPECT_EQ(counted(token), c.tokens) << c.source;
        if (c.commentSlot) {
            EXPECT_EQ(token.Tokens(token.TokenCount()), c.commentSlot) << c.source;
        }
    }
}

TEST(clsToken, LinesOfOneTextSplitLikeSeparateTexts)
{
    // One tokenizer fed the lines of a file as parts of its text writes each
    // line over the buffers of the last one: the tokens must be those of a
    // fresh tokenizer, and texts read out earlier must keep their value.
    QString file;
    for (const char* line : {"Font\t'MS Gothic'\t9\tFalse", "a\tb", "'it''s'\tz;note", "", "key\tvalue\t;note",
                             "longer first token\tx\ty\tz", "'x y'\tz", "ab'cd'"})
        file += QLatin1String(line) + QLatin1Char('\n');
    const QList<QStringView> lines = QStringView(file).split(QLatin1Char('\n'));
    clsToken reused = settingsTokenizer();
    QStringList held;
    QStringList heldValues;
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            clsToken fresh = settingsTokenizer();
            const bool freshFits = fresh.setSource(lines[i].toString());
            EXPECT_EQ(reused.setSource(lines[i]), freshFits);
            EXPECT_EQ(reused.Source(), fresh.Source());
            EXPECT_EQ(counted(reused), counted(fresh)) << lines[i].toString().toStdString();
            if (lines[i].contains(QLatin1Char(';'))) { // the comment's slot; others keep earlier tokens
                EXPECT_EQ(reused.Tokens(reused.TokenCount()), fresh.Tokens(fresh.TokenCount()));
            }
            EXPECT_EQ(held, heldValues);
            // Every third line is held on to (its buffers are then shared);
            // the others are let go, so the next line reuses them.
            held = i % 3 == 0 ? counted(reused) << reused.Source() : QStringList();
            heldValues.clear();
            for (const QString& text : held)
                heldValues << QString(text.constData(), text.size());
        }
    }
}

TEST(clsToken, ReplyLinesWithTwoDelimiters)
{
    clsToken token;
    token.AddDelimiters("\r");
    token.AddDelimiters(",");
    EXPECT_TRUE(token.setSource("GL,R,CH4 ,100,\r"));
    EXPECT_EQ(counted(token), QStringList({"GL", "R", "CH4 "}) << "100");
    // Without quote characters a quote is plain text.
    EXPECT_TRUE(token.setSource("a'b,c"));
    EXPECT_EQ(counted(token), QStringList({"a'b", "c"}));
}

TEST(clsToken, SlotsBeyondTheCountKeepEarlierTokens)
{
    clsToken token = settingsTokenizer();
    token.setSource("a\tb\tc");
    token.setSource("d");
    EXPECT_EQ(token.TokenCount(), 1);
    EXPECT_EQ(token.Tokens(0), "d");
    EXPECT_EQ(token.Tokens(1), "b");
    EXPECT_EQ(token.Tokens(2), "c");
    EXPECT_TRUE(token.setTokens(1, ""));
    EXPECT_EQ(token.Tokens(1), "");
    EXPECT_TRUE(token.setTokens(50, "x"));
    EXPECT_FALSE(token.setTokens(51, "x"));
    EXPECT_FALSE(token.setTokens(-1, "x"));
    EXPECT_EQ(token.Tokens(-1), "");
    EXPECT_EQ(token.Tokens(50), "");
    token.setTokenCount(7);
    EXPECT_EQ(token.TokenCount(), 7);
}

TEST(clsToken, MoreTokensThanSlots)
{
    clsToken token;
    token.AddDelimiters(",");
    token.AddComments(";");
    QStringList parts;
    for (int i = 0; i < 51; ++i)
        parts << QString::number(i);
    EXPECT_TRUE(token.setSource(parts.join(',')));
    EXPECT_EQ(token.TokenCount(), 51);
    EXPECT_EQ(token.Tokens(49), "49");
    EXPECT_EQ(token.Tokens(50), ""); // the 51st token cannot be read

    EXPECT_FALSE(token.setSource(parts.join(',') + ",51,52"));
    EXPECT_EQ(token.TokenCount(), 51);
    EXPECT_EQ(token.Tokens(0), "0");
    EXPECT_FALSE(token.setSource(parts.join(',') + ",;comment"));
    EXPECT_EQ(token.TokenCount(), 51);
    // Text before a comment marker is dropped, so the comment still has a slot.
    EXPECT_TRUE(token.setSource(parts.join(',') + ";comment"));
    EXPECT_EQ(token.TokenCount(), 50);
    EXPECT_EQ(token.Tokens(49), "49");

    // A very long line is split like any other.
    EXPECT_TRUE(token.setSource(QString(40000, 'x') + ",y"));
    EXPECT_EQ(token.TokenCount(), 2);
    EXPECT_EQ(token.Tokens(0).size(), 40000);
}

TEST(clsToken, MarkerLists)
{
    clsToken token;
    for (int i = 0; i < 11; ++i)
        token.AddDelimiters(QString(QChar('a' + i)));
    EXPECT_EQ(token.Delimiters(9), "j");
    EXPECT_EQ(token.Delimiters(10), ""); // the eleventh was ignored
    token.setSource("xky");
    EXPECT_EQ(counted(token), QStringList({"xky"}));
    token.ClearDelimiters();
    EXPECT_EQ(token.Delimiters(0), "");

    token.AddStrings("'");
    token.AddStrings("\"");
    token.AddDelimiters(",");
    EXPECT_EQ(token.StringRanges(1), "\"");
    EXPECT_EQ(token.StringRanges(2), "");
    // Any quote character closes a quoted part.
    token.setSource("'a,b\",c");
    EXPECT_EQ(counted(token), QStringList({"a,b", "c"}));

    // A replaced entry beyond the count takes no part.
    token.setDelimiters(5, "|");
    token.setSource("a|b");
    EXPECT_EQ(counted(token), QStringList({"a|b"}));
    token.setDelimiters(0, "|");
    EXPECT_EQ(token.Delimiters(0), "|");
    token.setSource("a|b,c");
    EXPECT_EQ(counted(token), QStringList({"a", "b,c"}));
    token.setDelimiters(10, "x");
    token.setComments(-1, "x");

    // Entries longer than one character never match.
    token.AddComments("//");
    token.setSource("a//b");
    EXPECT_EQ(counted(token), QStringList({"a//b"}));
    EXPECT_EQ(token.Comments(0), "//");
    token.ClearComments();
    token.ClearStrings();
    EXPECT_EQ(token.Comments(0), "");
    EXPECT_EQ(token.StringRanges(0), "");
}

TEST(clsToken, LaterListWins)
{
    clsToken token;
    token.AddDelimiters(",");
    token.AddStrings(",");
    token.AddDelimiters(" ");
    token.setSource("a ,b c, d");
    EXPECT_EQ(counted(token), QStringList({"a", "b c", "d"}));
    token.AddComments(",");
    token.setSource("a b,c");
    EXPECT_EQ(counted(token), QStringList({"a"}));
    EXPECT_EQ(token.Tokens(1), "c");
}

} // namespace
