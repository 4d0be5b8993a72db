// The serial log's fold of repeated exchanges on its own: what reaches the
// file, in which order, for runs of repeats ended every way a run ends.
#include "link/ExchangeRepeats.h"

#include <gtest/gtest.h>

namespace {

// A line as the test writes it: "W ..." opens an exchange, "!" flushes (the
// log closing), anything else is a line of the exchange under way. Each
// line is stamped with its place, so that the output shows which of equal
// texts reached the file.
QStringList folded(const QStringList& input)
{
    ExchangeRepeats repeats;
    QStringList out;
    const ExchangeRepeats::Write write = [&out](const QString& line) { out << line; };
    int now = 0;
    const ExchangeRepeats::Stamp stamp = [&now](const QString& text) {
        return QStringLiteral("%1 %2").arg(now).arg(text);
    };
    for (const QString& line : input) {
        ++now;
        if (line == QLatin1String("!"))
            repeats.flush(write, stamp);
        else
            repeats.line(line, stamp(line), line.startsWith(QLatin1String("W ")), write, stamp);
    }
    return out;
}

QString count(int at, int repeats)
{
    return QStringLiteral("%1 %2").arg(at).arg(ExchangeRepeats::countText(repeats));
}

TEST(ExchangeRepeatsTest, RepeatedExchangesAreWrittenOnceWithTheirCount)
{
    const struct {
        const char* name;
        QStringList input;
        QStringList output;
    } cases[] = {
        {"no repeats", {"W a", "R a", "W b", "R b"}, {"1 W a", "2 R a", "3 W b", "4 R b"}},
        {"three repeats ended by another exchange",
         {"W c", "R busy", "W c", "R busy", "W c", "R busy", "W c", "R busy", "W c", "R done"},
         // The last one opened like the others: held, then written whole.
         {"1 W c", "2 R busy", count(10, 3), "9 W c", "10 R done"}},
        {"repeats ended by a line of their own",
         {"W c", "R busy", "W c", "R busy", "note"},
         {"1 W c", "2 R busy", count(5, 1), "5 note"}},
        {"repeats ended by the log closing",
         {"W c", "R busy", "W c", "R busy", "W c", "R busy", "!"},
         {"1 W c", "2 R busy", count(7, 2)}},
        {"a repeat cut short by the log closing",
         {"W c", "R busy", "W c", "R busy", "W c", "!"},
         {"1 W c", "2 R busy", count(6, 1), "5 W c"}},
        {"an exchange that grows a line",
         {"W c", "R busy", "W c", "R busy", "late", "W c", "R busy", "late", "!"},
         {"1 W c", "2 R busy", count(5, 1), "5 late", count(9, 1)}},
        {"an unanswered request repeated", {"W p", "W p", "W p", "W q"}, {"1 W p", count(4, 2), "4 W q"}},
        {"lines before any request", {"start", "start", "W a", "R a"}, {"1 start", "2 start", "3 W a", "4 R a"}},
        {"nothing held after a flush", {"W a", "R a", "!", "W a", "R a"}, {"1 W a", "2 R a", "4 W a", "5 R a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folded(c.input), c.output);
    }
}

// A clear checked without a wait for five minutes: a million exchanges leave
// a handful of lines.
TEST(ExchangeRepeatsTest, AMillionChecksLeaveAFewLines)
{
    ExchangeRepeats repeats;
    qint64 lines = 0;
    const ExchangeRepeats::Write write = [&lines](const QString&) { ++lines; };
    const ExchangeRepeats::Stamp stamp = [](const QString& text) { return text; };
    for (int check = 0; check < 1000000; ++check) {
        repeats.line(QStringLiteral("W : XC,C,"), QStringLiteral("t W : XC,C,"), true, write, stamp);
        repeats.line(QStringLiteral("R : XC,C,<15>"), QStringLiteral("t R : XC,C,<15>"), false, write, stamp);
    }
    repeats.flush(write, stamp);
    EXPECT_EQ(lines, 3);
}

} // namespace
