// Alarm and trouble events: parsing a block, storing it and loading it back.
#include "EventTestDatabase.h"
#include "support/EventImageBuilder.h"

#include "platform/OleDate.h"
#include "records/events/clsAlarmEvents.h"
#include "records/events/clsTroubleEvents.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The date a default HeaderSpec carries; records parsed from a block with that header are compared
// with it.
const double HeaderDate = *OleDate::make(2015, 6, 23, 10, 20, 30);

// The default header already describes CH4 as gas 0. Code 0x03 puts O2 at gas 1, and full 250 with
// one decimal becomes 25.0.
HeaderSpec twoGasHeader()
{
    HeaderSpec h;
    GasBlockSpec o2;
    o2.code = 0x03;
    o2.name = "O2";
    o2.full = 250;
    o2.format = 0x01; // 1 decimal, vol%
    h.gases.push_back(o2);
    return h;
}

// Every alarm-event record of the image stored, as a download does.
void storeAlarmEvents(const EventImageBuilder& b, const clsInstrument& instrument)
{
    // The scan result is not looked at, so a block that fails to parse shows up here only when its
    // record refuses to be stored.
    clsAlarmEvents events;
    events.ReadBinaryLog(b.image());
    for (clsAlarmEvent* r : events) {
        // The model has to be set before Update, which takes the ROM number of a new head from it.
        r->setInstrument(&instrument);
        EXPECT_TRUE(r->Update());
    }
}

TEST(EventRecordTest, EntriesBecomeItemsDatedWithTheHeader)
{
    struct Case {
        quint8 gasByte;
        quint8 code;
        int gasNo;
        int events;
    };
    // The gas number is the byte less 0x70: 0x7F gives 15 and 0x60 gives -16, so it can be
    // negative. Codes 0, 1, 2 and 5 map to -102 less the code (5 gives -107), but that rule does
    // not hold further on: 6 gives -193 and 11 gives -101.
    const Case cases[] = {
        {0x70, 0, 0, -102},  {0x70, 2, 0, -104},  {0x71, 5, 1, -107},   {0x70, 6, 0, -193},
        {0x70, 10, 0, -197}, {0x70, 11, 0, -101}, {0x72, 16, 2, -130},  {0x70, 40, 0, -158},
        {0x70, 58, 0, -180}, {0x7F, 5, 15, -107}, {0x60, 1, -16, -103},
    };
    QByteArray entries;
    // The empty array in front makes each + append a byte; two chars added directly would give an
    // integer sum.
    for (const Case& c : cases)
        entries += QByteArray() + char(c.gasByte) + char(c.code);
    EventImageBuilder b;
    b.alarmEventBlock(0, twoGasHeader(), entries);
    clsAlarmEvents events;
    ASSERT_EQ(events.ReadBinaryLog(b.image()), ScanResult::Parsed);
    // Collections count their records from 1, while the items inside a record count from 0.
    const clsAlarmEvent* r = events.Item(1);
    ASSERT_NE(r, nullptr);
    // Stops the test on a wrong count, since the loop uses the item index on the table of cases
    // too.
    ASSERT_EQ(r->DataCount(), int(std::size(cases)));
    for (int i = 0; i < r->DataCount(); ++i) {
        EXPECT_EQ(r->GasNo(i), cases[i].gasNo) << i;
        EXPECT_EQ(r->Events(i), cases[i].events) << i;
        EXPECT_EQ(r->Dates(i), HeaderDate) << i;
    }
    EXPECT_EQ(r->GasBaseInfo(BaseInfoIndex::UserID).toString(), QStringLiteral("USER01"));
    EXPECT_EQ(r->GasBaseInfo(BaseInfoIndex::LogNo).toInt(), 1);
    EXPECT_EQ(r->GasListInfo(1, GasInfoIndex::Name).toString(), QStringLiteral("O2"));
    EXPECT_FLOAT_EQ(r->GasListInfo(1, GasInfoIndex::Full).toFloat(), 25.0f);
    // Reading outside the slots gives 0 instead of failing. As 0 is also a real gas number, a
    // caller has to keep the index below DataCount.
    EXPECT_EQ(r->Events(-1), 0);
    EXPECT_EQ(r->GasNo(1024), 0);
}

