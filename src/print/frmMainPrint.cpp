// The main window's print commands: a report of a stored log from the Log
// Browse page (or the trend search window, which hands its own table), and
// the last calibration and last bump-test lists of the history page.
#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "print/frmPrint.h"

void frmMain::PrintJob(const PrintRequest& request)
{
    frmPrint form(this);
    form.setPrintType(request.GraphReport ? -1 : 0);
    form.setDataType(request.DataType);
    form.setSeqNo(request.SeqNo);
    form.setIntervalData(request.IntervalData);
    form.setAlarmData(request.AlarmData);
    form.setSnapData(request.SnapData);
    form.setFrmObj(request.Caller ? request.Caller : this);
    form.setBrowseGrid(request.BrowseGrid ? request.BrowseGrid : &vfgBrowse->model());
    if (request.HistoryGrid)
        form.setHistoryGrid(request.HistoryGrid);
    else if (request.DataType == ReportKind::LastCalibrationList)
        form.setHistoryGrid(&vfgHistory->model());
    else if (request.DataType == ReportKind::LastBumpTestList)
        form.setHistoryGrid(&vfgBumpHistory->model());
    form.GoPrinter();
}

void frmMain::PrintHistoryList(ReportKind list)
{
    PrintRequest request;
    request.DataType = list;
    PrintJob(request);
}
