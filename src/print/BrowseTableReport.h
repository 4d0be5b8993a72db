#pragma once
// The sample rows of a trend or snapshot, copied from the table the calling
// window shows (its first three columns) under headings of the report's own.
class FlexGridModel;
class GasInfoSource;
class ReportFrame;
class clsSnapShot;

namespace BrowseTableReport {

// The alarm trend's row after which a line marks the alarm moment.
constexpr int AlarmMomentRow = 361;
// A snapshot prints at most this many rows of its table.
constexpr int SnapshotRows = 3;

// record: the job's record, whose gas 0 heads the value column (for a
// snapshot the gas its table shows). False when the device refused a page.
bool PrintBrowseTable(ReportFrame& frame, const FlexGridModel& table, const GasInfoSource* record);

// The gas slot a snapshot's table shows: the fifth when the first has no reading.
int SnapshotSlot(const clsSnapShot& record);

} // namespace BrowseTableReport
