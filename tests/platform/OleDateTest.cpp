/*
 * Checks the conversions between calendar parts, SQL text, QDateTime and a double that counts days
 * from 1899-12-30, and after them half-even rounding and the installable notifier. Fixed day
 * numbers pin down OleDate::make first; the later date tests then use make to build their inputs
 * and expected values, so a fault in make shows in many of them. Two kinds of shared state are
 * touched: the TZ variable, set through ScopedEnvironment, and the current notifier, which has to
 * be uninstalled before the local object behind it goes away.
 */
#include "platform/OleDate.h"
#include "common/Notifier.h"
#include "common/Rounding.h"

#include "support/ScopedEnvironment.h"

#include <QThread>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Calendar parts and the day number they stand for: the whole part counts days and the fraction is
// the time of day, so noon on 2000-01-01 is 36526.5.
struct DateCase {
    int y, mo, d, h, mi, s;
    double ole;
};

class OleDateKnownValues : public ::testing::TestWithParam<DateCase> {};

// The way back starts from the listed number, not from make's result, so each direction is checked
// on its own. The tolerance of 1e-9 day is about 0.09 ms.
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

// Empty is the number of a real date, two days after zero, and converts like one. For -1.25 the
// whole part gives 1899-12-29 and the quarter is then added as 06:00; read as a plain negative
// offset it would be 18:00 on the 28th.
INSTANTIATE_TEST_SUITE_P(
    Dates, OleDateKnownValues,
    ::testing::Values(DateCase{1899, 12, 30, 0, 0, 0, 0.0}, DateCase{1900, 1, 1, 0, 0, 0, OleDate::Empty},
                      DateCase{2000, 1, 1, 12, 0, 0, 36526.5},
                      DateCase{1899, 12, 29, 6, 0, 0, -1.25}, // before the epoch the fraction counts forwards
                      DateCase{2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400.0}));

// Parts out of range give no value instead of carrying over: 24:00 is not midnight of the next
// day. A number that is NaN or far beyond the calendar gives an invalid QDateTime and an empty
// text.
TEST(OleDate, RejectsImpossibleParts)
{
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
    // One unit is a day, so the offsets below are seconds divided by 86400.
    const double base = *OleDate::make(2020, 5, 1, 10, 0, 0);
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
    // A text without a time reads as midnight.
    EXPECT_NEAR(*OleDate::fromSqlText("2021-03-04"), *OleDate::make(2021, 3, 4, 0, 0, 0), 1e-9);
    EXPECT_FALSE(OleDate::fromSqlText("03/04/2021 05:06:07"));
    EXPECT_FALSE(OleDate::fromSqlText(""));
}

