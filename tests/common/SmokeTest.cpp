/*
 * Checks that both string tables can be found as Qt resources.
 */
#include <QFile>
#include <gtest/gtest.h>

TEST(Resources, StringTablesAreBuiltIn)
{
    EXPECT_TRUE(QFile::exists(":/strings/strings_en.tsv"));
    EXPECT_TRUE(QFile::exists(":/strings/strings_ja.tsv"));
}
