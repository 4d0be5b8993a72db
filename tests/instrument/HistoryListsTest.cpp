/*
 * Checks the texts, colours and row counts that HistoryLists::Fill leaves in a grid for
 * calibration and bump test histories. The tests turn a list of instruments into Rows with
 * calibrationRows or bumpRows, hand them to Fill with a kind, a view and a fixed clock, and read
 * the grid back. No query sorts these rows, so the order of the list is the order Fill sees. Due
 * days follow from the stored date, the limit and the clock's noon, not from the day of the run.
 */
#include "InstrumentTestSupport.h"
#include "support/GridRows.h"

#include "app/FlexGridModel.h"
#include "instrument/HistoryLists.h"
#include "platform/Rows.h"

using namespace instrumenttest;
using namespace HistoryLists;

namespace {

QString sqlDate(double date)
{
    return OleDate::toSqlText(date);
}

// Rows as "Select * From cLatestHist Order By WriteDates DESC" gives them:
// the newest written first.
struct Instrument {
    QString serial;
    QString user;
    QString station;
    double written;
    // Days allowed between two calibrations or bump tests; it goes in as CalLimit or BumpLimit.
    qint16 limit;
    QString gas;
    QVariant enable; // as stored: 1, -1 or 0
    // Decimals shown: with 0 a value of 48 reads "48", with 1 a value of 10 reads "10.0".
    int point;
    QVariant date; // Gas1CalDate / Gas1BumpDate
    float first;
    float second;
    // Gas1AutoCal in a calibration row; bumpRows leaves it out.
    float third;
};

// Values meet their columns by position, and that order is not the struct's: third goes in before
// date. A column added here needs its value at the same place in the list below.
Rows calibrationRows(const std::vector<Instrument>& instruments)
{
    const QStringList columns{"SeqNo",       "UserID",     "StationID", "SerialNo",   "WriteDates",
                              "CalLimit",    "Gas1Name",   "Gas1Point", "Gas1Enable", "Gas1AutoCal",
                              "Gas1CalDate", "Gas1Before", "Gas1After"};
    std::vector<QVariantList> data;
    int seq = 0;
    for (const Instrument& i : instruments)
        data.push_back({++seq, i.user, i.station, i.serial, sqlDate(i.written), i.limit, i.gas, i.point, i.enable,
                        i.third, i.date, i.first, i.second});
    return Rows(columns, data);
}

Rows bumpRows(const std::vector<Instrument>& instruments)
{
    const QStringList columns{"SeqNo",    "UserID",    "StationID",  "SerialNo",          "WriteDates",   "BumpLimit",
                              "Gas1Name", "Gas1Point", "Gas1Enable", "Gas1Concentration", "Gas1BumpDate", "Gas1Result"};
    std::vector<QVariantList> data;
    int seq = 0;
    for (const Instrument& i : instruments)
        data.push_back({++seq, i.user, i.station, i.serial, sqlDate(i.written), i.limit, i.gas, i.point, i.enable,
                        i.second, i.date, i.first});
    return Rows(columns, data);
}

class HistoryListsTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        const double noon = Noon();
        // Newest written first: overdue, not due, due within the window.
        fleet = {
            {"A1", "U1", "S1", noon - Hours(1), 30, "CH4", 1, 0, sqlDate(noon - 40), 48, 50, 50},
            {"B2", "", "S2", noon - 2, 30, "CH4", -1, 0, sqlDate(noon - 5), 49, 50, 50},
            {"C3", "U3", "", noon - 100, 30, "HC", 1, 1, sqlDate(noon - 25), 9.5f, 10, 10},
        };
    }
    // With a window of 10 days, 5 days left is marked and 25 days left is not.
    DueDates::DueClock clock() const { return {Noon(), 10}; }

    std::vector<Instrument> fleet;
    FlexGridModel grid;
};

TEST_F(HistoryListsTest, NeedCalibrationListsOnlyRowsThatNeedAttention)
{
    Rows rows = calibrationRows(fleet);
    // Fill returns the rows it read, not the rows it listed: three come in, but the grid holds the
    // header and two instruments, because B2 with 25 days left is skipped.
    EXPECT_EQ(Fill(grid, Kind::Calibration, NeedAttention, rows, clock()), 3);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(row(grid, 0), (QStringList{"No.", "SerialNo", "UserID", "StationID", "CH4", "Last Download"}));
    EXPECT_EQ(row(grid, 1).mid(0, 4), (QStringList{"1", "A1", "U1", "S1"}));
    // C3 keeps its number 3 from the source although it is second in the grid, and its empty
    // station shows as 16 dashes.
    EXPECT_EQ(row(grid, 2).mid(0, 4), (QStringList{"3", "C3", "U3", QString(16, QLatin1Char('-'))}));
    EXPECT_EQ(grid.CellBackColorAt(1, 4), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 4), DueDates::Orange);
    // Written 100 days ago: the last download is stale.
    EXPECT_FALSE(grid.CellBackColorAt(1, 5).has_value());
    EXPECT_EQ(grid.CellBackColorAt(2, 5), DueDates::StaleMagenta);
}

TEST_F(HistoryListsTest, CalibrationDateListsEveryRowInWriteOrder)
{
    Rows rows = calibrationRows(fleet);
    Fill(grid, Kind::Calibration, ByDate, rows, clock());
    EXPECT_EQ(grid.Rows(), 4);
    // B2's gas is enabled with -1, which counts as on just as 1 does, so its date is shown.
    EXPECT_EQ(row(grid, 2),
              (QStringList{"2", "B2", QString(16, QLatin1Char('-')), "S2", DueDates::FormatValidDate(Noon() - 5),
                           DueDates::FormatValidDate(Noon() - 2)}));
    EXPECT_FALSE(grid.CellBackColorAt(2, 4).has_value());
    EXPECT_EQ(grid.CellBackColorAt(3, 4), DueDates::Orange);
}

