#include "graph/ZetGraphPainter.h"

#include "common/Rounding.h"
#include "graph/LongRgb.h"
#include "graph/TimeLabelPlaces.h"
#include "graph/TwipSurface.h"
#include "graph/ZetGraphFormat.h"

#include <QList>
#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ZetGraph {

namespace {

constexpr double TickLength = 40.0;
constexpr double LabelGap = 80.0;
constexpr double GridMix = 0.8;
constexpr int MaxLabelSteps = 1000;

// A rounded count that is safe to loop over or divide by: 0 for anything
// that is not a finite number in range.
int safeCount(double value, int upper)
{
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < 0.0)
        return 0;
    return rounded > upper ? upper : static_cast<int>(rounded);
}

// A scale that overflows single precision (a range of a few millionths)
// would put every point at infinity; such a scale draws nothing instead.
float finiteOrZero(double scale)
{
    const float single = static_cast<float>(scale);
    return std::isfinite(single) ? single : 0.0f;
}

int roundToInt(double value)
{
    // Halves to even, like roundHalfEven, which the default rounding mode
    // gives without its decimal scaling: this runs six times a marker.
    // Well inside the range of int, adding and taking away 1.5 x 2^52
    // rounds in that mode just as nearbyint does, without a call into the
    // maths library.
    constexpr double Shift = 6755399441055744.0;
    constexpr double Near = 1e9;
    if (value > -Near && value < Near)
        return static_cast<int>((value + Shift) - Shift);
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded))
        return 0;
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Seconds against the shown range, compared in double as the range is single.
bool atOrAbove(std::int32_t seconds, float bound)
{
    return static_cast<double>(seconds) >= bound;
}
bool atOrBelow(std::int32_t seconds, float bound)
{
    return static_cast<double>(seconds) <= bound;
}
bool inShownRange(const ZetGraphModel& model, std::int32_t seconds)
{
    return atOrAbove(seconds, model.minX) && atOrBelow(seconds, model.maxX);
}

int titleCount(const ZetGraphModel& model)
{
    return (model.titleTop.isEmpty() ? 0 : 1) + (model.titleBottom.isEmpty() ? 0 : 1);
}

void workOutXRange(ZetGraphModel& model)
{
    if (model.maxX == 0.0f)
        model.minX = 0.0f;
    if (model.maxX <= 0.0f || model.minX >= model.maxX) {
        double largest = -1e11;
        for (int i = 0; i < model.sampleCount; ++i)
            largest = std::max(largest, static_cast<double>(model.xSeconds(i)));
        model.maxX = static_cast<float>(largest);
    }
    model.posXStp = (model.maxX - model.minX) / 10.0f;
    model.xScale = model.maxX != model.minX
        ? finiteOrZero(model.plotWidth / (static_cast<double>(model.maxX) - model.minX))
        : 0.0f;
}

void drawTitles(const ZetGraphModel& model, TwipSurface& surface)
{
    const double gap = 1.5 * surface.textHeight(QStringLiteral("8888"));
    if (!model.titleTop.isEmpty())
        surface.printTextAt((surface.scaleWidth() - surface.textWidth(model.titleTop)) / 2.0, model.plotTop - gap,
                            model.titleTop);
    if (!model.titleBottom.isEmpty())
        surface.printTextAt((surface.scaleWidth() - surface.textWidth(model.titleBottom)) / 2.0,
                            static_cast<double>(model.plotTop) + model.plotHeight + gap, model.titleBottom);
}

void drawGridLine(TwipSurface& surface, double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    surface.setLineStyle(TwipLineStyle::DashDotDot);
    surface.drawLine(x1, y1, x2, y2, colour);
    surface.setLineStyle(TwipLineStyle::Solid);
}

