/*
 * Fills the trend graph from a loaded record. Both fills run in the same order: start clears the
 * graph, channelOf copies the gas settings into a plain Channel, one series is added, each sample
 * to be drawn goes through IntervalValue or AlarmValue, and finish resets the zoom and the axes.
 * The sample count must be set on the graph before finish, which reads it back for the zoom
 * entries. The value functions use nothing but their arguments, so the choice of scale, unit or
 * gap does not depend on the graph.
 */
#include "browse/BrowseGraph.h"

#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "common/ValueCodes.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"

#include <algorithm>
#include <cmath>

using namespace UiTexts;

namespace BrowseGraph {

namespace {

// A reading counts as a measurement only above this value, so codes such as -173 fall out with it.
// As a full scale it means "never set" and is compared exactly, which works because -101 has an
// exact float form.
constexpr float NoDataValue = -101.0f;
// The graph's common event list lies past every series.
constexpr int CommonEvents = 1000;

// The reading as the tables show it, read back as a number.
float shownValue(float value, int decimals)
{
    // Going through the text gives the graph the same rounding as the tables. A value whose text
    // is a word and not a number becomes a gap.
    const auto number = NumberText::toNumber(modGasCommon::ValueText(value, decimals));
    return number ? float(*number) : Gap;
}

// w x 1000000 / ratio; a ratio that is not above 0 gives no value.
float converted(float w, float ratio)
{
    // Written as a negation so that a NaN ratio is refused along with zero and negative ones.
    if (!(ratio > 0.0f))
        return Gap;
    // The product is formed in double and narrowed once at the end: w = 2.5 with a ratio of 50000
    // gives 2500000 / 50000 = 50.
    return float(double(w) * 1000000.0 / double(ratio));
}

bool fullScaleSet(float full)
{
    return full != NoDataValue;
}

template <typename Record>
Channel channelOf(const Record& record)
{
    Channel ch;
    ch.enabled = record.GasListInfo(0, GasInfoIndex::Enable).toBool();
    ch.full = record.GasListInfo(0, GasInfoIndex::Full).toFloat();
    ch.decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    // An absent ratio stays at -101 and is later refused by converted. An absent full scale of
    // channel 4 also stays at -101, so no positive reading can lie within it.
    const QVariant ratio = record.GasListInfo(0, GasInfoIndex::Ratio);
    ch.ratio = ratio.isValid() ? ratio.toFloat() : NoDataValue;
    const QVariant full4 = record.GasListInfo(4, GasInfoIndex::Full);
    ch.full4 = full4.isValid() ? full4.toFloat() : NoDataValue;
    return ch;
}

QString valueFormat(int decimals)
{
    // With an empty decimal format the result is "##0"; otherwise the format follows a single "#".
    const QString format = modGasCommon::DecimalFormat(decimals);
    return QLatin1Char('#') + (format.isEmpty() ? QStringLiteral("#0") : format);
}

void start(uclZetGraph& graph, const FillOptions& options)
{
    graph.Clear();
    graph.setCursorVisible(options.cursorOn);
    // font() hands out a copy, so the bold flag takes effect only when the font is set again.
    QFont font = graph.font();
    font.setBold(true);
    graph.setFont(font);
}

void finish(uclZetGraph& graph, FillResult& result)
{
    // A count of 120 passes the steps at 30, 50 and 100 and offers "1", "3", "5" and "10".
    result.zoomEntries = ZoomEntries(graph.SampleCount());
    result.sampleCount = graph.SampleCount();
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0.0f);
    graph.setMaxY(0.0f);
    graph.Refresh();
}

void titles(uclZetGraph& graph, const QString& names, int kindText, double first, double last)
{
    graph.setTitleTop(modMain::LoadResText(TextDataBrowse, {names}) + QStringLiteral(" - ")
                      + modMain::LoadResText(kindText));
    graph.setTitleBottom(modMain::LoadResText(TextSamplingSpan,
                                              {modMain::MediumDateTimeText(first), modMain::MediumDateTimeText(last)}));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));
}

} // namespace

float IntervalValue(const Channel& ch, int mode, float v, float w)
{
    if (!ch.enabled)
        return Gap;
    // In volume mode channel 4 alone decides, and the reading and full scale of channel 0 are
    // ignored. This test must come before the cap, or an over-range v would hide the converted
    // value.
    if (mode == SpecialValue::UnitVol)
        return w > NoDataValue ? converted(w, ch.ratio) : Gap;
    // Readings above the full scale are drawn at the full scale: v = 120 with a scale of 100 gives
    // 100.
    if (fullScaleSet(ch.full) && v >= ch.full)
        return shownValue(ch.full, ch.decimals);
    if (v > NoDataValue)
        return shownValue(v, ch.decimals);
    return Gap;
}

float AlarmValue(const Channel& ch, float v, float w)
{
    if (fullScaleSet(ch.full) && v >= ch.full && ch.enabled) {
        // At or over the full scale, channel 4 takes over while it reads above 0 and within its
        // own scale. With full = 100, full4 = 100 and ratio = 50000, v = 100 and w = 10 give 200;
        // with w = 0 the result is the full scale, 100.
        if (w > 0.0f && w <= ch.full4)
            return converted(w, ch.ratio);
        return shownValue(ch.full, ch.decimals);
    }
    if (v > NoDataValue)
        return shownValue(v, ch.decimals);
    return Gap;
}

