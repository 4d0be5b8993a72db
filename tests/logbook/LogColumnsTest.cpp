// The column readers every page shows stored rows through, over one row of
// each kind of value a file may hold: Null, whole, real, text and date text.
#include "logbook/LogColumns.h"
#include "platform/OleDate.h"
#include "platform/Rows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the one row the cases read. Names and values pair by position, ten of each, so a new
// column needs its name and its value at the same place in both lists.
Rows oneRow()
{
    Rows rows({"Null", "Whole", "Minus", "Real", "Half", "Text", "Number", "Padded", "False", "Date"},
              {{QVariant(), qlonglong(7), qlonglong(-1), 2.25, 2.5, QStringLiteral("CH4"), QStringLiteral("12.5"),
                QStringLiteral(" 0"), QStringLiteral("false"), QStringLiteral("2015-06-01 10:00:00")}});
    // The cases only read and never step, so the row must be made current before the rows are
    // handed out.
    rows.next();
    return rows;
}

// Every reader's answer is turned into text, so readers that return different types can share one
// table and one comparison.
struct ReaderCase {
    const char* what;
    std::function<QString(const Rows&)> read;
    QString expected;
};

// Keeps a missing value apart from a stored 0, which would print as "0". The float is exact for
// the 12.5 used here, so widening it to double adds no stray digits.
QString shown(const std::optional<float>& v)
{
    return v ? QString::number(double(*v)) : QStringLiteral("none");
}

QString shown(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

// A bool prints as a whole number, so Yes is "1", No is "0" and only a missing flag is "none".
QString shown(const std::optional<bool>& v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

TEST(LogColumns, ReadEachKindOfStoredValue)
{
    // The values are picked so that a wrong rule shows. 2.5 must give 3, where rounding halves to
    // the even number would give 2. The brackets around the text of a Null make an empty answer
    // visible. The date case falls back to 0 when nothing is read, which prints as another date
    // and fails the comparison.
    const ReaderCase cases[] = {
        {"text of a Null is empty", [](const Rows& r) { return '[' + LogColumns::text(r, "Null") + ']'; }, "[]"},
        {"text of a number", [](const Rows& r) { return LogColumns::text(r, "Real"); }, "2.25"},
        {"number of a Null is none", [](const Rows& r) { return shown(LogColumns::number(r, "Null")); }, "none"},
        {"number of a Null takes the missing value",
         [](const Rows& r) { return QString::number(double(LogColumns::number(r, "Null", -1.0f))); }, "-1"},
        {"number of a text that is none", [](const Rows& r) { return shown(LogColumns::number(r, "Text")); }, "none"},
        {"number of a numeric text", [](const Rows& r) { return shown(LogColumns::number(r, "Number")); }, "12.5"},
        {"whole of a Null is the missing value",
         [](const Rows& r) { return QString::number(LogColumns::whole(r, "Null", -101)); }, "-101"},
        {"whole of a half rounds away from zero",
         [](const Rows& r) { return QString::number(LogColumns::whole(r, "Half")); }, "3"},
        {"whole of a text that is none", [](const Rows& r) { return QString::number(LogColumns::whole(r, "Text")); },
         "0"},
        {"a code of a Null is none", [](const Rows& r) { return shown(LogColumns::wholeOrNull(r, "Null")); }, "none"},
        {"a code of a text that is none is 0", [](const Rows& r) { return shown(LogColumns::wholeOrNull(r, "Text")); },
         "0"},
        {"date of date text", [](const Rows& r) { return OleDate::toSqlText(LogColumns::date(r, "Date").value_or(0)); },
         "2015-06-01 10:00:00"},
        {"date of a Null is none",
         [](const Rows& r) { return QString::number(LogColumns::date(r, "Null").has_value()); }, "0"},
        {"flag of -1, as older files store Yes",
         [](const Rows& r) { return shown(LogColumns::flagOrNull(r, "Minus")); }, "1"},
        {"flag of a padded 0 is No", [](const Rows& r) { return shown(LogColumns::flagOrNull(r, "Padded")); }, "0"},
        {"flag of the text false", [](const Rows& r) { return shown(LogColumns::flagOrNull(r, "False")); }, "0"},
        {"flag of a Null is none", [](const Rows& r) { return shown(LogColumns::flagOrNull(r, "Null")); }, "none"},
        {"flag of a Null reads No", [](const Rows& r) { return QString::number(LogColumns::flag(r, "Null")); }, "0"},
    };
    const Rows rows = oneRow();
    for (const ReaderCase& c : cases) {
        // Names the failing case in the output, since all cases share one EXPECT_EQ line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read(rows), c.expected);
    }
}

} // namespace
