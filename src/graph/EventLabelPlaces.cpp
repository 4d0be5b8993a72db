#include "graph/EventLabelPlaces.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace ZetGraph {

namespace {

// The gap to the labels beside: the full one first, then the narrow one,
// neither less than a space at the labels' face; a face whose space is
// wider than the full gap keeps its space both times.
enum Gap : std::size_t { Full = 0, Narrow = 1 };
using Gaps = std::array<double, 2>;
Gaps gapsOf(const LabelArea& area)
{
    const double word = std::isfinite(area.wordGap) ? area.wordGap : 0.0;
    return Gaps{std::max(LabelMargin, word), std::max(NarrowLabelMargin, word)};
}

// Where the event labels of one paint went, so that no label covers
// another: two events close in time ("CAL ON", "CAL OFF", "WARNING",
// "Fail(Air)") read apart at every size of the face. A label takes its own
// place when that is free, else the nearest free place below it, within
// three lines, else the nearest free place above its marker, within the
// first line there and three more, else the free row of the plot's height
// nearest its own place; first with the full gap to its neighbours, then
// with a narrow one. Every place lies inside the plot, clear of its bottom
// border; a label near the plot's left or right end is moved along until it
// is inside. A plot may carry thousands of labels, most of them in a thick
// run with no room: every place tried is checked only against the labels in
// the few cells of a grid over the plot that it touches, cells as wide as
// the widest label and a line high.
class LabelPlaces {
public:
    // A label's or a count's room; owner: a label's index, or a count's
    // (below -1).
    struct Box {
        double left;
        double right;
        double top;
        double bottom;
        std::int32_t owner;
    };

    // labels: how many labels may be placed, each by its index.
    LabelPlaces(const LabelArea& area, double widestLabel, std::size_t labels) : area_(area), gaps_(gapsOf(area))
    {
        constexpr double MaxCells = 1 << 16;
        const double line = finiteSpan(area.lineHeight);
        double cellWidth = std::max({finiteSpan(widestLabel) + gaps_[Full], line, 1.0});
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
        // Room for every label's box at once: a thick run shows labels far
        // apart in its order, which would otherwise grow the list by steps.
        labelBoxes_.resize(labels);
    }

    // What a kept box shows: a label (its index) or a count (below -1).
    static std::int32_t countOwner(std::size_t count) { return -2 - static_cast<std::int32_t>(count); }

    // The place of a label, or no place: near its marker first, then, when
    // `anyRow`, in any free row of the plot's height.
    std::optional<QPointF> place(const EventLabelPlaces::Wish& wish, std::int32_t owner, bool anyRow)
    {
        const std::optional<double> left = leftInside(wish);
        if (!left)
            return std::nullopt;
        std::optional<double> top = placeWithin(wish, *left, Reach::Near, NoRoomOf::Labels);
        if (!top && anyRow)
            top = placeWithin(wish, *left, Reach::Whole, NoRoomOf::Labels);
        if (!top)
            return std::nullopt;
        keep(Box{*left, *left + wish.width, *top, *top + wish.height, owner});
        return QPointF(*left, *top);
    }

    // The place of a count: at its markers, or no place.
    std::optional<QPointF> placeNear(const EventLabelPlaces::Wish& wish, std::int32_t owner)
    {
        const std::optional<double> left = leftInside(wish);
        if (!left)
            return std::nullopt;
        const std::optional<double> top = placeWithin(wish, *left, Reach::Near, NoRoomOf::Counts);
        if (!top)
            return std::nullopt;
        keep(Box{*left, *left + wish.width, *top, *top + wish.height, owner});
        return QPointF(*left, *top);
    }

