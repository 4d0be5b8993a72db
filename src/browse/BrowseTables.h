#pragma once
// The summary grid and the table of the Log Browse page, filled into
// display-free grid models from the record the page loaded (or, for the
// event kinds, from the database). Every fill clears the grid's texts and
// formats first, so a grid never keeps rows of the log shown before.
#include "app/UiTexts.h"
#include "logbook/LogKind.h"
#include "logbook/ReportKind.h"

#include <QString>

#include <optional>
#include <vector>

class FlexGridModel;
class LogDatabase;
class clsAlarm;
class clsAlarmEvent;
class clsHistory;
class clsInterval;
class clsPowerEvent;
class clsSnapShot;
class clsTroubleEvent;

namespace BrowseTables {

// The record objects the page keeps, one per record class; any may be null
// (a fill then shows the cleared values of an empty record).
struct Records {
    clsInterval* interval = nullptr;
    clsAlarm* alarm = nullptr;
    clsHistory* history = nullptr;
    clsAlarmEvent* alarmEvents = nullptr;
    clsTroubleEvent* troubleEvents = nullptr;
    clsPowerEvent* powerEvents = nullptr;
    clsSnapShot* snapShot = nullptr;
};

// Empties a grid of texts and formats and gives it its new size.
void resetGrid(FlexGridModel& grid, int rows, int cols);

// The summary layout of a kind; kind 8 leaves the grid alone (its table
// fill writes it). Answers false for the kinds without a summary (the grid
// is then left with one cell and should be hidden).
bool FillSummary(FlexGridModel& summary, ReportKind kind, const Records& records);

// What the interval table found out while it was filled.
struct IntervalTableResult {
    qint64 shownRows = 0;
    qint64 hiddenRows = 0;   // unit-change rows left out
    bool endedEarly = false; // a failure event ended the recording
    double trendEnd = 0.0;
    // The date value of each table row (index 0 is the heading, unused):
    // the moment a click on the row stands for.
    std::vector<double> rowDates;
};
// Tables wider than this many rows leave their coloured cells centred
// unless the trend is condensed.
constexpr int LeftAlignRowLimit = 5400;

// Interval trend table (kind 1); rewrites rows 2 and 6 of the summary.
IntervalTableResult FillIntervalTable(FlexGridModel& table, FlexGridModel& summary, clsInterval& record, bool eventOnly,
                                      bool condensed, bool debugRows);
// Alarm trend table (kind 2): one row per sample, row 361 the alarm moment.
void FillAlarmTable(FlexGridModel& table, const clsAlarm& record);
// The first row to show so that the alarm row stands in the middle when
// `lastVisibleFromTop1` rows are visible from row 1 on.
int AlarmTopRow(int lastVisibleFromTop1);
// Calibration history (3) or bump test (10).
void FillHistoryTable(FlexGridModel& table, const clsHistory& record, LogKind kind);
void FillSnapshotTable(FlexGridModel& table, const clsSnapShot& record);
// Alarm, trouble, power events and sensor history (5 to 8), read from the
// database for the log SeqNo; kind 8 also fills the summary. False, with
// the engine's reason, when a statement failed (the grid then holds what was
// read before the failure).
bool FillEventTable(FlexGridModel& table, FlexGridModel& summary, LogKind kind, qint64 seqNo, LogDatabase& database,
                    QString* error = nullptr);

} // namespace BrowseTables
