// The records' reading of a stored head: what a missing value becomes, and
// that a record takes back only the parts it keeps.
#include "logbook/HeadFields.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadFields, AMissingValueBecomesWhatTheRecordsHold)
{
    StoredHead head;                       // every column Null or unreadable
    head.gases[0].point = qint64(1) << 40; // beyond the field's range
    LogHeaderFields header;
    HeadFields::applyLogHead(head, header);
    HeadFields::applyRanges(head, header);
    LogGasSlot gas;
    gas.Enable = false;
    HeadFields::applyGas(head.gases[0], gas);

    EXPECT_EQ(header.Names, "Name None");
    EXPECT_EQ(header.FolderID, "00/00");
    EXPECT_EQ(header.UserID, QString(16, QLatin1Char('-'))); // a blank identity reads as its dashes
    EXPECT_EQ(header.Interval, 0);
    EXPECT_EQ(header.Ranges[0], -101);
    EXPECT_EQ(HeadFields::dcountOf(head), 0);
    EXPECT_EQ(HeadFields::kindOf(head), KindNone);
    EXPECT_TRUE(gas.Enable);
    EXPECT_EQ(gas.Point, -101);
    EXPECT_EQ(gas.Full, NoData);
    EXPECT_EQ(gas.MaxDate, -101.0);
    EXPECT_EQ(gas.Name, "");
}

TEST(HeadFields, ARecordTakesBackOnlyThePartsItKeeps)
{
    StoredHead head;
    head.sampling = 2;
    head.dates = 42000.5;
    head.gases[0].unit = QStringLiteral("ppm");
    head.gases[0].stel = 3.0f;
    head.gases[0].name = QStringLiteral("CO");

    LogHeaderFields header;
    header.Sampling = 1;
    HeadFields::applyLogHead(head, header, false); // an event log's head
    EXPECT_EQ(header.Sampling, 1);
    EXPECT_EQ(header.Dates, 42000.5);

    LogGasSlot gas;
    gas.Unit = QStringLiteral("%LEL");
    HeadFields::applyGas(head.gases[0], gas, HeadFields::GasDescription | HeadFields::GasReadings);
    EXPECT_EQ(gas.Name, "CO");
    EXPECT_EQ(gas.Unit, "%LEL");
    EXPECT_EQ(gas.Stel, NoData);

    // A history keeps its date when the stored one is missing.
    LogHeaderFields history;
    history.Dates = 41000.0;
    HeadFields::applyHistoryHead(StoredHead(), history);
    EXPECT_EQ(history.Dates, 41000.0);
}

} // namespace
