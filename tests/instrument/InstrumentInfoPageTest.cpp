/*
 * Checks how the instrument information page picks its state and fills its identity texts and its
 * calibration, bump test and sensor grids. The fixture holds two instruments, a default one and a
 * live one; the state in FillContext decides which of them a fill shows and whether due days are
 * worked out. Each test adjusts the live instrument if it needs to, fills one or more grids and
 * compares row 2, the first gas, below two heading rows. All dates are set relative to the fixed
 * Noon(), which the context also passes on as the clock.
 */
#include "InstrumentTestSupport.h"
#include "support/GridRows.h"

#include "app/FlexGridModel.h"
#include "common/GasCommon.h"
#include "instrument/InstrumentInfoPage.h"
#include "model/clsInstrument.h"

using namespace instrumenttest;
using namespace InstrumentInfoPage;

namespace {

class InstrumentInfoPageTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        // The default gas differs from the live one in name, unit, full scale and decimals, so a
        // fill that takes the wrong instrument shows in the caption.
        defaults.setGasName(0, QStringLiteral("CH4"));
        defaults.setGasUnit(0, QStringLiteral("%LEL"));
        defaults.setGasFullScale(0, 100);
        defaults.setGasPoint(0, 0);

        // The connected instrument: H2S, one decimal.
        live.setGasName(0, QStringLiteral("H2S"));
        live.setGasUnit(0, QStringLiteral("ppm"));
        live.setGasFullScale(0, 30);
        live.setGasPoint(0, 1);
        live.setGasEnabled(0, true);
        // With the limit of 60 days below, this leaves 60 - 20 = 40 days to the next calibration.
        live.setCalibDate(0, Noon() - 20);
        live.setCalLimit(60);
        live.setCalibBefore(0, 9.5f);
        live.setCalibAfter(0, 10.0f);
        live.setAutoCalib(0, 10.0f);
        // 30 - 18 = 12 days are left to the next bump test.
        live.setBumpDates(0, Noon() - 18);
        live.setBumpLimit(30);
        live.setBumpResult(0, 9.8f);
        live.setBumpConcentration(0, 10.0f);
        live.setWarning(0, 5);
        live.setAlarm(0, 10);
        live.setStel(0, 15);
        live.setTwa(0, 1);
        live.setSerialNo(QStringLiteral("SN1"));
        live.setRomNumber(123);
        live.setCommFlags(true);
    }
    // The context points at the fixture's own defaults, so it must not outlive the test. A
    // limitDays of 0 means no warning window; a gas that is overdue is still marked.
    FillContext context(State state, qint16 limitDays = 0) const
    {
        FillContext c;
        c.state = state;
        c.defaults = &defaults;
        c.clock = {Noon(), limitDays};
        return c;
    }
    // The arguments repeat what SetUp gives the live gas 0 and have to change along with it.
    QString caption() const { return modGasCommon::GasCaptionOf(QStringLiteral("H2S"), QStringLiteral("ppm"), 30, 1); }

    clsInstrument defaults;
    clsInstrument live;
    FlexGridModel cal;
    FlexGridModel bump;
    FlexGridModel sensor;
};

TEST_F(InstrumentInfoPageTest, StateFollowsLinkSettingsAndSample)
{
    struct Case {
        int status;
        bool commFlags;
        bool sample;
        // A link status of 0 or 1 is not connected even with the settings read, and status 6 is
        // not enough without them. Sample data wins over both, also on a working link.
        State state;
    } cases[] = {
        {0, true, false, State::NotConnected},  {1, true, false, State::NotConnected},
        {6, false, false, State::NotConnected}, {6, true, false, State::Connected},
        {2, true, false, State::Connected},     {0, false, true, State::SampleData},
        {6, true, true, State::SampleData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.commFlags << " " << c.sample);
        EXPECT_EQ(ChooseState(c.status, c.commFlags, c.sample), c.state);
    }
    EXPECT_EQ(Caption(State::NotConnected), QStringLiteral("Instrument Information [No connected]"));
    EXPECT_EQ(Caption(State::SampleData), QStringLiteral("Instrument Information [Sample data]"));
    EXPECT_EQ(Caption(State::Connected), QStringLiteral("Instrument Information [Connected]"));
}

