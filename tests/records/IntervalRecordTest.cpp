/*
 * Fills single clsInterval records by hand, without an image or a database, and checks their
 * bookkeeping: which row a reading or event lands in, the order in which both kinds are walked,
 * and what the setters refuse. Rows count from 0 in the accessors, but getOrder and SerchValue
 * number them from 1 and make events negative, which leaves 0 free to mean no row.
 */
#include "platform/OleDate.h"
#include "records/trend/clsInterval.h"

#include <gtest/gtest.h>

namespace {

// All moments fall on one day, so tests compare times of day. The result of make is used
// unchecked, so the arguments must form a valid time.
double at(int hour, int minute, int second)
{
    return *OleDate::make(2015, 6, 23, hour, minute, second);
}

// Rewinds first, because getOrder moves a position kept in the record; a second walk would
// otherwise go on from where the last one stopped.
std::vector<qint64> walk(clsInterval& r)
{
    std::vector<qint64> order;
    r.setGetOrder(0);
    for (qint64 k = r.getOrder(); k != 0; k = r.getOrder())
        order.push_back(k);
    return order;
}

} // namespace

TEST(IntervalRecord, NewRecordIsEmpty)
{
    clsInterval r;
    EXPECT_EQ(r.DataCount(), 0);
    EXPECT_EQ(r.EventCount(), 0);
    r.setGetOrder(0);
    EXPECT_EQ(r.getOrder(), 0);
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::UserID).toString(), QString(16, '-'));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::SerialNo).toString(), QString(20, '-'));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), OleDate::Empty);
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Last).toDouble(), OleDate::Empty);
    EXPECT_FALSE(r.GasBaseInfo(18).isValid());
    // Gas index 5 is already out of range here, whereas GasEvent accepts it.
    EXPECT_FALSE(r.GasListInfo(5, 0).isValid());
    EXPECT_EQ(r.GasListInfo(0, GasInfoIndex::Full).toFloat(), -101.0f);
    EXPECT_FALSE(r.DateTimes(0) != 0.0);
    EXPECT_FALSE(r.GasValue(0, 0).isValid());
}

TEST(IntervalRecord, GetOrderMergesSamplesBeforeEventsOfTheSameSecond)
{
    clsInterval r;
    r.AddValue(0, at(10, 0, 0), 1.0f);
    r.AddValue(0, at(10, 0, 10), 2.0f);
    r.AddEvents(0, at(10, 0, 0), -104, 0);
    r.AddEvents(1, at(10, 0, 5), -103, 0);
    // At 10:00:00 reading 1 comes before event -1; event -2 at 10:00:05 then precedes reading 2 at
    // 10:00:10.
    EXPECT_EQ(walk(r), (std::vector<qint64>{1, -1, -2, 2}));

    clsInterval early;
    early.AddValue(0, at(10, 0, 0), 1.0f);
    early.AddEvents(0, at(9, 59, 59), -104, 0);
    EXPECT_EQ(walk(early), (std::vector<qint64>{-1, 1}));
}

// AddEvents returns the row it used. Different gases at one moment share a row, but a second event
// of the same gas needs a new one, since a row holds one code for each gas. A gas index outside 0
// to 5 gives -1 and adds nothing.
TEST(IntervalRecord, AddEventsSharesRowsOfOneMoment)
{
    clsInterval r;
    EXPECT_EQ(r.AddEvents(0, at(10, 0, 0), -104, 1.0), 0);
    EXPECT_EQ(r.AddEvents(1, at(10, 0, 0), -103, 1.0), 0);
    EXPECT_EQ(r.EventCount(), 1);
    EXPECT_EQ(r.AddEvents(0, at(10, 0, 0), -102, 1.0), 1);
    EXPECT_EQ(r.EventCount(), 2);
    EXPECT_EQ(r.GasEvent(0, 0).toFloat(), -104.0f);
    EXPECT_EQ(r.GasEvent(1, 0).toFloat(), -103.0f);
    EXPECT_EQ(r.GasEvent(2, 0).toFloat(), -101.0f);
    EXPECT_EQ(r.GasEvent(1, 1).toFloat(), -101.0f);
    EXPECT_EQ(r.AddEvents(6, at(10, 0, 0), -102, 1.0), -1);
    EXPECT_EQ(r.AddEvents(-1, at(10, 0, 0), -102, 1.0), -1);
    EXPECT_TRUE(r.GasEvent(5, 0).isValid());
    EXPECT_FALSE(r.GasEvent(6, 0).isValid());
    EXPECT_FALSE(r.GasEvent(0, 2).isValid());
}

