// Speed of the trend graph at its full capacity: 16361 samples in each of 5
// series with gaps, 2048 events per series, drawn on a 1920 x 1080 picture
// (whole range and zoomed in), on a printer-like page, and a cursor move,
// which must leave the plot alone. The same trace with a few events per
// series, far enough apart that every label is drawn, times the labels'
// whole path (measured, placed and drawn), which the dense set mostly leaves
// out for want of room. Budget: a repaint well inside one frame (16 ms), a
// cursor move under 1 ms.
#include "../support/WindowBenchMain.h"
#include "graph/LongRgb.h"
#include "graph/PainterTwipSurface.h"
#include "graph/uclZetGraph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

constexpr double Day0 = 45000.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr int SeriesCount = 5;
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

// Events per series of the sparse set: on a 1920-pixel plot about 80 pixels
// apart, room for the widest label.
constexpr int SparseEvents = 20;
const QString SparseLabels[] = {QStringLiteral("ALARM"), QStringLiteral("WARNING"), QStringLiteral("CAL ON"),
                                QStringLiteral("Fail(Air)")};

// The full trace with `events` events per series (the graph's capacity when
// 0), spread evenly over the range.
void fillGraph(uclZetGraph& graph, int events)
{
    graph.Clear();
    const std::uint32_t colours[] = {LongRgb::make(0, 0, 128), LongRgb::make(0, 128, 0), LongRgb::make(128, 0, 0),
                                     LongRgb::make(128, 0, 128), LongRgb::make(0, 128, 128)};
    for (int s = 0; s < SeriesCount; ++s)
        graph.AddSample(QStringLiteral("Gas%1").arg(s), colours[s], QStringLiteral("##0.0"), 100.0f);
    const int n = graph.MaxSamples() + 1;
    for (int i = 0; i < n; ++i)
        graph.setValueX(i, Day0 + i * 10 * OneSecond);
    if (events == 0)
        events = graph.MaxEvents();
    const bool sparse = events < graph.MaxEvents();
    for (int s = 0; s < SeriesCount; ++s) {
        for (int i = 0; i < n; ++i) {
            const bool gap = (i / 500) % 7 == s;
            graph.setValueY(s, i, gap ? ZetGraph::NoValue : static_cast<float>(20 + 15 * std::sin(i / (40.0 + 7 * s))));
        }
        for (int k = 0; k < events; ++k) {
            const int sample = (k * (n - 1) / events + s * 3) % n;
            graph.setEventX(s, k, Day0 + sample * 10 * OneSecond);
            graph.setEventFlag(s, k,
                               sparse ? SparseLabels[k % 4]
                                      : (k % 2 == 0 ? QStringLiteral("ALARM") : QStringLiteral("WARNING")));
        }
        graph.setEventCount(s, events);
        graph.setEventVisible(s, true);
    }
    graph.setSampleCount(n);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
}

void fillFullGraph(uclZetGraph& graph)
{
    fillGraph(graph, 0);
}

void BM_RenderFullPlot(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(0));
    uclZetGraph graph;
    graph.resize(ScreenWidth, ScreenHeight);
    fillFullGraph(graph);
    graph.setZoom(zoom);
    for (auto _ : state)
        graph.Refresh();
    state.counters["samples"] = static_cast<double>(SeriesCount) * (graph.MaxSamples() + 1);
    state.counters["events"] = static_cast<double>(SeriesCount) * graph.MaxEvents();
}
BENCHMARK(BM_RenderFullPlot)->Arg(1)->Arg(16)->ArgNames({"zoom"})->Unit(benchmark::kMillisecond);

// The bare floor of a repaint: the same polylines (split at the gaps) and one
// small marker per event, drawn with plain QPainter calls on an image of the
// same size, no scale, grid or labels. Timed side by side with the graph's
// full repaint in one run; "ratio" is repaint time over baseline time.
void drawBaseline(QImage& image, const uclZetGraph& graph)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int n = graph.SampleCount();
    const double w = image.width() - 1;
    const double h = image.height() - 1;
    const auto px = [&](int i) { return n > 1 ? w * i / (n - 1) : 0.0; };
    const auto py = [&](float v) { return h - h * v / 100.0; };
    QPolygonF run;
    run.reserve(n);
    for (int s = 0; s < SeriesCount; ++s) {
        painter.setPen(QPen(QColor::fromRgb(QRgb(0xFF000000u | (s * 0x302010u))), 0));
        run.clear();
        for (int i = 0; i < n; ++i) {
            const float v = graph.valueY(s, i);
            if (v == ZetGraph::NoValue) {
                if (run.size() > 1)
                    painter.drawPolyline(run);
                run.clear();
                continue;
            }
            run.append(QPointF(px(i), py(v)));
        }
        if (run.size() > 1)
            painter.drawPolyline(run);
        const int events = graph.EventCount(s);
        const double span = graph.valueX(n - 1) - graph.valueX(0);
        for (int k = 0; k < events; ++k) {
            const double x = span > 0 ? w * (graph.EventX(s, k) - graph.valueX(0)) / span : 0.0;
            painter.drawLine(QPointF(x, 0), QPointF(x, 6));
            painter.drawRect(QRectF(x - 2, 6, 4, 4));
        }
    }
}

