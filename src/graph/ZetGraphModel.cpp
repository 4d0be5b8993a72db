/*
 * Keeps the graph's data and turns drawing positions back into values. Dates, samples and events
 * come in through setters that grow the lists to the index written and ignore an index out of
 * range; the getters answer an unwritten entry with zero or empty text. Times are held both as
 * dates and as whole seconds from the first X entry, so that entry has to be dated before later
 * samples and events. The conversions at the end read the scales and the plot rectangle that the
 * layout leaves in the model.
 */
#include "graph/ZetGraphModel.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZetGraph {

namespace {

constexpr double SecondsPerDay = 86400.0;

// The index must not be negative; callers check it first. The reference holds only until the same
// vector grows again.
template <typename T>
T& growTo(std::vector<T>& items, int index)
{
    if (static_cast<std::size_t>(index) >= items.size())
        items.resize(static_cast<std::size_t>(index) + 1);
    return items[static_cast<std::size_t>(index)];
}

bool inRange(int i, int slotCount)
{
    return i >= 0 && i < slotCount;
}

} // namespace

std::int32_t secondsBetween(double date, double origin)
{
    // Dates count in days, so a difference of half a day gives 43200.
    const double seconds = roundHalfEven((date - origin) * SecondsPerDay);
    // The clamp below does not stop a NaN, and casting one to an integer is undefined.
    if (!std::isfinite(seconds))
        return 0;
    // A date 45000 days past the origin is 3888000000 seconds away and ends at 2147483647.
    const double clamped = std::clamp(seconds, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(clamped);
}

// Entries and labels grow separately, so an index may exist in one list and not in the other.
EventEntry EventRecord::entry(int k) const
{
    return k >= 0 && static_cast<std::size_t>(k) < entries.size() ? entries[static_cast<std::size_t>(k)] : EventEntry{};
}

QString EventRecord::label(int k) const
{
    return k >= 0 && static_cast<std::size_t>(k) < labels.size() ? labels[static_cast<std::size_t>(k)] : QString();
}

ZetGraphModel::ZetGraphModel()
{
    resetSeriesTables();
}

// Two slots are one nameless series and the spare. The three tables must keep the same length:
// isSlot looks at the series table alone, yet its answer guards indexes into all three.
void ZetGraphModel::resetSeriesTables()
{
    series.assign(2, SeriesRecord{});
    events.assign(2, EventRecord{});
    eventCounts.assign(2, 0);
}

// Five series give 2.5 and so 2, three give 1.5 and also 2; the layout puts series 0 up to that
// number on the left.
int ZetGraphModel::halfSeriesCount() const
{
    return static_cast<int>(roundHalfEven(seriesCount() / 2.0));
}

int ZetGraphModel::addSample(const QString& name, std::uint32_t colour, const QString& format, float fullScale)
{
    // A nameless first series is taken over before the tables grow. Otherwise the spare slot
    // becomes the new series and a fresh spare is appended to each table.
    int slot = 0;
    if (!series[0].name.isEmpty()) {
        slot = seriesCount();
        series.emplace_back();
        events.emplace_back();
        eventCounts.push_back(0);
    }
    SeriesRecord& record = series[static_cast<std::size_t>(slot)];
    record.name = name;
    record.colour = colour;
    record.visible = true;
    record.fullScale = fullScale;
    if (!format.isEmpty())
        record.format = format;
    events[static_cast<std::size_t>(slot)].visible = false;
    return slot;
}

// The X entries, titles and zoom stay as they are; old dates remain until they are overwritten.
void ZetGraphModel::clear()
{
    resetSeriesTables();
    sampleCount = 0;
    cursorIndex = 0.0f;
    labelOffset = 0.0f;
    for (int k = 0; k < MaxEvents && static_cast<std::size_t>(k) < commonLabels.size(); ++k)
        commonLabels[static_cast<std::size_t>(k)].clear();
}

double ZetGraphModel::xDate(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < x.size() ? x[static_cast<std::size_t>(i)].date : 0.0;
}

void ZetGraphModel::setValueX(int i, double date)
{
    if (!inRange(i, SampleSlots) || !std::isfinite(date))
        return;
    XRecord& entry = growTo(x, i);
    entry.date = date;
    // The seconds are fixed at the time of writing: a later change of entry 0 does not move
    // entries already stored.
    entry.seconds = i == 0 ? 0 : secondsBetween(date, x[0].date);
}

void ZetGraphModel::setDataX(int i, double date)
{
    if (!inRange(i, MaxSampleIndex))
        return;
    setValueX(i, date);
    if (sampleCount < i)
        sampleCount = i;
}

float ZetGraphModel::sample(int s, int i) const
{
    return isSlot(s) ? series[static_cast<std::size_t>(s)].sample(i) : 0.0f;
}

void ZetGraphModel::setValueY(int s, int i, float value)
{
    if (!isSeries(s) || !inRange(i, SampleSlots))
        return;
    SeriesRecord& record = series[static_cast<std::size_t>(s)];
    // A value that is no number at all can only be a gap.
    growTo(record.samples, i) = std::isfinite(value) ? value : NoValue;
    // The last index bounds the steps drawDataLines takes. Indexes skipped on the way read 0 and
    // not NoValue, so a gap has to be written.
    if (record.lastIndex < i)
        record.lastIndex = i;
}

EventEntry ZetGraphModel::eventEntry(int s, int k) const
{
    return isSlot(s) ? events[static_cast<std::size_t>(s)].entry(k) : EventEntry{};
}

void ZetGraphModel::setEventX(int s, int k, double date)
{
    if (!isSlot(s) || !inRange(k, MaxEvents) || !std::isfinite(date))
        return;
    EventEntry& entry = growTo(events[static_cast<std::size_t>(s)].entries, k);
    entry.date = date;
    const double origin = xDate(0);
    // A first sample without a date, or with one that rounds to day 0, gives nothing to measure
    // from: the event keeps its date with 0 seconds, and the count is not raised.
    if (roundHalfEven(origin) == 0.0) {
        entry.seconds = 0;
        return;
    }
    entry.seconds = secondsBetween(date, origin);
    int& count = eventCounts[static_cast<std::size_t>(s)];
    if (count < k)
        count = k;
}

QString ZetGraphModel::eventFlag(int s, int k) const
{
    if (s < 0)
        return {};
    // From seriesCount() upwards, the spare slot included, the number stands for the common
    // labels; gatherCommonEvents asks for them that way.
    if (isSeries(s))
        return events[static_cast<std::size_t>(s)].label(k);
    return k >= 0 && static_cast<std::size_t>(k) < commonLabels.size() ? commonLabels[static_cast<std::size_t>(k)]
                                                                       : QString();
}

void ZetGraphModel::setEventFlag(int s, int k, const QString& text)
{
    if (s < 0 || !inRange(k, MaxEvents))
        return;
    if (isSeries(s))
        growTo(events[static_cast<std::size_t>(s)].labels, k) = text;
    else
        growTo(commonLabels, k) = text;
}

int ZetGraphModel::eventCount(int s) const
{
    return isSlot(s) ? eventCounts[static_cast<std::size_t>(s)] : 0;
}

void ZetGraphModel::setEventCount(int s, int count)
{
    // The entries do not grow with the count. An index past the written labels reads as empty
    // text, which the painter and searchEvent skip.
    if (isSlot(s))
        eventCounts[static_cast<std::size_t>(s)] =
            std::clamp(count, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max()));
}

