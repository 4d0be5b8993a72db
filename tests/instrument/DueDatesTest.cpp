/*
 * Checks how a calibration date and its limit in days turn into a due state, a highlight colour
 * and a remaining-days text. The current time and the warning window are passed in through a
 * DueClock, so the results do not depend on the day the tests run. A table drives all three
 * results from the same inputs, and separate tests cover counts beyond 16 bits, disabled gases and
 * date formatting. Dates are doubles counted in days, so adding 30 moves a date by 30 days and
 * Hours() supplies the fractions.
 */
#include "InstrumentTestSupport.h"

#include "common/SharedFunctions.h"
#include "instrument/DueDates.h"

using namespace instrumenttest;
using namespace DueDates;

namespace {

// One row of inputs with the three results expected from them. Here days is added to date to give
// the due date, while limitDays is how close that date must be to count as soon.
struct DueCase {
    const char* name;
    double date; // the last calibration
    qint16 days; // the limit
    double now;
    qint16 limitDays; // the settings' warning window
    DueState state;
    std::uint32_t colour;
    QString text; // "" / "Now" / "Remaining n Day"
};

QString remaining(int days)
{
    return res(5638, {days});
}

class DueDatesTest : public EnglishTest {};

TEST_F(DueDatesTest, StateColourAndTextFollowTheDueDate)
{
    const double noon = Noon();
    const double fivePm = *OleDate::make(2026, 11, 14, 17, 0, 0);
    // A row dated noon - 18 with a limit of 30 is due in 12 days, inside a window of 30. Exactly
    // 30 days left is not inside, so the comparison is strict. Halves round to the even number:
    // 2.5 gives 2 and 3.5 gives 4. A date in the future is red with the "Now" text whatever its
    // state.
    const DueCase cases[] = {
        {"due in 40 days, no window", noon - 10, 50, noon, 0, NotDue, 0, remaining(40)},
        {"overdue by a day", noon - 31, 30, noon, 0, Overdue, Red, res(5637)},
        {"overdue by a minute", noon - 30 - Hours(1.0 / 60), 30, noon, 0, Overdue, Red, res(5637)},
        {"due in 12 days inside a 30-day window", noon - 18, 30, noon, 30, DueSoon, Orange, remaining(12)},
        {"due in 30 days, window 30 is not inside", noon, 30, noon, 30, NotDue, 0, remaining(30)},
        {"due exactly now, window 5", noon - 30, 30, noon, 5, DueSoon, Orange, remaining(0)},
        {"due exactly now, no window", noon - 30, 30, noon, 0, NotDue, 0, remaining(0)},
        {"2.5 days left rounds to 2", noon - 27.5, 30, noon, 0, NotDue, 0, remaining(2)},
        {"3.5 days left rounds to 4", noon - 26.5, 30, noon, 0, NotDue, 0, remaining(4)},
        {"0.4 days left rounds to 0", noon - 29.6, 30, noon, 0, NotDue, 0, remaining(0)},
        {"dated an hour in the future", noon + Hours(1), 30, noon, 0, NotDue, Red, res(5637)},
        {"dated in the future with a short limit", noon + Hours(1), 1, noon, 5, DueSoon, Red, res(5637)},
        {"17:00 + 30 days, a minute before", fivePm, 30, fivePm + 30 - Hours(1.0 / 60), 0, NotDue, 0, remaining(0)},
        {"17:00 + 30 days, a minute after", fivePm, 30, fivePm + 30 + Hours(1.0 / 60), 0, Overdue, Red, res(5637)},
        {"limit 0: any past date is overdue", noon - Hours(1), 0, noon, 0, Overdue, Red, res(5637)},
        {"limit 32767 inside the widest window", noon - 1, 32767, noon, 32767, DueSoon, Orange, remaining(32766)},
        {"limit 32767 outside any window", noon, 32767, noon, 32767, NotDue, 0, remaining(32767)},
        {"date 0", 0, 30, noon, 30, Overdue, 0, QString()},
        {"last day of 1999", *OleDate::make(1999, 12, 31, 23, 59, 0), 30, noon, 0, Overdue, 0, QString()},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DueClock clock{c.now, c.limitDays};
        // The state is compared just for dates that IsValidDate accepts; colour and text are
        // compared for every row.
        if (IsValidDate(c.date)) {
            EXPECT_EQ(GetDueState(c.date, c.days, clock), c.state);
        }
        EXPECT_EQ(GetDueColor(c.date, c.days, true, clock), c.colour);
        EXPECT_EQ(GetRemainingDaysText(c.date, c.days, clock), c.text);
    }
}

TEST_F(DueDatesTest, RemainingDaysHoldLimitsBeyondSixteenBits)
{
    // A calibration dated in the future with the widest limit leaves more
    // days than a 16-bit count holds; the state must not wrap to "due".
    const double noon = Noon();
    const DueClock clock{noon, 32767};
    // 10 + 32767 gives 32777, which a signed 16-bit count would turn into -32759, a date long
    // overdue.
    EXPECT_EQ(RemainingDays(DueDate(noon + 10, 32767), noon), 32777);
    EXPECT_EQ(GetDueState(noon + 10, 32767, clock), NotDue);
    EXPECT_EQ(RemainingDays(DueDate(noon, -32768), noon), -32768);
}

TEST_F(DueDatesTest, DisabledGasOrInvalidDateIsNeverHighlighted)
{
    const double noon = Noon();
    const DueClock clock{noon, 30};
    // With the gas enabled this date would be 70 days overdue and red; the false argument alone
    // suppresses the colour.
    EXPECT_EQ(GetDueColor(noon - 100, 30, false, clock), 0u);
    EXPECT_EQ(GetDueColor(noon + 1, 30, false, clock), 0u);
    EXPECT_EQ(GetDueColor(-5, 30, true, clock), 0u);
}

TEST_F(DueDatesTest, DateTextIsEmptyForInvalidDatesAndDropsMidnight)
{
    EXPECT_EQ(FormatValidDate(0), QString());
    EXPECT_EQ(FormatValidDate(-1.5), QString());
    EXPECT_EQ(FormatValidDate(*OleDate::make(1999, 12, 31, 12, 0, 0)), QString());
    // The first moment of 2000 is accepted, while noon on the day before gives no text.
    const double midnight = *OleDate::make(2000, 1, 1, 0, 0, 0);
    EXPECT_FALSE(FormatValidDate(midnight).isEmpty());
    EXPECT_FALSE(FormatValidDate(midnight).contains(QLatin1Char(':')));
    EXPECT_TRUE(FormatValidDate(*OleDate::make(2026, 11, 14, 17, 5, 9)).endsWith(QStringLiteral(" 17:05:09")));
    EXPECT_EQ(FormatValidDate(midnight + Hours(1)), modMain::GeneralDateText(midnight + Hours(1)));
}

} // namespace
