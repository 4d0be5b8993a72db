#pragma once
// The calibration and bump-test history lists without their widgets: the
// latest calibration (cLatestHist) or bump test (cLatestBumpHist) of every
// instrument, newest download first, in three views: 0 only the rows that
// need attention, 1 every row with its date, 2 every row with its values
// and the days left.
#include "instrument/DueDates.h"
#include "logbook/LogQueries.h"

#include <QString>

#include <optional>
#include <vector>

class FlexGridModel;
class LogDatabase;

namespace HistoryLists {

using Kind = LogQueries::History;
enum View : int { NeedAttention = 0, ByDate = 1, FullRecord = 2 };

// Clears the grid and fills it with the stored rows in that view. Answers
// how many rows there were (0: the grid keeps its bare header).
int Fill(FlexGridModel& grid, Kind kind, int view, const std::vector<LatestHistory>& rows,
         const DueDates::DueClock& clock);
// The same from the rows of the latest-history query, first to last.
int Fill(FlexGridModel& grid, Kind kind, int view, Rows& rows, const DueDates::DueClock& clock);

// Deletes the latest-calibration rows of one instrument (serial number and
// user ID as the list shows them), values bound. False when the statement
// was refused.
bool DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                             QString* error = nullptr);

} // namespace HistoryLists