// Stored date texts come from files other programs may have written: only
// the two exact layouts, with ASCII digits and a real date and time, read as
// a date; anything else reads as no date.
TEST(OleDate, SqlTextReadsOnlyWholeValidDates)
{
    // White space is dropped around the text but not forgiven inside it. "2015-06-01 12:34:5 " has
    // the 19 characters of a full layout only while its trailing space is counted, and is refused.
    // Year 100 is the earliest taken.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"2015-06-01 12:34:56", OleDate::make(2015, 6, 1, 12, 34, 56)},
        {" 2015-06-01 12:34:56\t\n", OleDate::make(2015, 6, 1, 12, 34, 56)},
        {"2015-06-01", OleDate::make(2015, 6, 1, 0, 0, 0)},
        {"  2015-06-01  ", OleDate::make(2015, 6, 1, 0, 0, 0)},
        {"2016-02-29 23:59:59", OleDate::make(2016, 2, 29, 23, 59, 59)},
        {"0100-01-01", OleDate::make(100, 1, 1, 0, 0, 0)},
        {"2015-02-29 00:00:00", std::nullopt},
        {"2015-13-01", std::nullopt},
        {"2015-00-10", std::nullopt},
        {"2015-06-00", std::nullopt},
        {"0099-12-31", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2015-06-01 12:60:00", std::nullopt},
        {"2015-06-01 12:00:60", std::nullopt},
        {"2015-06-01 12:34", std::nullopt},
        {"2015-06-01T12:34:56", std::nullopt},
        {"2015-06-01  12:34:56", std::nullopt},
        {"2015/06/01", std::nullopt},
        {"2015-06-01 12-34-56", std::nullopt},
        {"2015-6-01 12:34:56", std::nullopt},
        {"+015-06-01", std::nullopt},
        {"2015-06-0a", std::nullopt},
        {"2015-06-01 12:34:5 ", std::nullopt},
        {"2015-06-01 12:34:567", std::nullopt},
        {"\xef\xbc\x92"
         "015-06-01",
         std::nullopt}, // a full-width digit
        {"\xd9\xa2"
         "015-06-01",
         std::nullopt}, // an Arabic-Indic digit
        {"2015-06-01x", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Decoded as UTF-8, each foreign digit becomes one character, so those texts have the
        // right length for a date and only the digit check can refuse them.
        const auto value = OleDate::fromSqlText(QString::fromUtf8(c.text));
        // ASSERT ends the test on a mismatch, so the expected value below is not dereferenced when
        // it is empty.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

// The range runs from year 100 to the last second of 9999, and one second more gives an empty
// text. 1899-12-29 23:59:59 lies one second before zero in time, yet its number is close to -2.
TEST(OleDate, SqlTextAtTheEndsOfTheRange)
{
    const struct {
        int y, mo, d, h, mi, s;
        const char* text;
    } cases[] = {
        {100, 1, 1, 0, 0, 0, "0100-01-01 00:00:00"},
        {1899, 12, 30, 0, 0, 0, "1899-12-30 00:00:00"},
        {1899, 12, 29, 23, 59, 59, "1899-12-29 23:59:59"},
        {9999, 12, 31, 23, 59, 59, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double value = *OleDate::make(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(OleDate::toSqlText(value), c.text);
        EXPECT_EQ(OleDate::toSqlText(value), OleDate::format(value, "yyyy-MM-dd HH:mm:ss"));
        EXPECT_NEAR(*OleDate::fromSqlText(c.text), value, 1e-9);
    }
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(*OleDate::make(9999, 12, 31, 23, 59, 59), 1)), "");
}

TEST(OleDate, AddSecondsCrossesDaysAndTheEpoch)
{
    const double value = *OleDate::make(2021, 12, 31, 23, 59, 30);
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(value, 45)), "2022-01-01 00:00:15");
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(value, -86400)), "2021-12-30 23:59:30");
    // Eighteen hours before zero is 06:00 on the 29th, stored as -1.25 and not -0.75. Adding
    // seconds straight to the number would go wrong on this side of the epoch, in both directions.
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(0.0, -18 * 3600)), "1899-12-29 06:00:00");
    EXPECT_NEAR(OleDate::addSeconds(0.0, -18 * 3600), -1.25, 1e-12);
    EXPECT_NEAR(OleDate::addSeconds(-1.25, 18 * 3600), 0.0, 1e-12);
}

