#pragma once
// Moving about a trend: the zoom window and its scroll range, the sample
// under a position, the cursor keys and the search for the event marker
// nearest to a point.
#include "graph/ZetGraphModel.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ZetGraph {

// Key codes and shift bits as the host sees them.
enum KeyCode : int { KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };
constexpr int ShiftBit = 1;

struct ZoomRange {
    int scrollMaximum = 0;
    int largeChange = 0;
    int lastShownIndex = 0; // the X entry that ends the window at scroll value 0
};

// The scroll range of a zoom factor over sampleCount samples; nullopt when
// there are too few samples (fewer than 2) or the factor would show less
// than two samples (below 1, or a window that rounds under one step).
std::optional<ZoomRange> zoomRange(int sampleCount, int zoom);
// The X entry that ends the window when the scroll value is v.
int scrollEndIndex(int sampleCount, int zoom, int value);

// The first sample whose seconds exceed x; 0 when x is not past sample 0,
// the last sample when none does.
int sampleIndexAt(const ZetGraphModel& model, double x);

// Applies a cursor key; true when the cursor index or label offset changed.
// pictureHeightPixels bounds the label offset.
bool applyCursorKey(ZetGraphModel& model, int keyCode, int shift, double pictureHeightPixels);

struct FoundEvent {
    double date = 0.0;
    QString name; // empty when no marker is near enough
};
FoundEvent searchEvent(const ZetGraphModel& model, double x, std::int32_t y);

} // namespace ZetGraph