// The time labels with their ticks and, away from the ends of the shown
// range, their grid lines: ten steps through the samples to the shown range
// at any zoom.
void drawXScale(const ZetGraphModel& model, TwipSurface& surface, std::uint32_t gridColour)
{
    const double range = static_cast<double>(model.maxX) - model.minX;
    const double divisions =
        model.posXStp != 0.0f && model.zoom != 0 ? range / (static_cast<double>(model.posXStp) / model.zoom) : 0.0;
    const int c = safeCount(divisions, std::numeric_limits<int>::max());
    const int step = c > 0 ? safeCount(static_cast<double>(model.sampleCount) / c, std::numeric_limits<int>::max()) : 0;
    const auto text = [&model](int i) { return ZetGraphFormat::date(model.xDate(i), model.formatX); };
    const TimeAxisSamples samples{model.sampleCount, step,
                                  [&model](int i) { return inShownRange(model, model.xSeconds(i)); },
                                  [&model](int i) { return static_cast<double>(model.xPos(model.xSeconds(i))); },
                                  [&surface, &text](int i) { return surface.textWidth(text(i)); }};
    const double bottom = static_cast<double>(model.plotTop) + model.plotHeight;
    for (const TimeLabelPlace& label : placeTimeLabels(samples)) {
        surface.drawLine(label.tick, bottom, label.tick, bottom + TickLength, surface.foreColor());
        surface.printTextAt(label.left, bottom + LabelGap, text(label.sample));
        const double seconds = model.xSeconds(label.sample);
        if (seconds != model.minX && seconds != model.maxX)
            drawGridLine(surface, label.tick, model.plotTop, label.tick, bottom, gridColour);
    }
}

void drawHorizontalGrid(const ZetGraphModel& model, TwipSurface& surface, const ScreenMetrics& screen,
                        std::uint32_t gridColour)
{
    const double p = screen.twipsPerPixelX;
    const double left = model.plotLeft;
    const double right = static_cast<double>(model.plotLeft) + model.plotWidth;
    for (int j = 1; j <= 9; ++j) {
        const double y = model.plotHeight / 10.0 * j + model.plotTop;
        surface.drawLine(left - 4.0 * p, y, left, y, surface.foreColor());
        surface.drawLine(right + 4.0 * p, y, right, y, surface.foreColor());
        drawGridLine(surface, left, y, right, y, gridColour);
    }
}

// The font size a series name is drawn in: a name of more than three
// characters goes two thirds as large.
double seriesNameSize(const TwipSurface& surface, const QString& name)
{
    const double size = surface.fontSize();
    return name.size() > 3 ? size / 3.0 * 2.0 : size;
}

double seriesNameWidth(TwipSurface& surface, const QString& name)
{
    const double size = surface.fontSize();
    surface.setFontSize(seriesNameSize(surface, name));
    const double width = surface.textWidth(name);
    surface.setFontSize(size);
    return width;
}

// The values of a series' Y labels, k x step + min for k = 0 to n, with
// their texts and widths; a value that is not a finite number has no label.
std::vector<SeriesRecord::YLabel> yLabels(const TwipSurface& surface, const SeriesRecord& record)
{
    const int steps = record.posYStp == 0.0f
        ? 0
        : safeCount((static_cast<double>(record.maxY) - record.minY) / record.posYStp, MaxLabelSteps);
    std::vector<SeriesRecord::YLabel> labels;
    labels.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const float v = static_cast<float>(k * static_cast<double>(record.posYStp) + record.minY);
        if (!std::isfinite(v))
            continue;
        QString text = ZetGraphFormat::number(v, record.format);
        const double width = surface.textWidth(text);
        labels.push_back({v, std::move(text), width});
    }
    return labels;
}

// A series' label column is 530 twips, room for its labels at the face the
// margins were measured with. A larger face (14 points) makes "90.0" wider
// than that: right-aligned, it would start left of its column, under the
// graph's border or over the column before. Such a column takes its widest
// label, name included, with the room the designed column leaves at 12
// points (three screen pixels) before it. The labels are formatted and
// measured here once a paint, and drawn from the record.
void measureLabelColumn(TwipSurface& surface, SeriesRecord& record)
{
    constexpr double LeadingRoom = 45.0;
    record.yLabels = yLabels(surface, record);
    record.nameWidth = seriesNameWidth(surface, record.name);
    double widest = record.nameWidth;
    for (const SeriesRecord::YLabel& label : record.yLabels)
        widest = std::max(widest, label.width);
    record.labelColumnWidth = std::max(LabelColumnWidth, widest + LeadingRoom);
}

void drawSeriesName(const ZetGraphModel& model, TwipSurface& surface, const ScreenMetrics& screen,
                    const SeriesRecord& record, double columnRight)
{
    const double size = surface.fontSize();
    surface.setFontSize(seriesNameSize(surface, record.name));
    surface.printTextAt(columnRight - record.nameWidth, model.drawTop + 2.0 * screen.twipsPerPixelY, record.name);
    surface.setFontSize(size);
}