    // Puts a count over the labels at its own place, or the nearest line
    // within a few where no other count is in the way, which give it their
    // room; returns those labels. Where a count is in the way everywhere,
    // the own place, inside the plot.
    std::vector<std::int32_t> takeOwnPlace(const EventLabelPlaces::Wish& wish, std::int32_t owner, double& top)
    {
        const double left = leftInside(wish).value_or(wish.left);
        top = std::max(area_.top + LabelInset, std::min(wish.top, area_.bottom - LabelInset - wish.height));
        for (int line = 0; line <= 2 * MaxLines; ++line) {
            const double step = (line + 1) / 2 * area_.lineHeight;
            const double tried = line % 2 == 0 ? wish.top + step : wish.top - step;
            if (tried < area_.top + LabelInset || tried + wish.height + LabelInset > area_.bottom)
                continue;
            if (!boxesUnder(Box{left, left + wish.width, tried, tried + wish.height, owner}, true).empty())
                continue;
            top = tried;
            break;
        }
        const Box count{left, left + wish.width, top, top + wish.height, owner};
        const std::vector<std::int32_t> moved = boxesUnder(count, false);
        for (const std::int32_t label : moved)
            forget(label);
        keep(count);
        noRoom_ = {};
        return moved;
    }

    // The labels, or else the counts, whose boxes come nearer to the box
    // than the narrow gap.
    std::vector<std::int32_t> boxesUnder(const Box& place, bool counts)
    {
        std::vector<std::int32_t> found;
        const double gap = gaps_[Narrow];
        const auto [firstColumn, lastColumn] = columnsOf(place.left - gap, place.right + gap);
        const auto [firstRow, lastRow] = rowsOf(place.top, place.bottom);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
                for (std::int32_t e = newestOf(column, row); e != NoEntry;
                     e = entries_[static_cast<std::size_t>(e)].older) {
                    const Box& box = entries_[static_cast<std::size_t>(e)].box;
                    if ((box.owner < 0) == counts && box.left < place.right + gap && box.right + gap > place.left
                        && box.top < place.bottom && box.bottom > place.top
                        && std::find(found.begin(), found.end(), box.owner) == found.end())
                        found.push_back(box.owner);
                }
        return found;
    }

    // Takes a label's or a count's box out of every cell: one that lies
    // nowhere meets no place tried, and a place ruled out before may be
    // free now.
    void forget(std::int32_t owner)
    {
        constexpr double Far = std::numeric_limits<double>::infinity();
        const Box box = boxOf(owner);
        const auto [firstColumn, lastColumn] = columnsOf(box.left, box.right);
        const auto [firstRow, lastRow] = rowsOf(box.top, box.bottom);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
                for (std::int32_t e = newestOf(column, row); e != NoEntry;
                     e = entries_[static_cast<std::size_t>(e)].older) {
                    Box& kept = entries_[static_cast<std::size_t>(e)].box;
                    if (kept.owner == owner)
                        kept = Box{Far, -Far, Far, -Far, owner};
                }
        noRoom_ = {};
    }

    double leftOf(const EventLabelPlaces::Wish& wish) const { return leftInside(wish).value_or(wish.left); }

private:
    // A label looks first at most this many lines lower, or higher: a few
    // events close together read apart near their markers.
    static constexpr int MaxLines = 3;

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

    // How far from its own place a label is looked for: a few lines, or the
    // plot's whole height.
    enum Reach : std::size_t { Near = 0, Whole = 1 };
    // Which places tried a NoRoom remembers: a count, narrower than the
    // labels of its run, would otherwise take the place of what rules out
    // the next label there.
    enum class NoRoomOf { Labels, Counts };

    // No room with the narrow gap is no room with the wide one either: a
    // place free with the wide gap is free with the narrow one.
    std::optional<double> placeWithin(const EventLabelPlaces::Wish& wish, double left, Reach reach, NoRoomOf of)
    {
        std::array<NoRoom, 2>& noRoom =
            noRoom_[of == NoRoomOf::Counts ? std::size_t{2} : static_cast<std::size_t>(reach)];
        if (noRoom[Narrow].rulesOut(wish, left, gaps_[Narrow]))
            return std::nullopt;
        for (std::size_t g = 0; g < gaps_.size(); ++g) {
            if (noRoom[g].rulesOut(wish, left, gaps_[g]))
                continue;
            const Span span = spanOf(left, wish.width, gaps_[g]);
            inTheWay_.clear();
            const std::optional<double> top = reach == Near ? nearPlace(wish, span) : anyRow(wish, span);
            if (top)
                return top;
            noRoom[g] = NoRoom(wish, inTheWay_);
        }
        return std::nullopt;
    }

