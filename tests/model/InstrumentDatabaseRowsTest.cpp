// Loading a stored log's instrument and keeping the latest calibration and
// bump-test rows.
#include "ModelTestSupport.h"

#include "platform/OleDate.h"
#include "support/SmallLogbook.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using M = InstrumentMember;

// Each test runs on a new fixture object, so rows written by one test are not seen by the next.
// The model methods under test take no database argument: they find the file through the data
// root, while the fixture's own handle prepares rows and reads back what the model wrote.
class InstrumentDatabase : public ::testing::Test {
protected:
    // A failed ASSERT here ends the test before its body runs, so the bodies can use db without
    // checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(logbook.created()) << logbook.error().toStdString();
        db = logbook.database();
        ASSERT_TRUE(db) << logbook.error().toStdString();
    }

    // ASSERT_TRUE returns only from this helper: a failed statement is reported, but the calling
    // test goes on.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        QString error;
        ASSERT_TRUE(db->exec(sql, params, &error)) << error.toStdString();
    }

    // Reads the first column of the first row as an integer, so it serves for single fields as
    // well as for count(*). A failed query or an empty result gives -1, which cannot be mistaken
    // for a count of 0.
    int count(const QString& sql, const QVariantList& params = {})
    {
        auto rows = db->query(sql, params);
        return rows && rows->next() ? rows->value(0).toInt() : -1;
    }

    // Fills gas 1 (slot 0) only and leaves StationID and the other gases at their defaults, which
    // the tests rely on. Bump values are set but the bump function is not, so a test that wants a
    // bump row must call setBumpFunction(1) itself.
    static clsInstrument calibrated(const QString& serial, qint16 calLimit)
    {
        clsInstrument m;
        m.setSerialNo(serial);
        m.setUserID(QStringLiteral("USER"));
        m.setCalLimit(calLimit);
        m.setBumpLimit(7);
        m.setGasName(0, QStringLiteral("CO"));
        m.setGasPoint(0, 1);
        m.setGasUnit(0, QStringLiteral("ppm"));
        m.setGasEnabled(0, true);
        m.setAutoCalib(0, 50);
        m.setCalibDate(0, *OleDate::make(2024, 3, 1, 10, 20, 30));
        m.setCalibBefore(0, 48.5f);
        m.setCalibAfter(0, 50.0f);
        m.setBumpConcentration(0, 25);
        m.setBumpResult(0, 24.5f);
        m.setBumpDates(0, *OleDate::make(2024, 3, 2, 8, 0, 0));
        return m;
    }

    SmallLogbook logbook{{QString(), true, false}};
    // Borrowed from logbook, which is declared first and so outlives this pointer.
    LogDatabase* db = nullptr;
};

