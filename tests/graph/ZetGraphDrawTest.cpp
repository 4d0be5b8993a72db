// Series lines, event markers and labels on the recording surface, and on
// a picture where what is seen is in its pixels.
#include "GraphFixtures.h"

#include "graph/LongRgb.h"
#include "graph/PainterTwipSurface.h"
#include "graph/RecordingTwipSurface.h"
#include "graph/ZetGraphPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace ZetGraph;

namespace {

// Coordinates are computed: equal within a hundredth of a twip, whatever
// the optimiser did with the arithmetic.
constexpr double TwipTolerance = 0.01;

struct Segment {
    double x1, y1, x2, y2;
    bool operator==(const Segment& o) const
    {
        return std::fabs(x1 - o.x1) <= TwipTolerance && std::fabs(y1 - o.y1) <= TwipTolerance
            && std::fabs(x2 - o.x2) <= TwipTolerance && std::fabs(y2 - o.y2) <= TwipTolerance;
    }
};

std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// A readout whose every line is `width` twips across, `step` twips below the
// one before it and `height` high; the line that counts events left out
// reads "+<n> more".
ReadoutStyle linesOf(double width, double step, double height)
{
    ReadoutStyle style;
    style.lineWidth = [width](const QString&) { return width; };
    style.lineStep = step;
    style.lineHeight = height;
    style.moreLine = [](int leftOut) { return QStringLiteral("+%1 more").arg(leftOut); };
    return style;
}

std::vector<Segment> segments(const RecordingTwipSurface& surface)
{
    std::vector<Segment> found;
    for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Line))
        found.push_back({op.x1, op.y1, op.x2, op.y2});
    return found;
}

ZetGraphModel laidOutModel(int seriesCount, int samples, RecordingTwipSurface& surface)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, seriesCount);
    GraphFixtures::fillTimeAxis(model, samples);
    for (int s = 0; s < seriesCount; ++s)
        for (int i = 0; i < samples; ++i)
            model.setValueY(s, i, static_cast<float>(i % 7));
    layoutPlot(model, surface, true);
    return model;
}

} // namespace

TEST(ZetGraphLines, GapsGiveDotsAndFlatLeadIns)
{
    RecordingTwipSurface surface;
    ZetGraphModel model = laidOutModel(1, 6, surface);
    const float M = NoValue;
    GraphFixtures::setSamples(model, 0, {1, 2, M, M, 5, 6});
    surface.forget();
    drawDataLines(model, surface);

    const auto x = [&](int i) -> double { return model.xPos(model.xSeconds(i)); };
    const auto y = [&](float v) -> double { return model.yPos(v, 0); };
    const std::vector<Segment> expected{
        {x(0), y(1), x(1), y(2)}, {x(1), y(2), x(1), y(2)}, // dot before the gap
        {x(2), y(M), x(2), y(M)},                           // dot at the marker's own level
        {x(3), y(5), x(4), y(5)},                           // flat lead-in after the gap
        {x(4), y(5), x(5), y(6)},
    };
    EXPECT_EQ(segments(surface), expected);
    EXPECT_EQ(surface.ops().front().colour, model.series[0].colour);
}

TEST(ZetGraphLines, OnlySamplesInsideTheLeftClosedRangeStartALine)
{
    const struct {
        float minX;
        float maxX;
        std::size_t lines;
    } cases[] = {{0, 300, 5}, {0, 120, 2}, {60, 120, 1}, {60, 61, 1}, {301, 400, 0}};
    for (const auto& c : cases) {
        RecordingTwipSurface surface;
        ZetGraphModel model = laidOutModel(1, 6, surface);
        model.minX = c.minX;
        model.maxX = c.maxX;
        surface.forget();
        drawDataLines(model, surface);
        EXPECT_EQ(surface.opsOf(RecordedOp::Kind::Line).size(), c.lines) << c.minX << ".." << c.maxX;
    }
}

TEST(ZetGraphLines, EachSeriesIsOneBatchCulledToTheShownRange)
{
    RecordingTwipSurface surface;
    ZetGraphModel model = laidOutModel(3, 1000, surface);
    model.series[1].visible = false;
    model.minX = 100 * 60;
    model.maxX = 150 * 60;
    layoutPlot(model, surface, true);
    surface.forget();
    drawDataLines(model, surface);
    EXPECT_EQ(surface.lineBatches(), 2);
    const QList<RecordedOp> lines = surface.opsOf(RecordedOp::Kind::Line);
    ASSERT_EQ(lines.size(), 2 * 50) << "samples 100 to 149 of two series";
    EXPECT_EQ(lines.front().x1, model.plotLeft);
    EXPECT_FLOAT_EQ(lines.back().x2, model.plotLeft + model.plotWidth) << "the last line ends on MaxX";
}

TEST(ZetGraphLines, HiddenSeriesAndSeriesWithoutSamplesDrawNothing)
{
    RecordingTwipSurface surface;
    ZetGraphModel model = laidOutModel(2, 6, surface);
    model.series[0].visible = false;
    model.series[1].lastIndex = 0;
    surface.forget();
    drawDataLines(model, surface);
    EXPECT_TRUE(surface.ops().isEmpty());
}

