#include "graph/EventLabelPlaces.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ZetGraph {

namespace {

// Where the event labels of one paint went, so that no label covers
// another: two events close in time ("CAL ON", "CAL OFF", "WARNING",
// "Fail(Air)") read apart at every size of the face. A label takes its own
// place when that is free, else the nearest free place below it, within
// three lines, else the nearest free place above its marker, within the
// first line there and three more; first with the full gap to its neighbours, then with a narrow one.
// Every place lies inside the plot, clear of its bottom border; a label near
// the plot's left or right end is moved along until it is inside. A label
// for which no place is free is left out: its marker still shows the event,
// and zooming in gives it room. A plot may carry thousands of labels, most
// of them in a thick run with no room: every place tried is checked only
// against the labels in the few cells of a grid over the plot that it
// touches, cells as wide as the widest label and a line high.
class LabelPlaces {
public:
    LabelPlaces(const LabelArea& area, double widestLabel) : area_(area)
    {
        constexpr double MaxCells = 1 << 16;
        const double line = finiteSpan(area.lineHeight);
        double cellWidth = std::max({finiteSpan(widestLabel) + LabelMargin, line, 1.0});
        double cellHeight = std::max(line, 1.0);
        const double width = finiteSpan(area.right - area.left);
        const double height = finiteSpan(area.bottom - area.top);
        // A plot far larger than its labels (a poster page) takes larger cells.
        while ((width / cellWidth + 1.0) * (height / cellHeight + 1.0) > MaxCells) {
            cellWidth *= 2.0;
            cellHeight *= 2.0;
        }
        perColumn_ = 1.0 / cellWidth;
        perRow_ = 1.0 / cellHeight;
        columns_ = static_cast<int>(width / cellWidth) + 1;
        rows_ = static_cast<int>(height / cellHeight) + 1;
        newest_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), NoEntry);
    }

    // The place of a label, or no place.
    std::optional<QPointF> place(const EventLabelPlaces::Wish& wish)
    {
        const std::optional<double> left = leftInside(wish);
        if (!left)
            return std::nullopt;
        // No room with the narrow gap is no room with the wide one either:
        // a place free with the wide gap is free with the narrow one.
        if (noRoom_[1].rulesOut(wish, *left, NarrowLabelMargin))
            return std::nullopt;
        for (std::size_t g = 0; g < Gaps.size(); ++g) {
            if (noRoom_[g].rulesOut(wish, *left, Gaps[g]))
                continue;
            const Span span = spanOf(*left, wish.width, Gaps[g]);
            inTheWay_.clear();
            std::optional<double> top = below(wish, span);
            if (!top)
                top = above(wish, span);
            if (top) {
                keep(Box{*left, *left + wish.width, *top, *top + wish.height});
                return QPointF(*left, *top);
            }
            noRoom_[g] = NoRoom(wish, inTheWay_);
        }
        return std::nullopt;
    }

