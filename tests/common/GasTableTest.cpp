// The candidate gas table and its built-in entries.
#include "common/GasTable.h"

#include <gtest/gtest.h>

namespace {

// Pins the valid range from both sides: channel 0 alone, entries 0 to 8. The lookup must give null
// exactly where the static range check says no, so callers can rely on either.
TEST(GasTable, EntriesOutsideTheTableAreRefused)
{
    GasTableData table;
    const struct {
        int channel;
        int entry;
        bool inside;
    } cases[] = {{0, 0, true}, {0, 8, true}, {0, 9, false}, {0, -1, false}, {1, 0, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.entry(c.channel, c.entry) != nullptr, c.inside) << c.channel << "," << c.entry;
        EXPECT_EQ(GasTableData::contains(c.channel, c.entry), c.inside);
    }
}

TEST(GasTable, BuiltInHoldsTheTwoCombustibleGasesOnly)
{
    GasTableData table;
    // Every entry is dirtied first, so the loop after the reset can tell a rewritten entry from
    // one left alone.
    for (int e = 0; e < GasTableData::Entries; ++e) {
        table.entry(0, e)->Enabled = true;
        table.entry(0, e)->Name = QStringLiteral("OLD");
    }
    table.ResetToBuiltIn();
    // Entries 0 to 7 are overwritten, 2 to 7 with blank names and disabled, while entry 8 keeps
    // "OLD" and stays enabled. The blank ending "HC " counts in the comparison.
    const QString names[] = {"CH4", "HC ", "", "", "", "", "", "", "OLD"};
    for (int e = 0; e < GasTableData::Entries; ++e) {
        EXPECT_EQ(table.entry(0, e)->Name, names[e]) << e;
        EXPECT_EQ(table.entry(0, e)->Enabled, e < 2 || e == 8) << e;
    }
    const GasTableEntry& hc = *table.entry(0, 1);
    EXPECT_EQ(hc.Unit, QStringLiteral("%LEL"));
    EXPECT_EQ(hc.Points, 0);
    EXPECT_EQ(hc.Warning, 10.0f);
    EXPECT_EQ(hc.Alarm, 50.0f);
    EXPECT_EQ(hc.Stel, -1.0f);
    EXPECT_EQ(hc.Twa, -1.0f);
    EXPECT_EQ(hc.Digit, 1.0f);
    EXPECT_EQ(hc.FullScale, 100.0f);
    EXPECT_EQ(hc.AutoCal, 10.0f);
    EXPECT_EQ(hc.Ratio, 0.0f);
    EXPECT_EQ(hc.Zero, 0);
    EXPECT_FALSE(hc.Locked);
}

} // namespace
