/*
 * Fills a graph control with one gas series from an interval or alarm trend and draws it on a
 * report page. FillBrowseGraph resets the control, loads the samples through fillInterval or
 * fillAlarm, then resets zoom and axis limits; PrintGraph must come after it. IntervalPoint and
 * AlarmPoint turn readings into the drawn values, with GapPoint standing for a missing one. Both
 * series are limited to MaxSamples() + 1 points, but only the interval series drops repeated
 * samples.
 */
#include "print/GraphReport.h"

#include "app/UiTexts.h"
#include "common/AppSettings.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "graph/TwipSurface.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "print/ReportFrame.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"

#include <array>
#include <cmath>

using namespace UiTexts;

namespace {

using Values = std::array<float, 5>;

// Takes all five gas slots, since the thinning in fillInterval compares whole samples and not just
// the drawn gas.
Values sampleValues(const clsInterval& record, qint64 sample)
{
    Values values{};
    for (int gas = 0; gas < 5; ++gas)
        values[gas] = record.GasValue(gas, sample).toFloat();
    return values;
}

QString seriesFormat(int decimals)
{
    return QStringLiteral("#") + modGasCommon::DecimalFormat(decimals);
}

QString bottomTitle(double first, double last)
{
    return modMain::LoadResText(TextSamplingSpan,
                                {GraphReport::MediumDateTime(first), GraphReport::MediumDateTime(last)});
}

void prepare(uclZetGraph& graph)
{
    graph.Clear();
    graph.setCursorVisible(false);
    // The font is a copy, so the bold setting reaches the graph only through setFont.
    QFont font = graph.font();
    font.setBold(true);
    graph.setFont(font);
    graph.setDrawLineWidth(AppSettings().PrintWidth[0]);
    graph.setScaleLineWidth(AppSettings().PrintWidth[1]);
}

void fillInterval(uclZetGraph& graph, clsInterval& record)
{
    const int decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    graph.AddSample(record.GasListInfo(0, GasInfoIndex::Name).toString(), AppSettings().GraphColor[0],
                    seriesFormat(decimals));
    graph.setEventVisible(0, false);
    const QString names = record.GasBaseInfo(BaseInfoIndex::Names).toString();
    graph.setTitleTop(modMain::LoadResText(TextDataBrowse, {names}) + QStringLiteral(" - ")
                      + modMain::LoadResText(TextIntervalTrend));
    const qint64 count = record.DataCount();
    graph.setTitleBottom(bottomTitle(record.DateTimes(0), record.DateTimes(count - 1)));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));

    // Runs of unchanged samples shrink to their ends: a change in any gas,
    // drawn or not, keeps the samples around it.
    record.setGetOrder(0);
    int k = 0;
    Values lastTaken{};
    // The walk ends at code 0. A positive code is a sample number counted from 1, so code 1 is
    // sample 0; negative codes are passed over.
    for (qint64 code = record.getOrder(); code != 0; code = record.getOrder()) {
        if (code > 0) {
            const qint64 i = code - 1;
            const Values values = sampleValues(record, i);
            // For samples A A A A B B this takes 0, 3, 4 and 5: the first, the last A because the
            // next sample differs, the first B because it differs from the last taken, and the
            // final one. The run keeps both ends, so the line stays flat up to the change. The
            // test for the last sample must come before the one that reads sample i + 1, which
            // would otherwise run past the end.
            const bool taken =
                i == 0 || i == count - 1 || values != lastTaken || sampleValues(record, i + 1) != lastTaken;
            if (taken) {
                graph.setValueX(k, record.DateTimes(i));
                graph.setValueY(0, k, GraphReport::IntervalPoint(record, i));
                ++k;
                lastTaken = values;
            }
        }
        // Tested after the point is stored, so the walk stops with MaxSamples() + 1 points, in
        // slots 0 to MaxSamples().
        if (k > graph.MaxSamples())
            break;
    }
    graph.setSampleCount(k);
    const bool shown =
        record.GasListInfo(0, GasInfoIndex::Enable).toBool() || record.GasListInfo(4, GasInfoIndex::Enable).toBool();
    graph.setSampleVisible(0, shown);
}

