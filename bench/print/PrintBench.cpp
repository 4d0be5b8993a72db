// The table report of a long interval trend printed to PDF: 56,000 rows
// (about 900 pages) against a one-page table. Reports time per page, the
// peak resident memory of the job and how much it grew over the resident
// size before the job. Budget: under 30 s in all, and the peak of the long
// job less than 50 MB above that of the one-page job.
#include "../support/WindowBenchMain.h"
#include "app/FlexGridModel.h"
#include "common/MessageCatalog.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "print/PrinterReportSurface.h"
#include "print/frmPrint.h"
#include "records/trend/clsInterval.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// VmRSS or VmHWM of this process in MB.
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0.0;
}

// Starts the peak anew from the present resident size.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::unique_ptr<FlexGridModel> browseTable(int rows)
{
    auto grid = std::make_unique<FlexGridModel>();
    grid->setCols(7);
    grid->setRows(rows + 1);
    grid->setTextMatrix(0, 0, "No");
    grid->setTextMatrix(0, 1, "Date/Time");
    grid->setTextMatrix(0, 2, "CO(500.0ppm)");
    const double start = *OleDate::make(2024, 3, 5, 0, 0, 0);
    for (int r = 1; r <= rows; ++r) {
        grid->setTextMatrix(r, 0, QString::number(r));
        grid->setTextMatrix(r, 1, OleDate::format(start + r * 10.0 / 86400.0, "MM/dd HH:mm:ss"));
        if (r % 97 == 0) {
            grid->setTextMatrix(r, 2, "ALARM");
            grid->setCellBackColorAt(r, 2, 0x0000FFu);
        } else {
            grid->setTextMatrix(r, 2, QString::number((r % 500) / 10.0, 'f', 1));
        }
        for (int c = 3; c < 7; ++c)
            grid->setTextMatrix(r, c, "0.0");
    }
    return grid;
}

void BM_IntervalTableToPdf(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    auto table = browseTable(rows);
    clsInterval record;
    record.setGasBaseInfo(BaseInfoIndex::Names, "iv05000000_BENCH");
    record.setGasListInfo(0, GasInfoIndex::Name, "CO");
    record.setGasListInfo(0, GasInfoIndex::Full, 500.0f);
    record.setGasListInfo(0, GasInfoIndex::Point, 1);
    record.setGasListInfo(0, GasInfoIndex::Unit, "ppm");
    record.setGasListInfo(0, GasInfoIndex::Enable, true);
    QTemporaryDir folder;
    int pages = 0;
    double seconds = 0.0;
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const QString file = folder.filePath("table.pdf");
        QFile::remove(file);
        before = statusMegabytes("VmRSS:");
        resetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        frmPrint form;
        form.setDataType(1);
        form.setIntervalData(&record);
        form.setBrowseGrid(table.get());
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(600);
        printer->setOutputFileName(file);
        auto surface = PrinterReportSurface::begin(std::move(printer), ReportSurface::Portrait);
        if (!surface || !form.PrintDocument(*surface) || !surface->EndDoc()) {
            state.SkipWithError("the report could not be printed");
            break;
        }
        pages = surface->pageNumber();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        peak = statusMegabytes("VmHWM:");
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = pages > 0 ? 1000.0 * seconds / pages : 0.0;
    state.counters["total_s"] = seconds;
    state.counters["peak_rss_MB"] = peak;
    state.counters["growth_MB"] = peak - before;
}
BENCHMARK(BM_IntervalTableToPdf)->Arg(40)->Arg(56000)->ArgNames({"rows"})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