    std::optional<double> nearPlace(const EventLabelPlaces::Wish& wish, const Span& span)
    {
        if (const std::optional<double> top = below(wish, span, wish.top + MaxLines * area_.lineHeight))
            return top;
        return above(wish, span, wish.firstAbove - MaxLines * area_.lineHeight);
    }

    // The free row nearest the label's own place, below or above.
    std::optional<double> anyRow(const EventLabelPlaces::Wish& wish, const Span& span)
    {
        constexpr double Unbounded = std::numeric_limits<double>::infinity();
        const std::optional<double> lower = below(wish, span, Unbounded);
        const std::optional<double> upper = above(wish, span, -Unbounded);
        if (lower && upper)
            return std::fabs(*lower - wish.top) <= std::fabs(*upper - wish.top) ? lower : upper;
        return lower ? lower : upper;
    }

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

    Box& boxOf(std::int32_t owner)
    {
        std::vector<Box>& boxes = owner >= 0 ? labelBoxes_ : countBoxes_;
        const auto index = static_cast<std::size_t>(owner >= 0 ? owner : -2 - owner);
        if (boxes.size() <= index)
            boxes.resize(index + 1);
        return boxes[index];
    }

    void keep(const Box& box)
    {
        boxOf(box.owner) = box;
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
    std::optional<double> below(const EventLabelPlaces::Wish& wish, const Span& span, double lowest)
    {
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
    std::optional<double> above(const EventLabelPlaces::Wish& wish, const Span& span, double highest)
    {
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
    Gaps gaps_;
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
    // Where each label shown and each count went, by its index.
    std::vector<Box> labelBoxes_;
    std::vector<Box> countBoxes_;
    // The labels in the way of the places tried for the label being placed.
    std::vector<Box> inTheWay_;
    std::array<std::array<NoRoom, std::tuple_size_v<Gaps>>, 3> noRoom_; // near, whole, counts near
};

using Wish = EventLabelPlaces::Wish;

double markerX(const Wish& wish)
{
    return wish.left + wish.width / 2.0;
}

bool sameRow(const Wish& a, const Wish& b)
{
    return a.top == b.top && a.firstAbove == b.firstAbove && a.height == b.height;
}

double countWidth(const LabelArea& area, std::size_t hidden)
{
    int digits = 1;
    for (std::size_t rest = hidden; rest >= 10; rest /= 10)
        ++digits;
    return area.plusWidth + digits * area.digitWidth;
}

// The most markers under one label's width whose labels may take any free
// row of the plot: a crowd of events a few seconds apart.
constexpr int MaxCrowd = 16;

// Whether more markers of its row than a crowd stand under each label's own
// width, itself included, and the row of each label, numbered. A paint
// gathers the labels of one row together, mostly in time order.
struct Crowds {
    std::vector<bool> thick;
    std::vector<std::size_t> rowOf;
    std::size_t rows = 0;
};

// Markers gathered series by series, each series in time order: merging
// those runs sorts them at a fraction of a full sort's cost. Whether they
// are all numbers.
bool sortMarkers(std::vector<double>& markers)
{
    constexpr std::size_t MaxRuns = 8;
    std::vector<std::size_t> runEnds;
    bool numbers = markers.empty() || !std::isnan(markers.front());
    for (std::size_t k = 1; k < markers.size(); ++k) {
        numbers = numbers && !std::isnan(markers[k]);
        if (markers[k] < markers[k - 1])
            runEnds.push_back(k);
    }
    if (runEnds.empty())
        return numbers;
    if (!numbers || runEnds.size() >= MaxRuns) {
        std::sort(markers.begin(), markers.end());
        return numbers;
    }
    runEnds.push_back(markers.size());
    for (std::size_t r = 1; r < runEnds.size(); ++r)
        std::inplace_merge(markers.begin(), markers.begin() + static_cast<std::ptrdiff_t>(runEnds[r - 1]),
                           markers.begin() + static_cast<std::ptrdiff_t>(runEnds[r]));
    return true;
}

// The first of the sorted markers at or right of x. Labels of a row come
// mostly in the order of their markers: the answer is looked for first
// among the few markers around the last one's.
std::size_t firstMarkerFrom(const std::vector<double>& markers, std::size_t near, double x)
{
    constexpr std::size_t Around = 32;
    const auto before = [x](double marker) { return marker < x; };
    const std::size_t first = near > Around ? near - Around : 0;
    const std::size_t last = std::min(markers.size(), near + Around);
    if ((first == 0 || before(markers[first - 1])) && (last == markers.size() || !before(markers[last])))
        return static_cast<std::size_t>(std::partition_point(markers.begin() + static_cast<std::ptrdiff_t>(first),
                                                             markers.begin() + static_cast<std::ptrdiff_t>(last),
                                                             before)
                                        - markers.begin());
    return static_cast<std::size_t>(std::lower_bound(markers.begin(), markers.end(), x) - markers.begin());
}

Crowds crowdsOf(const std::vector<Wish>& wishes)
{
    Crowds crowds;
    crowds.thick.assign(wishes.size(), false);
    crowds.rowOf.assign(wishes.size(), 0);
    std::vector<double> markers;
    for (std::size_t first = 0; first < wishes.size(); ++crowds.rows) {
        std::size_t end = first + 1;
        while (end < wishes.size() && sameRow(wishes[end], wishes[first]))
            ++end;
        markers.clear();
        for (std::size_t k = first; k < end; ++k) {
            markers.push_back(markerX(wishes[k]));
            crowds.rowOf[k] = crowds.rows;
        }
        const bool numbers = sortMarkers(markers);
        std::size_t from = 0;
        for (std::size_t k = first; k < end; ++k) {
            const Wish& wish = wishes[k];
            const double right = wish.left + wish.width;
            if (!numbers) {
                const auto lowest = std::lower_bound(markers.begin(), markers.end(), wish.left);
                crowds.thick[k] = std::upper_bound(lowest, markers.end(), right) - lowest > MaxCrowd;
                continue;
            }
            from = firstMarkerFrom(markers, from, wish.left);
            // More than a crowd: the marker one past a crowd from the first
            // is not right of the label.
            const std::size_t past = from + static_cast<std::size_t>(MaxCrowd);
            crowds.thick[k] = past < markers.size() && !(right < markers[past]);
        }
        first = end;
    }
    return crowds;
}

// The labels that found no room, as counts at their markers: a label with
// no room joins the count of its row whose middle lies within a count's
// width and the wide gap of its marker, or opens one there. A count takes a free
// place near its markers, or else its own place over the labels there,
// which are then counted in turn: no label is left out unseen.
class HiddenLabelCounts {
public:
    HiddenLabelCounts(LabelPlaces& places, const std::vector<Wish>& wishes, const Crowds& crowds, const LabelArea& area,
                      std::vector<EventLabelPlaces::Place>& placed)
        : places_(places)
        , wishes_(wishes)
        , crowds_(crowds)
        , countsOfRow_(crowds.rows)
        , placed_(placed)
        // Every count is as wide as the largest it could become.
        , width_(countWidth(area, wishes.size()))
        , fullGap_(gapsOf(area)[Full])
    {
    }

    void hide(std::size_t label)
    {
        pending_.assign(1, label);
        while (!pending_.empty()) {
            const std::size_t k = pending_.back();
            pending_.pop_back();
            placed_[k].shown = false;
            if (countOf_.size() <= k)
                countOf_.resize(wishes_.size());
            if (joinCount(k))
                continue;
            for (const std::int32_t moved : openCount(k))
                pending_.push_back(static_cast<std::size_t>(moved));
        }
    }

    // A label hidden before that has found a place: its count counts one
    // less, and a count left with none gives its room back.
    void unhide(std::size_t label)
    {
        EventLabelPlaces::Count& count = counts_[countOf_[label]];
        if (--count.hidden == 0) {
            places_.forget(LabelPlaces::countOwner(countOf_[label]));
            tookRoom_ = true;
        }
    }

    // Whether a count has taken the room of labels shown, or given back its
    // own, since the last ask: labels hidden before may have room now.
    bool roomChanged() { return std::exchange(tookRoom_, false); }

    // The count of the label's row that stands at its marker, if any.
    std::optional<std::size_t> countAt(std::size_t k) const
    {
        const double marker = markerX(wishes_[k]);
        // Counts of one row then stand apart along it, by the full gap.
        const double reach = width_ + fullGap_;
        const std::vector<std::size_t>& ofRow = countsOfRow_[crowds_.rowOf[k]];
        for (auto c = ofRow.rbegin(); c != ofRow.rend(); ++c) {
            const EventLabelPlaces::Count& count = counts_[*c];
            if (count.hidden > 0 && std::fabs(count.markerX - marker) <= reach)
                return *c;
        }
        return std::nullopt;
    }

    std::vector<EventLabelPlaces::Count> take()
    {
        std::vector<EventLabelPlaces::Count> left;
        for (EventLabelPlaces::Count& count : counts_)
            if (count.hidden > 0)
                left.push_back(count);
        return left;
    }

private:
    bool joinCount(std::size_t k)
    {
        const std::optional<std::size_t> c = countAt(k);
        if (!c)
            return false;
        ++counts_[*c].hidden;
        countOf_[k] = *c;
        return true;
    }

    std::vector<std::int32_t> openCount(std::size_t k)
    {
        const Wish& label = wishes_[k];
        const Wish wish{markerX(label) - width_ / 2.0, label.top, width_, label.height, label.firstAbove};
        EventLabelPlaces::Count count{0.0, 0.0, width_, label.height, 1, k, markerX(label)};
        const std::int32_t owner = LabelPlaces::countOwner(counts_.size());
        std::vector<std::int32_t> moved;
        if (const std::optional<QPointF> at = places_.placeNear(wish, owner)) {
            count.left = at->x();
            count.top = at->y();
        } else {
            count.left = places_.leftOf(wish);
            moved = places_.takeOwnPlace(wish, owner, count.top);
            tookRoom_ = tookRoom_ || !moved.empty();
        }
        countOf_[k] = counts_.size();
        countsOfRow_[crowds_.rowOf[k]].push_back(counts_.size());
        counts_.push_back(count);
        return moved;
    }

    LabelPlaces& places_;
    const std::vector<Wish>& wishes_;
    const Crowds& crowds_;
    std::vector<std::vector<std::size_t>> countsOfRow_;
    std::vector<EventLabelPlaces::Place>& placed_;
    double width_;
    double fullGap_;
    std::vector<EventLabelPlaces::Count> counts_;
    std::vector<std::size_t> countOf_; // by label, while hidden
    // The labels still to hide in one hide(), kept for the next: most
    // labels of a thick run are hidden one by one.
    std::vector<std::size_t> pending_;
    bool tookRoom_ = false;
};

} // namespace

bool LabelArea::operator==(const LabelArea& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom
        && lineHeight == other.lineHeight && plusWidth == other.plusWidth && digitWidth == other.digitWidth
        && wordGap == other.wordGap;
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
    LabelPlaces places(area, widest, wishes.size());
    places_.assign(wishes.size(), Place{});
    const Crowds crowds = crowdsOf(wishes);
    HiddenLabelCounts counts(places, wishes, crowds, area, places_);
    // A label of a run thicker than a crowd (more markers under its width
    // than MaxCrowd: a whole trend at once), or beside the markers of a
    // count, where a neighbour found no row in the whole height, is looked
    // for only near its own: such a run is counted rather than spread over
    // every row of the plot, where no label could be told from its
    // neighbours' and the trace would vanish under them.
    for (std::size_t k = 0; k < wishes.size(); ++k) {
        const bool anyRow = !crowds.thick[k] && !counts.countAt(k);
        if (const std::optional<QPointF> at = places.place(wishes[k], static_cast<std::int32_t>(k), anyRow))
            places_[k] = Place{at->x(), at->y(), true};
        else
            counts.hide(k);
    }
    // Room a count took from labels, or gave back, goes to the labels
    // hidden before, near their own places, in their order, until none
    // finds more.
    while (counts.roomChanged()) {
        for (std::size_t k = 0; k < wishes.size(); ++k) {
            if (places_[k].shown)
                continue;
            if (const std::optional<QPointF> at = places.place(wishes[k], static_cast<std::int32_t>(k), false)) {
                places_[k] = Place{at->x(), at->y(), true};
                counts.unhide(k);
            }
        }
    }
    counts_ = counts.take();
    wishes_.swap(wishes);
    area_ = area;
    known_ = true;
    return places_;
}

} // namespace ZetGraph
