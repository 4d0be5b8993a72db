#pragma once
// The detail grid of the data page: what one tree node or list row stands
// for. Folders show "Type | Folder"; trend logs and snapshots a list of
// properties of gas 1; event and history logs a table of their newest
// records (EventDetail). Filling never touches widgets: the caller applies
// the result to the buttons and the current stored item.
#include <QString>

#include <optional>

class FlexGridModel;
class LogDatabase;

struct DetailResult {
    // "View Data" and "Instrument" may act on what the grid shows.
    bool buttonsEnabled = true;
    // The stored item the key names (BrowseKind and SeqNo), when it names one.
    std::optional<int> currentKind;
    qint64 currentSeqNo = 0;
    // The reading at the alarm moment, read for an alarm trend.
    std::optional<float> alarmMoment;
};

namespace DetailGrid {

// Back colour of the gas caption cell, Long RGB.
constexpr quint32 CaptionBackColor = 0x00E0E0E0;

// Fills the grid for a key; database may be nullptr (nothing stored to read).
DetailResult Fill(FlexGridModel& grid, LogDatabase* database, const QString& key, const QString& dataFolder);

// "Property | Value" over "Type | Folder".
void FillFolder(FlexGridModel& grid);

// Empties texts and formats and leaves `cols` columns, `rows` rows.
void Reset(FlexGridModel& grid, int cols, int rows);

// Gas 1 of record 361 of the alarm trend's file; -101 when the log, its
// file or a whole record 361 is not there.
float ReadAlarmMomentValue(LogDatabase* database, qint64 seqNo, const QString& dataFolder);

// First visible row of the Log Browse table that puts row 361 in the middle
// of the rows shown, given the last visible row when row 1 is on top: the
// nearest whole number to 361 - last / 2 + 1, a half to the even one.
int AlarmScrollTopRow(int lastVisibleRow);

// A month folder "mm/yy": two digits, "/", two digits.

} // namespace DetailGrid
