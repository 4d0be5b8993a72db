#include "graph/TimeLabelPlaces.h"

#include <cstdint>

namespace ZetGraph {

namespace {

// How far right of its tick a label keeps the axis to itself, in its half
// widths: its own half and an eighth of it as the gap.
constexpr double KeptHalfWidths = 1.125;

struct Candidate {
    TimeLabelPlace place;
    double reach = 0.0; // the right end of the room it keeps
};

Candidate centred(const TimeAxisSamples& samples, int i)
{
    const double tick = samples.tick(i);
    const double width = samples.labelWidth(i);
    return {{i, tick, tick - width / 2.0}, tick + KeptHalfWidths * width / 2.0};
}

} // namespace

std::vector<TimeLabelPlace> placeTimeLabels(const TimeAxisSamples& samples)
{
    std::vector<TimeLabelPlace> places;
    int first = 0;
    while (first < samples.count && !samples.shown(first))
        ++first;
    if (first >= samples.count)
        return places;
    int last = samples.count - 1;
    while (last > first && !samples.shown(last))
        --last;
    const int step = samples.step > 0 ? samples.step : 1;

    // The room the labels placed keep; the first one must start right of
    // the surface's edge. Written so that a position that is not a number
    // places nothing.
    double kept = 0.0;
    const auto place = [&places, &kept](const Candidate& label) {
        if (label.place.left > kept) {
            places.push_back(label.place);
            kept = label.reach;
        }
    };
    place(centred(samples, first));
    if (last == first)
        return places;
    const Candidate end = centred(samples, last);
    // Counted wide: a step of nearly the largest int passes it on the way.
    for (std::int64_t k = (first / step + 1) * std::int64_t{step}; k < last; k += step) {
        const int i = static_cast<int>(k);
        if (!samples.shown(i))
            continue;
        // Left out only where it surely crowds the last label: a last one
        // whose place is not a number keeps no room.
        const Candidate label = centred(samples, i);
        if (!(label.reach >= end.place.left))
            place(label);
    }
    place(end);
    return places;
}

} // namespace ZetGraph
