#pragma once
// The Log Browse graph: the interval or alarm trend of gas channel 0 put
// into the trend graph control, thinned where readings do not change, with
// the record's status events as markers and the zoom factors the sample
// count allows. The value rules are separate functions so they can be
// checked case by case.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class clsAlarm;
class clsInterval;
class uclZetGraph;

namespace BrowseGraph {

// What the graph shows for a missing value: a gap.
constexpr float Gap = -0.01f;

// Channel 0 of a trend as the value rules read it.
struct Channel {
    bool enabled = false;
    float full = -101.0f; // -101: never set
    int decimals = 0;
    float ratio = -101.0f; // the ppm-per-vol% factor of a combustible gas
    float full4 = -101.0f; // full scale of channel 4 (alarm trend)
};

// The graph value of an interval trend sample: v is channel 0, w channel 4,
// mode the display mode (-173, -174, -175) in force.
float IntervalValue(const Channel& ch, int mode, float v, float w);
// The graph value of an alarm trend sample.
float AlarmValue(const Channel& ch, float v, float w);

// "1", then "3", "5", "10", "20", "30", "50" as the count allows.
QStringList ZoomEntries(int sampleCount);

struct FillResult {
    QString gasCaption;
    // Gas boxes 0 to 3: checked and shown.
    std::array<bool, 4> gasBoxes{};
    int sampleCount = 0;
    int eventCount = 0;
    QStringList zoomEntries;
};

struct FillOptions {
    bool eventsOn = true;
    bool cursorOn = true;
    std::uint32_t colour = 0x00FF00;
};

FillResult FillInterval(uclZetGraph& graph, clsInterval& record, const FillOptions& options);
FillResult FillAlarm(uclZetGraph& graph, const clsAlarm& record, const FillOptions& options);

} // namespace BrowseGraph
