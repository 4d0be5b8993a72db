// The Log Browse page on a long interval trend: 54,000 samples and 2,048
// events stored in a fresh database, opened in the Table view (click to
// filled table and graph), switching views afterwards, and the text export.
#include "../support/WindowBenchMain.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "browse/LogBrowsePage.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "graph/uclZetGraph.h"
#include "link/uclHlif.h"
#include "logbook/LogRecordFields.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendStore.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/ManualTickSource.h"
#include "platform/OleDate.h"
#include "platform/PortControl.h"
#include "records/trend/clsInterval.h"

#include <QApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Samples come every 10 s, so 54,000 of them span 539,990 s, a little over six days. The last of
// the 2,048 events falls at 2047 * 263 + 5 = 538,366 s, still inside the trend. Raising one count
// alone can push events past the last sample.
constexpr int Samples = 54000;
constexpr int Events = 2048;

// A port that is never there: the page needs no instrument.
class NoPort : public PortControl {
public:
    bool Available() const override { return false; }
    bool PortOpen() const override { return false; }
    bool setPortOpen(bool) override { return false; }
    int CommPort() const override { return 0; }
    void setCommPort(int) override {}
    QString PortName() const override { return {}; }
    void setPortName(const QString&) override {}
    QString Settings() const override { return {}; }
    bool setSettings(const QString&) override { return true; }
    bool DTREnable() const override { return false; }
    void setDTREnable(bool) override {}
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    int Handshaking() const override { return 0; }
    void setHandshaking(int) override {}
    bool SendText(const QByteArray&) override { return false; }
    QByteArray ReceivedData() override { return {}; }
    int LineStatus() const override { return 0; }
};

// Members are destroyed in reverse order, so the window goes before the temporary folder is
// removed. ready stays false when store() fails, and the benchmarks check it before they open the
// log.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;
    qint64 seqNo = 0;
    bool ready = false;

    Fixture()
    {
        // Set before the window is built and before store() asks for the data folder and the
        // database path, so that what derives from it lands in the temporary folder.
        Globals::StartFolder = dir.path();
        auto link =
            std::make_unique<uclHlif>(std::make_unique<NoPort>(), nullptr, std::make_unique<ManualTickSource>());
        window = std::make_unique<frmMain>(std::move(link));
        ready = store();
    }

    // Writes the trend file first, then the log's header through Update(), and last reads back the
    // number the header got, which open() needs. A step that fails returns false and leaves the
    // rest undone.
    bool store()
    {
        const double start = *OleDate::make(2024, 5, 1, 8, 0, 0);
        const QString names = QStringLiteral("iv01080000_BENCH4820");
        const QString folderId = QStringLiteral("05/24");
        clsInterval r;
        r.setGasBaseInfo(BaseInfoIndex::Names, names);
        r.setGasBaseInfo(BaseInfoIndex::Dates, start);
        r.setGasBaseInfo(BaseInfoIndex::SerialNo, QStringLiteral("BENCH4820"));
        r.setGasBaseInfo(BaseInfoIndex::FolderID, folderId);
        // Matches the 10 s step between the samples written below.
        r.setGasBaseInfo(BaseInfoIndex::Interval, 10);
        r.setGasListInfo(0, GasInfoIndex::Name, QStringLiteral("CH4"));
        r.setGasListInfo(0, GasInfoIndex::Full, 100.0f);
        r.setGasListInfo(0, GasInfoIndex::Point, 1);
        r.setGasListInfo(0, GasInfoIndex::Unit, QStringLiteral("%LEL"));
        r.setGasListInfo(0, GasInfoIndex::Ratio, 50000.0f);
        r.setGasListInfo(0, GasInfoIndex::Enable, true);
        // The readings written below peak at 59.9, just under this maximum.
        r.setGasListInfo(0, GasInfoIndex::Max, 60.0f);
        const int codes[] = {-103, -104, -107, -193, -174, -173, -102, -170};
        // The eight codes take turns, 256 times each. Event 1 falls at 268 s, between two samples,
        // while event 5 falls at 1320 s, on a sample's own second, so the table gets both cases.
        for (int e = 0; e < Events; ++e)
            r.AddEvents(0, OleDate::addSeconds(start, qint64(e) * 263 + 5), codes[e % 8], start);
        r.setInstrument(&window->Instrument());
        modTrendFile::CreateTrendFolders(modMain::DataFolder(), folderId);
        TrendFileWriter w;
        if (!w.open(TrendStore::trendFilePath(folderId, names), true))
            return false;
        for (int i = 0; i < Samples; ++i) {
            // The reading changes every few samples, as a real trend does.
            const float value = float((i / 7) % 600) / 10.0f;
            // Record numbers start at 1. The first reading is a sawtooth: i = 4199 gives 599 / 10
            // = 59.9 and i = 4200 wraps to 0. The other four columns hold -101 throughout, as only
            // gas 0 is set up.
            w.writeRecord(i + 1, OleDate::addSeconds(start, qint64(i) * 10), {value, -101, -101, -101, -101});
        }
        // The file is closed before the header is stored, and a failed close keeps Update() from
        // running at all.
        if (!w.close() || !r.Update())
            return false;
        auto db = LogDatabase::open(modMain::DatabasePath());
        auto rows = db->query(QStringLiteral("SELECT MAX(SeqNo) AS s FROM Log_Head"));
        if (!rows || !rows->next())
            return false;
        seqNo = rows->value(0).toLongLong();
        // The stored count decides thinning; the bench wants every sample in
        // the table, the longest table the page shows unthinned.
        return db->exec(QStringLiteral("UPDATE Log_Head SET Dcount=? WHERE SeqNo=?"), {Samples, seqNo});
    }

    // The log and the view are chosen before the load, since LoadBrowseData() takes no arguments
    // and works from the window's state.
    void open()
    {
        window->CurrentKind = 1;
        window->CurrentSeqNo = seqNo;
        window->optBrowse[0]->setChecked(true);
        window->LoadBrowseData();
    }
};