// The labels and columns the layout measured.
void drawYLabels(const ZetGraphModel& model, TwipSurface& surface, const ScreenMetrics& screen)
{
    const int h = model.halfSeriesCount();
    double leftColumn = model.drawLeft;
    double rightColumn = static_cast<double>(model.plotLeft) + model.plotWidth;
    const double halfDigitHeight = surface.textHeight(QStringLiteral("00000")) / 2.0;
    for (int s = 0; s < model.seriesCount(); ++s) {
        const SeriesRecord& record = model.series[static_cast<std::size_t>(s)];
        if (!record.visible)
            continue;
        double& column = s <= h ? leftColumn : rightColumn;
        const double columnRight = column + record.labelColumnWidth;
        surface.setForeColor(record.colour);
        drawSeriesName(model, surface, screen, record, columnRight);
        for (const SeriesRecord::YLabel& label : record.yLabels)
            surface.printTextAt(columnRight - label.width, model.yPos(label.value, s) - halfDigitHeight, label.text);
        column = columnRight;
    }
}

double markerRatio(const TwipSurface& surface, double twipsPerPixel)
{
    // Screen pixels are a whole number of twips; a printer keeps its exact
    // ratio so that markers land where every other drawing step puts things.
    const double ratio = surface.isPrinter() ? twipsPerPixel : roundHalfEven(twipsPerPixel);
    return ratio > 0.0 ? ratio : 1.0;
}

double rowOfSeries(const ZetGraphModel& model, int i, int h)
{
    if (i < h)
        return model.plotTop + (i / 2.0 + 1.0) * 300.0;
    return static_cast<double>(model.plotTop) + model.plotHeight - (i / 2.0 + 2.0) * 300.0;
}

// The width and height of a label, measured once while the font stays.
QSizeF labelSize(const TwipSurface& surface, const QString& label, std::vector<std::pair<QString, QSizeF>>& sizes)
{
    constexpr std::size_t MaxKept = 16;
    for (const auto& [text, size] : sizes)
        if (text == label)
            return size;
    const QSizeF size(surface.textWidth(label), surface.textHeight(label));
    if (sizes.size() < MaxKept)
        sizes.emplace_back(label, size);
    return size;
}

// The corners of event markers in device pixels. The pixel ratios are read
// once and the corners kept in one list: a plot may carry ten thousand
// markers.
class MarkerCorners {
public:
    explicit MarkerCorners(const TwipSurface& surface)
        : px_(markerRatio(surface, surface.twipsPerPixelX()))
        , py_(markerRatio(surface, surface.twipsPerPixelY()))
    {
    }

    const QList<QPoint>& place(double x, double y, bool up, double size)
    {
        const double halfBase = 0.83 * size;
        const double height = 2.2 * size;
        const double direction = up ? 1.0 : -1.0;
        points_.resize(3);
        points_[0] = QPoint(roundToInt(x / px_), roundToInt(y / py_ + direction));
        points_[1] = QPoint(roundToInt((x - halfBase) / px_), roundToInt((y + direction * height) / py_));
        points_[2] = QPoint(roundToInt((x + halfBase) / px_), roundToInt((y + direction * height) / py_));
        return points_;
    }

private:
    double px_;
    double py_;
    QList<QPoint> points_;
};

void drawEventMarkerWith(MarkerCorners& corners, TwipSurface& surface, double x, double y, bool up, double size,
                         std::uint32_t colour, double penWidth)
{
    surface.setForeColor(colour);
    surface.setPenWidth(penWidth);
    surface.drawPolygon(corners.place(x, y, up, size), colour);
}

// One event of a paint: its marker and its label.
struct EventToDraw {
    double x = 0.0;
    double y = 0.0;
    bool up = false;
    std::uint32_t colour = 0;
    QString label;
    EventLabelPlaces::Wish wish;
    std::int32_t seconds = 0; // where it stands on the time axis
    // Set for an event drawn at an end of the samples' span, away from its
    // own time: the readout of that step lists it with this time.
    std::optional<double> ownDate;
};

// A label's own place below or above its marker, and the first line above
// the marker where it may go when that place is taken.
EventLabelPlaces::Wish labelWish(double x, const QSizeF& size, double ownTop, double markerTop, bool labelAbove,
                                 double lineHeight)
{
    EventLabelPlaces::Wish wish;
    wish.left = x - size.width() / 2.0;
    wish.top = ownTop;
    wish.width = size.width();
    wish.height = size.height();
    wish.firstAbove = labelAbove ? ownTop - lineHeight : markerTop - LabelInset - size.height();
    return wish;
}