// One bad block makes the scan result Failed, yet its record stays in the collection with Error
// set and the block after it is parsed as usual. Update then refuses the bad record only, so a
// caller may store the rest.
TEST(EventRecordTest, BlockWithoutEndMarkFailsAloneAndStoresNothing)
{
    EventTestDatabase db;
    EventImageBuilder b;
    // The last argument, false, leaves out the end mark.
    b.alarmEventBlock(0, HeaderSpec{}, EventBytes::event(0, 2), false);
    b.alarmEventBlock(1, HeaderSpec{}, EventBytes::event(0, 3));
    clsAlarmEvents events;
    EXPECT_EQ(events.ReadBinaryLog(b.image()), ScanResult::Failed);
    ASSERT_EQ(events.Count(), 2);
    EXPECT_TRUE(events.Item(1)->Error());
    EXPECT_FALSE(events.Item(2)->Error());
    events.Item(1)->setInstrument(&db.instrument);
    events.Item(2)->setInstrument(&db.instrument);
    EXPECT_FALSE(events.Item(1)->Update());
    EXPECT_EQ(db.count("Alarm_Event"), 0);
    EXPECT_TRUE(events.Item(2)->Update());
    EXPECT_EQ(db.count("Alarm_Event"), 1);
    // count pastes its text behind FROM, so a WHERE clause can ride along. No event may be stored
    // without the number of its head.
    EXPECT_EQ(db.count("Alarm_Event WHERE RelNo < 1"), 0);
}

TEST(EventRecordTest, FirstStoreInsertsHeadAndEventsLaterStoresOnlyRefresh)
{
    EventTestDatabase db;
    EventImageBuilder b;
    // Two equal entries of one block are one event; the same pair under another
    // header date is another one.
    const QByteArray entries = EventBytes::event(0, 2) + EventBytes::event(0, 2) + EventBytes::event(1, 3);
    // The gap between blocks 0 and 3 must not end the scan.
    b.alarmEventBlock(0, twoGasHeader(), entries);
    HeaderSpec later = twoGasHeader();
    later.date = ImageBytes::date(2015, 6, 24, 8, 0, 0);
    b.alarmEventBlock(3, later, EventBytes::event(0, 2));

    // Three rows come from four entries: gas 0 code 2 once for its pair, gas 1 code 3, and gas 0
    // code 2 again under the later date. The second pass parses the image anew and must find all
    // three stored.
    for (int pass = 0; pass < 2; ++pass) {
        storeAlarmEvents(b, db.instrument);
        // The header date is no part of a head's identity, so both blocks hang on one head.
        EXPECT_EQ(db.count("Log_Head"), 1);
        EXPECT_EQ(db.count("Alarm_Event"), 3);
    }
    Rows head = db.rows("SELECT * FROM Log_Head");
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.value("Names").toString(), QStringLiteral("Alarm Events"));
    // The kind number of alarm logs; trouble logs use 6, calibrations 3 and bump tests 10.
    EXPECT_EQ(head.value("Types").toInt(), 5);
    EXPECT_EQ(head.value("FolderID").toString(), QStringLiteral("-----"));
    EXPECT_EQ(head.value("LogNo").toInt(), 1);
    // The ROM number comes from the live model, but the serial number comes from the block header
    // and not from the model's LIVESERIAL.
    EXPECT_EQ(head.value("RomNum").toInt(), 4820);
    EXPECT_EQ(head.value("SerialNo").toString(), QStringLiteral("SN00000001"));
    // A gas slot without a description is stored as one space, not as NULL or an empty text.
    EXPECT_EQ(head.value("Gas3Name").toString(), QStringLiteral(" "));
    // The head's date is the moment of storing, not the header date. OLE dates count in days, so
    // 1.0 / 24 allows one hour.
    EXPECT_GE(*head.date("Dates"), OleDate::now() - 1.0 / 24);

    Rows ev = db.rows("SELECT * FROM Alarm_Event ORDER BY SeqNo");
    ASSERT_TRUE(ev.next());
    // The caption joins name, full scale and unit. Code 2 of the entry has become -104.
    EXPECT_EQ(ev.value("GasName").toString(), QStringLiteral("CH4(100.0%LEL)"));
    EXPECT_EQ(ev.value("Alarm_Type").toInt(), -104);
    EXPECT_EQ(*ev.date("Dates"), HeaderDate);
    ASSERT_TRUE(ev.next());
    EXPECT_EQ(ev.value("GasName").toString(), QStringLiteral("O2(25.0vol%)"));
}