private:
    // A label goes at most this many lines lower, or higher: a few events
    // close together read apart, while a thick run of them (a whole trend
    // shown at once) keeps near its row rather than filling the plot.
    static constexpr int MaxLines = 3;

    struct Box {
        double left;
        double right;
        double top;
        double bottom;
    };

    // Where a label is tried across, with the gap it keeps to its
    // neighbours and the columns of cells that gap reaches: the same for
    // every place tried up and down.
    struct Span {
        double left;
        double right;
        double gap;
        int firstColumn;
        int lastColumn;
    };

    // The gap to the labels beside: the full one first, then the narrow one.
    static constexpr std::array<double, 2> Gaps{LabelMargin, NarrowLabelMargin};

    // Why the last label that found no room with a gap had none: the labels
    // in the way of each place it tried. In a thick run the next label, one
    // sample along, tries the same places up and down (the same row, height
    // and first line above); while every one of those labels is still in its
    // way across, it meets them at the same places and has no room either,
    // found without a look at the grid. Labels are only ever added during a
    // paint, so what ruled out a place still does. Kept as the bounds that
    // all those labels share across: the leftmost right end and the
    // rightmost left end.
    class NoRoom {
    public:
        NoRoom() = default;
        NoRoom(const EventLabelPlaces::Wish& wish, const std::vector<Box>& inTheWay)
            : known_(true)
            , top_(wish.top)
            , firstAbove_(wish.firstAbove)
            , height_(wish.height)
        {
            for (const Box& box : inTheWay) {
                leftmostRight_ = std::min(leftmostRight_, box.right);
                rightmostLeft_ = std::max(rightmostLeft_, box.left);
            }
        }

        // firstInTheWay's tests across, for all those labels at once.
        bool rulesOut(const EventLabelPlaces::Wish& wish, double left, double gap) const
        {
            return known_ && wish.top == top_ && wish.firstAbove == firstAbove_ && wish.height == height_
                && rightmostLeft_ < left + wish.width + gap && leftmostRight_ + gap > left;
        }

    private:
        bool known_ = false;
        double top_ = 0.0;
        double firstAbove_ = 0.0;
        double height_ = 0.0;
        double leftmostRight_ = std::numeric_limits<double>::infinity();
        double rightmostLeft_ = -std::numeric_limits<double>::infinity();
    };

    Span spanOf(double left, double width, double gap) const
    {
        const double right = left + width;
        const auto [firstColumn, lastColumn] = columnsOf(left - gap, right + gap);
        return Span{left, right, gap, firstColumn, lastColumn};
    }

    // The cells a span of the plot touches, first and last; a span outside
    // the plot takes the cells at its edge.
    std::pair<int, int> columnsOf(double left, double right) const
    {
        return {cellIndex(left - area_.left, perColumn_, columns_),
                cellIndex(right - area_.left, perColumn_, columns_)};
    }
    std::pair<int, int> rowsOf(double top, double bottom) const
    {
        return {cellIndex(top - area_.top, perRow_, rows_), cellIndex(bottom - area_.top, perRow_, rows_)};
    }
    static double finiteSpan(double span) { return std::isfinite(span) && span > 0.0 ? span : 0.0; }
    // perCell: cells per twip. Every place tried asks four times.
    static int cellIndex(double offset, double perCell, int count)
    {
        const double index = offset * perCell;
        if (!(index > 0.0))
            return 0;
        return index >= count ? count - 1 : static_cast<int>(index);
    }
    std::int32_t& newestOf(int column, int row)
    {
        return newest_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
                       + static_cast<std::size_t>(column)];
    }

    void keep(const Box& box)
    {
        const auto [firstColumn, lastColumn] = columnsOf(box.left, box.right);
        const auto [firstRow, lastRow] = rowsOf(box.top, box.bottom);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                std::int32_t& newest = newestOf(column, row);
                entries_.push_back({box, newest});
                newest = static_cast<std::int32_t>(entries_.size() - 1);
            }
        }
    }

    std::optional<double> leftInside(const EventLabelPlaces::Wish& wish) const
    {
        const double least = area_.left + LabelInset;
        const double most = area_.right - LabelInset - wish.width;
        if (most < least)
            return std::nullopt;
        return std::clamp(wish.left, least, most);
    }

    // The own place, or the nearest free place under the labels in the way;
    // one moved lower keeps the gap from the plot's bottom border, where
    // the trace often runs.
    std::optional<double> below(const EventLabelPlaces::Wish& wish, const Span& span)
    {
        const double lowest = wish.top + MaxLines * area_.lineHeight;
        double top = wish.top;
        while (top <= lowest) {
            const double floor = top > wish.top ? LabelMargin : LabelInset;
            if (top < area_.top + LabelInset || top + wish.height + floor > area_.bottom)
                return std::nullopt;
            const std::optional<Box> inTheWay = firstInTheWay(span, top, wish.height);
            if (!inTheWay)
                return top;
            inTheWay_.push_back(*inTheWay);
            top = inTheWay->bottom;
        }
        return std::nullopt;
    }

    // The nearest free place above the label's marker, over the labels in
    // the way.
    std::optional<double> above(const EventLabelPlaces::Wish& wish, const Span& span)
    {
        const double highest = wish.firstAbove - MaxLines * area_.lineHeight;
        double top = std::min(wish.firstAbove, area_.bottom - LabelInset - wish.height);
        while (top >= highest && top >= area_.top + LabelInset) {
            const std::optional<Box> inTheWay = firstInTheWay(span, top, wish.height);
            if (!inTheWay)
                return top;
            inTheWay_.push_back(*inTheWay);
            // Over it: where the sum of a place and a height that are not
            // whole twips rounds up, the label in the way may start above
            // the label's place and yet end on it once the height is taken
            // off again. At least the next place up is tried, or this
            // would try the same place for ever.
            const double over = inTheWay->top - wish.height;
            top = over < top ? over : std::nextafter(top, -std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }

    // A label drawn so far on the same lines that comes nearer than the gap:
    // two labels side by side would read as one word. Which one, where
    // several are, does not change the place found: each moves the label
    // past places that it alone already rules out. In a thick run the one
    // in the way is nearly always the one placed last, at the right: those
    // are asked first.
    std::optional<Box> firstInTheWay(const Span& span, double top, double height)
    {
        const double bottom = top + height;
        const double right = span.right + span.gap;
        const auto [firstRow, lastRow] = rowsOf(top, bottom);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = span.lastColumn; column >= span.firstColumn; --column) {
                for (std::int32_t e = newestOf(column, row); e != NoEntry;
                     e = entries_[static_cast<std::size_t>(e)].older) {
                    const Box& box = entries_[static_cast<std::size_t>(e)].box;
                    // One test, not four: most boxes asked lie beside the label.
                    if ((box.left < right) & (box.right + span.gap > span.left) & (box.top < bottom)
                        & (box.bottom > top))
                        return box;
                }
            }
        }
        return std::nullopt;
    }

    LabelArea area_;
    double perColumn_ = 1.0;
    double perRow_ = 1.0;
    int columns_ = 1;
    int rows_ = 1;
    // The labels placed so far, each in every cell it touches: every cell
    // leads from its newest label to the older ones, all kept in one list
    // so that a paint makes no list of its own for each cell.
    struct Entry {
        Box box;
        std::int32_t older;
    };
    static constexpr std::int32_t NoEntry = -1;
    std::vector<std::int32_t> newest_; // per cell, row by row
    std::vector<Entry> entries_;
    // The labels in the way of the places tried for the label being placed.
    std::vector<Box> inTheWay_;
    std::array<NoRoom, Gaps.size()> noRoom_;
};

} // namespace

bool LabelArea::operator==(const LabelArea& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom
        && lineHeight == other.lineHeight;
}

bool EventLabelPlaces::Wish::operator==(const Wish& other) const
{
    return left == other.left && top == other.top && width == other.width && height == other.height
        && firstAbove == other.firstAbove;
}

const std::vector<EventLabelPlaces::Place>& EventLabelPlaces::placesFor(std::vector<Wish>& wishes,
                                                                        const LabelArea& area)
{
    if (known_ && area == area_ && wishes == wishes_)
        return places_;
    double widest = 0.0;
    for (const Wish& wish : wishes)
        widest = std::max(widest, wish.width);
    LabelPlaces places(area, widest);
    places_.clear();
    places_.reserve(wishes.size());
    for (const Wish& wish : wishes) {
        const std::optional<QPointF> at = places.place(wish);
        places_.push_back(at ? Place{at->x(), at->y(), true} : Place{});
    }
    wishes_.swap(wishes);
    area_ = area;
    known_ = true;
    return places_;
}

} // namespace ZetGraph