TEST(ZetGraphEvents, RowsOfSeriesEventsDependOnTheHalfSeriesCount)
{
    const struct {
        int seriesCount;
        int series;
        bool upperBand;
        double offset; // from PlotTop (upper band) or PlotTop + PlotHeight
    } cases[] = {
        {2, 0, true, 300}, {2, 1, false, -750}, {3, 1, true, 450}, {3, 2, false, -900}, {5, 4, false, -1200},
    };
    for (const auto& c : cases) {
        RecordingTwipSurface surface;
        ZetGraphModel model = laidOutModel(c.seriesCount, 10, surface);
        model.setEventX(c.series, 0, GraphFixtures::Day0 + 120 * GraphFixtures::OneSecond);
        model.setEventFlag(c.series, 0, "ALARM");
        model.setEventCount(c.series, 1);
        model.setEventVisible(c.series, true);
        surface.forget();
        drawEvents(model, surface);

        const double bottom = model.plotTop + model.plotHeight;
        const double y = c.upperBand ? model.plotTop + c.offset : bottom + c.offset;
        const double x = model.xPos(120);
        EXPECT_EQ(model.events[static_cast<std::size_t>(c.series)].rowY, static_cast<float>(y));
        ASSERT_EQ(surface.opsOf(RecordedOp::Kind::Polygon).size(), 1u);
        const RecordedOp* label = surface.findText("ALARM");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->y1, c.upperBand ? y - 240 : y + 120) << c.seriesCount << "/" << c.series;
        EXPECT_EQ(label->x1, x - 5 * 10 * 6.5 / 2) << "centred in the font 3.5 points smaller";
        EXPECT_EQ(label->fontSize, 6.5);
        EXPECT_FALSE(label->bold);
        EXPECT_EQ(label->colour, model.series[static_cast<std::size_t>(c.series)].colour);
    }
}

TEST(ZetGraphEvents, UnlabelledHiddenOrUncountedEventsAreNotDrawn)
{
    RecordingTwipSurface surface;
    surface.setFontBold(true);
    ZetGraphModel model = laidOutModel(2, 10, surface);
    for (int k = 0; k < 3; ++k)
        model.setEventX(0, k, GraphFixtures::Day0 + (k + 1) * 60 * GraphFixtures::OneSecond);
    model.setEventFlag(0, 0, "");
    model.setEventFlag(0, 1, "WARNING");
    model.setEventFlag(0, 2, "ALARM");
    model.setEventVisible(0, true);
    surface.forget();
    drawEvents(model, surface);
    EXPECT_EQ(surface.opsOf(RecordedOp::Kind::Polygon).size(), 1u) << "the count (2) leaves event 2 out";
    EXPECT_NE(surface.findText("WARNING"), nullptr);
    EXPECT_EQ(surface.fontSize(), 10.0);
    EXPECT_TRUE(surface.fontBold()) << "bold and size come back after the events";

    model.setEventVisible(0, false);
    surface.forget();
    drawEvents(model, surface);
    EXPECT_TRUE(surface.opsOf(RecordedOp::Kind::Polygon).isEmpty());
}

TEST(ZetGraphEvents, CommonLabelPointsUpNearTheBottom)
{
    RecordingTwipSurface surface;
    ZetGraphModel model = laidOutModel(1, 10, surface);
    model.setEventFlag(1000, 3, "Alarm");
    model.setEventVisible(1000, true);
    surface.forget();
    drawEvents(model, surface);

    const double bottom = model.plotTop + model.plotHeight;
    const double x = model.xPos(model.xSeconds(3));
    const QList<RecordedOp> markers = surface.opsOf(RecordedOp::Kind::Polygon);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers[0].colour, CommonMarkerColour);
    EXPECT_EQ(markers[0].points[0].y(), qRound((bottom - 300) / 15 + 1)) << "tip one pixel below the row";
    EXPECT_GT(markers[0].points[1].y(), markers[0].points[0].y()) << "pointing up";
    EXPECT_EQ(model.commonRowY, static_cast<float>(bottom - 300));
    const RecordedOp* label = surface.findText("Alarm");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y1, bottom - 180);
    EXPECT_EQ(label->x1, x - 5 * 65 / 2.0);
}