bool ZetGraphModel::eventVisible(int s) const
{
    if (s < 0)
        return false;
    return isSeries(s) ? events[static_cast<std::size_t>(s)].visible : commonEventFlag;
}

void ZetGraphModel::setEventVisible(int s, bool visible)
{
    if (s < 0)
        return;
    if (isSeries(s))
        events[static_cast<std::size_t>(s)].visible = visible;
    else
        commonEventFlag = visible;
}

void ZetGraphModel::setSampleCount(int count)
{
    sampleCount = std::clamp(count, 0, SampleSlots);
}

ZetGraphModel::SampleSpan ZetGraphModel::sampleSpan() const
{
    if (sampleCount <= 0)
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    const std::int32_t first = xSeconds(0);
    const std::int32_t last = xSeconds(sampleCount - 1);
    // Dates may run backwards, so the two ends are put in order; samples between them are not
    // looked at.
    return {std::min(first, last), std::max(first, last)};
}

std::int32_t ZetGraphModel::onSampleSpan(std::int32_t seconds) const
{
    return sampleSpan().clamp(seconds);
}

float ZetGraphModel::xData(double pos) const
{
    // The layout leaves a scale of 0 when the range is empty or too small to scale, and dividing
    // by it must be avoided.
    if (xScale == 0.0f)
        return minX;
    // Inverse of xMap: with plotLeft 600, xScale 2 and minX 100, position 800 gives 200.
    return static_cast<float>((pos - plotLeft) / static_cast<double>(xScale) + minX);
}

float ZetGraphModel::yData(double pos, int s) const
{
    if (!isSlot(s))
        return 0.0f;
    const SeriesRecord& record = series[static_cast<std::size_t>(s)];
    if (record.yScale == 0.0f)
        return record.minY;
    // Positions grow downwards, values upwards: with plotTop 120, plotHeight 1000, yScale 10 and
    // minY 0, position 620 lies 500 above the bottom and gives 50.
    return static_cast<float>((static_cast<double>(plotTop) + plotHeight - pos) / static_cast<double>(record.yScale)
                              + record.minY);
}

} // namespace ZetGraph
