// The calibration and bump-test history report.
#include "PrintDatabase.h"
#include "PrintTestSupport.h"

#include "common/SharedFunctions.h"
#include "print/HistoryReport.h"

using namespace PrintTest;

namespace {

// The rows of the history are whole days apart, counted from here, so the row added last is the
// newest and is printed first.
const double Day = *OleDate::make(2024, 3, 5, 8, 0, 0);

struct Printed {
    std::unique_ptr<RecordingReportSurface> surface = std::make_unique<RecordingReportSurface>();
    bool ok = false;
    QList<RecordedOp> first() const { return surface->pages().first(); }
};

// Success is checked here, so the tests look only at the output. It has to be an EXPECT: the
// ASSERT macros return without a value and need a void function.
Printed report(int kind, const QString& path, qint64 seqNo)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    Printed p;
    ReportFrame frame(*p.surface, kind, QString());
    frame.PrintPageHeader();
    QString error;
    p.ok = HistoryReport::PrintHistory(frame, path, seqNo, &error);
    EXPECT_TRUE(p.ok) << error.toStdString();
    return p;
}

QString general(double date)
{
    return modMain::GeneralDateText(OleDate::toDateTime(date));
}

// Kind 10 fills the bump table, any other kind the calibration table. The first reading is 25 + i,
// which tells the groups apart when printed, and the judgement runs through 0, 1 and 2. The
// calibration's second reading is the status -101.
void addRows(PrintDatabase& db, int kind, qint64 relNo, int count, const QString& gasName = QStringLiteral("CO"))
{
    Transaction together(*db.db);
    for (int i = 0; i < count; ++i) {
        const double date = Day + i;
        if (kind == 10)
            db.exec("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, "
                    "Gas1Judge) VALUES (?, ?, ?, ?, 'ppm', 1, ?, 50, ?)",
                    {i + 1, relNo, LogDatabase::dateParam(date), gasName, 25.0 + i, i % 3});
        else
            db.exec("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, "
                    "Gas1After) VALUES (?, ?, ?, ?, 'ppm', 1, ?, -101)",
                    {i + 1, relNo, LogDatabase::dateParam(date), gasName, 25.0 + i});
    }
    // A failure leaves only this helper; the calling test goes on.
    ASSERT_TRUE(together.commit());
}

} // namespace

TEST(HistoryReportTest, CalibrationGroupsHaveThreeRowsNewestFirst)
{
    PrintDatabase db;
    db.head(3, 3, Day);
    addRows(db, 3, 3, 2);
    const Printed p = report(3, db.path, 3);
    const QList<RecordedOp> ops = p.first();
    EXPECT_EQ(rowAt(ops, findText(ops, "Serial No.")->y1), (QStringList{"Serial No.", "SERIAL-C"}));
    // The date column takes its dates and their margins; the values of the
    // head block start with the labels of the groups.
    const QString newest = general(Day + 1);
    // The column after the dates starts at 0.2 of the width, or further right if the date text
    // with its two margins needs more room.
    const double gasX = findText(ops, newest)->x1 + newest.size() * CharWidth + 2 * ReportFrame::CellMargin;
    EXPECT_NEAR(findText(ops, "Gas")->x1, std::max(gasX, 0.2 * 11000), 1e-6);
    EXPECT_NEAR(findText(ops, "SERIAL-C")->x1, findText(ops, "Gas")->x1, 1e-6);
    const RecordedOp* heading = findText(ops, "No");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(rowAt(ops, heading->y1), (QStringList{"No", "Date/Time"}));
    const double first = heading->y1 + RowStep + 30 + RowStep; // rule and one empty row
    EXPECT_EQ(rowAt(ops, first), (QStringList{"1", general(Day + 1), "Gas", "CO(100.0ppm)"}));
    // The newest of two rows has i = 1, so 25 + 1 is printed with one decimal. The number and date
    // stand only in the first row of a group, so the later rows begin with their label.
    EXPECT_EQ(rowAt(ops, first + RowStep), (QStringList{"Before", "26.0 ppm"}));
    EXPECT_EQ(rowAt(ops, first + 2 * RowStep), (QStringList{"After", "-----"})); // no unit after a status
    EXPECT_EQ(rowAt(ops, first + 3 * RowStep).value(0), "2");
    const QList<RecordedOp> drawn = lines(ops);
    EXPECT_DOUBLE_EQ(drawn.last().penWidth, 4);
    // Two groups of three rows make six steps, then the rule's 30 twips. The closing rule is the
    // last line drawn and has a pen width of 4.
    EXPECT_DOUBLE_EQ(drawn.last().y1, first + 6 * RowStep + 30);
}