TEST_F(InstrumentInfoPageTest, IdentityIsEmptyUntilConnectedAndRomHasFiveDigits)
{
    // The live instrument does hold a serial and a ROM number here; the state alone keeps them off
    // the page.
    EXPECT_EQ(Identity(State::NotConnected, live).serialNo, QString());
    EXPECT_EQ(Identity(State::NotConnected, live).romNumber, QString());
    const IdentityTexts shown = Identity(State::Connected, live);
    EXPECT_EQ(shown.serialNo, QStringLiteral("SN1"));
    // No station ID was set, and an empty one shows as 16 dashes once connected.
    EXPECT_EQ(shown.stationId, QString(16, QLatin1Char('-')));
    EXPECT_EQ(shown.romNumber, QStringLiteral("00123"));
}

TEST_F(InstrumentInfoPageTest, NotConnectedShowsTheDefaultGasWithDashes)
{
    // The live instrument is filled with values and still passed in, so any of them showing up in
    // these grids would be an error.
    const FillContext c = context(State::NotConnected);
    FillCalibrationGrid(cal, live, c);
    FillBumpGrid(bump, live, c);
    FillSensorGrid(sensor, live, c);
    const QString gas = QStringLiteral("CH4(100%LEL)");

    EXPECT_EQ(row(cal, 0),
              (QStringList{"", "Calibration History", "Calibration History", "Calibration History",
                           "Calibration History", "Calibration History"}));
    EXPECT_EQ(row(cal, 1), (QStringList{"Gas", "Calib.Date", "Before", "After", "A.Cal.", "Cal.Due(Days)"}));
    // Date and due cells stay empty, while the measured values show dashes.
    EXPECT_EQ(row(cal, 2), (QStringList{gas, "", D, D, D, ""}));
    EXPECT_EQ(row(bump, 1),
              (QStringList{"Gas", "Bump Test Date", "Test Result", "Concentration", "Bump Test Due(Days)"}));
    EXPECT_EQ(row(bump, 2), (QStringList{gas, "", D, D, ""}));
    EXPECT_EQ(row(sensor, 2), (QStringList{gas, D, D, D, D}));
    // Columns 3 and 4 hold the STEL and TWA values; they are filled with dashes even while hidden.
    EXPECT_TRUE(sensor.ColHidden(3));
    EXPECT_TRUE(sensor.ColHidden(4));
    EXPECT_FALSE(cal.CellBackColorAt(2, CalibrationDueColumn).has_value());
    // Row 0 repeats its title in each column after the first and is the merged row; the column
    // headings in row 1 stay separate.
    EXPECT_TRUE(cal.MergeRow(0));
    EXPECT_FALSE(cal.MergeRow(1));
}

TEST_F(InstrumentInfoPageTest, ConnectedShowsValuesAndDueCellsInTheirColours)
{
    // Calibration due in 40 days with no warning window: the plain count on
    // the grid's background; bump test due in 12 days inside a 30-day window.
    FillCalibrationGrid(cal, live, context(State::Connected, 30));
    FillBumpGrid(bump, live, context(State::Connected, 30));
    FillSensorGrid(sensor, live, context(State::Connected, 30));

    const QString calDate = DueDates::FormatValidDate(Noon() - 20);
    // Both grids get a window of 30 days. 40 days left lies outside it, so the cell holds the bare
    // number, while the 12 days of the bump test get the "Remaining" text and the colour.
    EXPECT_EQ(row(cal, 2), (QStringList{caption(), calDate, "9.5", "10.0", "10.0", "40"}));
    EXPECT_FALSE(cal.CellBackColorAt(2, 5).has_value());
    EXPECT_EQ(row(bump, 2),
              (QStringList{caption(), DueDates::FormatValidDate(Noon() - 18), "9.8", "10.0", "Remaining 12 Day"}));
    EXPECT_EQ(bump.CellBackColorAt(2, 4), DueDates::Orange);
    EXPECT_EQ(row(sensor, 2), (QStringList{caption(), "5.0", "10.0", "15.0", "1.0"}));

    // 61 days against a limit of 60 is one day over, which is marked even with the window at 0.
    live.setCalibDate(0, Noon() - 61);
    FillCalibrationGrid(cal, live, context(State::Connected));
    EXPECT_EQ(cal.TextMatrix(2, 5), QStringLiteral("Now"));
    EXPECT_EQ(cal.CellBackColorAt(2, 5), DueDates::Red);

    // A refill starts from a clean grid: no colour is left behind.
    live.setCalibDate(0, Noon() - 1);
    FillCalibrationGrid(cal, live, context(State::Connected));
    EXPECT_EQ(cal.TextMatrix(2, 5), QStringLiteral("59"));
    EXPECT_FALSE(cal.CellBackColorAt(2, 5).has_value());
}

