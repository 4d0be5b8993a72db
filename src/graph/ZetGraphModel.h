#pragma once
// What the trend graph holds: the time axis shared by all series, the series
// with their samples and Y scales, the events of each series, the common
// per-sample labels, and the view state that the layout works out. No
// widgets here: the control, the painting steps and the tests share it.
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace ZetGraph {

// A sample without value; lines leave a gap there and the readout shows "-----".
constexpr float NoValue = -0.01f;
constexpr int MaxSampleIndex = 16360;           // highest sample index
constexpr int SampleSlots = MaxSampleIndex + 1; // samples per series and X entries
constexpr int MaxEvents = 2048;                 // events per series that can be written
constexpr int EventSlots = MaxEvents + 1;       // readable event indexes 0 to 2048
constexpr int CommonLabelSlots = MaxEvents + 1;
constexpr char DefaultFormatX[] = "mm/dd hh:nn:ss";
constexpr char DefaultFormatY[] = "##0.0";

// Whole seconds between two dates, halves to even, clamped to 32 bits.
std::int32_t secondsBetween(double date, double origin);

// A value to a drawing position: (v - offset) x scale + origin, worked out
// in double and handed out in single precision.
struct LinearMap {
    double offset = 0.0;
    double scale = 0.0;
    double origin = 0.0;
    float operator()(double v) const { return static_cast<float>((v - offset) * scale + origin); }
};

struct XRecord {
    double date = 0.0;
    std::int32_t seconds = 0;
};

struct SeriesRecord {
    QString name;
    std::uint32_t colour = 0;
    int lastIndex = 0;
    QString format;
    float minY = 0.0f;
    float maxY = 0.0f;
    float fullScale = 0.0f;
    float posYStp = 0.0f;
    float yScale = 0.0f;
    bool visible = false;
    std::vector<float> samples; // grows as samples are written; unwritten ones read 0
    // Worked out by the layout with the Y scale, at the face it measured
    // with, and drawn as they are: the Y labels with their widths in twips,
    // the name's width and the width of the series' label column.
    struct YLabel {
        float value = 0.0f;
        QString text;
        double width = 0.0;
    };
    std::vector<YLabel> yLabels;
    double nameWidth = 0.0;
    double labelColumnWidth = 0.0;

    float sample(int i) const;
};

struct EventEntry {
    double date = 0.0;
    std::int32_t seconds = 0;
};

struct EventRecord {
    bool visible = false;
    std::vector<EventEntry> entries; // grows as events are written
    std::vector<QString> labels;
    float rowY = 0.0f;

    EventEntry entry(int k) const;
    QString label(int k) const;
};

class ZetGraphModel {
public:
    ZetGraphModel();

    // Series table: one slot more than there are series (the last is spare).
    int seriesCount() const { return static_cast<int>(series.size()) - 1; }
    bool isSlot(int s) const { return s >= 0 && s < static_cast<int>(series.size()); }
    bool isSeries(int s) const { return s >= 0 && s < seriesCount(); }
    // Half the number of series, halves to even: series up to it are "left".
    int halfSeriesCount() const;

    int addSample(const QString& name, std::uint32_t colour, const QString& format, float fullScale);
    void clear();

    // X table
    double xDate(int i) const;
    std::int32_t xSeconds(int i) const;
    void setValueX(int i, double date);
    void setDataX(int i, double date);

    float sample(int s, int i) const;
    void setValueY(int s, int i, float value);

    EventEntry eventEntry(int s, int k) const;
    void setEventX(int s, int k, double date);
    QString eventFlag(int s, int k) const;
    void setEventFlag(int s, int k, const QString& text);
    int eventCount(int s) const;
    void setEventCount(int s, int count);
    bool eventVisible(int s) const;
    void setEventVisible(int s, bool visible);

    void setSampleCount(int count);
    // Where an event of these seconds stands on the time axis: at its own
    // seconds within the samples' span, else at the end of the span nearer
    // to it. The axis begins and ends with the samples, and an event the
    // instrument logged before the first sample (or after the last) is
    // still one the operator has to see and read.
    std::int32_t onSampleSpan(std::int32_t seconds) const;
    // The seconds of the samples' span, first and last; without samples,
    // every second.
    struct SampleSpan {
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::int32_t clamp(std::int32_t seconds) const
        {
            return seconds < first ? first : seconds > last ? last : seconds;
        }
    };
    SampleSpan sampleSpan() const;

    // Conversions between values and drawing positions, from the last layout.
    LinearMap xMap() const;
    LinearMap yMap(int s) const;
    float xPos(double x) const;
    float yPos(double v, int s) const;
    float xData(double pos) const;
    float yData(double pos, int s) const;

    std::vector<XRecord> x;
    std::vector<SeriesRecord> series;
    std::vector<EventRecord> events;
    std::vector<int> eventCounts;
    bool commonEventFlag = false;
    std::vector<QString> commonLabels;
    float commonRowY = 0.0f;
    // What the last paint left of its event labels: the boxes of the labels
    // and counts drawn, in twips, which the cursor's readout keeps clear of,
    // and the events the readout lists: those whose labels had no room, and
    // those drawn at an end of the samples' span, listed with their own time
    // at the step they stand at.
    struct HiddenEventLabel {
        std::int32_t seconds = 0;
        QString text;
    };
    // By their left edges; none is wider than eventLabelWidest.
    std::vector<QRectF> eventLabelBoxes;
    double eventLabelWidest = 0.0;
    std::vector<HiddenEventLabel> hiddenEventLabels;
    // Their seconds alone, in the same order, and where each run of them in
    // time order starts: a cursor step finds its own among thousands.
    std::vector<std::int32_t> hiddenEventSeconds;
    std::vector<std::size_t> hiddenEventRuns;

    float drawLeft = 0.0f;
    float drawTop = 0.0f;
    float drawWidth = 1000.0f;
    float drawHeight = 1000.0f;
    float drawLineWidth = 1.0f;
    float scaleLineWidth = 1.0f;
    int sampleCount = 0;

    float plotLeft = 0.0f;
    float plotTop = 0.0f;
    float plotWidth = 0.0f;
    float plotHeight = 0.0f;
    float posXStp = 0.0f;
    float xScale = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    QString formatX;
    QString titleTop;
    QString titleBottom;
    std::uint32_t scaleColor = 0;
    int zoom = 1;
    float cursorIndex = 0.0f;
    float labelOffset = 0.0f;

private:
    void resetSeriesTables();
};

// The accessors below run once a sample in every paint: kept inline.

inline float SeriesRecord::sample(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < samples.size() ? samples[static_cast<std::size_t>(i)] : 0.0f;
}

inline std::int32_t ZetGraphModel::xSeconds(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < x.size() ? x[static_cast<std::size_t>(i)].seconds : 0;
}

inline LinearMap ZetGraphModel::xMap() const
{
    return LinearMap{minX, static_cast<double>(xScale), static_cast<double>(plotLeft)};
}

inline LinearMap ZetGraphModel::yMap(int s) const
{
    const double bottom = static_cast<double>(plotTop) + plotHeight;
    if (!isSlot(s))
        return LinearMap{0.0, 0.0, bottom};
    const SeriesRecord& record = series[static_cast<std::size_t>(s)];
    // Upwards: bottom - (v - MinY) x YScale.
    return LinearMap{record.minY, -static_cast<double>(record.yScale), bottom};
}

inline float ZetGraphModel::xPos(double value) const
{
    return xMap()(value);
}
inline float ZetGraphModel::yPos(double value, int s) const
{
    return yMap(s)(value);
}

} // namespace ZetGraph