TEST(HistoryReportTest, BumpTestGroupsAddAJudgement)
{
    PrintDatabase db;
    db.head(4, 10, Day);
    addRows(db, 10, 4, 3); // judges 0, 1, 2 from the oldest
    const Printed p = report(10, db.path, 4);
    const QList<RecordedOp> ops = p.first();
    const RecordedOp* heading = findText(ops, "No");
    const double first = heading->y1 + RowStep + 30 + RowStep;
    EXPECT_EQ(rowAt(ops, first + RowStep), (QStringList{"Test Result", "27.0 ppm"}));
    EXPECT_EQ(rowAt(ops, first + 2 * RowStep), (QStringList{"Concentration", "50.0 ppm"}));
    // Groups have four rows here, so the judgements are at steps 3, 7 and 11. Newest first they
    // are 2, 1 and 0, printed as PASS, FAIL and dashes.
    EXPECT_EQ(rowAt(ops, first + 3 * RowStep), (QStringList{"Judge", "PASS"}));
    EXPECT_EQ(rowAt(ops, first + 7 * RowStep), (QStringList{"Judge", "FAIL"}));
    EXPECT_EQ(rowAt(ops, first + 11 * RowStep), (QStringList{"Judge", "-----"}));
    // "Concentration" is wider than its column: the value column starts
    // after it and its margins, and is as wide as before.
    const double valuesX = findText(ops, "Concentration")->x1 + 13 * CharWidth + 2 * ReportFrame::CellMargin;
    // The value column keeps its width of 0.14 x 11000 = 1540, and the four characters of PASS are
    // centred in it from the moved start.
    EXPECT_NEAR(findText(ops, "PASS")->x1, valuesX + (0.14 * 11000 - 4 * CharWidth) / 2, 1e-6);
}

TEST(HistoryReportTest, DatesAtMidnightLeaveTheTimeOut)
{
    PrintDatabase db;
    const double midnight = *OleDate::make(2025, 5, 23, 0, 0, 0);
    db.head(6, 3, midnight);
    // Written directly because addRows dates its rows from eight o'clock and would not give a date
    // at midnight.
    db.exec("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After) "
            "VALUES (1, 6, ?, 'CO', 'ppm', 1, 25, 50)",
            {LogDatabase::dateParam(midnight)});
    const Printed p = report(3, db.path, 6);
    const QList<RecordedOp> ops = p.first();
    const QString dateOnly = modMain::GeneralDateText(midnight);
    ASSERT_FALSE(dateOnly.contains("00:00:00"));
    EXPECT_EQ(rowAt(ops, findText(ops, "Last Download")->y1), (QStringList{"Last Download", dateOnly}));
    // Only the first three cells are compared; the gas caption after them does not matter here.
    EXPECT_EQ(rowAt(ops, findText(ops, "1")->y1).mid(0, 3), (QStringList{"1", dateOnly, "Gas"}));
}

TEST(HistoryReportTest, EmptyHistoryPrintsHeadingRuleBlankRowAndClosingRule)
{
    PrintDatabase db;
    db.head(5, 3, Day);
    const Printed p = report(3, db.path, 5);
    const QList<RecordedOp> ops = p.first();
    const RecordedOp* heading = findText(ops, "No");
    ASSERT_NE(heading, nullptr);
    const QList<RecordedOp> drawn = lines(ops);
    // The rule of the head block, the one under the heading and the closing one, in that order.
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_DOUBLE_EQ(drawn[1].y1, heading->y1 + RowStep + 30);
    // The single blank row that otherwise stands before the first group is still there, so the
    // closing rule lies one step and 30 twips below the heading's.
    EXPECT_DOUBLE_EQ(drawn[2].y1, drawn[1].y1 + RowStep + 30);
    EXPECT_DOUBLE_EQ(drawn[2].penWidth, 4);
}

TEST(HistoryReportTest, UnnamedGasPrintsDashesAndPageBreakHeadingShowsTheCaption)
{
    PrintDatabase db;
    db.head(6, 10, Day);
    // Together with the null name in the rows below, this leaves the gas without a name in the
    // head and in the history.
    db.exec("UPDATE Log_Head SET Gas1Name = '' WHERE SeqNo = 6");
    addRows(db, 10, 6, 40, QString());
    const Printed p = report(10, db.path, 6);
    const auto pages = p.surface->pages();
    ASSERT_GE(pages.size(), 2);
    // Every third row has judgement 2, which prints PASS for a named gas; for an unnamed one it
    // must not appear.
    for (const RecordedOp& op : texts(pages[0]))
        EXPECT_NE(op.text, "PASS");
    const QList<RecordedOp>& second = pages[1];
    // The heading on later pages has the gas caption as a third text, which the first page shows
    // inside the groups. Dashes stand for both the name and the full scale with its unit.
    EXPECT_EQ(rowAt(second, 1100), (QStringList{"No", "Date/Time", "----(---)"}));
    // No empty row after the repeated heading's rule; the numbering goes on.
    const QStringList next = rowAt(second, 1100 + RowStep + 30);
    ASSERT_FALSE(next.isEmpty());
    // Above 1 means that the count was carried over the page break and not started again.
    EXPECT_GT(next.value(0).toInt(), 1);
    // A group is never split: every page ends after a judgement row.
    EXPECT_EQ(rowAt(pages[0], texts(pages[0]).last().y1).value(0), "Judge");
}