// Labels of events close in time would be drawn over one another; a label
// that would cover one already drawn goes a line lower (as many lines as it
// takes, a few at most), and labels apart keep the places of their rows.
TEST(ZetGraphEvents, ALabelThatWouldCoverAnotherGoesALineLower)
{
    // One series: its events lie in the lower band, labels below the
    // markers. Labels are 65 twips a character wide and 130 high (6.5 points).
    const double line = 20 * 6.5;
    const struct {
        const char* what;
        std::vector<int> seconds; // of each event, labelled in turn
        std::vector<const char*> labels;
        std::vector<int> linesLower; // expected, per label
        bool common;                 // an Alarm common label at sample 3 as well
    } cases[] = {
        {"two close events: the second a line lower", {120, 130}, {"CAL ON", "CAL OFF"}, {0, 1}, false},
        {"far apart: both keep their places", {60, 420}, {"CAL ON", "CAL OFF"}, {0, 0}, false},
        {"three close: each below the one before", {120, 125, 130}, {"WARNING", "ALARM", "CAL ON"}, {0, 1, 2}, false},
        {"a label lowered before does not move a later one apart from it",
         {120, 130, 480},
         {"CAL ON", "CAL OFF", "ALARM"},
         {0, 1, 0},
         false},
        {"the common label keeps its place when nothing is there", {60}, {"CAL ON"}, {0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTwipSurface surface;
        ZetGraphModel model = laidOutModel(1, 10, surface);
        for (std::size_t k = 0; k < c.seconds.size(); ++k) {
            model.setEventX(0, static_cast<int>(k), GraphFixtures::Day0 + c.seconds[k] * GraphFixtures::OneSecond);
            model.setEventFlag(0, static_cast<int>(k), c.labels[k]);
        }
        model.setEventCount(0, static_cast<int>(c.seconds.size()));
        model.setEventVisible(0, true);
        if (c.common) {
            model.setEventFlag(1000, 3, "Alarm");
            model.setEventVisible(1000, true);
        }
        surface.forget();
        drawEvents(model, surface);

        const double bottom = model.plotTop + model.plotHeight;
        const double row = bottom - 600; // series 0 of one: the lower band
        for (std::size_t k = 0; k < c.seconds.size(); ++k) {
            const RecordedOp* label = surface.findText(c.labels[k]);
            ASSERT_NE(label, nullptr) << c.labels[k];
            EXPECT_NEAR(label->y1, row + 120 + c.linesLower[k] * line, TwipTolerance) << c.labels[k];
            const double width = 65.0 * QString::fromLatin1(c.labels[k]).size();
            EXPECT_NEAR(label->x1, model.xPos(c.seconds[k]) - width / 2, TwipTolerance)
                << c.labels[k] << " stays centred on its event";
        }
        if (c.common) {
            const RecordedOp* alarm = surface.findText("Alarm");
            ASSERT_NE(alarm, nullptr);
            EXPECT_NEAR(alarm->y1, bottom - 180, TwipTolerance);
        }
        // No two labels cover each other.
        const QList<RecordedOp> texts = surface.opsOf(RecordedOp::Kind::Text);
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype k = i + 1; k < texts.size(); ++k) {
                const QRectF a(texts[i].x1, texts[i].y1, 65.0 * texts[i].text.size(), line);
                const QRectF b(texts[k].x1, texts[k].y1, 65.0 * texts[k].text.size(), line);
                EXPECT_FALSE(a.intersects(b)) << texts[i].text.toStdString() << " and " << texts[k].text.toStdString();
            }
    }
}

// A thick run of events (a whole trend shown at once) on a plot a few lines
// high: every marker stays, and every label is either drawn inside the plot
// or counted ("+7") at the markers.
TEST(ZetGraphEvents, EveryLabelOfAThickRunIsDrawnOrCounted)
{
    RecordingTwipSurface surface(9000, 2400);
    ZetGraphModel model = laidOutModel(1, 10, surface);
    for (int k = 0; k < 12; ++k) {
        model.setEventX(0, k, GraphFixtures::Day0 + (120 + k) * GraphFixtures::OneSecond);
        model.setEventFlag(0, k, "ALARM");
    }
    model.setEventCount(0, 12);
    model.setEventVisible(0, true);
    surface.forget();
    drawEvents(model, surface);

    const double line = 20 * 6.5;
    const QRectF plot(model.plotLeft, model.plotTop, model.plotWidth, model.plotHeight);
    EXPECT_EQ(surface.opsOf(RecordedOp::Kind::Polygon).size(), 12);
    int drawn = 0;
    int counted = 0;
    for (const RecordedOp& text : surface.opsOf(RecordedOp::Kind::Text)) {
        EXPECT_TRUE(plot.contains(QRectF(text.x1, text.y1, 65.0 * text.text.size(), line)))
            << text.text.toStdString() << " inside the plot";
        if (text.text == QStringLiteral("ALARM"))
            ++drawn;
        else if (text.text.startsWith(QLatin1Char('+')))
            counted += text.text.mid(1).toInt();
    }
    EXPECT_GE(drawn, 4);
    EXPECT_GT(counted, 0);
    EXPECT_EQ(drawn + counted, 12);
    EXPECT_EQ(static_cast<int>(model.hiddenEventLabels.size()), counted);
}

// Five events a second apart (07:09:01 to 07:09:05) and "-ALARM" a minute
// later, on a trend of two hours at ten seconds, at the sizes the operator
// uses on a 1280 x 1024 screen (13 and 14 points) and on a 1920 x 1080 one
// (20 points), on a series of either band: the plot has room for every
// label, so each is drawn and none counted.
TEST(ZetGraphEvents, FiveCrowdedEventsAndAnAlarmAMinuteLaterAreAllLabelled)
{
    const struct {
        const char* what;
        double points;
        double width;
        double height;
    } screens[] = {
        {"1280 x 1024, 13 pt", 13, 17700, 8400},
        {"1280 x 1024, 14 pt", 14, 17700, 8400},
        {"1920 x 1080, 20 pt", 20, 27000, 10500},
    };
    const std::pair<int, const char*> events[] = {{1, "CAL ON"}, {2, "CAL OFF"},   {3, "WARNING"},
                                                  {4, "ALARM"},  {5, "Fail(Air)"}, {64, "-ALARM"}};
    for (const auto& screen : screens) {
        for (const int series : {0, 1}) {
            SCOPED_TRACE(testing::Message() << screen.what << ", series " << series);
            RecordingTwipSurface surface(screen.width, screen.height);
            surface.setFontSize(screen.points);
            ZetGraphModel model;
            GraphFixtures::addSeries(model, 2);
            GraphFixtures::fillTimeAxis(model, 720, 10);
            for (int s = 0; s < 2; ++s)
                for (int i = 0; i < 720; ++i)
                    model.setValueY(s, i, static_cast<float>(i % 7));
            // 07:09:00 is 69 minutes into a trend from 06:00.
            int k = 0;
            for (const auto& [second, label] : events) {
                model.setEventX(series, k, GraphFixtures::Day0 + (69 * 60 + second) * GraphFixtures::OneSecond);
                model.setEventFlag(series, k++, label);
            }
            model.setEventCount(series, k);
            model.setEventVisible(series, true);
            layoutPlot(model, surface, true);
            surface.forget();
            drawEvents(model, surface);

            for (const auto& [second, label] : events)
                EXPECT_NE(surface.findText(label), nullptr) << label;
            EXPECT_TRUE(model.hiddenEventLabels.empty());
        }
    }
}

namespace {

struct LabelCase {
    const char* what;
    int seriesCount;
    // Seconds and label of every event of series 0; each next series has
    // them this many seconds later.
    std::vector<std::pair<int, const char*>> events;
    int seriesApart;
    bool commonAlarm; // "Alarm" at sample 36 as well
    bool everyLabelShown;
};

// The events of one case on a time axis of 200 samples 10 seconds apart.
ZetGraphModel modelWithEvents(const LabelCase& c, RecordingTwipSurface& surface)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, c.seriesCount);
    GraphFixtures::fillTimeAxis(model, 200, 10);
    for (int s = 0; s < c.seriesCount; ++s)
        for (int i = 0; i < 200; ++i)
            model.setValueY(s, i, static_cast<float>(i % 7));
    for (int s = 0; s < c.seriesCount; ++s) {
        int k = 0;
        for (const auto& [seconds, label] : c.events) {
            model.setEventX(s, k, GraphFixtures::Day0 + (seconds + s * c.seriesApart) * GraphFixtures::OneSecond);
            model.setEventFlag(s, k++, label);
        }
        model.setEventCount(s, k);
        model.setEventVisible(s, true);
    }
    if (c.commonAlarm) {
        model.setEventFlag(1000, 36, "Alarm");
        model.setEventVisible(1000, true);
    }
    layoutPlot(model, surface, true);
    return model;
}