TEST_F(InstrumentDatabase, LoadFillsTheMappedMembersWithDefaultsForNull)
{
    // The SeqNo does not fit in 32 bits. Gas 1 is nearly complete, gas 2 has an empty name, gas 3
    // is entirely Null, and gas 4 holds text in a number column and 99999, more than a qint16 can
    // take.
    exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, UserID, StationID, SerialNo, Interval, "
                        "Gas1Name, Gas1Desit, Gas1Point, Gas1Unit, Gas1Full, Gas1Enable, Gas1Max, Gas1Min, Gas1Avr, "
                        "Gas1MaxDate, Gas2Name, Gas4Full, Gas4Point) "
                        "VALUES (5000000000, ' U1 ', NULL, 'SN1', 30, 'CO', 0.5, 1, 'ppm', 500, 0, 12.5, 0, 3.25, "
                        "'2024-01-02 03:04:05', '', 'abc', 99999)"));
    clsInstrument model;
    // Warning is not among the loaded columns and must survive the load. The change flag is raised
    // before the snapshot, so the comparison at the end would show a load that clears flags as
    // well as one that sets them.
    model.setWarning(0, 10);
    model.setChange_CalLimit(true);
    const std::vector<bool> flags = flagSnapshot(model);
    ASSERT_TRUE(model.LoadDatabase(5000000000LL));

    // The index counts from 0, so the Gas1 columns appear at 0 and Gas4 at 3. A stored zero must
    // stay apart from Null: LogMin is 0 for gas 1 but -101 for gas 3, and GasEnabled is false for
    // gas 1 but true for gas 3.
    const struct {
        M member;
        int index;
        QVariant expected;
    } rows[] = {
        {M::UserID, 0, QStringLiteral("U1")},
        {M::StationID, 0, dashes(16)},
        {M::SerialNo, 0, QStringLiteral("SN1")},
        {M::Intervals, 0, 30},
        {M::GasName, 0, QStringLiteral("CO")},
        {M::GasDesit, 0, 0.5f},
        {M::GasPoint, 0, 1},
        {M::GasUnit, 0, QStringLiteral("ppm")},
        {M::GasFullScale, 0, 500.0f},
        {M::GasEnabled, 0, false},
        {M::LogMax, 0, 12.5f},
        {M::LogMin, 0, 0.0f},
        {M::LogAvr, 0, 3.25f},
        {M::LogMaxDate, 0, *OleDate::make(2024, 1, 2, 3, 4, 5)},
        {M::LogMinDate, 0, -101.0},
        {M::GasName, 1, QStringLiteral("*")}, // empty name
        {M::GasName, 2, QStringLiteral("*")}, // all of gas 3 Null
        {M::GasUnit, 2, QStringLiteral(" ")},
        {M::GasEnabled, 2, true},
        {M::GasFullScale, 2, 0.0f},
        {M::GasDesit, 2, 0.0f},
        {M::GasPoint, 2, 0},
        {M::LogMax, 2, -101.0f},
        {M::LogMin, 2, -101.0f},
        {M::LogAvr, 2, -101.0f},
        {M::GasFullScale, 3, 0.0f}, // not a number: the Null default
        {M::GasPoint, 3, 0},        // too large for its field
        {M::Warning, 0, 10.0f},     // not in the map: kept
    };
    for (const auto& r : rows)
        EXPECT_EQ(model.value(r.member, r.index), r.expected)
            << InstrumentMembers::member(r.member).name << "(" << r.index << ")";
    EXPECT_EQ(flagSnapshot(model), flags);
}

TEST_F(InstrumentDatabase, LoadWithoutRowOrFileLeavesTheModel)
{
    clsInstrument model;
    model.setSerialNo(QStringLiteral("KEEP"));
    EXPECT_FALSE(model.LoadDatabase(42));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("KEEP"));

    // The first load failed for want of a row; with this root there is no database to open at all.
    modMain::SetDataRoot(logbook.root() + QStringLiteral("/missing"));
    EXPECT_FALSE(model.LoadDatabase(42));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("KEEP"));
}

TEST_F(InstrumentDatabase, HistoryUpdateKeepsOneRowPerInstrument)
{
    clsInstrument first = calibrated(QStringLiteral("SN1"), 30);
    ASSERT_TRUE(first.HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT SeqNo FROM cLatestHist")), 1); // empty table: SeqNo 1

    // Same serial number with another limit: the row must go from 30 to 45 without a second one
    // appearing.
    clsInstrument again = calibrated(QStringLiteral("SN1"), 45);
    ASSERT_TRUE(again.HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestHist")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CalLimit FROM cLatestHist WHERE SerialNo='SN1'")), 45);

    ASSERT_TRUE(calibrated(QStringLiteral("SN2"), 30).HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestHist")), 2);

    // Read after SN2 was stored, so this also shows that another instrument's update leaves the
    // SN1 row alone.
    auto rows = db->query(QStringLiteral("SELECT * FROM cLatestHist WHERE SerialNo=?"), {QStringLiteral("SN1")});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(QStringLiteral("UserID")).toString(), QStringLiteral("USER"));
    EXPECT_EQ(rows->value(QStringLiteral("StationID")).toString(), dashes(16));
    EXPECT_EQ(rows->value(QStringLiteral("Gas1Name")).toString(), QStringLiteral("CO"));
    EXPECT_EQ(rows->value(QStringLiteral("Gas1Point")).toInt(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("Gas1Enable")).toInt(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("Gas1AutoCal")).toDouble(), 50.0);
    EXPECT_EQ(rows->value(QStringLiteral("Gas1Before")).toDouble(), 48.5);
    EXPECT_EQ(rows->date(QStringLiteral("Gas1CalDate")), OleDate::make(2024, 3, 1, 10, 20, 30));
    // Gas 2 was never given a calibration value, so its no-data value is what gets stored.
    EXPECT_EQ(rows->value(QStringLiteral("Gas2AutoCal")).toDouble(), -101.0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestBumpHist")), 0);
}

