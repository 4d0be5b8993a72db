/*
 * Checks the conversions between numbers and text: strict parsing, fixed decimals, general text
 * and the reduction of a float to seven significant digits. The first three are tables of inputs
 * and expected results. The last is also swept over float bit patterns and compared with a slower
 * reference that goes through Qt's text and back, first with single calls and then with repeated
 * ones.
 */
#include "common/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(NumberText, Parsing)
{
    struct Case {
        QString text;
        std::optional<double> expected;
    };
    // Spaces around the number are allowed, but the rest must be a number in full: "12a" gives
    // nothing, not 12. A point needs a digit on one side, an exponent needs digits, and a sign
    // must touch its number. "1e999" is too big for a double and gives nothing rather than
    // infinity.
    const Case cases[] = {
        {"12", 12.0},
        {"  -3.5 ", -3.5},
        {"+7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"2E3", 2000.0},
        {"1e-2", 0.01},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"OVER", std::nullopt},
        {"1e", std::nullopt},
        {"- 1", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberText::toNumber(c.text), c.expected) << c.text.toStdString();
}

TEST(NumberText, FixedDecimalsRoundHalfAwayFromZero)
{
    struct Case {
        float value;
        int decimals;
        QString expected;
    };
    // The float 0.45f is stored slightly below 0.45, at about 0.44999999, yet must print as 0.5,
    // so the half cannot be judged on the exact stored value. A result that rounds to zero loses
    // its minus sign (-0.04 gives "0.0"), a carry may add a digit (9.99 gives "10.0"), and a
    // negative count of decimals acts as 0.
    const Case cases[] = {
        {12.34f, 1, "12.3"},
        {12.35f, 1, "12.4"},
        {0.45f, 1, "0.5"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.5f, 1, "0.5"},
        {0.0f, 2, "0.00"},
        {9.99f, 1, "10.0"},
        {99.5f, 0, "100"},
        {500.0f, 0, "500"},
        {-0.04f, 1, "0.0"},
        {1234567.0f, 2, "1234567.00"},
        {0.001f, 3, "0.001"},
        {12.34f, 0, "12"},
        {999.5f, 0, "1000"},
        {-9.96f, 1, "-10.0"},
        {-0.05f, 1, "-0.1"},
        {-0.0f, 1, "0.0"},
        {-0.4f, 0, "0"},
        {1e-7f, 3, "0.000"},
        {0.0005f, 3, "0.001"},
        {7.0f, 20, "7.000000000000000"},
        {1.0e10f, 1, "10000000000.0"},
        {0.25f, -1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberText::formatSingle(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    // 0.125 is exact in binary, so this is a true half: rounding to even would give 0.12.
    EXPECT_EQ(NumberText::formatDouble(0.125, 2), "0.13");
    EXPECT_EQ(NumberText::formatSingle(std::numeric_limits<float>::infinity(), 1), "");
}

TEST(NumberText, GeneralText)
{
    EXPECT_EQ(NumberText::generalSingle(-101.0f), "-101");
    // Widened to double, 0.1f is about 0.1000000015; keeping seven digits hides that tail.
    EXPECT_EQ(NumberText::generalSingle(0.1f), "0.1");
    EXPECT_EQ(NumberText::generalSingle(500.0f), "500");
    EXPECT_EQ(NumberText::generalDouble(1e20), "1E+20");
}

// The stored value of a single is the value of its seven-digit text. The
// fast conversion must agree with the text bit for bit: at exact halves of
// the seventh digit, next to them, at signed zeros and across every range.
TEST(NumberText, SevenDigitValueIsTheValueOfTheSevenDigitText)
{
    // The reference: seven significant digits as text, parsed back to a double.
    const auto viaText = [](float value) { return QString::number(double(value), 'g', 7).toDouble(); };
    const struct {
        float value;
        double expected;
    } known[] = {
        {0.1f, 0.1},
        {-101.0f, -101.0},
        {12345665.0f, 12345670.0},
        {12345675.0f, 12345680.0},
        {-12345665.0f, -12345670.0},
        {1234566.5f, 1234567.0},
        {4194302.5f, 4194303.0},
        {0.0f, 0.0},
    };
    for (const auto& k : known) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(NumberText::sevenDigitValue(k.value), k.expected);
    }
    // Equality cannot check these two: -0.0 equals 0.0, and NaN equals nothing.
    EXPECT_TRUE(std::signbit(NumberText::sevenDigitValue(-0.0f)));
    EXPECT_TRUE(std::isnan(NumberText::sevenDigitValue(std::numeric_limits<float>::quiet_NaN())));

    // A prime stride visits about a million patterns of every exponent.
    int disagreements = 0;
    // The counter has 64 bits because a 32-bit one could never exceed 0xFFFFFFFF and the loop
    // would not end. Both sweeps share the limit of five disagreements.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu && disagreements < 5; bits += 4099) {
        const float value = std::bit_cast<float>(std::uint32_t(bits));
        if (!std::isfinite(value))
            continue;
        const double fast = NumberText::sevenDigitValue(value);
        const double text = viaText(value);
        // Comparing bits also catches a zero with the wrong sign, which == would let pass.
        if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(text)) {
            ADD_FAILURE() << "bits " << std::hex << bits << ": " << fast << " against the text's " << text;
            ++disagreements;
        }
    }

    // Asked again, in another order (kept results answer now): the same.
    for (std::uint64_t bits = 0xFFFFFFFFu; bits >= 4099 && disagreements < 5; bits -= 4099 * 64) {
        const float value = std::bit_cast<float>(std::uint32_t(bits));
        if (!std::isfinite(value))
            continue;
        // The third call repeats the first with another value in between, so a result kept for the
        // wrong float would show.
        for (const float again : {value, 0.1f, value}) {
            const double kept = NumberText::sevenDigitValue(again);
            if (std::bit_cast<std::uint64_t>(kept) != std::bit_cast<std::uint64_t>(viaText(again))) {
                ADD_FAILURE() << "again " << again << ": " << kept;
                ++disagreements;
            }
        }
    }
}

} // namespace
