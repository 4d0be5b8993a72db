#include "app/ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace ColumnFit {

namespace {

int sum(const std::vector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// Takes up to `excess` pixels from the columns wider than their floor, each
// giving in proportion to what it has above its floor.
void giveBack(std::vector<int>& widths, const std::vector<int>& floors, int excess)
{
    int spare = 0;
    for (size_t c = 0; c < widths.size(); ++c)
        spare += std::max(0, widths[c] - floors[c]);
    if (spare <= 0 || excess <= 0)
        return;
    if (spare <= excess) {
        for (size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::min(widths[c], floors[c]);
        return;
    }
    int left = excess;
    for (size_t c = 0; c < widths.size() && left > 0; ++c) {
        const int above = std::max(0, widths[c] - floors[c]);
        const int take = std::min({above, left, int((long long)above * excess / spare) + 1});
        widths[c] -= take;
        left -= take;
    }
}

} // namespace

Widths Fit(const std::vector<Column>& columns, int room)
{
    Widths result;
    std::vector<int> wholes;
    std::vector<int> brokens;
    for (const Column& c : columns) {
        result.widths.push_back(std::max(c.share, c.whole));
        wholes.push_back(c.whole);
        brokens.push_back(std::min(c.whole, c.broken));
    }
    if (sum(result.widths) <= room)
        return result;
    giveBack(result.widths, wholes, sum(result.widths) - room);
    if (sum(result.widths) <= room)
        return result;
    // Every column at its one line's width is still too wide: the columns
    // that may break narrow to their two lines, as far as the room asks.
    if (sum(brokens) > room)
        return result;
    giveBack(result.widths, brokens, sum(result.widths) - room);
    for (size_t c = 0; c < columns.size(); ++c)
        result.twoLines = result.twoLines || result.widths[c] < wholes[c];
    return result;
}

} // namespace ColumnFit
