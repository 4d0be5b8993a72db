#pragma once
// How a list's columns share its width. Each column starts from its share of
// the width, the widths the list was designed with. A column narrower than
// its texts (a long serial number, a station ID) widens only as far as its
// texts need; where that passes the right edge, the columns wider than their
// texts give back what they do not need, and then a column whose texts may
// break (the date, at its blank) takes the width of its texts on two lines.
// Only where even that passes the edge does every text keep its one line,
// each column at its texts' width, and the list scroll sideways.
#include <vector>

namespace ColumnFit {

struct Column {
    int share = 0;  // the column's share of the width, in pixels
    int whole = 0;  // the width its header and texts need on one line
    int broken = 0; // the width they need on two lines (whole where they never break)
};

struct Widths {
    std::vector<int> widths;
    bool twoLines = false; // a column's texts break: the rows take two lines
};

Widths Fit(const std::vector<Column>& columns, int room);

} // namespace ColumnFit
