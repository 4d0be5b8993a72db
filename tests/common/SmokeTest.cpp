#include <gtest/gtest.h>
#include <QFile>

TEST(Resources, StringTablesAreBuiltIn)
{
    EXPECT_TRUE(QFile::exists(":/strings/strings_en.tsv"));
    EXPECT_TRUE(QFile::exists(":/strings/strings_ja.tsv"));
}