TEST_F(HistoryListsTest, FullRecordShowsValuesAndDaysLeft)
{
    Rows rows = calibrationRows(fleet);
    Fill(grid, Kind::Calibration, FullRecord, rows, clock());
    EXPECT_EQ(grid.Cols(), 9);
    EXPECT_EQ(
        row(grid, 0),
        (QStringList{"No.", "SerialNo", "UserID", "StationID", "Gas", "Before", "After", "A.Cal.", "Cal.Due(Days)"}));
    EXPECT_EQ(row(grid, 1).mid(4), (QStringList{"CH4", "48", "50", "50", "Now"}));
    // 30 - 5 = 25 days left. The count is written outside the 10-day window too; only the colour
    // is held back.
    EXPECT_EQ(row(grid, 2).mid(4), (QStringList{"CH4", "49", "50", "50", "Remaining 25 Day"}));
    EXPECT_EQ(row(grid, 3).mid(4), (QStringList{"HC", "9.5", "10.0", "10.0", "Remaining 5 Day"}));
    EXPECT_EQ(grid.CellBackColorAt(1, 8), DueDates::Red);
    EXPECT_FALSE(grid.CellBackColorAt(2, 8).has_value());
    EXPECT_EQ(grid.CellBackColorAt(3, 8), DueDates::Orange);
}

TEST_F(HistoryListsTest, GasOffInvalidAndFutureDates)
{
    const double noon = Noon();
    // With a limit of 30, OFF would be 70 days overdue if its gas were on. NODATE and OLD both
    // count as having no date, and FUTURE lies two days after the clock's noon.
    fleet = {
        {"OFF", "U", "S", noon, 30, "CH4", 0, 0, sqlDate(noon - 100), 1, 2, 3},
        {"NODATE", "U", "S", noon - 1, 30, "CH4", 1, 0, QVariant(), 1, 2, 3},
        {"OLD", "U", "S", noon - 2, 30, "CH4", 1, 0, sqlDate(*OleDate::make(1999, 1, 1, 0, 0, 0)), 1, 2, 3},
        {"FUTURE", "U", "S", noon - 3, 30, "CH4", 1, 0, sqlDate(noon + 2), 1, 2, 3},
    };
    Rows rows = calibrationRows(fleet);
    Fill(grid, Kind::Calibration, ByDate, rows, clock());
    EXPECT_EQ(grid.TextMatrix(1, 4), D);
    EXPECT_EQ(grid.TextMatrix(2, 4), QString());
    EXPECT_EQ(grid.TextMatrix(3, 4), QString());
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(grid.CellBackColorAt(r, 4).has_value()) << r;
    // A date still to come is marked as due, not counted as 32 days left.
    EXPECT_EQ(grid.CellBackColorAt(4, 4), DueDates::Red);

    // The same rows are read again, so they go back to the first one before each further Fill.
    rows.rewind();
    Fill(grid, Kind::Calibration, FullRecord, rows, clock());
    EXPECT_EQ(row(grid, 1).mid(4), (QStringList{"CH4", D, D, D, D}));
    EXPECT_FALSE(grid.CellBackColorAt(1, 8).has_value());
    EXPECT_EQ(grid.TextMatrix(4, 8), QStringLiteral("Now"));

    rows.rewind();
    Fill(grid, Kind::Calibration, NeedAttention, rows, clock());
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("4"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("FUTURE"));
}

TEST_F(HistoryListsTest, BumpListHasEightColumnsInFullRecord)
{
    Rows rows = bumpRows(fleet);
    Fill(grid, Kind::Bump, FullRecord, rows, clock());
    EXPECT_EQ(row(grid, 0),
              (QStringList{"No.", "SerialNo", "UserID", "StationID", "Gas", "Test Result", "Concentration",
                           "Bump Test Due(Days)"}));
    EXPECT_EQ(row(grid, 3).mid(4), (QStringList{"HC", "9.5", "10.0", "Remaining 5 Day"}));
    // Without the auto calibration column the due cell is column 7 here, not 8.
    EXPECT_EQ(grid.CellBackColorAt(3, 7), DueDates::Orange);
}

TEST_F(HistoryListsTest, EmptyTableLeavesABareHeader)
{
    Rows empty = calibrationRows({});
    EXPECT_EQ(Fill(grid, Kind::Calibration, ByDate, empty, clock()), 0);
    EXPECT_EQ(grid.Rows(), 1);
    // The gas heading comes from the first row; with no rows this view leaves all six headings
    // blank.
    EXPECT_EQ(row(grid, 0), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(Fill(grid, Kind::Bump, FullRecord, empty, clock()), 0);
    EXPECT_EQ(grid.Cols(), 9);
    EXPECT_EQ(grid.TextMatrix(0, 8), QStringLiteral("Cal.Due(Days)"));
}

TEST_F(HistoryListsTest, HeaderGasIsThatOfTheNewestRow)
{
    // Only the positions change, not the write dates: C3 now comes first although A1 was written
    // later. Fill takes the heading from the first row and compares no dates.
    std::swap(fleet[0], fleet[2]);
    Rows rows = calibrationRows(fleet);
    Fill(grid, Kind::Calibration, ByDate, rows, clock());
    EXPECT_EQ(grid.TextMatrix(0, 4), QStringLiteral("HC"));
}

} // namespace
