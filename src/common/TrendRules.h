#pragma once
// Two rules every table of trends and events follows, on the Log Browse page
// and in the trend search window alike: the cell colour of a special value,
// and which event codes end a recording.
#include <QtGlobal>

#include <cstdint>

namespace TrendRules {

// The back colour (Long RGB) of a cell that shows the code; 0 leaves the cell
// in the grid's own colour. No data (-101) and 0 take grey only in a cell
// that already has a colour of its own (`current` not 0).
std::uint32_t SpecialValueColor(int code, std::uint32_t current);

// False when the event ends the recording: a hardware failure always, a
// sensor failure only once a sample row has been written before it.
bool fix001(int code, qint64 sampleRowsWritten);

} // namespace TrendRules
