// The time labels under the plot, on the recording surface (a character 10
// twips per point wide), over a table of time spans, at the smallest and
// the largest face an operator is offered, in narrow and wide pictures and
// on paper: every label is centred on its tick, starts right of the
// surface's left edge and beyond the room the label before keeps (its tick
// and 1.125 of its half width), and ends inside its room; the last sample
// shown is dated, and the first wherever its label starts right of the edge.
#include "GraphFixtures.h"

#include "graph/RecordingTwipSurface.h"
#include "graph/ZetGraphFormat.h"
#include "graph/ZetGraphPainter.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ZetGraph;

namespace {

struct Span {
    const char* name;
    std::vector<int> seconds; // of each sample from the first
    int zoom = 1;
    int scroll = 0; // the first sample shown when zoomed
};

std::vector<int> evenly(int count, int step)
{
    std::vector<int> seconds;
    for (int i = 0; i < count; ++i)
        seconds.push_back(i * step);
    return seconds;
}

// A trend thinned on its way into the graph: runs of unchanged readings
// keep their first and last samples, so the samples stand unevenly.
std::vector<int> thinned()
{
    std::vector<int> seconds;
    int t = 0;
    for (int i = 0; i < 150; ++i) {
        seconds.push_back(t);
        t += i % 9 == 8 ? 1800 : (i % 4 == 0 ? 10 : 120);
    }
    return seconds;
}

const Span spans[] = {
    {"half an hour of 10 s", evenly(181, 10)},
    {"200 samples of 10 s", evenly(200, 10)},
    {"a day of minutes", evenly(1441, 60)},
    {"a week of 10 min", evenly(1009, 600)},
    {"a thinned trend", thinned()},
    {"two samples", evenly(2, 3600)},
    {"zoom 5 in the middle", evenly(1000, 10), 5, 437},
    {"zoom 50 at the end", evenly(1000, 10), 50, 980},
};

struct Room {
    const char* name;
    bool printer;
    double width; // of the picture, or of the page
};

const Room rooms[] = {
    {"narrow picture", false, 7000}, {"smallest window", false, 9300}, {"picture", false, 15000},
    {"wide picture", false, 34000},  {"portrait page", true, 11900},   {"landscape page", true, 16800},
};

struct Label {
    double left;
    double right;
    QString text;
};

void showRange(ZetGraphModel& model, const Span& span)
{
    const int n = static_cast<int>(span.seconds.size());
    for (int i = 0; i < n; ++i)
        model.setValueX(i, GraphFixtures::Day0 + span.seconds[static_cast<std::size_t>(i)] * GraphFixtures::OneSecond);
    model.setSampleCount(n);
    model.zoom = span.zoom;
    if (span.zoom > 1) {
        // As the scroll bar leaves it.
        model.minX = static_cast<float>(model.xSeconds(span.scroll));
        model.maxX = static_cast<float>(model.xSeconds(std::min(n - 1, n / span.zoom + span.scroll)));
    }
}

int firstShown(const ZetGraphModel& model)
{
    int i = 0;
    while (model.xSeconds(i) < model.minX)
        ++i;
    return i;
}

int lastShown(const ZetGraphModel& model)
{
    int i = model.sampleCount - 1;
    while (model.xSeconds(i) > model.maxX)
        --i;
    return i;
}

} // namespace