void gatherSeriesEvents(ZetGraphModel& model, const TwipSurface& surface, double lineHeight,
                        std::vector<EventToDraw>& found)
{
    const int h = model.halfSeriesCount();
    const ZetGraphModel::SampleSpan span = model.sampleSpan();
    for (int i = 0; i < model.seriesCount(); ++i) {
        EventRecord& record = model.events[static_cast<std::size_t>(i)];
        if (!record.visible)
            continue;
        const std::uint32_t colour = model.series[static_cast<std::size_t>(i)].colour;
        const int count = std::min(model.eventCount(i), EventSlots);
        const double y = rowOfSeries(model, i, h);
        const bool above = i < h;
        // A series repeats a few labels thousands of times: each is measured
        // once.
        std::vector<std::pair<QString, QSizeF>> sizes;
        for (int k = 0; k < count; ++k) {
            const EventEntry entry = record.entry(k);
            const std::int32_t seconds = span.clamp(entry.seconds);
            QString label = record.label(k);
            if (!inShownRange(model, seconds) || label.isEmpty())
                continue;
            const double x = model.xPos(seconds);
            record.rowY = static_cast<float>(y);
            const QSizeF size = labelSize(surface, label, sizes);
            const double ownTop = above ? y - 240.0 : y + 120.0;
            found.push_back({x, y, false, colour, std::move(label),
                             labelWish(x, size, ownTop, y - 2.2 * MarkerSize, above, lineHeight), seconds,
                             seconds != entry.seconds ? std::optional<double>(entry.date) : std::nullopt});
        }
    }
}

void gatherCommonEvents(ZetGraphModel& model, const TwipSurface& surface, double lineHeight,
                        std::vector<EventToDraw>& found)
{
    if (!model.commonEventFlag)
        return;
    const double bottom = static_cast<double>(model.plotTop) + model.plotHeight;
    const double y = bottom - 300.0;
    const int count = std::min(model.sampleCount, CommonLabelSlots);
    std::vector<std::pair<QString, QSizeF>> sizes;
    for (int i = 0; i < count; ++i) {
        const std::int32_t seconds = model.xSeconds(i);
        QString label = model.eventFlag(model.seriesCount(), i);
        if (!inShownRange(model, seconds) || label.isEmpty())
            continue;
        const double x = model.xPos(seconds);
        model.commonRowY = static_cast<float>(y);
        const QSizeF size = labelSize(surface, label, sizes);
        found.push_back({x, y, true, CommonMarkerColour, std::move(label),
                         labelWish(x, size, bottom - 180.0, y, false, lineHeight), seconds, std::nullopt});
    }
}

// The events the readout of the cursor's step lists, from its sample up to
// the next: those whose labels had no room on the plot, and those drawn at
// this end of the samples' span.
QStringList listedEvents(const ZetGraphModel& model, int c)
{
    QStringList lines;
    const std::int32_t from = model.xSeconds(c);
    const bool last = c + 1 >= model.sampleCount;
    const std::int32_t to = last ? from : model.xSeconds(c + 1);
    const std::vector<std::int32_t>& seconds = model.hiddenEventSeconds;
    const std::vector<std::size_t>& runs = model.hiddenEventRuns;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const auto end =
            seconds.begin() + static_cast<std::ptrdiff_t>(run + 1 < runs.size() ? runs[run + 1] : seconds.size());
        for (auto at = std::lower_bound(seconds.begin() + static_cast<std::ptrdiff_t>(runs[run]), end, from);
             at != end && (last ? *at == from : *at < to); ++at)
            lines.push_back(model.hiddenEventLabels[static_cast<std::size_t>(at - seconds.begin())].text);
    }
    return lines;
}

// The step's time and the value of every visible series.
QStringList readoutHead(ZetGraphModel& model, int c)
{
    QStringList lines{QLatin1Char('[') + ZetGraphFormat::date(model.xDate(c), model.formatX) + QLatin1Char(']')};
    for (int s = 0; s < model.seriesCount(); ++s) {
        SeriesRecord& record = model.series[static_cast<std::size_t>(s)];
        if (!record.visible)
            continue;
        if (record.format.isEmpty())
            record.format = QString::fromLatin1(DefaultFormatY);
        const float v = record.sample(c);
        lines.push_back(record.name + QStringLiteral(" : ")
                        + (v == NoValue ? QStringLiteral("-----") : ZetGraphFormat::number(v, record.format)));
    }
    return lines;
}

