// Power events: one event per power block, stored under the live model's
// identity.
#include "EventTestDatabase.h"
#include "support/EventImageBuilder.h"

#include "platform/OleDate.h"
#include "records/events/clsPowerEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(PowerEventTest, BlockGivesLogCountDateAndSwitch)
{
    struct Case {
        quint16 logCnt;
        QByteArray date;
        quint8 onOff;
        double expectedDate;
        bool on;
    };
    // The cases cover the edges of each field. A count of 0xFFFE is an ordinary number here, not a
    // marker. Of the switch bytes tried, 1 alone means on; 0, 2 and 0xFF mean off. A date of 0xFF
    // bytes and 29 February 2015, a day that does not exist, both give the empty date, yet the
    // block is accepted and its switch is still read.
    const Case cases[] = {
        {0x1234, ImageBytes::date(2016, 2, 29, 23, 59, 58), 1, *OleDate::make(2016, 2, 29, 23, 59, 58), true},
        {0xFFFE, ImageBytes::date(2016, 1, 1, 0, 0, 0), 0, *OleDate::make(2016, 1, 1, 0, 0, 0), false},
        {0, ImageBytes::date(2016, 1, 1, 0, 0, 0), 2, *OleDate::make(2016, 1, 1, 0, 0, 0), false},
        {1, QByteArray(6, char(0xFF)), 0xFF, OleDate::Empty, false},
        {2, ImageBytes::date(2015, 2, 29, 1, 0, 0), 1, OleDate::Empty, true},
    };
    for (const Case& c : cases) {
        clsPowerEvent r;
        ASSERT_TRUE(r.SetData(EventBytes::powerBlock(c.logCnt, c.date, c.onOff)));
        EXPECT_EQ(r.DataCount(), 1);
        EXPECT_EQ(r.LogCnt(0), c.logCnt);
        EXPECT_EQ(r.Dates(0), c.expectedDate) << c.logCnt;
        EXPECT_EQ(r.Flags(0), c.on);
    }
    clsPowerEvent r;
    EXPECT_FALSE(r.SetData(QByteArray(8, '\0')));
    // A count set from outside is limited to 1024, and reading at index 1024 or -1 gives 0 instead
    // of reaching outside the items.
    r.setDataCount(5000);
    EXPECT_EQ(r.DataCount(), 1024);
    EXPECT_EQ(r.LogCnt(1024), 0);
    EXPECT_EQ(r.LogCnt(-1), 0);
    EXPECT_EQ(r.Dates(1024), 0.0);
}

TEST(PowerEventTest, RecordHoldsAtMost1025Events)
{
    clsPowerEvent r;
    const QByteArray block = EventBytes::powerBlock(1, ImageBytes::date(2016, 1, 1, 0, 0, 0), 1);
    // Each SetData() call appends one event until the slots are used up. The call after that
    // returns false and leaves the count unchanged.
    for (int i = 0; i < clsPowerEvent::ItemSlots; ++i)
        ASSERT_TRUE(r.SetData(block));
    EXPECT_FALSE(r.SetData(block));
    EXPECT_EQ(r.DataCount(), clsPowerEvent::ItemSlots);
}