std::vector<std::pair<int, const char*>> thickRun(int from, int count)
{
    const char* labels[] = {"WARNING", "Fail(Air)", "CAL ON", "CAL OFF", "ALARM"};
    std::vector<std::pair<int, const char*>> run;
    for (int k = 0; k < count; ++k)
        run.emplace_back(from + 3 * k, labels[k % 5]);
    return run;
}

} // namespace

// At every size the program takes, on the graph of a small window and of
// a large screen, no two event labels cover each other and each lies inside
// the plot. Events close in time ("WARNING" / "Fail(Air)", "CAL ON" /
// "CAL OFF"), at the plot's very ends, beside the common "Alarm" label, on
// one to five series (both bands): every label is shown (five series on the
// small graph leave too little room at the larger sizes); in a thick run a
// label with no room anywhere is left out.
TEST(ZetGraphEvents, NoTwoLabelsOverlapAndEachStaysInsideThePlotAtEverySize)
{
    const LabelCase cases[] = {
        {"pairs close in time, one series",
         1,
         {{600, "WARNING"}, {601, "Fail(Air)"}, {1200, "CAL ON"}, {1203, "CAL OFF"}},
         0,
         false,
         true},
        {"pairs close in time, two series",
         2,
         {{600, "WARNING"}, {602, "Fail(Air)"}, {1200, "CAL ON"}, {1203, "CAL OFF"}},
         1,
         false,
         true},
        {"four close, five series",
         5,
         {{100, "CAL ON"}, {102, "CAL OFF"}, {105, "WARNING"}, {107, "Fail(Air)"}},
         400,
         false,
         true},
        {"at the plot's ends", 3, {{0, "Fail(Air)"}, {1990, "WARNING"}}, 0, false, true},
        {"beside the common Alarm", 1, {{358, "CAL ON"}, {361, "CAL OFF"}, {365, "WARNING"}}, 0, true, true},
        {"a thick run on every series", 5, thickRun(300, 60), 1, true, false},
    };
    const struct {
        const char* what;
        double width;
        double height;
        int seriesWithEveryLabel;
    } pictures[] = {
        {"the trend search window's graph", 9000, 4500, 3},
        {"1280 x 1024", 17700, 8400, 5},
        {"1920 x 1080", 27000, 10500, 5},
    };
    for (const double points : {8.0, 9.0, 10.5, 11.0, 12.0, 13.0, 14.0, 16.0, 18.0, 20.0}) {
        for (const auto& picture : pictures) {
            for (const LabelCase& c : cases) {
                SCOPED_TRACE(testing::Message() << points << " pt, " << picture.what << ", " << c.what);
                RecordingTwipSurface surface(picture.width, picture.height);
                surface.setFontSize(points);
                ZetGraphModel model = modelWithEvents(c, surface);
                surface.forget();
                drawEvents(model, surface);

                const QRectF plot(model.plotLeft, model.plotTop, model.plotWidth, model.plotHeight);
                const double labelPoints = points - 3.5;
                std::vector<std::pair<QString, QRectF>> boxes;
                for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Text))
                    boxes.emplace_back(op.text,
                                       QRectF(op.x1, op.y1, 10 * labelPoints * op.text.size(), 20 * labelPoints));
                const int events = static_cast<int>(c.events.size()) * c.seriesCount + (c.commonAlarm ? 1 : 0);
                EXPECT_EQ(surface.opsOf(RecordedOp::Kind::Polygon).size(), events) << "every marker";
                if (c.everyLabelShown && c.seriesCount <= picture.seriesWithEveryLabel)
                    EXPECT_EQ(static_cast<int>(boxes.size()), events);
                else
                    EXPECT_GE(static_cast<int>(boxes.size()), c.seriesCount);
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    const auto& [text, box] = boxes[i];
                    EXPECT_TRUE(plot.contains(box)) << text.toStdString() << " at " << box.left() << "," << box.top();
                    for (std::size_t k = i + 1; k < boxes.size(); ++k)
                        EXPECT_FALSE(box.intersects(boxes[k].second))
                            << text.toStdString() << " and " << boxes[k].first.toStdString();
                }
            }
        }
    }
}

