// Speed of the trend graph: a full plot (16361 samples, 5 series, events)
// drawn on the control's picture and on a printer-like page, and a cursor
// move, which must leave the plot alone.
#include "graph/LongRgb.h"
#include "graph/PainterTwipSurface.h"
#include "graph/uclZetGraph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double Day0 = 45000.0;
constexpr double OneSecond = 1.0 / 86400.0;

void fillFullGraph(uclZetGraph& graph)
{
    graph.Clear();
    const std::uint32_t colours[] = {LongRgb::make(0, 0, 128), LongRgb::make(0, 128, 0), LongRgb::make(128, 0, 0),
                                     LongRgb::make(128, 0, 128), LongRgb::make(0, 128, 128)};
    for (int s = 0; s < 5; ++s)
        graph.AddSample(QStringLiteral("Gas%1").arg(s), colours[s], QStringLiteral("##0.0"), 100.0f);
    const int n = graph.MaxSamples() + 1;
    for (int i = 0; i < n; ++i)
        graph.setValueX(i, Day0 + i * 10 * OneSecond);
    for (int s = 0; s < 5; ++s) {
        for (int i = 0; i < n; ++i) {
            const bool gap = (i / 500) % 7 == s;
            graph.setValueY(s, i, gap ? ZetGraph::NoValue : static_cast<float>(20 + 15 * std::sin(i / (40.0 + 7 * s))));
        }
        for (int k = 0; k < 40; ++k) {
            graph.setEventX(s, k, Day0 + (k * 400 + s * 37) * 10 * OneSecond);
            graph.setEventFlag(s, k, QStringLiteral("ALARM"));
        }
        graph.setEventCount(s, 40);
        graph.setEventVisible(s, true);
    }
    graph.setSampleCount(n);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
}

void BM_RenderFullPlot(benchmark::State& state)
{
    uclZetGraph graph;
    graph.resize(1200, 600);
    fillFullGraph(graph);
    for (auto _ : state)
        graph.Refresh();
    state.counters["lines"] = 5.0 * graph.MaxSamples();
}
BENCHMARK(BM_RenderFullPlot)->Unit(benchmark::kMillisecond);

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

void BM_CursorMove(benchmark::State& state)
{
    const bool repaint = state.range(0) != 0;
    uclZetGraph graph;
    graph.resize(1200, 600);
    fillFullGraph(graph);
    graph.show();
    graph.Refresh();
    QCoreApplication::processEvents();
    const int renders = graph.plotRenderCount();
    bool right = true;
    for (auto _ : state) {
        sendKey(graph.picture(), right ? Qt::Key_Right : Qt::Key_Left);
        right = !right;
        if (repaint)
            graph.picture()->repaint();
    }
    if (graph.plotRenderCount() != renders)
        state.SkipWithError("a cursor move redrew the plot");
}
BENCHMARK(BM_CursorMove)->Arg(0)->Arg(1)->ArgNames({"repaint"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