// The widest time label under the X axis; every label has the same form,
// so the first and the last sample stand for all.
double widestXLabel(const ZetGraphModel& model, const TwipSurface& surface)
{
    if (model.sampleCount <= 0)
        return 0.0;
    return std::max(surface.textWidth(ZetGraphFormat::date(model.xDate(0), model.formatX)),
                    surface.textWidth(ZetGraphFormat::date(model.xDate(model.sampleCount - 1), model.formatX)));
}

// The plot ends where the right label columns and half the last time label,
// centred on the plot's right end, still fit before the right edge: on
// screen the picture's edge would cut that label, and on paper the left
// origin counts twice in the plot's position, so a plot as wide as the
// rectangle less its labels would end past the rectangle the report gives.
void keepLastTimeLabelInside(ZetGraphModel& model, const TwipSurface& surface, double right, double rightLabels)
{
    const double reserve = std::max(rightLabels, widestXLabel(model, surface) / 2.0);
    model.plotWidth =
        static_cast<float>(std::min(static_cast<double>(model.plotWidth), right - reserve - model.plotLeft));
}

// The margins follow the width of the series' formats, but the label columns
// are 530 twips (or their widest label's width) whatever the face: with a
// face narrower than the one the margins were measured with (a Japanese one)
// the plot would start under its own left labels, and the right columns would
// run off the surface. The plot starts after the left columns with the gap
// the measured face leaves (room for the ticks) and ends where the right
// columns still fit. Needs the Y scales; measures each shown series' column.
void keepClearOfLabelColumns(ZetGraphModel& model, TwipSurface& surface, double surfaceRight)
{
    const int h = model.halfSeriesCount();
    double leftColumns = 0.0;
    double rightColumns = 0.0;
    for (int s = 0; s < model.seriesCount(); ++s) {
        SeriesRecord& record = model.series[static_cast<std::size_t>(s)];
        if (!record.visible)
            continue;
        measureLabelColumn(surface, record);
        (s <= h ? leftColumns : rightColumns) += record.labelColumnWidth;
    }
    double left = model.plotLeft;
    double right = left + model.plotWidth;
    if (leftColumns > 0.0)
        left = std::max(left, model.drawLeft + leftColumns + LabelGap);
    if (rightColumns > 0.0)
        right = std::min(right, surfaceRight - rightColumns);
    model.plotLeft = static_cast<float>(left);
    model.plotWidth = static_cast<float>(right - left);
}

// The readout looks for the boxes across its own width at every cursor
// step: in order of their left edges, it finds them without a look at the
// others.
void keepLabelBoxesInOrder(ZetGraphModel& model)
{
    std::vector<QRectF>& boxes = model.eventLabelBoxes;
    if (!std::is_sorted(boxes.begin(), boxes.end(), leftOfFirst))
        std::sort(boxes.begin(), boxes.end(), leftOfFirst);
    model.eventLabelWidest = 0.0;
    for (const QRectF& box : boxes)
        model.eventLabelWidest = std::max(model.eventLabelWidest, box.width());
}

// Each count in the colour of the row it counts, centred in the room it
// keeps for its largest number. The room is laid over with the back colour
// first: a trace running low crosses the label rows, and in the count's own
// colour it would strike the number through ("+12" read as "+1Z"). A count
// is a few digits in a small face, so its room takes more of the back
// colour than the readout's box, which lies over far more of the plot; the
// trace still shows through, just.
void drawHiddenCounts(ZetGraphModel& model, TwipSurface& surface, const std::vector<EventToDraw>& events,
                      const std::vector<EventLabelPlaces::Count>& counts)
{
    constexpr double CountOpacity = 0.85;
    const std::uint32_t back = surface.isPrinter() ? LongRgb::White : surface.backColor();
    for (const EventLabelPlaces::Count& count : counts) {
        const QString text = QLatin1Char('+') + QString::number(count.hidden);
        const double width = surface.textWidth(text);
        surface.fillBox(count.left, count.top, count.left + count.width, count.top + count.height, back, CountOpacity);
        surface.setForeColor(events[count.firstLabel].colour);
        surface.printTextAt(count.left + (count.width - width) / 2.0, count.top, text);
        model.eventLabelBoxes.emplace_back(count.left, count.top, count.width, count.height);
    }
}

} // namespace

