// How a list's columns share its width: from their shares, an identity
// widened only as far as its texts need, the room others leave taken first,
// then the date broken at its blank, and only then sideways scrolling.
#include "app/ColumnFit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using ColumnFit::Column;

int total(const std::vector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// The data page's log layout at 800 pixels: name, serial number, station,
// user and the date that may break.
std::vector<Column> logColumns(int serialNeeds, int dateWhole, int dateBroken)
{
    return {{200, 90, 90}, {128, serialNeeds, serialNeeds}, {128, 60, 60}, {120, 60, 60}, {216, dateWhole, dateBroken}};
}

TEST(ColumnFit, ColumnsThatFitKeepTheirShares)
{
    const auto fitted = ColumnFit::Fit(logColumns(100, 150, 90), 800);
    EXPECT_EQ(fitted.widths, (std::vector<int>{200, 128, 128, 120, 216}));
    EXPECT_FALSE(fitted.twoLines);
}

TEST(ColumnFit, AWideIdentityTakesTheRoomOthersDoNotNeed)
{
    // The serial number needs 260: the date stays in view on its one line,
    // every column at least as wide as its texts.
    const auto columns = logColumns(260, 150, 90);
    const auto fitted = ColumnFit::Fit(columns, 800);
    EXPECT_LE(total(fitted.widths), 800);
    EXPECT_EQ(fitted.widths[1], 260);
    for (size_t c = 0; c < columns.size(); ++c)
        EXPECT_GE(fitted.widths[c], columns[c].whole) << c;
    EXPECT_FALSE(fitted.twoLines);
}

TEST(ColumnFit, TheDateBreaksWhereThatBringsItIntoView)
{
    // Name 90 + serial 420 + 60 + 60 = 630: the date's one line (200) does
    // not fit beside them, its two lines (110) do.
    const auto fitted = ColumnFit::Fit(logColumns(420, 200, 110), 800);
    EXPECT_LE(total(fitted.widths), 800);
    EXPECT_TRUE(fitted.twoLines);
    EXPECT_GE(fitted.widths[4], 110);
    EXPECT_LT(fitted.widths[4], 200);
    EXPECT_EQ(fitted.widths[1], 420);
}

TEST(ColumnFit, WhereNothingBringsEveryColumnIntoViewTheTextsKeepOneLine)
{
    const auto columns = logColumns(700, 200, 110);
    const auto fitted = ColumnFit::Fit(columns, 800);
    EXPECT_FALSE(fitted.twoLines);
    for (size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(fitted.widths[c], columns[c].whole) << c;
}

} // namespace