// An event is known by its head, gas, date and type together. Each case after the first changes
// one of them against the base block and must give a second row; leaving any of them out of the
// look-up would lose events.
TEST(EventRecordTest, EventDifferingInOneKeyFieldIsStoredAndEqualOnesAreNot)
{
    struct Case {
        const char* differs;
        int gas;
        quint8 code;
        QByteArray date;
        QByteArray serialNo;
    };
    const HeaderSpec base = twoGasHeader();
    const Case cases[] = {
        {"nothing", 0, 2, base.date, base.serialNo},
        {"gas", 1, 2, base.date, base.serialNo},
        {"event code", 0, 3, base.date, base.serialNo},
        {"date, by one second", 0, 2, ImageBytes::date(2015, 6, 23, 10, 20, 31), base.serialNo},
        {"instrument", 0, 2, base.date, "SN00000002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.differs);
        // Each case gets its own database, so the counts start from zero.
        EventTestDatabase db;
        HeaderSpec other = base;
        other.date = c.date;
        // The instrument enters the key through the head: another serial number means another
        // RelNo.
        other.serialNo = c.serialNo;
        EventImageBuilder b;
        b.alarmEventBlock(0, base, EventBytes::event(0, 2));
        b.alarmEventBlock(1, other, EventBytes::event(c.gas, c.code));
        // Wrapped in QLatin1String to compare the text; comparing the bare pointers would compare
        // addresses.
        const int expected = QLatin1String(c.differs) == QLatin1String("nothing") ? 1 : 2;
        // A second store of the same image adds nothing.
        for (int pass = 0; pass < 2; ++pass) {
            storeAlarmEvents(b, db.instrument);
            EXPECT_EQ(db.count("Alarm_Event"), expected) << "pass " << pass;
        }
    }
}

TEST(EventRecordTest, EventKeyLookUpsHaveAnIndexAlsoInAnOlderFile)
{
    // Without it each new event walks every event stored for its instrument.
    const std::pair<const char*, QStringList> keys[] = {
        {"Alarm_Event", {"RelNo", "GasNo", "Dates", "Alarm_Type"}},
        {"Trouble_Event", {"RelNo", "GasNo", "Dates", "Alarm_Type"}},
        {"Power_Event", {"RelNo", "Dates"}},
        {"cHistory", {"RelNo", "Dates"}},
        {"Bump", {"RelNo", "Dates"}},
    };
    EventTestDatabase db;
    auto file = db.open();
    ASSERT_TRUE(file);
    // Gives the column list of each index on a table, in index order. The callers look for the
    // whole list, so the same columns in another order do not count. A query that fails yields an
    // empty list and so a failed expectation.
    const auto indexedKeys = [&file](const char* table) {
        QList<QStringList> found;
        auto indexes =
            file->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
                        {QString::fromLatin1(table)});
        while (indexes && indexes->next()) {
            QStringList columns;
            auto info = file->query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                    {indexes->value(0)});
            while (info && info->next())
                columns << info->value(0).toString();
            found << columns;
        }
        return found;
    };
    for (const auto& [table, key] : keys) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(indexedKeys(table).contains(key)) << "a new file";
        // A file made before the index existed gets it when it is opened.
        for (const QStringList& columns : indexedKeys(table)) {
            // Index names are the table and its columns joined by underscores, for example
            // Power_Event_RelNo_Dates. An index named otherwise, or one SQLite makes itself for a
            // constraint, cannot be dropped this way and stops the test.
            ASSERT_TRUE(file->exec(QStringLiteral("DROP INDEX %1_%2").arg(QLatin1String(table), columns.join('_'))));
        }
    }
    // Works on the file already open, which now lacks the indexes just like one made earlier.
    ASSERT_TRUE(modMain::UpgradeDatabase(*file));
    for (const auto& [table, key] : keys) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(indexedKeys(table).contains(key)) << "an older file";
    }
}