void layoutPlot(ZetGraphModel& model, TwipSurface& surface, bool onCanvas)
{
    model.formatX = QString::fromLatin1(DefaultFormatX);
    const int t = titleCount(model);
    const int h = model.halfSeriesCount();
    double labelWidth = 0.0;
    double leftMargin = model.drawLeft;
    for (int s = 0; s < model.seriesCount(); ++s) {
        const double formatWidth = surface.textWidth(model.series[static_cast<std::size_t>(s)].format);
        labelWidth += formatWidth + 240.0;
        if (s <= h)
            leftMargin += formatWidth + 180.0;
    }
    const double lineHeight = surface.textHeight(model.titleBottom);
    const double digitHeight = surface.textHeight(QStringLiteral("8"));
    const double topGap = t > 0 ? lineHeight + 120.0 : 120.0;
    if (onCanvas) {
        model.plotLeft = static_cast<float>(leftMargin);
        model.plotTop = static_cast<float>(topGap);
        model.plotWidth = static_cast<float>(surface.scaleWidth() - labelWidth);
        model.plotHeight = static_cast<float>(surface.scaleHeight() - digitHeight - (t + 1) * lineHeight - 120.0);
        keepLastTimeLabelInside(model, surface, surface.scaleWidth(), labelWidth - leftMargin);
    } else {
        model.plotLeft = static_cast<float>(leftMargin + model.drawLeft);
        model.plotTop = static_cast<float>(model.drawTop + topGap);
        model.plotWidth = static_cast<float>(model.drawWidth - labelWidth);
        model.plotHeight = static_cast<float>(model.drawHeight - digitHeight - (t + 1) * lineHeight - 120.0);
        if (surface.isPrinter())
            keepLastTimeLabelInside(model, surface, static_cast<double>(model.drawLeft) + model.drawWidth,
                                    labelWidth - (leftMargin - model.drawLeft));
    }
    if (!(model.plotHeight > 0.0f))
        model.plotHeight = 1.0f;
    // The scales take only the plot's height, and the label columns their
    // values' widths.
    autoScaleY(model);
    keepClearOfLabelColumns(model, surface, onCanvas ? surface.scaleWidth() : model.drawLeft + model.drawWidth);
    if (!(model.plotWidth > 0.0f))
        model.plotWidth = 1.0f;
    workOutXRange(model);
}

void autoScaleY(ZetGraphModel& model)
{
    for (int s = 0; s < model.seriesCount(); ++s) {
        SeriesRecord& record = model.series[static_cast<std::size_t>(s)];
        const double unit = record.fullScale >= 10.0f ? 10.0 : 1.0;
        if (record.maxY == 0.0f) {
            float smallest = 1e11f;
            for (int i = 0; i < model.sampleCount; ++i)
                smallest = std::min(smallest, record.sample(i));
            record.minY = smallest >= NoValue ? 0.0f : static_cast<float>(-roundHalfEven(std::fabs(smallest)));
        }
        if (record.maxY <= 0.0f || record.minY >= record.maxY) {
            float largest = -1e11f;
            for (int i = 0; i < model.sampleCount; ++i)
                largest = std::max(largest, record.sample(i));
            if (largest <= NoValue) {
                record.maxY = 0.0f;
            } else {
                const double k = roundHalfEven(1.2 * largest);
                const double top = unit * (std::trunc(k / unit) + 1.0);
                record.maxY = static_cast<float>(std::min(top, static_cast<double>(std::numeric_limits<float>::max())));
            }
        }
        record.posYStp = (record.maxY - record.minY) / 10.0f;
        record.yScale = record.maxY != record.minY
            ? finiteOrZero(model.plotHeight / (static_cast<double>(record.maxY) - record.minY))
            : 0.0f;
    }
}

void drawFrame(const ZetGraphModel& model, TwipSurface& surface, const ScreenMetrics& screen)
{
    const std::uint32_t back = surface.isPrinter() ? LongRgb::White : surface.backColor();
    surface.setPenWidth(model.scaleLineWidth);
    surface.drawBox(model.plotLeft, model.plotTop, static_cast<double>(model.plotLeft) + model.plotWidth,
                    static_cast<double>(model.plotTop) + model.plotHeight, model.scaleColor);
    surface.setForeColor(model.scaleColor);
    drawTitles(model, surface);
    const std::uint32_t gridColour = mixColor(back, surface.foreColor(), GridMix);
    drawXScale(model, surface, gridColour);
    drawHorizontalGrid(model, surface, screen, gridColour);
    drawYLabels(model, surface, screen);
}