// Shared by the benchmarks, so the long trend is stored once. It owns a window, and a widget must
// not outlive the application object, so main() hands over a call that frees it instead of leaving
// it to static destruction.
std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    // Set on each call, not just at the first, so that every benchmark starts from the same
    // switch.
    Globals::CondensedSwitch = false;
    return *theFixture;
}

void OpenIntervalTrendInTableView(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("fixture not stored");
        return;
    }
    for (auto _ : state)
        f.open();
    // Read after the loop, so the counters describe the last fill and cost no measured time. They
    // show whether the table and graph held the full trend.
    state.counters["rows"] = f.window->vfgBrowse->Rows();
    state.counters["graphSamples"] = f.window->zetGraph->SampleCount();
}
BENCHMARK(OpenIntervalTrendInTableView)->Unit(benchmark::kMillisecond);

void SwitchViewsAfterTheFirstFill(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("fixture not stored");
        return;
    }
    // The load stays outside the loop: only the switching is measured.
    f.open();
    LogBrowsePage& page = LogBrowsePage::of(*f.window);
    f.window->optBrowse[1]->setChecked(true);
    page.optBrowse_Click(); // the one refill after a load
    for (auto _ : state) {
        // setChecked() does not emit clicked(), so the page's handler is called by hand. One
        // iteration is two switches, there and back, and the reported time covers both.
        f.window->optBrowse[0]->setChecked(true);
        page.optBrowse_Click();
        f.window->optBrowse[1]->setChecked(true);
        page.optBrowse_Click();
    }
    f.window->optBrowse[0]->setChecked(true);
}
BENCHMARK(SwitchViewsAfterTheFirstFill)->Unit(benchmark::kMillisecond);

void ExportIntervalTrendAsText(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("fixture not stored");
        return;
    }
    f.open();
    LogBrowsePage& page = LogBrowsePage::of(*f.window);
    const QString path = f.dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        // Each iteration writes to the same path, so the size read afterwards is that of one
        // export, not of their sum.
        if (!page.WriteTextFile(path, 1))
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(ExportIntervalTrendAsText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { theFixture.reset(); });
}