void fillAlarm(uclZetGraph& graph, const clsAlarm& record)
{
    const int decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    graph.AddSample(record.GasListInfo(0, GasInfoIndex::Name).toString(), AppSettings().GraphColor[0],
                    seriesFormat(decimals), record.GasListInfo(0, GasInfoIndex::Full).toFloat());
    graph.setEventVisible(0, false);
    const QString names = record.GasBaseInfo(BaseInfoIndex::Names).toString();
    graph.setTitleTop(modMain::LoadResText(TextDataBrowse, {names}) + QStringLiteral(" - ")
                      + modMain::LoadResText(TextAlarmTrend));
    const int count = record.DataCount();
    graph.setTitleBottom(bottomTitle(record.DateTimes(0), record.DateTimes(count - 1)));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));
    // Capped like the interval graph, which the control's slots bound.
    const int points = std::min(count, graph.MaxSamples() + 1);
    for (int i = 0; i < points; ++i) {
        graph.setValueX(i, record.DateTimes(i));
        graph.setValueY(0, i, GraphReport::AlarmPoint(record, i));
    }
    graph.setSampleCount(points);
    graph.setSampleVisible(0, record.GasListInfo(0, GasInfoIndex::Enable).toBool());
    // Sample 360 is labelled only when at least one more follows it: 362 points get the label, 361
    // do not.
    if (points > GraphReport::AlarmLabelSample + 1) {
        graph.setEventFlag(GraphReport::CommonLabels, GraphReport::AlarmLabelSample, QStringLiteral("Alarm"));
        graph.setEventVisible(GraphReport::CommonLabels, true);
    }
}

} // namespace

namespace GraphReport {

QString MediumDateTime(double oleDate)
{
    return modMain::MediumDateTimeText(oleDate);
}

// Going through the text gives the graph the same rounding as the tables, so a drawn point and a
// printed cell agree.
float ShownValue(float value, int decimals)
{
    const std::optional<double> number = NumberText::toNumber(modGasCommon::ValueText(value, decimals));
    return number ? static_cast<float>(*number) : GapPoint;
}

float IntervalPoint(const clsInterval& record, qint64 sample)
{
    if (!record.GasListInfo(0, GasInfoIndex::Enable).toBool())
        return GapPoint;
    const float v = record.GasValue(0, sample).toFloat();
    const float full = record.GasListInfo(0, GasInfoIndex::Full).toFloat();
    const int decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    // Readings at or above full scale are drawn at full scale: with a full scale of 100, a reading
    // of 120 is drawn as 100. The NoData comparison below is strict, so NoData itself becomes a
    // gap.
    if (v >= full)
        return ShownValue(full, decimals);
    if (v > NoData)
        return ShownValue(v, decimals);
    return GapPoint;
}

float AlarmPoint(const clsAlarm& record, int sample)
{
    const float v = record.value(0, sample);
    const float full = record.GasListInfo(0, GasInfoIndex::Full).toFloat();
    const int decimals = record.GasListInfo(0, GasInfoIndex::Point).toInt();
    const bool enabled = record.GasListInfo(0, GasInfoIndex::Enable).toBool();
    // An over-range reading is replaced by slot 4's reading converted with gas 0's ratio: 2 in
    // slot 4 with a ratio of 50000 gives 2 * 1000000 / 50000 = 40. This result is not rounded
    // through ShownValue. A disabled gas skips the branch and keeps its reading uncapped; unlike
    // IntervalPoint it gives no gap for that, as fillAlarm hides the whole series instead.
    if (v >= full && enabled) {
        const float w = record.value(4, sample);
        const float slot4Full = record.GasListInfo(4, GasInfoIndex::Full).toFloat();
        const double ratio = record.GasListInfo(0, GasInfoIndex::Ratio).toDouble();
        // A ratio of 0 has no conversion; the reading is then drawn at the
        // full scale like any other over-range reading.
        if (w > 0.0f && w <= slot4Full && ratio != 0.0)
            return static_cast<float>(static_cast<double>(w) * OverRangeFactor / ratio);
        return ShownValue(full, decimals);
    }
    if (v > NoData)
        return ShownValue(v, decimals);
    return GapPoint;
}

void FillBrowseGraph(uclZetGraph& graph, ReportKind kind, clsInterval* interval, const clsAlarm* alarm)
{
    prepare(graph);
    if (kind == KindInterval) {
        // A default record stands in for a null pointer, so the fill functions can take
        // references.
        clsInterval empty;
        fillInterval(graph, interval ? *interval : empty);
    } else if (kind == KindAlarmTrend) {
        const clsAlarm empty;
        fillAlarm(graph, alarm ? *alarm : empty);
    }
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0.0f);
    graph.setMaxY(0.0f);
}

void PrintGraph(ReportFrame& frame, uclZetGraph& graph)
{
    TwipSurface& page = frame.page();
    // The graph spans 0.02 to 0.97 of the page width and 0.40 to 0.85 of its height; on a page
    // 10000 units high that is 4000 to 8500.
    graph.setSetDrawLeft(std::round(0.02 * page.scaleWidth()));
    graph.setSetDrawTop(std::round(0.4 * page.scaleHeight()));
    graph.setSetDrawWidth(std::round(0.95 * page.scaleWidth()));
    graph.setSetDrawHeight(std::round(0.45 * page.scaleHeight()));
    graph.setDrawObj(&page);
    graph.Refresh();
    // The page belongs to the frame, so the graph must not keep pointing at it once it has been
    // drawn.
    graph.setDrawObj(nullptr);
}

} // namespace GraphReport
