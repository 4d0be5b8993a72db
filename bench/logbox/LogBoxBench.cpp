// The communication log box taking the lines of one download: 30 lines of
// the download texts appended to a shown box that already holds 0, 200 or
// 2,000 lines. "Append" times the appends alone; "AppendAndPaint" lets the
// event loop run after every line, as it does between the steps of a
// download, so work the box leaves for painting is counted too.
#include "../support/WindowBenchMain.h"
#include "app/LogBox.h"
#include "common/MessageCatalog.h"
#include "graph/LongRgb.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

constexpr int LinesPerDownload = 30;

// The texts of an all download, in their order; several end in a line break
// of their own, which leaves an empty line in the box.
const QStringList& downloadLines()
{
    static const QStringList lines = [] {
        QStringList texts;
        for (int id : {5414, 5415, 5465, 5418, 5419, 5420, 5467, 5468, 5469, 5423, 5424,
                       5425, 5447, 5448, 5449, 5452, 5453, 5454, 5457, 5458, 5459})
            texts.append(modMain::LoadResText(id));
        return texts;
    }();
    return lines;
}

const std::array<std::uint32_t, 3> colours = {LongRgb::make(0, 192, 0), LongRgb::make(255, 0, 0),
                                              LongRgb::make(0, 0, 192)};

// Kept out of line so that a profiler can count the timed appends alone.
[[gnu::noinline]] void appendLines(LogBox& box, int count, int first)
{
    const QStringList& texts = downloadLines();
    for (int i = first; i < first + count; ++i)
        box.AppendLine(texts.at(i % texts.size()), colours.at(size_t(i) % colours.size()));
}

// A box of the size it has on the download page, shown, holding `lines`
// lines and painted.
void refill(LogBox& box, int lines)
{
    box.Empty();
    const QStringList& texts = downloadLines();
    for (int i = 0; i < lines; ++i)
        box.AppendLine(texts.at(i % texts.size()), colours.at(size_t(i) % colours.size()));
    QApplication::processEvents();
}

LogBox& shownBox()
{
    static LogBox* box = [] {
        auto* made = new LogBox;
        made->resize(360, 233);
        made->show();
        QApplication::processEvents();
        return made;
    }();
    return *box;
}

void Append(benchmark::State& state)
{
    LogBox& box = shownBox();
    const int before = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        refill(box, before);
        state.ResumeTiming();
        appendLines(box, LinesPerDownload, before);
    }
    state.SetItemsProcessed(state.iterations() * LinesPerDownload);
}
BENCHMARK(Append)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void AppendAndPaint(benchmark::State& state)
{
    LogBox& box = shownBox();
    const int before = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        refill(box, before);
        state.ResumeTiming();
        for (int i = 0; i < LinesPerDownload; ++i) {
            appendLines(box, 1, before + i);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * LinesPerDownload);
}
BENCHMARK(AppendAndPaint)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete &shownBox(); });
}
