#pragma once
// When a gas is due for calibration or a bump test: the rules that turn a
// last-calibration (or last-bump-test) date and a limit in days into the
// instrument page's due cell and the history lists' colours and texts.
// Pure functions over their arguments and a clock, so they are tested
// with a fixed "now".
#include "common/AppSettings.h"

#include <QString>

#include <cstdint>

namespace DueDates {

enum DueState : int { NotDue = 0, DueSoon = 1, Overdue = 2 };

constexpr std::uint32_t Red = longRgb(255, 0, 0);
constexpr std::uint32_t Orange = longRgb(255, 128, 0);
// A history row last written long ago (its "Last Download" cell).
constexpr std::uint32_t StaleMagenta = longRgb(255, 64, 224);
// Days after which a history row counts as stale.
constexpr qint16 StaleRowDays = 91;

// What the rules read besides their arguments: the computer's time and the
// warning window of the settings ("LIMITDAYS").
struct DueClock {
    double now = 0; // OLE date
    qint16 limitDays = 0;
};
// The computer's clock now and the settings' window.
DueClock CurrentClock();

// Greater than 0 and in the year 2000 or later.
bool IsValidDate(double date);
// The date moved by whole calendar days, its time of day kept.
double DueDate(double date, int days);
// (due date - now) in days, the nearest whole number with a half to the
// even neighbour. Computed in double and held in 32 bits, so no limit the
// instrument can hold overflows it.
qint32 RemainingDays(double dueDate, double now);

// The general date text of a valid date, else "".
QString FormatValidDate(double date);
// Judged by the due date alone (a date in the future is not overdue).
DueState GetDueState(double date, qint16 days, const DueClock& clock);
// Red when overdue or dated in the future, orange inside the warning
// window, 0 (no highlight) otherwise, for a disabled gas or an invalid date.
std::uint32_t GetDueColor(double date, qint16 days, bool enabled, const DueClock& clock);
// "", "Now" or "Remaining ~1 Day".
QString GetRemainingDaysText(double date, qint16 days, const DueClock& clock);

} // namespace DueDates
