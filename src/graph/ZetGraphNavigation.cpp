/*
 * Works out how a trend is scrolled, stepped through and searched. The zoom functions are plain
 * arithmetic on counts; the two lookups only read the model, while applyCursorKey changes its
 * cursor index and label offset, and placeCursor later rounds that index and brings it into the
 * shown range. The event search compares against row positions that drawEvents stores, so it needs
 * a paint before it.
 */
#include "graph/ZetGraphNavigation.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ZetGraph {

namespace {

// Start value of the nearest-event search and the cap on its distances, which keeps the cast to 32
// bits defined.
constexpr std::int32_t FarAway = 99999999;
constexpr double NearRowTwips = 180.0;
constexpr double NearFractionOfRange = 40.0;

std::int32_t roundedDistance(double distance)
{
    const double rounded = roundHalfEven(distance);
    return rounded < FarAway ? static_cast<std::int32_t>(rounded) : FarAway;
}

} // namespace

std::optional<ZoomRange> zoomRange(int sampleCount, int zoom)
{
    if (sampleCount <= 1 || zoom < 1)
        return std::nullopt;
    // 100 samples at zoom 4 give a window of 25, a largeChange of 24 and a scrollMaximum of 74,
    // which scrollEndIndex turns into 99, the last sample.
    const double window = static_cast<double>(sampleCount) / zoom;
    ZoomRange range;
    range.largeChange = static_cast<int>(roundHalfEven(window - 1.0));
    // 3 samples at zoom 2 give 1.5 less 1, which rounds to 0.
    if (range.largeChange < 1)
        return std::nullopt;
    range.scrollMaximum = static_cast<int>(roundHalfEven(sampleCount - window - 1.0));
    range.lastShownIndex = range.largeChange;
    return range;
}

int scrollEndIndex(int sampleCount, int zoom, int value)
{
    if (zoom < 1)
        return value;
    return static_cast<int>(roundHalfEven(static_cast<double>(sampleCount) / zoom + value));
}

int sampleIndexAt(const ZetGraphModel& model, double x)
{
    // The negated test also sends a NaN position to sample 0.
    if (!(x > model.xSeconds(0)))
        return 0;
    for (int i = 0; i < model.sampleCount; ++i)
        if (model.xSeconds(i) > x)
            return i;
    return std::max(0, model.sampleCount - 1);
}

bool applyCursorKey(ZetGraphModel& model, int keyCode, int shift, double pictureHeightPixels)
{
    const bool shifted = (shift & ShiftBit) != 0;
    const float n = static_cast<float>(model.sampleCount);
    float& cursor = model.cursorIndex;
    float& offset = model.labelOffset;
    const float p = static_cast<float>(pictureHeightPixels);
    switch (keyCode) {
    case KeyLeft:
        // A shifted step that would pass the first sample is refused, not shortened.
        if (shifted ? cursor >= 10.0f : cursor > 0.0f) {
            cursor -= shifted ? 10.0f : 1.0f;
            return true;
        }
        return false;
    case KeyRight:
        // With 100 samples a shifted step goes from 88 to 98, but none is taken from 89.
        if (shifted ? cursor < n - 11.0f : cursor < n - 1.0f) {
            cursor += shifted ? 10.0f : 1.0f;
            return true;
        }
        return false;
    case KeyUp:
        // The offset counts pixels; placeCursor turns it into twips.
        if (offset > -p) {
            offset -= shifted ? 10.0f : 1.0f;
            return true;
        }
        return false;
    case KeyDown:
        if (offset < p) {
            offset += shifted ? 10.0f : 1.0f;
            return true;
        }
        return false;
    default:
        return false;
    }
}

FoundEvent searchEvent(const ZetGraphModel& model, double x, std::int32_t y)
{
    FoundEvent found;
    if (!(x >= model.minX && x <= model.maxX))
        return found;
    std::int32_t bestX = FarAway;
    std::int32_t bestY = FarAway;
    for (int i = 0; i < model.seriesCount(); ++i) {
        const EventRecord& record = model.events[static_cast<std::size_t>(i)];
        const double rowDistance = std::fabs(static_cast<double>(record.rowY) - y);
        // The stored count may be set far above the readable event indexes.
        const int count = std::min(model.eventCount(i), EventSlots);
        for (int k = 0; k < count; ++k) {
            const QString label = record.label(k);
            if (label.isEmpty())
                continue;
            // Where its marker stands: an event before the first sample
            // (or after the last) is found at that end of the axis.
            const double dx = std::fabs(model.onSampleSpan(record.entry(k).seconds) - x);
            // Time decides first, and the row only at equal distance: from a whole second with two
            // events 3 seconds away, a row 50 twips off beats one 200 off.
            if (dx < bestX) {
                found = FoundEvent{record.entry(k).date, label};
                bestX = roundedDistance(dx);
                bestY = roundedDistance(rowDistance);
            } else if (dx == bestX && rowDistance < bestY) {
                found = FoundEvent{record.entry(k).date, label};
                bestY = roundedDistance(rowDistance);
            }
        }
    }
    // A shown range of 4000 seconds gives a limit of 100. When no event has a label, the row
    // distance is still FarAway and the test fails.
    const double limit = (static_cast<double>(model.maxX) - model.minX) / NearFractionOfRange;
    if (limit > bestX && bestY < NearRowTwips)
        return found;
    return FoundEvent{};
}

} // namespace ZetGraph