TEST_F(InstrumentDatabase, BumpRowOnlyWithTheBumpFunction)
{
    // The seeded row serves twice: its BumpLimit of 3 differs from the model's 7, so an overwrite
    // would show, and its SeqNo of 40000 is the highest in the table, so the next row must get
    // 40001.
    exec(QStringLiteral("INSERT INTO cLatestBumpHist (SeqNo, UserID, StationID, SerialNo, BumpLimit) "
                        "VALUES (40000, 'USER', ?, 'SN1', 3)"),
         {dashes(16)});
    clsInstrument off = calibrated(QStringLiteral("SN1"), 30);
    ASSERT_TRUE(off.HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT BumpLimit FROM cLatestBumpHist WHERE SerialNo='SN1'")), 3);

    clsInstrument on = calibrated(QStringLiteral("SN2"), 30);
    on.setBumpFunction(1);
    ASSERT_TRUE(on.HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestBumpHist")), 2);
    // SeqNo is 64-bit: numbers beyond 16 bits go on.
    EXPECT_EQ(count(QStringLiteral("SELECT SeqNo FROM cLatestBumpHist WHERE SerialNo='SN2'")), 40001);
    EXPECT_EQ(count(QStringLiteral("SELECT Gas1Concentration FROM cLatestBumpHist WHERE SerialNo='SN2'")), 25);

    // A second update of the same instrument replaces its bump row: the result goes from 24.5 to
    // 12 and the count stays 1.
    on.setBumpResult(0, 12);
    ASSERT_TRUE(on.HistoryUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestBumpHist WHERE SerialNo='SN2'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Gas1Result FROM cLatestBumpHist WHERE SerialNo='SN2'")), 12);
}

TEST_F(InstrumentDatabase, BumpReadWithoutDataKeepsTheStoredBumpRow)
{
    clsInstrument good = calibrated(QStringLiteral("SN1"), 30);
    good.setBumpFunction(1);
    ASSERT_TRUE(good.HistoryUpdate());

    // What a failed bump-history read leaves: no date, no values.
    clsInstrument failed = calibrated(QStringLiteral("SN1"), 45);
    // The function stays on, so it is the missing data, not a disabled function, that must keep
    // the old row.
    failed.setBumpFunction(1);
    for (int gas = 0; gas < 5; ++gas) {
        failed.setBumpDates(gas, 0);
        failed.setBumpResult(gas, clsInstrument::NoData);
        failed.setBumpConcentration(gas, clsInstrument::NoData);
    }
    ASSERT_TRUE(failed.HistoryUpdate());
    // Only the bump half is skipped; the calibration row still takes the new limit.
    EXPECT_EQ(count(QStringLiteral("SELECT CalLimit FROM cLatestHist WHERE SerialNo='SN1'")), 45);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestBumpHist WHERE SerialNo='SN1'")), 1);
    auto rows = db->query(QStringLiteral("SELECT * FROM cLatestBumpHist WHERE SerialNo='SN1'"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->date(QStringLiteral("Gas1BumpDate")), OleDate::make(2024, 3, 2, 8, 0, 0));
    EXPECT_EQ(rows->value(QStringLiteral("Gas1Result")).toDouble(), 24.5);
}

TEST_F(InstrumentDatabase, FailedUpdateLeavesThePreviousRows)
{
    clsInstrument model = calibrated(QStringLiteral("SN1"), 30);
    model.setBumpFunction(1);
    ASSERT_TRUE(model.HistoryUpdate());
    // Created after the first update, which needs its own insert to succeed. From here on, any
    // insert into the bump table aborts.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON cLatestBumpHist BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    model.setCalLimit(99);
    EXPECT_FALSE(model.HistoryUpdate());
    // The limit is still 30, not 99: the two tables change together or not at all, so a failing
    // bump insert also undoes the calibration row.
    EXPECT_EQ(count(QStringLiteral("SELECT CalLimit FROM cLatestHist WHERE SerialNo='SN1'")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestHist")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cLatestBumpHist WHERE SerialNo='SN1'")), 1);
}

TEST_F(InstrumentDatabase, HistoryUpdateWithoutDatabaseDoesNothing)
{
    modMain::SetDataRoot(logbook.root() + QStringLiteral("/missing"));
    EXPECT_FALSE(calibrated(QStringLiteral("SN1"), 30).HistoryUpdate());
    // The failed update must not create an empty database at the missing root either.
    EXPECT_FALSE(QFileInfo::exists(modMain::DatabasePath()));
}

} // namespace
