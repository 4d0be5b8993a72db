#pragma once
// Text ids of the string tables (resources/strings_*.tsv) that the trend
// graph shows itself.
namespace GraphTexts {

// The last line of a cursor readout with more events than the plot holds:
// how many are left out, read in the log's table.
constexpr int TextMoreEventsInTable = 5168;

} // namespace GraphTexts