QStringList ZoomEntries(int sampleCount)
{
    QStringList entries{QStringLiteral("1")};
    const std::pair<int, const char*> steps[] = {{30, "3"},   {50, "5"},   {100, "10"},
                                                 {200, "20"}, {300, "30"}, {500, "50"}};
    for (const auto& [above, text] : steps) {
        // The limit itself does not count: 30 samples give "1" alone, 31 add "3".
        if (sampleCount > above)
            entries << QString::fromLatin1(text);
    }
    return entries;
}

FillResult FillInterval(uclZetGraph& graph, clsInterval& record, const FillOptions& options)
{
    FillResult result;
    start(graph, options);
    const Channel ch = channelOf(record);
    result.gasCaption = modGasCommon::GasCaption(record, 0);
    graph.AddSample(record.GasListInfo(0, GasInfoIndex::Name).toString(), options.colour, valueFormat(ch.decimals));
    graph.setEventVisible(0, options.eventsOn);
    const qint64 count = record.DataCount();
    titles(graph, record.GasBaseInfo(BaseInfoIndex::Names).toString(), TextIntervalTrend, record.DateTimes(0),
           record.DateTimes(count - 1));

    // Runs of unchanged readings keep their first sample and the one just
    // before the next change; every change stays where it happened.
    std::array<float, 5> lastDrawn;
    lastDrawn.fill(-99.0f);
    // All five channels are compared, so a change in a channel that is not drawn also keeps a
    // sample.
    auto values = [&record](qint64 i) {
        std::array<float, 5> v{};
        for (int g = 0; g < 5; ++g)
            v[size_t(g)] = record.GasValue(g, i).toFloat();
        return v;
    };
    int n = 0;
    int mode = SpecialValue::UnitLel;
    // The record keeps the position of this walk, so it is rewound first. A positive k is sample k
    // - 1, a negative k is event -k - 1 and 0 ends the walk: 3 means sample 2, -1 means event 0.
    record.setGetOrder(0);
    for (qint64 k = record.getOrder(); k != 0; k = record.getOrder()) {
        if (k < 0) {
            const int code = int(std::lround(record.GasEvent(0, -k - 1).toFloat()));
            // A unit event sets the display mode for the samples after it. Other events are passed
            // over here and become markers in the later loop.
            if (code == SpecialValue::UnitLel || code == SpecialValue::UnitPpm || code == SpecialValue::UnitVol)
                mode = code;
            continue;
        }
        const qint64 i = k - 1;
        const std::array<float, 5> current = values(i);
        // The test for the last sample must stand before values(i + 1), which would otherwise read
        // past the end. For readings 5, 5, 5, 7 samples 0, 2 and 3 are drawn and sample 1 is
        // dropped.
        const bool drawn = i == 0 || i == count - 1 || current != lastDrawn || values(i + 1) != lastDrawn;
        if (!drawn)
            continue;
        graph.setValueX(n, record.DateTimes(i));
        graph.setValueY(0, n, IntervalValue(ch, mode, current[0], current[4]));
        ++n;
        lastDrawn = current;
        if (n > graph.MaxSamples())
            break;
    }

    // Markers for the status events; the two unit words that only restore a
    // range (LEL, vol) get none. The graph holds MaxEvents of them at most.
    int events = 0;
    for (qint64 e = 0; e < record.EventCount() && events < graph.MaxEvents(); ++e) {
        const int code = int(std::lround(record.GasEvent(0, e).toFloat()));
        // Skipped events do not advance the marker index, so the markers stay contiguous from 0
        // and the count set below matches them.
        if (code >= SpecialValue::NoData || code == SpecialValue::UnitLel || code == SpecialValue::UnitVol)
            continue;
        graph.setEventX(0, events, record.EventDateTimes(e));
        graph.setEventFlag(0, events, modGasCommon::ValueText(float(code), ch.decimals));
        ++events;
    }
    graph.setEventCount(0, events);
    result.eventCount = events;
    graph.setSampleCount(n);
    result.gasBoxes[0] = ch.enabled;
    graph.setSampleVisible(0, ch.enabled);
    finish(graph, result);
    return result;
}

FillResult FillAlarm(uclZetGraph& graph, const clsAlarm& record, const FillOptions& options)
{
    FillResult result;
    start(graph, options);
    const Channel ch = channelOf(record);
    result.gasCaption = modGasCommon::GasCaption(record, 0);
    // A full scale never set gives the graph its own default scale.
    graph.AddSample(record.GasListInfo(0, GasInfoIndex::Name).toString(), options.colour, valueFormat(ch.decimals),
                    ch.full > 0.0f ? ch.full : 10.0f);
    graph.setEventVisible(0, options.eventsOn);
    const int count = record.DataCount();
    titles(graph, record.GasBaseInfo(BaseInfoIndex::Names).toString(), TextAlarmTrend, record.DateTimes(0),
           record.DateTimes(count - 1));
    // Every alarm sample is drawn, so the graph index equals the record row and MomentRow can be
    // used directly for the marker.
    for (int i = 0; i < count; ++i) {
        graph.setValueX(i, record.DateTimes(i));
        graph.setValueY(0, i, AlarmValue(ch, record.value(0, i), record.value(4, i)));
    }
    graph.setSampleCount(count);
    for (int k = 0; k < 4; ++k) {
        result.gasBoxes[size_t(k)] = record.GasListInfo(k, GasInfoIndex::Enable).toBool();
        graph.setSampleVisible(k, result.gasBoxes[size_t(k)]);
    }
    if (count > clsAlarm::MomentRow + 1) {
        graph.setEventFlag(CommonEvents, clsAlarm::MomentRow, QStringLiteral("Alarm"));
        graph.setEventVisible(CommonEvents, options.eventsOn);
    }
    finish(graph, result);
    return result;
}

} // namespace BrowseGraph
