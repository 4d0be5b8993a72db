#pragma once
// What a print command hands to the report form: the kind of report, the
// stored log and the grids of the calling window that table reports copy.
#include "logbook/ReportKind.h"

#include <QtGlobal>

class FlexGridModel;
class QWidget;
class clsAlarm;
class clsInterval;
class clsSnapShot;

struct PrintRequest {
    // The stored log's kind, or one of the two latest-history lists.
    ReportKind DataType;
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