TEST(EventRecordTest, GasCaptionOfEveryGasNumber)
{
    struct Case {
        int gasNo;
        const char* alarm;
        const char* trouble;
    };
    // Gas 15 is the body of the instrument for trouble events only. The numbers -16 and 143 come
    // from gas bytes 0x60 and 0xFF, since 255 - 112 = 143; numbers like these must fall back to
    // the dashes and not index the gas list.
    const Case cases[] = {
        {0, "CH4(100.0%LEL)", "CH4(100.0%LEL)"}, {4, "----(---)", "----(---)"},
        {5, "----(---)", "----(---)"},           {15, "----(---)", "Body"},
        {-16, "----(---)", "----(---)"},         {143, "----(---)", "----(---)"},
    };
    EventImageBuilder b;
    // Blocks without entries are enough, because the caption depends on the header's gases and not
    // on the items.
    b.alarmEventBlock(0, HeaderSpec{}, QByteArray());
    b.troubleEventBlock(0, HeaderSpec{}, QByteArray());
    clsAlarmEvents alarms;
    clsTroubleEvents troubles;
    alarms.ReadBinaryLog(b.image());
    troubles.ReadBinaryLog(b.image());
    ASSERT_EQ(alarms.Count(), 1);
    ASSERT_EQ(troubles.Count(), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(alarms.Item(1)->GasCaption(c.gasNo), QString::fromLatin1(c.alarm)) << c.gasNo;
        EXPECT_EQ(troubles.Item(1)->GasCaption(c.gasNo), QString::fromLatin1(c.trouble)) << c.gasNo;
    }
}

// Unlike alarm events, equal trouble items of a log stored for the first time are all kept. Only
// items already in the database are skipped, so the first pass writes three rows and the second
// none.
TEST(EventRecordTest, TroubleEventsKeepEqualItemsOfANewLogAndSkipStoredOnes)
{
    EventTestDatabase db;
    EventImageBuilder b;
    const QByteArray entries = EventBytes::event(15, 5) + EventBytes::event(15, 5) + EventBytes::event(0x80, 1);
    b.troubleEventBlock(0, HeaderSpec{}, entries);
    for (int pass = 0; pass < 2; ++pass) {
        // Scanned again in each pass, so nothing but the database can tell that the items are
        // known.
        clsTroubleEvents troubles;
        EXPECT_EQ(troubles.ReadBinaryLog(b.image()), ScanResult::Parsed);
        ASSERT_EQ(troubles.Count(), 1);
        troubles.Item(1)->setInstrument(&db.instrument);
        EXPECT_TRUE(troubles.Item(1)->Update());
    }
    EXPECT_EQ(db.count("Log_Head"), 1);
    EXPECT_EQ(db.count("Trouble_Event"), 3);
    Rows head = db.rows("SELECT * FROM Log_Head");
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.value("Names").toString(), QStringLiteral("Trouble Events"));
    EXPECT_EQ(head.value("Types").toInt(), 6);
    // Alarm heads carry the log number of the header; trouble heads leave it NULL.
    EXPECT_TRUE(head.isNull("LogNo"));
    Rows ev = db.rows("SELECT GasNo, GasName, Alarm_Type FROM Trouble_Event ORDER BY SeqNo");
    const std::pair<int, const char*> expected[] = {{15, "Body"}, {15, "Body"}, {0x80, "----(---)"}};
    for (const auto& e : expected) {
        ASSERT_TRUE(ev.next());
        EXPECT_EQ(ev.value("GasNo").toInt(), e.first);
        EXPECT_EQ(ev.value("GasName").toString(), QString::fromLatin1(e.second));
    }
}

