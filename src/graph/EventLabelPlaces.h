#pragma once
// Where the event labels of a paint go: each clear of the others, inside
// the plot, as near its marker as room allows. Positions in, places out, in
// twips; nothing here draws.
#include <cstddef>
#include <vector>

namespace ZetGraph {

// Least room between two event labels on the same lines, and between a
// label moved lower and the plot's bottom border; where no place keeps it,
// the narrow room. Neither is ever less than the labels' word gap.
constexpr double LabelMargin = 60.0;
constexpr double NarrowLabelMargin = 15.0;
// Least room between an event label and the plot's border (a screen pixel).
constexpr double LabelInset = 15.0;

// Where event labels may go, in twips: inside the plot, moved by lines of
// this height. A count of hidden labels ("+12") is as wide as its plus and
// its digits. The word gap is a space's width at the labels' face: two
// labels side by side any nearer ("ALARMWARNING") read as one word.
struct LabelArea {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double lineHeight = 0.0;
    double plusWidth = 0.0;
    double digitWidth = 0.0;
    double wordGap = 0.0;
    bool operator==(const LabelArea& other) const;
};

// Where the event labels of a paint went, kept for the next paint: placing
// thousands of labels clear of one another is a dear part of a repaint, while
// what the places follow (the events, the shown range, the plot's size and
// the face) seldom changes between paints. They are worked out again as soon
// as any label's own place or size, the plot or the line height differs from
// the paint before.
class EventLabelPlaces {
public:
    // A label's own place and size, and the top of the first line above its
    // marker, in twips.
    struct Wish {
        double left = 0.0;
        double top = 0.0;
        double width = 0.0;
        double height = 0.0;
        double firstAbove = 0.0;
        bool operator==(const Wish& other) const;
    };
    // Where a label is drawn; a label that fits nowhere is not shown, and a
    // count stands for it.
    struct Place {
        double left = 0.0;
        double top = 0.0;
        bool shown = false;
    };
    // How many labels of one row found no room, shown in their stead at
    // their markers, which lie within the width of one count.
    struct Count {
        double left = 0.0;
        double top = 0.0;
        double width = 0.0;
        double height = 0.0;
        int hidden = 0;
        std::size_t firstLabel = 0; // the label that opened it
        double markerX = 0.0;       // that label's marker
    };
    // The place of every label, in the order of the wishes; takes the wishes.
    const std::vector<Place>& placesFor(std::vector<Wish>& wishes, const LabelArea& area);
    // The counts of the labels not shown by the last placesFor.
    const std::vector<Count>& counts() const { return counts_; }

private:
    bool known_ = false;
    LabelArea area_;
    std::vector<Wish> wishes_;
    std::vector<Place> places_;
    std::vector<Count> counts_;
};

} // namespace ZetGraph
