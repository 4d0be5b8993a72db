/*
 * Checks the text ZetGraphFormat makes from numbers and dates by running tables of patterns
 * through number() and date(). The fixture sets the C locale before each test and puts the former
 * default back afterwards, so a test may change the default itself and the expected decimal signs
 * do not depend on the machine.
 */
#include "graph/ZetGraphFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class CLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // the next line replaces that default.
        saved_ = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

} // namespace

using ZetGraphFormatText = CLocale;

// Ties go up (2.25 to one decimal is 2.3), and a value that rounds to zero loses its minus sign,
// as -0.01 does.
TEST_F(ZetGraphFormatText, NumberPatterns)
{
    const struct {
        float value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {12.34f, "##0.0", "12.3"}, {0.0f, "##0.0", "0.0"},       {-5.0f, "#0.00", "-5.00"}, {0.5f, "#", "1"},
        {0.0f, "#", ""},           {0.5f, "#.0", ".5"},          {1.5f, "0.##", "1.5"},     {1.0f, "0.##", "1."},
        {3.0f, "000", "003"},      {-0.01f, "##0.0", "0.0"},     {7.0f, "", "7"},           {3.5f, "#0 ppm", "4 ppm"},
        {2.25f, "#0.0", "2.3"},    {1234.5f, "##0.0", "1234.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZetGraphFormat::number(c.value, c.pattern), QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
}

TEST_F(ZetGraphFormatText, NumberUsesTheRegionalDecimalSign)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ZetGraphFormat::number(12.5f, "##0.0"), "12,5");
}

TEST_F(ZetGraphFormatText, DatePatterns)
{
    // Whole days count from 1899-12-30; the fraction is 47109 of 86400 seconds.
    const double date = 45000.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0; // 2023-03-15 13:05:09
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"mm/dd hh:nn:ss", "03/15 13:05:09"},
        {"yyyy/mm/dd", "2023/03/15"},
        {"yy-m-d h:n:s", "23-3-15 13:5:9"},
        {"hh:mm", "13:05"}, // minutes right after an hour
        {"[hh]", "[13]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZetGraphFormat::date(date, c.pattern), QString::fromLatin1(c.expected)) << c.pattern;
    // So many days lie beyond the dates that can be written, which gives empty text.
    EXPECT_TRUE(ZetGraphFormat::date(1e12, "mm/dd").isEmpty());
}
