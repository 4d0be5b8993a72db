#pragma once
// The graph report of an interval or alarm trend: the print graph filled
// with gas 0 of the record, then drawn below the summary block.
#include "logbook/ReportKind.h"

#include <QString>

class ReportFrame;
class clsAlarm;
class clsInterval;
class uclZetGraph;

namespace GraphReport {

constexpr float GapPoint = -0.01f;
constexpr int AlarmLabelSample = 360;
constexpr int CommonLabels = 1000;
constexpr double OverRangeFactor = 1000000.0;

// Fills the graph of an interval or alarm trend; a missing record
// fills an empty graph.
// The interval trend's merged walk is restarted, so the record is not const.
void FillBrowseGraph(uclZetGraph& graph, ReportKind kind, clsInterval* interval, const clsAlarm* alarm);
// Places the graph on the page below the summary and draws it there.
void PrintGraph(ReportFrame& frame, uclZetGraph& graph);

// The points of one sample (exposed for tests).
float IntervalPoint(const clsInterval& record, qint64 sample);
float AlarmPoint(const clsAlarm& record, int sample);
// A value as the tables show it with d decimals, read back; a gap when the
// text is no number.
float ShownValue(float value, int decimals);
// The bottom title's dates: modMain::MediumDateTimeText, as on screen.
QString MediumDateTime(double oleDate);

} // namespace GraphReport