// Counts the event labels a surface is given to draw.
class LabelCountingSurface : public PainterTwipSurface {
public:
    using PainterTwipSurface::PainterTwipSurface;
    int labels = 0;

protected:
    void drawText(double x, double y, const QString& text) override
    {
        if (std::find(std::begin(SparseLabels), std::end(SparseLabels), text) != std::end(SparseLabels))
            ++labels;
        PainterTwipSurface::drawText(x, y, text);
    }
};

// How many event labels a repaint of the graph at its size draws.
int labelsDrawn(uclZetGraph& graph)
{
    QImage image(graph.width(), graph.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    LabelCountingSurface surface(painter, 15.0, 15.0, false, LongRgb::White);
    graph.setSetDrawLeft(0);
    graph.setSetDrawTop(0);
    graph.setSetDrawWidth(static_cast<float>(graph.width() * 15));
    graph.setSetDrawHeight(static_cast<float>(graph.height() * 15));
    graph.setDrawObj(&surface);
    graph.Refresh();
    graph.setDrawObj(nullptr);
    return surface.labels;
}

// beforeEach, untimed, changes what the next repaint shows.
void repaintAgainstBareBaseline(benchmark::State& state, uclZetGraph& graph,
                                const std::function<void(int)>& beforeEach = {})
{
    QImage image(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    double repaint = 0;
    double baseline = 0;
    int round = 0;
    for (auto _ : state) {
        if (beforeEach)
            beforeEach(round++);
        QElapsedTimer clock;
        clock.start();
        graph.Refresh();
        repaint += clock.nsecsElapsed() / 1e6;
        clock.restart();
        drawBaseline(image, graph);
        baseline += clock.nsecsElapsed() / 1e6;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["repaint_ms"] = repaint / runs;
    state.counters["baseline_ms"] = baseline / runs;
    state.counters["ratio"] = baseline > 0 ? repaint / baseline : 0;
}

void BM_RepaintAgainstBareBaseline(benchmark::State& state)
{
    uclZetGraph graph;
    graph.resize(ScreenWidth, ScreenHeight);
    fillFullGraph(graph);
    repaintAgainstBareBaseline(state, graph);
}
BENCHMARK(BM_RepaintAgainstBareBaseline)->Unit(benchmark::kMillisecond);

// The same, with every event one sample later or earlier than in the
// repaint before: what a repaint after a scroll, a zoom or new data costs,
// where no label can keep its place from the last paint.
void BM_MovedEventsRepaintAgainstBareBaseline(benchmark::State& state)
{
    uclZetGraph graph;
    graph.resize(ScreenWidth, ScreenHeight);
    fillFullGraph(graph);
    repaintAgainstBareBaseline(state, graph, [&graph](int round) {
        const double step = (round % 2 == 0 ? 10 : -10) * OneSecond;
        for (int s = 0; s < SeriesCount; ++s)
            for (int k = 0; k < graph.EventCount(s); ++k)
                graph.setEventX(s, k, graph.EventX(s, k) + step);
    });
}
BENCHMARK(BM_MovedEventsRepaintAgainstBareBaseline)->Unit(benchmark::kMillisecond);

// The same with the sparse events, every label drawn at its own place.
void BM_SparseRepaintAgainstBareBaseline(benchmark::State& state)
{
    uclZetGraph graph;
    graph.resize(ScreenWidth, ScreenHeight);
    fillGraph(graph, SparseEvents);
    const int drawn = labelsDrawn(graph);
    if (drawn != SeriesCount * SparseEvents) {
        state.SkipWithError("not every sparse event label was drawn");
        return;
    }
    repaintAgainstBareBaseline(state, graph);
    state.counters["labels"] = drawn;
}
BENCHMARK(BM_SparseRepaintAgainstBareBaseline)->Unit(benchmark::kMillisecond);

void BM_RenderFullPlotOnPrinterPage(benchmark::State& state)
{
    uclZetGraph graph;
    fillFullGraph(graph);
    // A landscape band of a 300 dpi page, as the graph report draws it.
    QImage page(3300, 1400, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    graph.setSetDrawLeft(300);
    graph.setSetDrawTop(100);
    graph.setSetDrawWidth(15000);
    graph.setSetDrawHeight(6400);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        PainterTwipSurface surface(painter, 4.8, 4.8, true, LongRgb::White);
        graph.setDrawObj(&surface);
        graph.Refresh();
        graph.setDrawObj(nullptr);
    }
}
BENCHMARK(BM_RenderFullPlotOnPrinterPage)->Unit(benchmark::kMillisecond);

void sendKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// One cursor step by key; with "shown" the pending update of the picture
// (the old and new cursor area over the kept plot) is painted too.
void BM_CursorMove(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    uclZetGraph graph;
    graph.resize(ScreenWidth, ScreenHeight);
    fillFullGraph(graph);
    graph.show();
    graph.Refresh();
    QCoreApplication::processEvents();
    graph.picture()->setFocus();
    QCoreApplication::processEvents();
    const int renders = graph.plotRenderCount();
    bool right = true;
    for (auto _ : state) {
        sendKey(graph.picture(), right ? Qt::Key_Right : Qt::Key_Left);
        right = !right;
        if (shown)
            QCoreApplication::processEvents();
    }
    if (graph.plotRenderCount() != renders)
        state.SkipWithError("a cursor move redrew the plot");
}
BENCHMARK(BM_CursorMove)->Arg(0)->Arg(1)->ArgNames({"shown"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