void drawDataLines(const ZetGraphModel& model, TwipSurface& surface)
{
    surface.setPenWidth(model.drawLineWidth);
    surface.setLineStyle(TwipLineStyle::Solid);
    // A step starts at a sample in the shown range and runs to the next
    // sample; the time axis is shared, so the steps and their X positions
    // are worked out once for all series.
    int lastIndex = 0;
    for (int s = 0; s < model.seriesCount(); ++s)
        lastIndex = std::max(lastIndex, model.series[static_cast<std::size_t>(s)].lastIndex);
    TwipTrace trace;
    const LinearMap xPos = model.xMap();
    for (int j = 0; j < lastIndex; ++j) {
        const std::int32_t seconds = model.xSeconds(j);
        if (atOrAbove(seconds, model.minX) && !atOrAbove(seconds, model.maxX))
            trace.steps.push_back(j);
    }
    const std::size_t first = trace.steps.empty() ? 0 : static_cast<std::size_t>(trace.steps.front());
    const std::size_t points = trace.steps.empty() ? 0 : static_cast<std::size_t>(trace.steps.back()) + 2;
    trace.x.resize(points);
    trace.y.resize(points);
    trace.hasValue.resize(points);
    for (std::size_t j = first; j < points; ++j)
        trace.x[j] = xPos(model.xSeconds(static_cast<int>(j)));
    // One batch a series: a surface draws a batch in one call.
    for (int s = 0; s < model.seriesCount(); ++s) {
        const SeriesRecord& record = model.series[static_cast<std::size_t>(s)];
        if (!record.visible)
            continue;
        trace.stepCount = static_cast<std::size_t>(
            std::lower_bound(trace.steps.begin(), trace.steps.end(), record.lastIndex) - trace.steps.begin());
        if (trace.stepCount > 0) {
            const LinearMap yPos = model.yMap(s);
            const auto end = static_cast<std::size_t>(trace.steps[trace.stepCount - 1]) + 2;
            for (std::size_t j = first; j < end; ++j) {
                const float v = record.sample(static_cast<int>(j));
                trace.y[j] = yPos(v);
                trace.hasValue[j] = v == NoValue ? 0 : 1;
            }
        }
        surface.drawTrace(trace, record.colour);
    }
}

void drawEvents(ZetGraphModel& model, TwipSurface& surface, EventLabelPlaces* kept)
{
    const double size = surface.fontSize();
    const bool bold = surface.fontBold();
    surface.setFontBold(false);
    surface.setFontSize(size - 3.5);
    const double lineHeight = surface.textHeight(QStringLiteral("8"));
    std::vector<EventToDraw> events;
    // The common labels ("Alarm" at the alarm moment) take their places
    // first: a single one marks the moment the view is about.
    gatherCommonEvents(model, surface, lineHeight, events);
    gatherSeriesEvents(model, surface, lineHeight, events);
    std::vector<EventLabelPlaces::Wish> wishes;
    wishes.reserve(events.size());
    for (const EventToDraw& event : events)
        wishes.push_back(event.wish);
    const LabelArea area{model.plotLeft,
                         model.plotTop,
                         static_cast<double>(model.plotLeft) + model.plotWidth,
                         static_cast<double>(model.plotTop) + model.plotHeight,
                         lineHeight,
                         surface.textWidth(QStringLiteral("+")),
                         surface.textWidth(QStringLiteral("0")),
                         surface.textWidth(QStringLiteral(" "))};
    EventLabelPlaces fresh;
    EventLabelPlaces& placing = kept ? *kept : fresh;
    const std::vector<EventLabelPlaces::Place>& places = placing.placesFor(wishes, area);
    model.eventLabelBoxes.clear();
    model.hiddenEventLabels.clear();
    model.hiddenEventSeconds.clear();
    model.hiddenEventRuns.clear();
    MarkerCorners corners(surface);
    for (std::size_t k = 0; k < events.size(); ++k) {
        const EventToDraw& event = events[k];
        drawEventMarkerWith(corners, surface, event.x, event.y, event.up, MarkerSize, event.colour,
                            model.drawLineWidth);
        if (places[k].shown) {
            surface.printTextAt(places[k].left, places[k].top, event.label);
            model.eventLabelBoxes.emplace_back(places[k].left, places[k].top, event.wish.width, event.wish.height);
        }
        if (!places[k].shown || event.ownDate) {
            model.hiddenEventLabels.push_back(
                {event.seconds,
                 event.ownDate ? ZetGraphFormat::date(*event.ownDate, model.formatX) + QLatin1Char(' ') + event.label
                               : event.label});
            if (model.hiddenEventSeconds.empty() || event.seconds < model.hiddenEventSeconds.back())
                model.hiddenEventRuns.push_back(model.hiddenEventSeconds.size());
            model.hiddenEventSeconds.push_back(event.seconds);
        }
    }
    drawHiddenCounts(model, surface, events, placing.counts());
    keepLabelBoxesInOrder(model);
    surface.setFontBold(bold);
    surface.setFontSize(size);
}