TEST(EventRecordTest, AlarmEventsOfANewLogKeepOneOfEqualEntries)
{
    EventTestDatabase db;
    EventImageBuilder b;
    // The second entry repeats its neighbour, but the fifth repeats the third with another one
    // between them. A new entry therefore has to be compared with all kept ones, not just the
    // last.
    const QByteArray entries = EventBytes::event(0, 2) + EventBytes::event(0, 2) + EventBytes::event(1, 2)
        + EventBytes::event(0, 3) + EventBytes::event(1, 2);
    b.alarmEventBlock(0, HeaderSpec{}, entries);
    for (int pass = 0; pass < 2; ++pass) {
        storeAlarmEvents(b, db.instrument);
        EXPECT_EQ(db.count("Alarm_Event"), 3) << "pass " << pass;
    }
    // Kept in their order: gas 0 code 2, gas 1 code 2, gas 0 code 3.
    Rows ev = db.rows("SELECT GasNo, Alarm_Type FROM Alarm_Event ORDER BY SeqNo");
    QList<std::pair<int, int>> stored;
    while (ev.next())
        stored.append({ev.value("GasNo").toInt(), ev.value("Alarm_Type").toInt()});
    // The list is indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].first, 0);
    EXPECT_EQ(stored[1].first, 1);
    EXPECT_EQ(stored[2].first, 0);
    EXPECT_EQ(stored[0].second, stored[1].second);
    EXPECT_NE(stored[0].second, stored[2].second);
}

TEST(EventRecordTest, StoringNeedsItemsAModelAndTheDatabase)
{
    EventTestDatabase db;
    EventImageBuilder b;
    b.alarmEventBlock(0, HeaderSpec{}, QByteArray());
    b.alarmEventBlock(1, HeaderSpec{}, EventBytes::event(0, 1));
    clsAlarmEvents events;
    events.ReadBinaryLog(b.image());
    ASSERT_EQ(events.Count(), 2);
    clsAlarmEvent* empty = events.Item(1);
    clsAlarmEvent* one = events.Item(2);
    EXPECT_EQ(empty->DataCount(), 0);
    // A record without items counts as stored: Update succeeds even without a model and writes no
    // head.
    EXPECT_TRUE(empty->Update());
    EXPECT_EQ(db.count("Log_Head"), 0);

    QString error;
    // The missing model is noticed before anything is written, so no head without events is left
    // behind.
    EXPECT_FALSE(one->Update(&error)); // no model for the new head's ROM number
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(db.count("Log_Head"), 0);

    one->setInstrument(&db.instrument);
    // No connection is open at this point: count opens and closes its own each time, so the file
    // can be removed.
    db.remove();
    EXPECT_FALSE(one->Update(&error));
    // SQLite creates a missing file on a plain open; storing must not leave a new, empty database
    // behind.
    EXPECT_FALSE(QFile::exists(db.path));
}

TEST(EventRecordTest, SerialNumberEndingInEtxIsCut)
{
    EventTestDatabase db;
    HeaderSpec h;
    // Twelve characters, the ETX and three more make the 16 given as length. The X ends the hex
    // escape; a letter from A to F in its place would be read as part of it.
    h.serialNo = QByteArray("ABCDEFGHIJKL\x03XYZ", 16);
    EventImageBuilder b;
    b.alarmEventBlock(0, h, EventBytes::event(0, 1));
    clsAlarmEvents events;
    events.ReadBinaryLog(b.image());
    ASSERT_EQ(events.Count(), 1);
    events.Item(1)->setInstrument(&db.instrument);
    ASSERT_TRUE(events.Item(1)->Update());
    Rows head = db.rows("SELECT SerialNo FROM Log_Head");
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.value("SerialNo").toString(), QStringLiteral("ABCDEFGHIJKL"));
}

