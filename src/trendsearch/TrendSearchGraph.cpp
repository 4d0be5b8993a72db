/*
 * Turns an alarm trend record into the picture held by the graph control. Fill empties the
 * control, adds gas 0 as its one series, feeds it a point per sample through PointValue, then sets
 * the alarm label, visibility, zoom and axis limits and draws once at the end. The PointValue that
 * takes a record gathers the fields; the one that takes a Reading makes the decision and needs no
 * record. What the window needs for its own switches is handed back, so no widget but the graph is
 * touched.
 */
#include "trendsearch/TrendSearchGraph.h"

#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/trend/clsAlarm.h"

#include <algorithm>
#include <array>

using namespace UiTexts;

namespace TrendSearchGraph {

namespace {

// The label needs the samples after the moment too.
constexpr int LabelledCount = AlarmSample + 1;

QString sampleTime(double date)
{
    return modMain::MediumDateTimeText(date);
}

} // namespace

// Going through the displayed text keeps the curve in step with the table, since both take their
// decimals from ValueText.
float ShownValue(float value, int decimals)
{
    const auto number = NumberText::toNumber(modGasCommon::ValueText(value, decimals));
    return number ? float(*number) : ZetGraph::NoValue;
}

float PointValue(const Reading& r)
{
    // A slot-4 reading of 2 with a ratio of 20000 draws an over-range point at 2 * 1000000 / 20000
    // = 100.
    if (r.Enabled && r.Value >= r.FullScale) {
        // A ratio of 0 (or none) cannot convert; the full scale stands in.
        if (r.SlotFour > 0 && r.SlotFour <= r.SlotFourFull && r.Ratio > 0)
            return float(double(r.SlotFour) * SlotFourFactor / double(r.Ratio));
        return ShownValue(r.FullScale, r.Decimals);
    }
    // NoData itself and everything below it fall through to the gap.
    if (r.Value > float(NoData))
        return ShownValue(r.Value, r.Decimals);
    return ZetGraph::NoValue;
}

float PointValue(const clsAlarm& record, int sample)
{
    using namespace GasInfoIndex;
    Reading r;
    r.Value = record.value(0, sample);
    r.SlotFour = record.value(4, sample);
    r.FullScale = record.GasListInfo(0, Full).toFloat();
    r.SlotFourFull = record.GasListInfo(4, Full).toFloat();
    r.Decimals = record.GasListInfo(0, Point).toInt();
    r.Enabled = record.GasListInfo(0, Enable).toBool();
    r.Ratio = record.GasListInfo(0, Ratio).toFloat();
    return PointValue(r);
}

QStringList ZoomEntries(int sampleCount)
{
    // The limits are exclusive: 30 samples offer just 1, while 361 offer 1, 3, 5, 10, 20 and 30.
    static const std::array<std::pair<int, int>, 6> steps{
        {{30, 3}, {50, 5}, {100, 10}, {200, 20}, {300, 30}, {500, 50}}};
    QStringList entries{QStringLiteral("1")};
    for (const auto& [above, factor] : steps) {
        if (sampleCount > above)
            entries << QString::number(factor);
    }
    return entries;
}

QString TopTitle(const clsAlarm& record)
{
    return modMain::LoadResText(TextDataBrowse, {record.GasBaseInfo(BaseInfoIndex::Names).toString()})
        + QStringLiteral(" - ") + modMain::LoadResText(TextAlarmTrend);
}

QString BottomTitle(const clsAlarm& record)
{
    // The record must hold at least one sample, as the last index is the count less one.
    const int last = record.DataCount() - 1;
    return modMain::LoadResText(TextSamplingSpan,
                                {sampleTime(record.DateTimes(0)), sampleTime(record.DateTimes(last))});
}

FillResult Fill(const clsAlarm& record, uclZetGraph& graph, const Switches& switches, std::uint32_t colour)
{
    using namespace GasInfoIndex;
    FillResult result;
    graph.Clear();
    graph.setCursorVisible(switches.Cursor);
    QFont font = graph.font();
    font.setBold(true);
    graph.setFont(font);

    result.GasCaption = modGasCommon::GasCaption(record, 0);
    const int decimals = record.GasListInfo(0, Point).toInt();
    graph.AddSample(record.GasListInfo(0, Name).toString(), colour,
                    QLatin1Char('#') + modGasCommon::DecimalFormat(decimals), record.GasListInfo(0, Full).toFloat());
    graph.setEventVisible(0, switches.Event);
    graph.setTitleTop(TopTitle(record));
    graph.setTitleBottom(BottomTitle(record));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));

    // The control holds MaxSamples + 1 samples; a longer record is cut there.
    const int count = std::clamp(record.DataCount(), 0, graph.MaxSamples() + 1);
    for (int i = 0; i < count; ++i) {
        graph.setValueX(i, record.DateTimes(i));
        graph.setValueY(0, i, PointValue(record, i));
    }
    graph.setSampleCount(count);

    result.GasEnabled = record.GasListInfo(0, Enable).toBool();
    graph.setSampleVisible(0, result.GasEnabled);
    // A trend of 361 samples or fewer ends at or before the alarm moment and gets no label.
    if (count > LabelledCount) {
        graph.setEventFlag(CommonLabels, AlarmSample, QStringLiteral("Alarm"));
        graph.setEventVisible(CommonLabels, switches.Event);
    }
    // Counted from what the control took, so a record cut above offers no factor for the samples
    // it lost.
    result.ZoomEntries = ZoomEntries(graph.SampleCount());
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0);
    graph.setMaxY(0);
    graph.Refresh();
    return result;
}

} // namespace TrendSearchGraph
