/*
 * Checks dates held as a double that counts days, against calendar parts, QDateTime and SQL text.
 * Whole days count from 1899-12-30 and the fraction is the time of day, which makes values before
 * that day the delicate case. Two smaller subjects share the file: rounding halves to even, and
 * the replaceable notifier that informs and asks the user.
 */
#include "common/OleDate.h"
#include "common/Rounding.h"
#include "common/Notifier.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int y, mo, d, h, mi, s;
    double ole;
};

class OleDateKnownValues : public ::testing::TestWithParam<DateCase> {};

// Each direction is tested against the table's own number, not against the other's result, so two
// errors that cancel out cannot pass. The tolerance of 1e-9 days is under a tenth of a
// millisecond.
TEST_P(OleDateKnownValues, MakeAndConvertBack)
{
    const DateCase c = GetParam();
    const auto value = OleDate::make(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(*value, c.ole, 1e-9);
    const QDateTime back = OleDate::toDateTime(c.ole);
    EXPECT_EQ(back.date(), QDate(c.y, c.mo, c.d));
    EXPECT_EQ(back.time(), QTime(c.h, c.mi, c.s));
}

// 1900-01-01 is day 2, so the value used as Empty is also a real date and converts like one.
INSTANTIATE_TEST_SUITE_P(Dates, OleDateKnownValues, ::testing::Values(
    DateCase{1899, 12, 30, 0, 0, 0, 0.0},
    DateCase{1900, 1, 1, 0, 0, 0, OleDate::Empty},
    DateCase{2000, 1, 1, 12, 0, 0, 36526.5},
    DateCase{1899, 12, 29, 6, 0, 0, -1.25},   // before the epoch the fraction counts forwards
    DateCase{2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400.0}));

TEST(OleDate, RejectsImpossibleParts)
{
    // Parts are refused, not carried over: 29 February 2023 does not become 1 March, nor hour 24
    // the next midnight.
    EXPECT_FALSE(OleDate::make(2023, 2, 29, 0, 0, 0));
    EXPECT_FALSE(OleDate::make(2023, 13, 1, 0, 0, 0));
    EXPECT_FALSE(OleDate::make(2023, 1, 1, 24, 0, 0));
    EXPECT_FALSE(OleDate::make(2023, 1, 1, 0, 60, 0));
    EXPECT_FALSE(OleDate::toDateTime(std::nan("")).isValid());
    EXPECT_FALSE(OleDate::toDateTime(1e12).isValid());
    EXPECT_EQ(OleDate::toSqlText(1e12), QString());
}

TEST(OleDate, RoundsToWholeSeconds)
{
    const double base = *OleDate::make(2020, 5, 1, 10, 0, 0);
    // Most times of day have no exact binary fraction (10:00 is 0.41666...), so cutting off
    // instead of rounding could lose a second.
    EXPECT_EQ(OleDate::toDateTime(base + 0.4 / 86400).time(), QTime(10, 0, 0));
    EXPECT_EQ(OleDate::toDateTime(base + 0.6 / 86400).time(), QTime(10, 0, 1));
    // 23:59:59.7 rolls over into the next day instead of producing an invalid time.
    const double late = *OleDate::make(2020, 5, 1, 23, 59, 59) + 0.7 / 86400;
    EXPECT_EQ(OleDate::toSqlText(late), "2020-05-02 00:00:00");
}

TEST(OleDate, SqlTextRoundTrip)
{
    const double value = *OleDate::make(2021, 3, 4, 5, 6, 7);
    EXPECT_EQ(OleDate::toSqlText(value), "2021-03-04 05:06:07");
    EXPECT_NEAR(*OleDate::fromSqlText("2021-03-04 05:06:07"), value, 1e-9);
    // A date without a time means midnight.
    EXPECT_NEAR(*OleDate::fromSqlText("2021-03-04"), *OleDate::make(2021, 3, 4, 0, 0, 0), 1e-9);
    EXPECT_FALSE(OleDate::fromSqlText("03/04/2021 05:06:07"));
    EXPECT_FALSE(OleDate::fromSqlText(""));
}

TEST(OleDate, AddSecondsCrossesDaysAndTheEpoch)
{
    const double value = *OleDate::make(2021, 12, 31, 23, 59, 30);
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(value, 45)), "2022-01-01 00:00:15");
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(value, -86400)), "2021-12-30 23:59:30");
    // Plain addition would give -0.75, which reads as day 0 at 18:00 because the fraction counts
    // forwards. Going back 18 hours has to give -1.25: day -1, 06:00.
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(0.0, -18 * 3600)), "1899-12-29 06:00:00");
    EXPECT_NEAR(OleDate::addSeconds(0.0, -18 * 3600), -1.25, 1e-12);
    EXPECT_NEAR(OleDate::addSeconds(-1.25, 18 * 3600), 0.0, 1e-12);
}

TEST(OleDate, FromDateTimeIgnoresZone)
{
    // The same clock reading in two zones must give the same number; converting to UTC first would
    // shift one of them wherever local time differs from UTC.
    const QDateTime local(QDate(2022, 7, 1), QTime(8, 30), Qt::LocalTime);
    const QDateTime utc(QDate(2022, 7, 1), QTime(8, 30), Qt::UTC);
    EXPECT_DOUBLE_EQ(OleDate::fromDateTime(local), OleDate::fromDateTime(utc));
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(Rounding, HalfGoesToEven)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike NumberText, which
    // rounds them away from zero. 1e300 must come back unchanged although it fits no integer type.
    const RoundCase cases[] = {
        {2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0}, {-3.5, 0, -4.0}, {0.5, 0, 0.0},
        {2.4999, 0, 2.0}, {2.5001, 0, 3.0}, {1.25, 1, 1.2}, {1.35, 1, 1.4}, {14.6, 0, 15.0},
        {1e300, 2, 1e300},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

// Answers yes where the default answers no, so the reply shows which notifier is in use.
class ScriptedNotifier : public Notifier {
public:
    void inform(const QString& text, const QString&, NoticeIcon) override { last = text; }
    bool askYesNo(const QString&, const QString&) override { return true; }
    QString last;
};

TEST(Notifier, DefaultAnswersNoAndInstalledOneIsUsed)
{
    EXPECT_FALSE(Notifier::current().askYesNo("Delete?", "t"));
    ScriptedNotifier scripted;
    Notifier::install(&scripted);
    Notifier::current().inform("hello", "t", NoticeIcon::Information);
    EXPECT_EQ(scripted.last, "hello");
    EXPECT_TRUE(Notifier::current().askYesNo("Delete?", "t"));
    // The installed notifier is a local object, so it must be withdrawn before the test returns,
    // or current() would refer to a destroyed one. A null pointer brings the default back.
    Notifier::install(nullptr);
    EXPECT_FALSE(Notifier::current().askYesNo("Delete?", "t"));
}

} // namespace