// At the operator's sizes (labels take 3.5 points less) two labels side by
// side on one line read as one word ("WARNINGFail(Air)"): neighbours keep a
// gap, the next going a line lower where they would not.
TEST(ZetGraphEvents, NeighbouringLabelsKeepAGap)
{
    for (const double points : {9.0, 12.0, 14.0}) {
        SCOPED_TRACE(points);
        const double charWidth = 10 * (points - 3.5);
        const double line = 20 * (points - 3.5);
        RecordingTwipSurface surface;
        surface.setFontSize(points);
        ZetGraphModel model = laidOutModel(1, 10, surface);
        // Each label starts just after the one before ends: less than the
        // gap apart, touching neither.
        const std::vector<const char*> labels = {"WARNING", "Fail(Air)", "ALARM"};
        double seconds = 60;
        for (int k = 0; k < 3; ++k) {
            if (k > 0) {
                const double centres = (std::strlen(labels[k - 1]) + std::strlen(labels[k])) / 2.0 * charWidth;
                seconds += std::ceil(centres / model.xScale);
            }
            model.setEventX(0, k, GraphFixtures::Day0 + seconds * GraphFixtures::OneSecond);
            model.setEventFlag(0, k, labels[k]);
        }
        model.setEventCount(0, 3);
        model.setEventVisible(0, true);
        surface.forget();
        drawEvents(model, surface);

        const QList<RecordedOp> texts = surface.opsOf(RecordedOp::Kind::Text);
        ASSERT_EQ(texts.size(), 3);
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype k = i + 1; k < texts.size(); ++k) {
                const QRectF a(texts[i].x1, texts[i].y1, charWidth * texts[i].text.size(), line);
                const QRectF b(texts[k].x1, texts[k].y1, charWidth * texts[k].text.size(), line);
                if (a.bottom() <= b.top() || b.bottom() <= a.top())
                    continue; // on other lines
                const double gap = std::max(b.left() - a.right(), a.left() - b.right());
                EXPECT_GE(gap, LabelMargin - TwipTolerance)
                    << texts[i].text.toStdString() << " and " << texts[k].text.toStdString();
            }
    }
}

// A label moved lower stays inside the plot, clear of its bottom border
// ("CAL OFF" stood on it, crossed by the trace); one with no room below
// goes above its marker.
TEST(ZetGraphEvents, LoweredLabelsStayInsideThePlot)
{
    for (const double points : {9.0, 12.0, 14.0}) {
        SCOPED_TRACE(points);
        const double line = 20 * (points - 3.5);
        RecordingTwipSurface surface;
        surface.setFontSize(points);
        ZetGraphModel model = laidOutModel(1, 10, surface);
        const std::vector<const char*> labels = {"CAL ON", "CAL OFF", "ALARM", "WARNING"};
        for (int k = 0; k < 4; ++k) {
            model.setEventX(0, k, GraphFixtures::Day0 + (120 + k) * GraphFixtures::OneSecond);
            model.setEventFlag(0, k, labels[static_cast<std::size_t>(k)]);
        }
        model.setEventCount(0, 4);
        model.setEventVisible(0, true);
        surface.forget();
        drawEvents(model, surface);

        const double bottom = model.plotTop + model.plotHeight;
        const double ownTop = bottom - 600 + 120; // series 0 of one: the lower band
        const double markerTop = bottom - 600 - 2.2 * MarkerSize;
        int lowered = 0;
        for (const RecordedOp& text : surface.opsOf(RecordedOp::Kind::Text)) {
            if (std::fabs(text.y1 - ownTop) <= TwipTolerance)
                continue;
            if (text.y1 > ownTop) {
                ++lowered;
                EXPECT_LE(text.y1 + line, bottom - LabelMargin + TwipTolerance) << text.text.toStdString();
            } else {
                EXPECT_LE(text.y1 + line, markerTop) << text.text.toStdString() << " above its marker";
            }
        }
        EXPECT_GT(lowered, 0);
    }
}

