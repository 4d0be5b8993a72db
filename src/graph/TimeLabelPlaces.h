#pragma once
// Which samples the time axis under the plot dates, and where their labels
// stand. Ticks and widths in, labels out, in twips; nothing here draws.
#include <functional>
#include <vector>

namespace ZetGraph {

// The samples of the time axis: which of them lie in the shown range, the X
// of each one's tick and the width of its label. Labels are tried at every
// step-th sample from sample 0, and at the first and last sample shown.
struct TimeAxisSamples {
    int count = 0;
    int step = 1;
    std::function<bool(int sample)> shown;
    std::function<double(int sample)> tick;
    std::function<double(int sample)> labelWidth;
};

// A dated sample: its label is centred on its tick.
struct TimeLabelPlace {
    int sample = 0;
    double tick = 0.0;
    double left = 0.0;
};

// A label starts right of the surface's left edge (0) and right of the
// room the label before it keeps: its tick plus 1.125 of its half width,
// an eighth of a half width clear of its end, so that two dates never read
// as one. A label that would start left of that is left out, with its
// tick. The first and last sample shown are dated where that rule lets
// them: the first whenever its label starts right of the edge, the last
// whenever it keeps clear of the first; a sample between them whose label
// would crowd the last one's is left out instead of the last. The operator
// then reads where the trend starts and stops on the axis itself. In order
// of the samples.
std::vector<TimeLabelPlace> placeTimeLabels(const TimeAxisSamples& samples);

} // namespace ZetGraph
