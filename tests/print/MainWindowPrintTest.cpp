// The main window's print commands reach the report form: the history
// page's two list buttons and PrintJob with a caller's own table.
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "app/FlexGrid.h"
#include "app/frmMainTestSupport.h"

#include <QPushButton>

using namespace PrintTest;

namespace {

// Puts a scripted set of devices and a single faked printer under the main window for each test,
// so print commands run to a recording that script.lastRecording hands back. The base fixture is
// set up first and torn down last.
class MainWindowPrintTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        PrinterList::setInstalledForTests(QStringList{"Office"});
        installed_ = script.devices();
        frmPrint::installDevices(&installed_);
        script.choice = 0;
    }
    void TearDown() override
    {
        frmPrint::installDevices(nullptr);
        PrinterList::setInstalledForTests(std::nullopt);
        MainWindowTest::TearDown();
    }

    ScriptedDevices script;

private:
    // installDevices is given this object's address, so it is a member: it has to outlast SetUp
    // until TearDown passes nullptr.
    frmPrint::Devices installed_;
};

// Fills one heading row and one data row; the serial is the marker that shows which grid was
// printed.
void fillList(FlexGridModel& grid, const QString& serial)
{
    grid.setCols(6);
    grid.setRows(2);
    grid.setTextMatrix(0, 1, "SerialNo");
    grid.setTextMatrix(1, 0, "1");
    grid.setTextMatrix(1, 1, serial);
}

} // namespace

TEST_F(MainWindowPrintTest, HistoryButtonsPrintTheirOwnLists)
{
    frmMain& w = start();
    fillList(w.vfgHistory->model(), "CALSERIAL");
    fillList(w.vfgBumpHistory->model(), "BUMPSERIAL");
    w.cmdLastCal->click();
    ASSERT_NE(script.lastRecording, nullptr);
    EXPECT_EQ(script.orientationAsked, ReportSurface::Landscape);
    QList<RecordedOp> page = script.lastRecording->pages().first();
    EXPECT_NE(findText(page, "  (Last Calibration)"), nullptr);
    EXPECT_NE(findText(page, "CALSERIAL"), nullptr);

    // This list is asked for by its number, without a button click; lastRecording must be read
    // again, since it now belongs to the second job.
    w.PrintHistoryList(12);
    page = script.lastRecording->pages().first();
    EXPECT_NE(findText(page, "  (Last Bump Test)"), nullptr);
    EXPECT_NE(findText(page, "BUMPSERIAL"), nullptr);
}

TEST_F(MainWindowPrintTest, PrintJobReadsTheCallersTable)
{
    frmMain& w = start();
    auto record = RecordFixtures::alarm(720, [](int, int) { return 1.0f; });
    FlexGridModel own;
    own.setCols(3);
    own.setRows(2);
    own.setTextMatrix(1, 0, "1");
    own.setTextMatrix(1, 2, "FROM-TREND-SEARCH");
    w.vfgBrowse->model().setRows(2);
    w.vfgBrowse->model().setCols(3);
    // The same cell as in the caller's table holds another text, so the printed page tells which
    // table was read.
    w.vfgBrowse->model().setTextMatrix(1, 2, "FROM-BROWSE");

    PrintRequest request;
    request.DataType = 2;
    request.AlarmData = record.get();
    // The request holds plain pointers, so record and own must live until PrintJob returns.
    request.BrowseGrid = &own;
    w.PrintJob(request);
    QList<RecordedOp> page = script.lastRecording->pages().first();
    EXPECT_NE(findText(page, "FROM-TREND-SEARCH"), nullptr);
    EXPECT_EQ(findText(page, "FROM-BROWSE"), nullptr);

    // Without a table of its own the job reads the Log Browse table.
    request.BrowseGrid = nullptr;
    w.PrintJob(request);
    page = script.lastRecording->pages().first();
    EXPECT_NE(findText(page, "FROM-BROWSE"), nullptr);
}
