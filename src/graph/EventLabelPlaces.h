#pragma once
// Where the event labels of a paint go: each clear of the others, inside
// the plot, as near its marker as room allows. Positions in, places out, in
// twips; nothing here draws.
#include <vector>

namespace ZetGraph {

// Least room between two event labels on the same lines, and between a
// label moved lower and the plot's bottom border; where no place keeps it,
// the narrow room.
constexpr double LabelMargin = 60.0;
constexpr double NarrowLabelMargin = 15.0;
// Least room between an event label and the plot's border (a screen pixel).
constexpr double LabelInset = 15.0;

// Where event labels may go, in twips: inside the plot, moved by lines of
// this height.
struct LabelArea {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double lineHeight = 0.0;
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
    // Where a label is drawn; a label that fits nowhere is not shown.
    struct Place {
        double left = 0.0;
        double top = 0.0;
        bool shown = false;
    };
    // The place of every label, in the order of the wishes; takes the wishes.
    const std::vector<Place>& placesFor(std::vector<Wish>& wishes, const LabelArea& area);

private:
    bool known_ = false;
    LabelArea area_;
    std::vector<Wish> wishes_;
    std::vector<Place> places_;
};

} // namespace ZetGraph