TEST(IntervalRecord, AddEventsFindsTheRowsOfAMomentAfterTheRowsChanged)
{
    clsInterval r;
    // Interleaved moments: each takes its own rows, the later row of a moment
    // once its earlier row holds the gas.
    const double m[] = {at(10, 0, 0), at(10, 0, 1), at(11, 0, 0)};
    // Rows 0 to 2 take the three moments. Gas 0 is then taken in each, so the second round opens
    // rows 3 to 5.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(r.AddEvents(0, m[k % 3], -104, 0), k);
    EXPECT_EQ(r.AddEvents(1, m[1], -103, 0), 4); // the last row of that moment free for gas 1
    EXPECT_EQ(r.AddEvents(1, m[1], -103, 0), 1);
    // Rows 4 and 1 now both hold gas 1, so a new row is opened.
    EXPECT_EQ(r.AddEvents(1, m[1], -103, 0), 6);

    // A row moved to another moment is found there, and no longer at its old one.
    r.setEventDateTimes(5, at(12, 0, 0));
    EXPECT_EQ(r.AddEvents(1, at(12, 0, 0), -103, 0), 5);
    EXPECT_EQ(r.AddEvents(1, m[2], -103, 0), 2);
    // Row 5 has left this moment and row 2 is filled, which leaves a new row as the last choice.
    EXPECT_EQ(r.AddEvents(1, m[2], -103, 0), 7);

    // A code set back to no data frees its row again.
    r.setGasEvent(0, 3, NoData);
    // Row 0 still holds gas 0, so the freed row 3 is used again.
    EXPECT_EQ(r.AddEvents(0, m[0], -105, 0), 3);

    // Rows dropped by a smaller count are not found; rows taken back in are.
    r.setEventCount(2);
    // Row 2 of this moment was cut off, so the event opens a new row, which takes index 2 again.
    EXPECT_EQ(r.AddEvents(2, m[2], -103, 0), 2);
    EXPECT_EQ(r.EventCount(), 3);
    r.setEventCount(8);
    // Raising the count brings back row 5 with the moment it was given earlier, 12:00:00.
    EXPECT_EQ(r.AddEvents(3, at(12, 0, 0), -103, 0), 5);
    r.ClearDatas();
    EXPECT_EQ(r.AddEvents(0, m[0], -104, 0), 0);
    EXPECT_EQ(r.EventCount(), 1);
}

TEST(IntervalRecord, SearchesFindTheEarliestLaterRow)
{
    clsInterval r;
    r.AddValue(0, at(10, 0, 0), 1.0f);
    r.AddValue(0, at(10, 0, 20), 2.0f);
    r.AddValue(1, at(10, 0, 20), 3.0f); // same moment: same row
    r.AddValue(0, at(10, 0, 10), 4.0f);
    EXPECT_EQ(r.DataCount(), 3);
    // Rows are not sorted by time: row 2 at 10:00:10 is the nearest later one, ahead of row 1 at
    // 10:00:20.
    EXPECT_EQ(r.SerchDatas(at(10, 0, 0), 0), 2);
    EXPECT_EQ(r.SerchDatas(at(10, 0, 20), 0), -1);
    r.setDataCount(4);
    r.setDateTimes(3, at(10, 0, 10));
    EXPECT_EQ(r.SerchDatas(at(10, 0, 0), 0), 3); // the higher index of one moment

    r.AddEvents(0, at(10, 0, 10), -104, 0);
    // The result is signed as in getOrder: -1 is event row 0, chosen over the readings of the same
    // moment.
    EXPECT_EQ(r.SerchValue(at(10, 0, 5)), -1); // an event wins a tie here
    EXPECT_EQ(r.SerchValue(*OleDate::make(1998, 1, 1, 0, 0, 0)), 0);
    // The nearest later reading is row 1 at 10:00:20, returned as 2.
    EXPECT_EQ(r.SerchValue(at(10, 0, 15)), 2);
}

// The codes do not rank by number: -102 beats -103, but -107 beats -104. Between -103 and -104
// neither replaces the other, so the one already there stays. Both no data and 0 give way to an
// event.
TEST(IntervalRecord, PriorityEventTable)
{
    const struct {
        int next;
        float current;
        bool wins;
    } cases[] = {
        {-104, -101, true}, {-104, 0, true},     {-130, -105, true},  {-102, -103, true}, {-104, -103, false},
        {-107, -104, true}, {-103, -104, false}, {-104, -105, false}, {-105, -106, true}, {-104, -106, false},
        {-106, -107, true}, {-104, -107, false}, {-104, -150, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsInterval::priorityEvent(c.next, c.current), c.wins) << c.next << " over " << c.current;
}

TEST(IntervalRecord, CountsAndFieldsRefuseWhatTheyCannotHold)
{
    clsInterval r;
    r.setDataCount(54000);
    // A refused count leaves the old one in place; 53999 is the highest accepted.
    EXPECT_EQ(r.DataCount(), 0);
    r.setDataCount(53999);
    EXPECT_EQ(r.DataCount(), 53999);
    r.setGasBaseInfo(BaseInfoIndex::Last, 5.0);
    // The end date cannot be set through this setter, and the attempt is ignored without an error.
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Last).toDouble(), OleDate::Empty);
    r.setGasBaseInfo(BaseInfoIndex::UserID, QStringLiteral("  ab  "));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::UserID).toString(), "ab");
    r.setGasBaseInfo(BaseInfoIndex::LEL_lo, 2.5);
    // Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4. Rounding halves up would give 3
    // here.
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::LEL_lo).toInt(), 2);
    r.setGasBaseInfo(BaseInfoIndex::LEL_lo, 3.5);
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::LEL_lo).toInt(), 4);

    r.setBaseDate(7.0);
    r.ClearDatas();
    // Clearing drops the rows but keeps the base date.
    EXPECT_EQ(r.BaseDate(), 7.0);
    EXPECT_EQ(r.DataCount(), 0);
}
