#pragma once
// The property block at the top of the trend and snapshot reports: what the
// record is, when, whose, how many samples at what interval and, for the
// trends, the figures of its first gas; closed by a heavy rule.
#include <QString>

class GasInfoSource;
class ReportFrame;
class clsAlarm;
class clsInterval;
class clsSnapShot;

namespace SummaryReport {

// Kinds 1 and 9 read IntervalData, 2 AlarmData, 11 SnapData; a record that
// is missing prints as an empty one.
void PrintSummary(ReportFrame& frame, const clsInterval* interval, const clsAlarm* alarm, const clsSnapShot* snap);

// The text of a gas figure (Avg, Max, Warning, Alarm) of gas 0: "-----" for
// a disabled gas, else its display text checked against the full scale,
// with a blank and the unit after a number.
QString GasValueText(const GasInfoSource& record, float value);

} // namespace SummaryReport