TEST(ZetGraphTimeLabels, CentredAnEighthOfAHalfWidthApartWithTheEndsDatedWhereTheyFit)
{
    constexpr double Tolerance = 0.01;
    for (const Span& span : spans) {
        for (const Room& room : rooms) {
            for (double points : {9.0, 14.0}) {
                const std::string where =
                    std::string(span.name) + ", " + room.name + ", " + std::to_string(int(points)) + " pt";
                ZetGraphModel model;
                GraphFixtures::addSeries(model, 1);
                showRange(model, span);
                RecordingTwipSurface surface(room.width, 8000);
                surface.setFontSize(points);
                surface.setPrinter(room.printer);
                double roomRight = room.width;
                if (room.printer) {
                    // As the graph report places it on its page.
                    model.drawLeft = static_cast<float>(std::round(0.02 * room.width));
                    model.drawTop = 3000;
                    model.drawWidth = static_cast<float>(std::round(0.95 * room.width));
                    model.drawHeight = 4500;
                    roomRight = static_cast<double>(model.drawLeft) + model.drawWidth;
                }
                layoutPlot(model, surface, !room.printer);
                ASSERT_GT(model.xScale, 0.0f) << where;
                drawFrame(model, surface, ScreenMetrics{});

                const double bottom = static_cast<double>(model.plotTop) + model.plotHeight;
                QList<Label> labels;
                QList<double> ticks;
                for (const RecordedOp& op : surface.ops()) {
                    if (op.kind == RecordedOp::Kind::Text && op.y1 == bottom + 80)
                        labels.append({op.x1, op.x1 + surface.textWidth(op.text), op.text});
                    if (op.kind == RecordedOp::Kind::Line && op.y1 == bottom && op.y2 == bottom + 40)
                        ticks.append(op.x1);
                }
                ASSERT_FALSE(labels.isEmpty()) << where;
                ASSERT_EQ(labels.size(), ticks.size()) << where;

                const int first = firstShown(model);
                const int last = lastShown(model);
                const auto dateOf = [&model](int i) { return ZetGraphFormat::date(model.xDate(i), model.formatX); };
                const double firstTick = model.xPos(model.xSeconds(first));
                const bool firstFits = firstTick - surface.textWidth(dateOf(first)) / 2.0 > 0.0;
                EXPECT_EQ(labels.front().text == dateOf(first), firstFits)
                    << where << ": the start is dated where its label starts right of the edge";
                EXPECT_EQ(labels.back().text, dateOf(last)) << where << ": the end is dated";
                EXPECT_EQ(ticks.back(), model.xPos(model.xSeconds(last))) << where;

                for (qsizetype k = 0; k < labels.size(); ++k) {
                    const Label& label = labels[k];
                    const std::string text = label.text.toStdString();
                    const double width = label.right - label.left;
                    EXPECT_NEAR(label.left, ticks[k] - width / 2.0, Tolerance) << where << ": " << text;
                    EXPECT_GT(label.left, 0.0) << where << ": " << text;
                    EXPECT_LE(label.right, roomRight + Tolerance) << where << ": " << text;
                    if (k > 0) {
                        const Label& before = labels[k - 1];
                        const double kept = ticks[k - 1] + 1.125 * (before.right - before.left) / 2.0;
                        EXPECT_GT(label.left, kept - Tolerance)
                            << where << ": " << before.text.toStdString() << " and " << text;
                    }
                }
            }
        }
    }
}

// The labels stand as close as the rule lets them, and no closer: ticks
// a twip beyond the room a 12-point label keeps (1680 twips wide: 840 for
// its half and 105 as the gap, plus 840 for the next one's half) carry a
// label each, a twip short of it every other one.
TEST(ZetGraphTimeLabels, AsCloseAsAnEighthOfAHalfWidth)
{
    const struct {
        float drawWidth; // less 840 for the label column: ten tick spacings
        double spacing;
        std::vector<int> dated;
    } cases[] = {
        {18700, 1786, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {18680, 1784, {0, 2, 4, 6, 8, 10}},
    };
    for (const auto& c : cases) {
        ZetGraphModel model;
        GraphFixtures::addSeries(model, 1);
        GraphFixtures::fillTimeAxis(model, 11, 10);
        model.drawLeft = 1000;
        model.drawWidth = c.drawWidth;
        model.drawHeight = 4000;
        RecordingTwipSurface window(30000, 6000);
        window.setFontSize(12);
        layoutPlot(model, window, false);
        ASSERT_NEAR(model.xPos(model.xSeconds(1)) - model.xPos(model.xSeconds(0)), c.spacing, 0.01);
        drawFrame(model, window, ScreenMetrics{});
        const double bottom = static_cast<double>(model.plotTop) + model.plotHeight;
        std::vector<int> dated;
        for (const RecordedOp& op : window.opsOf(RecordedOp::Kind::Text)) {
            for (int i = 0; i < model.sampleCount; ++i)
                if (op.y1 == bottom + 80 && op.text == ZetGraphFormat::date(model.xDate(i), model.formatX))
                    dated.push_back(i);
        }
        EXPECT_EQ(dated, c.dated) << c.spacing << " twips apart";
    }
}
