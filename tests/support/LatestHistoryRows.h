#pragma once
// One instrument's rows in the latest calibration and bump-test tables, as
// the history page's date lists read them: a CH4 channel with its date and
// whether it is enabled.
#include "platform/LogDatabase.h"

#include <QVariantList>

namespace LatestHistoryRows {

// `values`: SeqNo, serial number, user ID, station ID, the download date and
// the calibration (and bump-test) date as date parameters, and the enabled
// flag. False when either row could not be written.
inline bool insert(LogDatabase& database, const QVariantList& values)
{
    return database.exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, StationID, WriteDates, CalLimit, Gas1Name, "
                         "Gas1Point, Gas1Unit, Gas1CalDate, Gas1Enable, Gas1Before, Gas1After, Gas1AutoCal) "
                         "VALUES (?, ?, ?, ?, ?, 30, 'CH4', 1, '%LEL', ?, ?, 48.5, 50.0, 50.0)",
                         values)
        && database.exec("INSERT INTO cLatestBumpHist (SeqNo, SerialNo, UserID, StationID, WriteDates, BumpLimit, "
                         "Gas1Name, Gas1Point, Gas1Unit, Gas1BumpDate, Gas1Enable, Gas1Result, Gas1Concentration) "
                         "VALUES (?, ?, ?, ?, ?, 30, 'CH4', 1, '%LEL', ?, ?, 48.5, 50.0)",
                         values);
}

} // namespace LatestHistoryRows