TEST(EventRecordTest, ReLoadReadsTheStoredHead)
{
    EventTestDatabase db;
    EventImageBuilder b;
    b.troubleEventBlock(0, twoGasHeader(), EventBytes::event(1, 3));
    clsTroubleEvents troubles;
    troubles.ReadBinaryLog(b.image());
    troubles.Item(1)->setInstrument(&db.instrument);
    ASSERT_TRUE(troubles.Item(1)->Update());

    clsTroubleEvent shown;
    // No head has this number. ReLoad still returns true and leaves the fields empty, so its
    // result does not tell whether a head was found.
    shown.setSeqNo(99);
    EXPECT_TRUE(shown.ReLoad());
    EXPECT_TRUE(shown.GasBaseInfo(BaseInfoIndex::Names).toString().isEmpty());
    // The first head stored in a fresh database gets number 1.
    shown.setSeqNo(1);
    EXPECT_TRUE(shown.ReLoad());
    EXPECT_EQ(shown.GasBaseInfo(BaseInfoIndex::Names).toString(), QStringLiteral("Trouble Events"));
    EXPECT_EQ(shown.GasBaseInfo(BaseInfoIndex::StationID).toString(), QStringLiteral("STATION01"));
    EXPECT_EQ(shown.GasBaseInfo(BaseInfoIndex::FolderID).toString(), QStringLiteral("-----"));
    EXPECT_EQ(shown.GasListInfo(0, GasInfoIndex::Name).toString(), QStringLiteral("CH4"));
    EXPECT_EQ(shown.GasListInfo(0, GasInfoIndex::Point).toInt(), 1);
    EXPECT_TRUE(shown.GasListInfo(0, GasInfoIndex::Enable).toBool());
    EXPECT_FALSE(shown.GasListInfo(1, GasInfoIndex::Enable).toBool()); // only gas 1 is loaded
    // ReLoad fills the head's fields only; the stored event is not loaded with it.
    EXPECT_EQ(shown.DataCount(), 0);
}

TEST(EventRecordTest, TroubleItemAccessorsOutsideTheItems)
{
    clsTroubleEvent r;
    EXPECT_EQ(r.DateTimes(1024), 0.0);
    // The two readers differ outside the slots: DateTimes gives 0, Dates the current time. Day
    // 40000 lies in 2009, so any present date is above it.
    EXPECT_GT(r.Dates(1024), 40000.0); // now
    // The count is cut to the 1024 slots, of which 1023 is the last valid index. The write to slot
    // 1024 below is dropped.
    r.setDataCount(2000);
    EXPECT_EQ(r.DataCount(), 1024);
    r.setEvents(1024, 5);
    EXPECT_EQ(r.Events(1024), 0);
}

} // namespace

namespace {

// Items are made as they come; the slots not made yet must read as every slot
// read when the record had its full list: the clear date for trouble events,
// 0 for alarm events, no gas and no event for both.
TEST(EventRecordTest, SlotsNotYetMadeReadAsClearedSlots)
{
    clsTroubleEvent trouble;
    // The clear date is read once and then compared exactly, so unmade slots must return the
    // record's kept date and not the time of each call.
    const double cleared = trouble.Dates(0);
    EXPECT_GT(cleared, 40000.0);
    // Writing slot 700 first checks that the 700 slots before it read as cleared too, whether or
    // not they are made on the way.
    trouble.setGasNo(700, 3);
    for (const int i : {0, 5, 699, 1023}) {
        EXPECT_EQ(trouble.Dates(i), cleared) << i;
        EXPECT_EQ(trouble.DateTimes(i), cleared) << i;
        EXPECT_EQ(trouble.GasNo(i), 0) << i;
        EXPECT_EQ(trouble.Events(i), 0) << i;
    }
    EXPECT_EQ(trouble.GasNo(700), 3);
    EXPECT_EQ(trouble.Dates(700), cleared);

    clsAlarmEvent alarm;
    alarm.setEvents(10, 4);
    alarm.setDates(12, 45000.5);
    // Slots beside and between the written ones show that setting one field changes no neighbour.
    for (const int i : {0, 9, 11, 13, 1023}) {
        EXPECT_EQ(alarm.Dates(i), 0.0) << i;
        EXPECT_EQ(alarm.Events(i), 0) << i;
        EXPECT_EQ(alarm.GasNo(i), 0) << i;
    }
    EXPECT_EQ(alarm.Events(10), 4);
    EXPECT_EQ(alarm.Dates(12), 45000.5);
}

} // namespace
