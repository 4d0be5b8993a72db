// The time labels under the plot, on the recording surface (a character 10
// twips per point wide), over a table of time spans, at the smallest and
// the largest face an operator is offered, in narrow and wide pictures and
// on paper: both ends of the shown range are dated, every label stands
// whole inside its room and over its tick, and no two come closer than two
// digits of the face.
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

TEST(ZetGraphTimeLabels, BothEndsAreDatedAndNoTwoLabelsCrowd)
{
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
                double roomLeft = 0.0;
                double roomRight = room.width;
                if (room.printer) {
                    // As the graph report places it on its page.
                    model.drawLeft = static_cast<float>(std::round(0.02 * room.width));
                    model.drawTop = 3000;
                    model.drawWidth = static_cast<float>(std::round(0.95 * room.width));
                    model.drawHeight = 4500;
                    roomLeft = model.drawLeft;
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
                EXPECT_EQ(labels.front().text, dateOf(first)) << where << ": the start is dated";
                EXPECT_EQ(ticks.front(), model.xPos(model.xSeconds(first))) << where;
                EXPECT_EQ(labels.back().text, dateOf(last)) << where << ": the end is dated";
                EXPECT_EQ(ticks.back(), model.xPos(model.xSeconds(last))) << where;

                const double least = surface.textWidth(QStringLiteral("00"));
                for (qsizetype k = 0; k < labels.size(); ++k) {
                    const Label& label = labels[k];
                    EXPECT_GE(label.left, roomLeft) << where << ": " << label.text.toStdString();
                    EXPECT_LE(label.right, roomRight) << where << ": " << label.text.toStdString();
                    EXPECT_LE(label.left, ticks[k]) << where << ": " << label.text.toStdString() << " by its tick";
                    EXPECT_GE(label.right, ticks[k]) << where << ": " << label.text.toStdString() << " by its tick";
                    if (k > 0) {
                        EXPECT_GE(label.left - labels[k - 1].right, least)
                            << where << ": " << labels[k - 1].text.toStdString() << " and " << label.text.toStdString();
                    }
                }
            }
        }
    }
}
