#pragma once
// The calibration and bump-test history lists without their widgets: the
// latest calibration (cLatestHist) or bump test (cLatestBumpHist) of every
// instrument, newest download first, in three views: 0 only the rows that
// need attention, 1 every row with its date, 2 every row with its values
// and the days left.
#include "instrument/DueDates.h"

#include <QString>

#include <optional>

class FlexGridModel;
class LogDatabase;
class Rows;

namespace HistoryLists {

enum class Kind { Calibration, Bump };
enum View : int { NeedAttention = 0, ByDate = 1, FullRecord = 2 };

// Clears the grid and fills it with the rows of the query in that view.
// Answers how many rows the query held (0: the grid keeps its bare header).
int Fill(FlexGridModel& grid, Kind kind, int view, Rows& rows, const DueDates::DueClock& clock);

// Deletes the latest-calibration rows of one instrument (serial number and
// user ID as the list shows them), values bound. False when the statement
// was refused.
bool DeleteLatestCalibration(LogDatabase& database, const QString& serialNo, const QString& userId,
                             QString* error = nullptr);

// A Yes/No column as stored: any value other than 0 is true (older files
// hold -1, this program 1).
bool FlagValue(const QVariant& value);

} // namespace HistoryLists
