// The one reading of a stored value, over one row of each kind of value a
// file may hold, damaged ones among them.
#include "platform/RowValues.h"
#include "platform/OleDate.h"
#include "platform/Rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Builds a single row with one column for each kind of value, named after what it holds.
Rows oneRow()
{
    Rows rows({"Null", "Whole", "Minus", "Half", "Huge", "Text", "Number", "Padded", "True", "Word", "Inf", "Date"},
              {{QVariant(), qlonglong(7), qlonglong(-1), 2.5, 1e300, QStringLiteral("CH4"), QStringLiteral("12.5"),
                QStringLiteral(" 0"), QStringLiteral("TRUE"), QStringLiteral("yes"),
                std::numeric_limits<double>::infinity(), QStringLiteral("2015-06-01 10:00:00")}});
    // Moves on to the row, so the caller gets it ready to be read.
    rows.next();
    return rows;
}

// Turns a result into text so that one table can hold readings of different types. Brackets mark a
// text: "[7]" is the text 7 while "7" is a number, and an empty text "[]" stays apart from "none".
// A flag prints as 1 or 0.
template <typename T>
QString shown(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("none");
    // Has to be decided at compile time, as QString::number takes no QString.
    if constexpr (std::is_same_v<T, QString>)
        return '[' + *v + ']';
    else
        return QString::number(*v);
}

// What cannot be read gives no value, not a zero or a false: 1e300 does not fit a single, and
// "yes" is no flag. Whole turns 2.5 into 3, where half-even rounding would give 2. A date that
// failed to read would fall back to 0 and print as 1899-12-30, so the case would still fail.
TEST(RowValues, ReadEveryKindOfStoredValueOneWay)
{
    const struct {
        const char* what;
        std::function<QString(const Rows&)> read;
        QString expected;
    } cases[] = {
        {"text of a Null", [](const Rows& r) { return shown(RowValues::text(r, "Null")); }, "none"},
        {"text of a number", [](const Rows& r) { return shown(RowValues::text(r, "Whole")); }, "[7]"},
        {"number of a Null", [](const Rows& r) { return shown(RowValues::number(r, "Null")); }, "none"},
        {"number of a numeric text", [](const Rows& r) { return shown(RowValues::number(r, "Number")); }, "12.5"},
        {"number of a text that is none", [](const Rows& r) { return shown(RowValues::number(r, "Text")); }, "none"},
        {"number of an infinity", [](const Rows& r) { return shown(RowValues::number(r, "Inf")); }, "none"},
        {"single beyond its range", [](const Rows& r) { return shown(RowValues::single(r, "Huge")); }, "none"},
        {"single of a half", [](const Rows& r) { return shown(RowValues::single(r, "Half")); }, "2.5"},
        {"whole of a half rounds away from zero", [](const Rows& r) { return shown(RowValues::whole(r, "Half")); },
         "3"},
        {"whole of a text that is none", [](const Rows& r) { return shown(RowValues::whole(r, "Text")); }, "none"},
        {"whole of a Null", [](const Rows& r) { return shown(RowValues::whole(r, "Null")); }, "none"},
        {"date of date text", [](const Rows& r) { return OleDate::toSqlText(RowValues::date(r, "Date").value_or(0)); },
         "2015-06-01 10:00:00"},
        {"date of a text that is none", [](const Rows& r) { return shown(RowValues::date(r, "Text")); }, "none"},
        {"flag of -1, as older files store Yes", [](const Rows& r) { return shown(RowValues::flag(r, "Minus")); }, "1"},
        {"flag of a padded 0", [](const Rows& r) { return shown(RowValues::flag(r, "Padded")); }, "0"},
        {"flag of the text TRUE", [](const Rows& r) { return shown(RowValues::flag(r, "True")); }, "1"},
        {"flag of any other word", [](const Rows& r) { return shown(RowValues::flag(r, "Word")); }, "none"},
        {"flag of a Null", [](const Rows& r) { return shown(RowValues::flag(r, "Null")); }, "none"},
    };
    // The readers take the row as const and look values up by column name, so one row serves all
    // the cases in whatever order they stand.
    const Rows rows = oneRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read(rows), c.expected);
    }
}

} // namespace
