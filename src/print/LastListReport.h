#pragma once
// The last calibration (kind 4) and last bump-test (kind 12) lists: the
// first six columns of the history page's grid, copied as they show.
class FlexGridModel;
class ReportFrame;

namespace LastListReport {

constexpr int PrintedColumns = 6;
// Of the report form's own font, on a printer that kept its page portrait.
constexpr double PortraitFontFactor = 0.65;

// False when the device refused a new page.
bool PrintLastCalibration(ReportFrame& frame, const FlexGridModel& grid, double formFontPoints);
bool PrintLastBumpTest(ReportFrame& frame, const FlexGridModel& grid, double formFontPoints);

} // namespace LastListReport