// The label places kept from one paint for the next follow every change of
// what they depend on: kept places that did not would put the labels where
// a fresh paint does not.
TEST(ZetGraphEvents, KeptLabelPlacesFollowDataZoomFaceAndSize)
{
    const struct {
        const char* what;
        std::function<void(ZetGraphModel&, RecordingTwipSurface&)> change;
    } cases[] = {
        {"nothing", [](ZetGraphModel&, RecordingTwipSurface&) {}},
        {"data: an event moves away",
         [](ZetGraphModel& model, RecordingTwipSurface&) {
             model.setEventX(0, 1, GraphFixtures::Day0 + 400 * GraphFixtures::OneSecond);
         }},
        {"zoom: the close events drawn apart",
         [](ZetGraphModel& model, RecordingTwipSurface&) {
             model.minX = 115;
             model.maxX = 140;
         }},
        {"face", [](ZetGraphModel&, RecordingTwipSurface& surface) { surface.setFontSize(14); }},
        {"size", [](ZetGraphModel&, RecordingTwipSurface& surface) { surface.setScaleSize(9000, 4000); }},
    };
    const auto labelTexts = [](const RecordingTwipSurface& surface) {
        std::vector<Segment> found; // text positions, as (x, y)-(0, 0)
        for (const RecordedOp& op : surface.opsOf(RecordedOp::Kind::Text))
            found.push_back({op.x1, op.y1, 0, 0});
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTwipSurface surface;
        ZetGraphModel model = laidOutModel(1, 10, surface);
        const char* labels[] = {"CAL ON", "CAL OFF", "ALARM"};
        for (int k = 0; k < 3; ++k) {
            model.setEventX(0, k, GraphFixtures::Day0 + (120 + 5 * k) * GraphFixtures::OneSecond);
            model.setEventFlag(0, k, labels[k]);
        }
        model.setEventCount(0, 3);
        model.setEventVisible(0, true);
        EventLabelPlaces kept;
        drawEvents(model, surface, &kept);

        c.change(model, surface);
        layoutPlot(model, surface, true);
        surface.forget();
        drawEvents(model, surface, &kept);
        const std::vector<Segment> fromKept = labelTexts(surface);
        surface.forget();
        drawEvents(model, surface);
        EXPECT_EQ(fromKept, labelTexts(surface));
    }
}

TEST(ZetGraphEvents, MarkerVerticesUseTheDevicePixelsOfTheSurface)
{
    const struct {
        double twipsPerPixel;
        bool printer;
        bool up;
        QList<QPoint> expected;
    } cases[] = {
        {15, false, false, {{100, 199}, {97, 193}, {103, 193}}},
        {15, false, true, {{100, 201}, {97, 207}, {103, 207}}},
        {12.5, false, false, {{125, 249}, {122, 241}, {128, 241}}},  // the screen ratio is whole: 12
        {2.4, true, false, {{625, 1249}, {608, 1204}, {642, 1204}}}, // a 600 dpi printer keeps 2.4
    };
    for (const auto& c : cases) {
        RecordingTwipSurface surface;
        surface.setTwipsPerPixel(c.twipsPerPixel, c.twipsPerPixel);
        surface.setPrinter(c.printer);
        drawEventMarker(surface, 1500, 3000, c.up, MarkerSize, 0x123456, 3);
        const QList<RecordedOp> polygons = surface.opsOf(RecordedOp::Kind::Polygon);
        ASSERT_EQ(polygons.size(), 1);
        EXPECT_EQ(polygons[0].points, c.expected) << c.twipsPerPixel << (c.up ? " up" : " down");
        EXPECT_EQ(polygons[0].penWidth, 3);
        EXPECT_EQ(surface.foreColor(), 0x123456u);
    }
}

TEST(ZetGraphCursor, ReadoutPlacement)
{
    // Ten samples a minute apart; S0 reads i (scale 0 to 20), S1 reads 5
    // (scale 0 to 10), so S0 is the lower point up to sample 4. The label
    // is 1000 twips wide and its lines 150 twips apart, 100 high: three
    // lines measure 400 twips. Screen pixels are 15 twips.
    enum class RestsOn { LowestPoint, BelowPlotTop, PlotBottom };
    const float none = -1000.0f;
    const struct {
        const char* what;
        int cursor;
        float minX;
        float maxX;
        float labelOffset;
        bool hideS0;
        float s0Value; // at the cursor's final sample, when not `none`
        float s1Value;
        int expected;
        bool rightOfLine;
        RestsOn restsOn;
    } cases[] = {
        {"inside, left half", 2, 0, 540, 0, false, none, none, 2, true, RestsOn::LowestPoint},
        {"right half", 8, 0, 540, 0, false, none, none, 8, false, RestsOn::LowestPoint},
        {"exactly the middle counts as the left half", 4, 0, 480, 0, false, none, none, 4, true, RestsOn::LowestPoint},
        {"before the window: its first sample", 1, 180, 480, 0, false, none, none, 3, true, RestsOn::LowestPoint},
        {"window starting between samples: the one at or before", 0, 150, 480, 0, false, none, none, 2, true,
         RestsOn::LowestPoint},
        {"beyond the window: its last sample", 9, 0, 300, 0, false, none, none, 5, false, RestsOn::LowestPoint},
        {"a hidden series still carries the label", 2, 0, 540, 0, true, none, none, 2, true, RestsOn::LowestPoint},
        {"every point above the scale: below the plot's top, inside it", 2, 0, 540, 0, false, 100, 50, 2, true,
         RestsOn::BelowPlotTop},
        {"a point below the scale: lowered to the bottom", 2, 0, 540, 0, false, -5, none, 2, true, RestsOn::PlotBottom},
        {"three Up presses: three pixels higher", 2, 0, 540, -3, false, none, none, 2, true, RestsOn::LowestPoint},
    };
    for (const auto& c : cases) {
        RecordingTwipSurface surface;
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 2);
        GraphFixtures::fillTimeAxis(model, 10);
        for (int i = 0; i < 10; ++i) {
            model.setValueY(0, i, static_cast<float>(i));
            model.setValueY(1, i, 5.0f);
        }
        layoutPlot(model, surface, true); // fixes the scales
        model.minX = c.minX;
        model.maxX = c.maxX;
        model.labelOffset = c.labelOffset;
        model.cursorIndex = static_cast<float>(c.cursor);
        model.series[0].visible = !c.hideS0;
        if (c.s0Value != none)
            model.setValueY(0, c.expected, c.s0Value);
        if (c.s1Value != none)
            model.setValueY(1, c.expected, c.s1Value);

        const CursorPlacement p = placeCursor(model, ScreenMetrics{}, linesOf(1000, 150, 100));
        EXPECT_EQ(model.cursorIndex, static_cast<float>(c.expected)) << c.what;
        const float lineX = model.xPos(model.xSeconds(c.expected));
        EXPECT_EQ(p.lineX, lineX) << c.what;
        EXPECT_EQ(p.lineTop, model.plotTop + 15) << c.what;
        EXPECT_EQ(p.lineBottom, model.plotTop + model.plotHeight - 15) << c.what;
        // Beside the line, moved in where that would stand outside the plot
        // (a line left of a window that starts between samples).
        const double beside = c.rightOfLine ? lineX + 30 : lineX - 1000 - 30;
        EXPECT_FLOAT_EQ(
            p.labelLeft,
            static_cast<float>(std::clamp(beside, model.plotLeft + 15.0, model.plotLeft + model.plotWidth - 1000.0)))
            << c.what;
        const double height = c.hideS0 ? 250 : 400;
        EXPECT_DOUBLE_EQ(p.labelSize.height(), height) << c.what;
        double top = 0;
        switch (c.restsOn) {
        case RestsOn::LowestPoint:
            top = std::max(model.yPos(model.sample(0, c.expected), 0), model.yPos(model.sample(1, c.expected), 1))
                - height + c.labelOffset * 15;
            break;
        case RestsOn::BelowPlotTop:
            top = model.plotTop + 15;
            break;
        case RestsOn::PlotBottom:
            top = model.plotTop + model.plotHeight - height;
            break;
        }
        EXPECT_FLOAT_EQ(p.labelTop, static_cast<float>(top)) << c.what;
        EXPECT_EQ(p.readout.contains("S0 : "), !c.hideS0) << c.what;
    }
}