void drawEventMarker(TwipSurface& surface, double x, double y, bool up, double size, std::uint32_t colour,
                     double penWidth)
{
    MarkerCorners corners(surface);
    drawEventMarkerWith(corners, surface, x, y, up, size, colour, penWidth);
}

std::uint32_t mixColor(std::uint32_t back, std::uint32_t fore, double f)
{
    const auto channel = [f](int b, int c) { return std::clamp(roundToInt(f * b + (1.0 - f) * c), 0, 255); };
    return LongRgb::make(channel(LongRgb::red(back), LongRgb::red(fore)),
                         channel(LongRgb::green(back), LongRgb::green(fore)),
                         channel(LongRgb::blue(back), LongRgb::blue(fore)));
}

int lastSampleAtOrBefore(const ZetGraphModel& model, double x)
{
    int i = 0;
    while (i + 1 < model.sampleCount && static_cast<double>(model.xSeconds(i + 1)) <= x)
        ++i;
    return i;
}

CursorPlacement placeCursor(ZetGraphModel& model, const ScreenMetrics& screen, const ReadoutStyle& style)
{
    int c = std::clamp(roundToInt(model.cursorIndex), 0, MaxSampleIndex);
    const std::int32_t seconds = model.xSeconds(c);
    if (!atOrAbove(seconds, model.minX))
        c = lastSampleAtOrBefore(model, model.minX);
    else if (!atOrBelow(seconds, model.maxX))
        c = lastSampleAtOrBefore(model, model.maxX);
    model.cursorIndex = static_cast<float>(c);

    CursorPlacement placement;
    const std::int32_t cursorSeconds = model.xSeconds(c);
    placement.lineX = model.xPos(cursorSeconds);
    placement.lineTop = static_cast<float>(model.plotTop + screen.twipsPerPixelY);
    placement.lineBottom =
        static_cast<float>(static_cast<double>(model.plotTop) + model.plotHeight - screen.twipsPerPixelY);

    model.formatX = QString::fromLatin1(DefaultFormatX);
    const QStringList head = readoutHead(model, c);

    double lowest = -std::numeric_limits<double>::infinity();
    for (int s = 0; s < model.seriesCount(); ++s)
        lowest = std::max(lowest, static_cast<double>(model.yPos(model.sample(s, c), s)));
    const double bottom = static_cast<double>(model.plotTop) + model.plotHeight;
    if (!(lowest >= model.plotTop))
        lowest = model.plotTop;
    if (lowest > bottom)
        lowest = bottom;

    const ReadoutRoom room{model.plotLeft + screen.twipsPerPixelX, model.plotTop + screen.twipsPerPixelY,
                           static_cast<double>(model.plotLeft) + model.plotWidth, bottom};
    const ReadoutAnchor anchor{lowest, placement.lineX,
                               cursorSeconds <= model.minX + (static_cast<double>(model.maxX) - model.minX) / 2.0,
                               model.labelOffset * screen.twipsPerPixelY, 2.0 * screen.twipsPerPixelX};
    const ReadoutPlace box = placeReadout(room, anchor, ReadoutObstacles{model.eventLabelBoxes, model.eventLabelWidest},
                                          head, listedEvents(model, c), style);
    placement.readout = box.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    placement.labelSize = box.size;
    placement.labelLeft = static_cast<float>(box.at.x());
    placement.labelTop = static_cast<float>(box.at.y());
    return placement;
}

void drawReadout(TwipSurface& surface, const QRectF& box, const QStringList& lines, double lineStep,
                 std::uint32_t backColour, std::uint32_t textColour)
{
    surface.fillBox(box.left(), box.top(), box.right(), box.bottom(), backColour, ReadoutOpacity);
    surface.setForeColor(textColour);
    double top = box.top();
    for (const QString& line : lines) {
        surface.printTextAt(box.left(), top, line);
        top += lineStep;
    }
}

} // namespace ZetGraph