TEST(PowerEventTest, StoresEachMomentOnceUnderTheModelsIdentity)
{
    EventTestDatabase db;
    EventImageBuilder b;
    const QByteArray moment = ImageBytes::date(2016, 3, 1, 12, 0, 0);
    // The first argument is the page in the image, and the record's key is its byte offset: page
    // 16 gives 16 * 256 = 4096.
    b.powerEvent(0, 10, moment, 1);
    b.powerEvent(16, 11, moment, 0); // same second: skipped
    b.powerEvent(17, 12, ImageBytes::date(2016, 3, 1, 12, 0, 1), 0);
    // The second pass reads the same image into new records, so it is the database that has to
    // recognise the events already stored.
    for (int pass = 0; pass < 2; ++pass) {
        clsPowerEvents power;
        EXPECT_EQ(power.ReadBinaryLog(b.image()), ScanResult::Parsed);
        ASSERT_EQ(power.Count(), 3);
        EXPECT_EQ(power.Item(2)->Key(), QStringLiteral("4096 L"));
        for (clsPowerEvent* r : power) {
            r->setInstrument(&db.instrument);
            // Skipping an event that is already there still counts as success.
            EXPECT_TRUE(r->Update());
        }
    }
    // All events share one head row. Of the three blocks two remain, and the first one read keeps
    // the moment: its count is 10, not 11.
    EXPECT_EQ(db.count("Log_Head"), 1);
    EXPECT_EQ(db.count("Power_Event"), 2);
    Rows head = db.rows("SELECT * FROM Log_Head");
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.value("Names").toString(), QStringLiteral("Power Events"));
    EXPECT_EQ(head.value("Types").toInt(), 7);
    // A power block carries no identity of its own, so serial number and user come from the
    // instrument given to the record.
    EXPECT_EQ(head.value("SerialNo").toString(), QStringLiteral("LIVESERIAL"));
    EXPECT_EQ(head.value("RomNum").toInt(), 4820);
    EXPECT_EQ(head.value("SeqNo").toInt(), 1);
    Rows ev = db.rows("SELECT * FROM Power_Event ORDER BY SeqNo");
    ASSERT_TRUE(ev.next());
    EXPECT_EQ(ev.value("SeqNo").toInt(), 1);
    EXPECT_EQ(ev.value("LogCnt").toInt(), 10);
    EXPECT_TRUE(ev.value("Power_Type").toBool());
}

TEST(PowerEventTest, StoringNeedsAModelAndTheDatabase)
{
    EventTestDatabase db;
    clsPowerEvent r;
    // With no event the answer is true even without a model; from the first event on, a missing
    // model makes it false.
    EXPECT_TRUE(r.Update()); // nothing to store
    ASSERT_TRUE(r.SetData(EventBytes::powerBlock(1, ImageBytes::date(2016, 1, 1, 0, 0, 0), 1)));
    EXPECT_FALSE(r.Update());
    r.setInstrument(&db.instrument);
    // A record marked as faulty is refused although it has both data and model, and no head row is
    // written for it.
    r.setError(true);
    EXPECT_FALSE(r.Update());
    EXPECT_EQ(db.count("Log_Head"), 0);
    r.setError(false);
    db.remove();
    EXPECT_FALSE(r.Update());
}

TEST(PowerEventTest, ReLoadKeepsItemsAndTheFifthGas)
{
    EventTestDatabase db;
    clsPowerEvent stored;
    stored.SetData(EventBytes::powerBlock(1, ImageBytes::date(2016, 1, 1, 0, 0, 0), 1));
    stored.setInstrument(&db.instrument);
    ASSERT_TRUE(stored.Update());
    // Names are placed in the first and fifth gas columns to see which of them a load takes over.
    ASSERT_TRUE(db.exec("UPDATE Log_Head SET Gas5Name='NH3', Gas1Name='CO'"));

    clsPowerEvent shown;
    shown.SetData(EventBytes::powerBlock(9, ImageBytes::date(2017, 1, 1, 0, 0, 0), 0));
    shown.setSeqNo(1);
    ASSERT_TRUE(shown.ReLoad());
    EXPECT_EQ(shown.GasBaseInfo(BaseInfoIndex::Names).toString(), QStringLiteral("Power Events"));
    EXPECT_EQ(shown.GasBaseInfo(BaseInfoIndex::UserID).toString(), QStringLiteral("LIVEUSER"));
    EXPECT_EQ(shown.GasListInfo(0, GasInfoIndex::Name).toString(), QStringLiteral("CO"));
    // The load takes over the first gas but not the fifth, whose name stays empty in spite of NH3
    // in the row.
    EXPECT_TRUE(shown.GasListInfo(4, GasInfoIndex::Name).toString().isEmpty());
    EXPECT_EQ(shown.DataCount(), 1);
    // ReLoad() replaces the head fields and leaves the items alone: the count is still the 9 set
    // above, not the stored 1.
    EXPECT_EQ(shown.LogCnt(0), 9);
}

} // namespace