// The readout lays a veil of the graph's back colour over its box first, so
// that the plot under it shows, fainter than its text, then its lines are
// printed from the box's top, one step apart.
TEST(ZetGraphCursor, ReadoutLaysATranslucentVeilBeforeItsText)
{
    RecordingTwipSurface surface;
    drawReadout(surface, QRectF(300, 450, 1200, 600), {"[03/15 00:05:00]", "S0 : 5.0", "S1 : 5.0"}, 200, 0xF0F0F0,
                LongRgb::Black);
    const QList<RecordedOp>& ops = surface.ops();
    ASSERT_EQ(ops.size(), 4);
    EXPECT_EQ(ops[0].kind, RecordedOp::Kind::FilledBox);
    EXPECT_EQ(ops[0].colour, 0xF0F0F0u);
    EXPECT_GE(ops[0].opacity, 0.4) << "the text stands out from the plot";
    EXPECT_LE(ops[0].opacity, 0.75) << "the trace and the labels under it still show";
    EXPECT_NEAR(ops[0].x1, 300, TwipTolerance);
    EXPECT_NEAR(ops[0].y1, 450, TwipTolerance);
    EXPECT_NEAR(ops[0].x2, 1500, TwipTolerance);
    EXPECT_NEAR(ops[0].y2, 1050, TwipTolerance);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(ops[i].kind, RecordedOp::Kind::Text);
        EXPECT_EQ(ops[i].colour, LongRgb::Black);
        EXPECT_NEAR(ops[i].x1, 300, TwipTolerance);
        EXPECT_NEAR(ops[i].y1, 450 + (i - 1) * 200, TwipTolerance);
    }
    EXPECT_EQ(ops[2].text, "S0 : 5.0");
}

namespace {

// Two series (series 0 in the upper band) of ten samples a minute apart,
// with the labels of `events` (second, label) on series 0.
ZetGraphModel modelWithLabels(RecordingTwipSurface& surface, const std::vector<std::pair<int, QString>>& events)
{
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 2);
    GraphFixtures::fillTimeAxis(model, 10);
    for (int i = 0; i < 10; ++i) {
        model.setValueY(0, i, 5.0f);
        model.setValueY(1, i, 5.0f);
    }
    int k = 0;
    for (const auto& [second, label] : events) {
        model.setEventX(0, k, GraphFixtures::Day0 + second * GraphFixtures::OneSecond);
        model.setEventFlag(0, k++, label);
    }
    model.setEventCount(0, k);
    model.setEventVisible(0, true);
    layoutPlot(model, surface, true);
    drawEvents(model, surface);
    return model;
}

// Thirty events a second apart from sample 3 (180 s) on: "E01" to "E30".
std::vector<std::pair<int, QString>> thirtyAtOneStep()
{
    std::vector<std::pair<int, QString>> events;
    for (int k = 1; k <= 30; ++k)
        events.emplace_back(179 + k, QStringLiteral("E%1").arg(k, 2, 10, QLatin1Char('0')));
    return events;
}

} // namespace