// SecondsAfter takes the date once and then answers for many offsets; its results must equal those
// of addSeconds exactly, not just nearly.
TEST(OleDate, SecondsAfterADateAreThoseAddSecondsGives)
{
    // Among the dates are one that falls between whole seconds, a NaN, and a day number past the
    // year 9999.
    const double dates[] = {*OleDate::make(2021, 12, 31, 23, 59, 30), 0.0,  -1.25, 44000.123456789,
                            std::numeric_limits<double>::quiet_NaN(), 4.0e6};
    // The last offset does not fit in 32 bits.
    const qint64 seconds[] = {0, 1, 45, -86400, 31 * 86400 + 7, -18 * 3600, 3'000'000'000LL};
    for (const double date : dates) {
        const OleDate::SecondsAfter after(date);
        for (const qint64 s : seconds) {
            const double expected = OleDate::addSeconds(date, s);
            const double got = after.at(s);
            // NaN never equals itself, so a pair of NaNs has to be accepted separately.
            EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << date << " + " << s;
        }
    }
}

// Only the date and time shown by the QDateTime count, not the instant it names.
TEST(OleDate, FromDateTimeIgnoresZone)
{
    const QDateTime local(QDate(2022, 7, 1), QTime(8, 30), Qt::LocalTime);
    const QDateTime utc(QDate(2022, 7, 1), QTime(8, 30), Qt::UTC);
    EXPECT_DOUBLE_EQ(OleDate::fromDateTime(local), OleDate::fromDateTime(utc));
}

// Stored and instrument times are wall-clock times: a local time zone whose
// clocks skip or repeat an hour must not move them.
TEST(OleDate, WallClockTimesIgnoreTheLocalTimeZone)
{
    ScopedEnvironment berlin("TZ", "Europe/Berlin");
    const char* const texts[] = {
        "2023-03-26 02:30:00", // skipped when the clocks go forward
        "2023-10-29 02:30:00", // met twice when they go back
        "2023-03-26 00:00:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto value = OleDate::fromSqlText(text);
        ASSERT_TRUE(value);
        EXPECT_EQ(OleDate::toSqlText(*value), text);
        EXPECT_EQ(OleDate::format(*value, "yyyy-MM-dd HH:mm:ss"), text);
        EXPECT_EQ(OleDate::toDateTime(*value).toString("yyyy-MM-dd HH:mm:ss"), text);
    }
    EXPECT_EQ(OleDate::toSqlText(*OleDate::make(2023, 3, 26, 2, 30, 0)), "2023-03-26 02:30:00");
    // Plain wall-clock arithmetic lands inside the skipped hour; following the zone would give
    // 03:59:00.
    EXPECT_EQ(OleDate::toSqlText(OleDate::addSeconds(*OleDate::fromSqlText("2023-03-26 01:59:00"), 3600)),
              "2023-03-26 02:59:00");
    EXPECT_FALSE(OleDate::fromSqlText("2023-03-26 24:00:00"));
    EXPECT_FALSE(OleDate::fromSqlText("2023-3-26 02:30:00"));
}

// Now is the local wall clock to the millisecond, in whatever zone the
// computer is set to at the time: a zone set now shows from the next second
// on (the local second is worked out once a second).
TEST(OleDate, NowIsTheLocalWallClock)
{
    // Waits for a new second, so that now has to work out the local time afresh, then takes it
    // between two readings of Qt's clock. The last check keeps those readings less than a second
    // apart, without which the first two would prove little.
    const auto bracketed = [] {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == second)
            QThread::msleep(5);
        const double before = OleDate::fromDateTime(QDateTime::currentDateTime());
        const double now = OleDate::now();
        const double after = OleDate::fromDateTime(QDateTime::currentDateTime());
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
        EXPECT_LT(after - before, 1.0 / 86400);
    };
    {
        // The inner scope ends Tokyo before New York is set, so the second run meets a zone change
        // within the same process.
        ScopedEnvironment tokyo("TZ", "Asia/Tokyo");
        bracketed();
    }
    ScopedEnvironment newYork("TZ", "America/New_York");
    bracketed();
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(Rounding, HalfGoesToEven)
{
    const RoundCase cases[] = {
        {2.5, 0, 2.0},    {3.5, 0, 4.0},  {-2.5, 0, -2.0}, {-3.5, 0, -4.0}, {0.5, 0, 0.0},     {2.4999, 0, 2.0},
        {2.5001, 0, 3.0}, {1.25, 1, 1.2}, {1.35, 1, 1.4},  {14.6, 0, 15.0}, {1e300, 2, 1e300},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

// Answers yes where the default answers no, so the answer alone tells which notifier is in use.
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
    // A null pointer brings the default back. It must happen while scripted still exists, since
    // install was given the address of a local.
    Notifier::install(nullptr);
    EXPECT_FALSE(Notifier::current().askYesNo("Delete?", "t"));
}

} // namespace