TEST_F(InstrumentInfoPageTest, UnsetDateLeavesDateAndDueCellsEmpty)
{
    live.setCalibDate(0, 0);
    // A date in 1999 counts as unset, the same as 0, and not as long overdue.
    live.setBumpDates(0, *OleDate::make(1999, 5, 1, 0, 0, 0));
    FillCalibrationGrid(cal, live, context(State::Connected, 30));
    FillBumpGrid(bump, live, context(State::Connected, 30));
    EXPECT_EQ(cal.TextMatrix(2, 1), QString());
    EXPECT_EQ(cal.TextMatrix(2, 5), QString());
    EXPECT_EQ(bump.TextMatrix(2, 4), QString());
    EXPECT_FALSE(bump.CellBackColorAt(2, 4).has_value());
}

TEST_F(InstrumentInfoPageTest, DisabledGasShowsDashesButKeepsItsAlarmPoints)
{
    live.setGasEnabled(0, false);
    FillCalibrationGrid(cal, live, context(State::Connected));
    FillBumpGrid(bump, live, context(State::Connected));
    FillSensorGrid(sensor, live, context(State::Connected));
    // The due cell gets dashes too, unlike the empty one of an enabled gas without a date.
    EXPECT_EQ(row(cal, 2), (QStringList{caption(), D, D, D, D, D}));
    EXPECT_EQ(row(bump, 2), (QStringList{caption(), D, D, D, D}));
    EXPECT_EQ(row(sensor, 2), (QStringList{caption(), "5.0", "10.0", "15.0", "1.0"}));
}

TEST_F(InstrumentInfoPageTest, SampleDataHasNoDueColumnAndNoColours)
{
    FillCalibrationGrid(cal, live, context(State::SampleData, 30));
    FillBumpGrid(bump, live, context(State::SampleData, 30));
    EXPECT_EQ(cal.Cols(), 5);
    // Two heading rows and four gas rows; the last one is blank, as only gas 0 was set up.
    EXPECT_EQ(cal.Rows(), 6);
    EXPECT_EQ(row(cal, 1), (QStringList{"Gas", "Calib.Date", "Before", "After", "A.Cal."}));
    EXPECT_EQ(row(cal, 2), (QStringList{caption(), DueDates::FormatValidDate(Noon() - 20), "9.5", "10.0", "10.0"}));
    EXPECT_EQ(row(cal, 5), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(bump.TextMatrix(2, 4), QString());
    EXPECT_FALSE(bump.CellBackColorAt(2, 4).has_value());
}

TEST_F(InstrumentInfoPageTest, SpanThatKeptTheOldDateFails)
{
    FillContext c = context(State::Connected);
    c.spanOfGas0 = true;
    // After a span of gas 0 the instrument should carry a fresh calibration date. Three hours old
    // is taken as the date from before the span, so the stored 9.5 and 10.0 give way to "0.0" and
    // "FAIL".
    live.setCalibDate(0, Noon() - Hours(3));
    FillCalibrationGrid(cal, live, c);
    EXPECT_EQ(cal.TextMatrix(2, 2), QStringLiteral("0.0"));
    EXPECT_EQ(cal.TextMatrix(2, 3), QStringLiteral("FAIL"));
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(cal.CellBackColorAt(2, column), DueDates::Red) << column;
    // Only columns 1 to 4 turn red; the gas caption keeps its background.
    EXPECT_FALSE(cal.CellBackColorAt(2, 0).has_value());
    // The failed span does not touch the due count: three hours are an eighth of a day, and 60
    // days still show.
    EXPECT_EQ(cal.TextMatrix(2, 5), QStringLiteral("60"));

    // One hour old passes as the date of this span, and the refill shows the stored values without
    // red.
    live.setCalibDate(0, Noon() - Hours(1));
    FillCalibrationGrid(cal, live, c);
    EXPECT_EQ(cal.TextMatrix(2, 3), QStringLiteral("10.0"));
    EXPECT_FALSE(cal.CellBackColorAt(2, 3).has_value());
}

} // namespace
