/*
 * Turns a last-done date, a limit in days and a clock into a due state, a colour or a text. Each
 * adds the limit to the date and tests for overdue first; state and colour then compare the
 * rounded days left with the warning window, while the text shows them.
 */
#include "instrument/DueDates.h"

#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "common/Rounding.h"
#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <cmath>
#include <limits>

using namespace UiTexts;

namespace DueDates {

namespace {

// 2000-01-01 00:00 as an OLE date.
constexpr double FirstValidDate = 36526.0;

} // namespace

DueClock CurrentClock()
{
    return {OleDate::now(), AppSettings().LimitDays};
}

bool IsValidDate(double date)
{
    return std::isfinite(date) && date > 0 && date >= FirstValidDate;
}

double DueDate(double date, int days)
{
    // Whole days on an OLE date keep the time of day for every date after
    // 1899-12-30, which is all a valid date can be.
    return date + double(days);
}

qint32 RemainingDays(double dueDate, double now)
{
    // 2.5 days left become 2 and 3.5 become 4; a due date two days past gives -2.
    const double days = roundHalfEven(dueDate - now, 0);
    if (!std::isfinite(days))
        return 0;
    constexpr double lowest = double(std::numeric_limits<qint32>::min());
    constexpr double highest = double(std::numeric_limits<qint32>::max());
    // Converting a double outside the 32-bit range is undefined in C++, so such values stop at its
    // ends.
    if (days <= lowest)
        return std::numeric_limits<qint32>::min();
    if (days >= highest)
        return std::numeric_limits<qint32>::max();
    return qint32(days);
}

QString FormatValidDate(double date)
{
    return IsValidDate(date) ? modMain::GeneralDateText(date) : QString();
}

DueState GetDueState(double date, qint16 days, const DueClock& clock)
{
    const double due = DueDate(date, days);
    if (due < clock.now)
        return Overdue;
    // With a window of 7, 6.4 days left round to 6 and are due soon, while 6.6 round to 7 and are
    // not.
    if (RemainingDays(due, clock.now) < clock.limitDays)
        return DueSoon;
    return NotDue;
}

std::uint32_t GetDueColor(double date, qint16 days, bool enabled, const DueClock& clock)
{
    if (!enabled || !IsValidDate(date))
        return 0;
    const double due = DueDate(date, days);
    if (due < clock.now || date > clock.now)
        return Red;
    if (RemainingDays(due, clock.now) < clock.limitDays)
        return Orange;
    return 0;
}

QString GetRemainingDaysText(double date, qint16 days, const DueClock& clock)
{
    if (!IsValidDate(date))
        return {};
    const double due = DueDate(date, days);
    // The same test as for red, so text and colour agree for an enabled gas.
    if (due < clock.now || date > clock.now)
        return modMain::LoadResText(TextDueNow);
    return modMain::LoadResText(TextRemainingDays, {RemainingDays(due, clock.now)});
}

} // namespace DueDates