// The readout opens where it covers no event label or count: with the
// cursor on the first sample, its own place lies over the first events'
// labels. It lists the events of the cursor's step whose labels had no
// room, so that each can be read where its label is only counted.
TEST(ZetGraphCursor, ReadoutCoversNoLabelAndListsTheHiddenOnes)
{
    const struct {
        const char* what;
        double surfaceHeight;
        std::vector<std::pair<int, QString>> events;
        int cursor;
        ReadoutStyle readout;
        bool someHidden;
    } cases[] = {
        {"the first events' labels under its own place",
         6000,
         {{0, "CAL ON"}, {2, "CAL OFF"}, {60, "WARNING"}},
         0,
         linesOf(1200, 1400, 200),
         false},
        {"thirty at one step on a low plot", 2400, thirtyAtOneStep(), 3, linesOf(900, 20, 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTwipSurface surface(9000, c.surfaceHeight);
        ZetGraphModel model = modelWithLabels(surface, c.events);
        ASSERT_FALSE(model.eventLabelBoxes.empty());
        EXPECT_EQ(!model.hiddenEventLabels.empty(), c.someHidden);
        model.cursorIndex = static_cast<float>(c.cursor);
        const CursorPlacement p = placeCursor(model, ScreenMetrics{}, c.readout);
        const QRectF readout(p.labelLeft, p.labelTop, p.labelSize.width(), p.labelSize.height());
        for (const QRectF& box : model.eventLabelBoxes)
            EXPECT_FALSE(readout.intersects(box)) << box.left() << "," << box.top();
        for (const ZetGraphModel::HiddenEventLabel& hidden : model.hiddenEventLabels)
            EXPECT_TRUE(p.readout.contains(hidden.text + QStringLiteral("\r\n"))) << hidden.text.toStdString();
        for (const auto& [second, label] : c.events) {
            const bool hidden = std::any_of(model.hiddenEventLabels.begin(), model.hiddenEventLabels.end(),
                                            [&label](const auto& h) { return h.text == label; });
            EXPECT_EQ(p.readout.contains(label), hidden) << label.toStdString() << " listed only when hidden";
        }
    }
}

namespace {

// A thick run of events on one series over a trace flat at `value`, drawn
// as the control draws it (trace, then events) on a white picture of
// 1000 x 600 pixels at 15 twips a pixel; the counts' places in `places`.
QImage paintedRun(double value, bool withTrace, EventLabelPlaces& places)
{
    QImage picture(1000, 600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    PainterTwipSurface surface(painter, 15.0, 15.0, false, LongRgb::White);
    surface.setFontSize(14.0);
    LabelCase run{"", 1, thickRun(300, 60), 0, false, false};
    ZetGraphModel model;
    GraphFixtures::addSeries(model, 1);
    GraphFixtures::fillTimeAxis(model, 200, 10);
    for (int i = 0; i < 200; ++i)
        model.setValueY(0, i, static_cast<float>(value));
    model.series[0].minY = 0.0f;
    model.series[0].maxY = 100.0f;
    int k = 0;
    for (const auto& [seconds, label] : run.events) {
        model.setEventX(0, k, GraphFixtures::Day0 + seconds * GraphFixtures::OneSecond);
        model.setEventFlag(0, k++, label);
    }
    model.setEventCount(0, k);
    model.setEventVisible(0, true);
    layoutPlot(model, surface, true);
    if (withTrace)
        drawDataLines(model, surface);
    drawEvents(model, surface, &places);
    return picture;
}

} // namespace

// Where the trace runs low it runs through the label rows of the lower
// band: a count of labels left out ("+12"), in the trace's own colour,
// would be struck through and read as something else. The trace shows
// only faintly through a count's room, never at its full colour.
TEST(ZetGraphEvents, ACountIsNotStruckThroughByTheTrace)
{
    EventLabelPlaces found;
    paintedRun(50.0, false, found);
    ASSERT_FALSE(found.counts().empty());
    const EventLabelPlaces::Count count = found.counts().front();
    // The value whose trace runs through the middle of the count's row.
    EventLabelPlaces withoutTrace;
    EventLabelPlaces withTrace;
    const auto valueAt = [&](double y) {
        // The plot is the same in every paint of the run: its top and height
        // from the count's own paint.
        QImage probe(1000, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        PainterTwipSurface surface(painter, 15.0, 15.0, false, LongRgb::White);
        surface.setFontSize(14.0);
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        GraphFixtures::fillTimeAxis(model, 200, 10);
        model.series[0].minY = 0.0f;
        model.series[0].maxY = 100.0f;
        layoutPlot(model, surface, true);
        return static_cast<double>(model.yData(y, 0));
    };
    const double middle = count.top + count.height / 2.0;
    const double value = valueAt(middle);
    const QImage events = paintedRun(value, false, withoutTrace);
    const QImage crossed = paintedRun(value, true, withTrace);
    ASSERT_FALSE(withTrace.counts().empty());
    const QRgb trace = LongRgb::toQColor(0x000080u).rgb();
    const QRect box(static_cast<int>(std::ceil(count.left / 15.0)), static_cast<int>(std::ceil(count.top / 15.0)),
                    static_cast<int>(count.width / 15.0) - 1, static_cast<int>(count.height / 15.0) - 1);
    int traceRows = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool crossedHere = false;
        for (int x = box.left(); x <= box.right(); ++x) {
            if (events.pixel(x, y) != qRgb(255, 255, 255))
                continue; // the count's own ink
            EXPECT_NE(crossed.pixel(x, y), trace) << x << "," << y;
            crossedHere = crossedHere || crossed.pixel(x, y) != events.pixel(x, y);
        }
        traceRows += crossedHere ? 1 : 0;
    }
    EXPECT_GT(traceRows, 0) << "the trace runs through the count";
}
