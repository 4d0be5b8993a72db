#pragma once
// Detail tables of the event and history logs (power, sensor change,
// trouble and alarm events, bump tests, calibrations): row 0 holds the
// titles, then one row per record, newest first; a long log shows its
// newest records and a count row.
#include <QChar>

#include <optional>

class FlexGridModel;
class LogDatabase;

namespace EventDetail {

bool Handles(QChar itemLetter);
// seqNo nullopt: the key named no stored log; the table shows no record.
void Fill(FlexGridModel& grid, LogDatabase* database, QChar itemLetter, std::optional<qint64> seqNo);

} // namespace EventDetail
