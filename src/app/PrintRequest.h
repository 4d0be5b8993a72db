#pragma once
// What a print command hands to the report form: the kind of report, the
// stored log and the grids of the calling window that table reports copy.
#include <QtGlobal>

class FlexGridModel;
class QWidget;
class clsAlarm;
class clsInterval;
class clsSnapShot;

struct PrintRequest {
    // Browse kind 1 to 12 (4 the last-calibration list, 12 the last-bump-test list).
    qint32 DataType = 0;
    // A graph report instead of a table report.
    bool GraphReport = false;
    // Log_Head key of the log whose rows are printed.
    qint64 SeqNo = 0;
    clsInterval* IntervalData = nullptr;
    clsAlarm* AlarmData = nullptr;
    clsSnapShot* SnapData = nullptr;
    // The calling window and the grids its table reports read (any may be null).
    QWidget* Caller = nullptr;
    const FlexGridModel* BrowseGrid = nullptr;
    const FlexGridModel* SummaryGrid = nullptr;
    const FlexGridModel* HistoryGrid = nullptr;
};
