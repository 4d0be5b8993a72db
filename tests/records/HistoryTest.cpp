// Calibration and bump-test histories: parsing the entries of a block,
// storing them under one head per identity and kind, and loading them back.
#include "EventTestDatabase.h"
#include "support/EventImageBuilder.h"

#include "platform/OleDate.h"
#include "records/events/clsHistorys.h"

#include <gtest/gtest.h>

namespace {

// The date of a default HeaderSpec; a parsed row takes its date from the block's header.
const double HeaderDate = *OleDate::make(2015, 6, 23, 10, 20, 30);

// Describes slot 0 through the default CH4 and slot 2 through CO. Slot 1 is left as a gap, which
// the first test needs for an entry without a gas.
HeaderSpec threeGasHeader()
{
    HeaderSpec h;
    GasBlockSpec co;
    co.code = 0x04; // slot 2
    co.name = "CO";
    co.full = 500;
    co.format = 0x20; // 0 decimals, ppm
    h.gases.push_back(co);
    return h;
}

// The collection is handed over as a whole because the records reached through Item belong to it;
// a reference to one must not outlive it. It is returned even when the result is not the expected
// one.
std::unique_ptr<clsHistorys> scan(const EventImageBuilder& b, ScanResult expected)
{
    auto histories = std::make_unique<clsHistorys>();
    EXPECT_EQ(histories->ReadBinaryLog(b.image()), expected);
    return histories;
}

TEST(HistoryTest, EntriesOfABlockFillOneRow)
{
    EventImageBuilder b;
    // The two 0xEE bytes between entries are skipped as filling. 0x01F4 is 500, which the one
    // decimal of CH4 turns into 50.0, while CO has no decimals and 35 stays 35.
    const QByteArray entries = EventBytes::calibration(0, 0x01F4, 0xFEFE) + QByteArray(2, char(0xEE))
        + EventBytes::calibration(2, 35, 0xDDDD) + EventBytes::calibration(1, 1, 1);
    b.historyBlock(0, threeGasHeader(), entries);
    auto histories = scan(b, ScanResult::Parsed);
    ASSERT_EQ(histories->Count(), 1);
    const clsHistory& r = *histories->Item(1);
    EXPECT_EQ(r.LogKind(), 3);
    ASSERT_EQ(r.Dcount(), 1);
    EXPECT_EQ(r.Dates(0), HeaderDate);
    EXPECT_FLOAT_EQ(r.Before(0, 0), 50.0f);
    // Special words are not scaled as readings but become negative markers: 0xFEFE gives -118 and
    // 0xDDDD gives -121.
    EXPECT_FLOAT_EQ(r.After(0, 0), -118.0f);
    EXPECT_FLOAT_EQ(r.Before(2, 0), 35.0f);
    EXPECT_FLOAT_EQ(r.After(2, 0), -121.0f);
    EXPECT_EQ(r.GasName(2, 0), QStringLiteral("CO"));
    EXPECT_FLOAT_EQ(r.Before(1, 0), -101.0f); // slot 1 undescribed: skipped
    EXPECT_FLOAT_EQ(r.Judge(0, 0), 0.0f);
    EXPECT_TRUE(r.GasListInfo(5, GasInfoIndex::Name).isNull());
}

TEST(HistoryTest, BumpEntryCarriesTheJudgement)
{
    EventImageBuilder b;
    // Both entries carry the header's date, so they fall into one row and the second overwrites
    // the first: 260 gives 26.0.
    b.historyBlock(0, HeaderSpec{}, EventBytes::bump(0, 250, 500, 1) + EventBytes::bump(0, 260, 500, 0));
    b.historyBlock(1, HeaderSpec{}, QByteArray());
    auto histories = scan(b, ScanResult::Parsed);
    ASSERT_EQ(histories->Count(), 2);
    const clsHistory& bump = *histories->Item(1);
    EXPECT_EQ(bump.LogKind(), 10);
    ASSERT_EQ(bump.Dcount(), 1);
    EXPECT_FLOAT_EQ(bump.Before(0, 0), 26.0f); // the later entry of the same date wins
    EXPECT_FLOAT_EQ(bump.After(0, 0), 50.0f);
    // The judgement is kept as the entry's byte plus one, so byte 0 becomes 1 and byte 1 becomes
    // 2. That leaves 0 for a row without a judgement, as calibrations have.
    EXPECT_FLOAT_EQ(bump.Judge(0, 0), 1.0f);
    const clsHistory& none = *histories->Item(2);
    EXPECT_EQ(none.Dcount(), 0);
    // The kind is learnt from the entries; a block without any stays a calibration.
    EXPECT_EQ(none.LogKind(), 3);
}

TEST(HistoryTest, BadCodeFailsItsBlockWithoutTurningItIntoABumpTest)
{
    EventTestDatabase db;
    EventImageBuilder b;
    // A good entry comes first, so the failure has to mark the whole record although a row was
    // already read. The same holds for block 2 with its byte 0x5F.
    b.historyBlock(0, HeaderSpec{}, EventBytes::calibration(0, 10, 20) + QByteArray(1, char(0x80)));
    b.historyBlock(1, HeaderSpec{}, EventBytes::calibration(0, 30, 40));
    b.historyBlock(2, HeaderSpec{}, EventBytes::calibration(0, 50, 60) + QByteArray(1, char(0x5F)));
    auto histories = scan(b, ScanResult::Failed);
    ASSERT_EQ(histories->Count(), 3);
    const clsHistory& bad = *histories->Item(1);
    EXPECT_TRUE(bad.Error());
    // A wrong kind here would file the record under bump tests.
    EXPECT_EQ(bad.LogKind(), 3);
    EXPECT_FALSE(histories->Item(2)->Error());
    EXPECT_TRUE(histories->Item(3)->Error());
    for (clsHistory* r : *histories)
        r->setInstrument(&db.instrument);
    // A record with an error is refused before a head is made, so the database stays empty until
    // the good block is stored.
    EXPECT_FALSE(histories->Item(1)->HistoryUpdate());
    EXPECT_EQ(db.count("Log_Head"), 0);
    EXPECT_TRUE(histories->Item(2)->HistoryUpdate());
    EXPECT_EQ(db.count("Log_Head"), 1);
    EXPECT_EQ(db.count("Bump"), 0);
    EXPECT_EQ(db.count("cHistory"), 1);
}

TEST(HistoryTest, EntriesReachingTheLastByteEndNormally)
{
    // The default header takes 94 bytes; with the two unread bytes the
    // entries have the last 160 bytes of the block.
    const int room = 256 - (HeaderSpec{}.encode().size() + 2);
    ASSERT_EQ(room, 160);
    const QByteArray entry = EventBytes::calibration(0, 1, 2);
    const QByteArray pair(2, char(0xEE));
    const QByteArray entries31 = entry.repeated(31);
    struct Case {
        const char* name;
        QByteArray entries;
        ScanResult result;
    };
    // A calibration entry takes 5 bytes, so 32 of them fill the room without an end mark. The
    // second case is 5 + 2 + 5 + 2 + 145 + 1 = 160. The third is 155 + 2 + 3 and leaves 3 bytes of
    // an entry that needs 5; the parser has to fail there and not read into the next block.
    const Case cases[] = {
        {"entries fill the block", entry.repeated(32), ScanResult::Parsed},
        {"end mark in the last byte", entry + pair + entry + pair + entry.repeated(29) + QByteArray(1, char(0xFF)),
         ScanResult::Parsed},
        {"entry cut by the block's end", entries31 + pair + entry.left(3), ScanResult::Failed},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.entries.size(), room) << c.name;
        EventImageBuilder b;
        // Written as a raw block, because the entries must reach the last byte exactly as given.
        b.block(EventImageBuilder::HistoryFirstBlock, 0, HeaderSpec{}.encode() + QByteArray(2, '\0') + c.entries);
        auto histories = scan(b, c.result);
        ASSERT_EQ(histories->Count(), 1) << c.name;
        // The cut block keeps the row of its complete entries; only the scan result tells the
        // difference.
        EXPECT_EQ(histories->Item(1)->Dcount(), 1) << c.name;
    }
}

TEST(HistoryTest, StoringKeepsOneHeadPerIdentityAndKind)
{
    EventTestDatabase db;
    EventImageBuilder b;
    HeaderSpec later;
    later.date = ImageBytes::date(2015, 7, 1, 9, 0, 0);
    b.historyBlock(0, HeaderSpec{}, EventBytes::calibration(0, 10, 20));
    b.historyBlock(1, later, EventBytes::calibration(0, 30, 40));
    b.historyBlock(2, HeaderSpec{}, EventBytes::bump(0, 10, 20, 1));
    // A head of another kind with number 7 makes the next one 8, so a head number that merely
    // starts at 1 would be noticed.
    ASSERT_TRUE(db.exec("INSERT INTO Log_Head (SeqNo, Names, Types) VALUES (7, 'other', 1)"));

    qint64 calibrationHead = 0;
    for (int pass = 0; pass < 2; ++pass) {
        auto histories = scan(b, ScanResult::Parsed);
        for (clsHistory* r : *histories) {
            r->setInstrument(&db.instrument);
            EXPECT_TRUE(r->HistoryUpdate());
        }
        // The foreign head, one for both calibrations and one for the bump test. The later date
        // makes a second row, not a second head.
        EXPECT_EQ(db.count("Log_Head"), 3);
        EXPECT_EQ(db.count("cHistory"), 2);
        EXPECT_EQ(db.count("Bump"), 1);
        Rows head = db.rows("SELECT * FROM Log_Head WHERE Types=3");
        ASSERT_TRUE(head.next());
        // Remembered from the first pass to show that the second finds the same head again.
        if (pass == 0)
            calibrationHead = head.value("SeqNo").toLongLong();
        EXPECT_EQ(head.value("SeqNo").toLongLong(), calibrationHead);
        EXPECT_EQ(head.value("Names").toString(), QStringLiteral("Calibration Histories"));
        EXPECT_EQ(head.value("FolderID").toString(), QStringLiteral("-----"));
    }
    EXPECT_EQ(calibrationHead, 8);
    Rows bump = db.rows("SELECT * FROM Bump");
    ASSERT_TRUE(bump.next());
    // The entry's judgement 1 is stored as 2.
    EXPECT_EQ(bump.value("Gas1Judge").toInt(), 2);
    EXPECT_EQ(bump.value("Gas1Name").toString(), QStringLiteral("CH4"));
    // The reading is stored scaled: 10 with one decimal is 1.0.
    EXPECT_DOUBLE_EQ(bump.value("Gas1Before").toDouble(), 1.0);
    // Both calibration rows must point to the one calibration head.
    EXPECT_EQ(db.count("cHistory WHERE RelNo <> 8"), 0);
}

TEST(HistoryTest, StoringNeedsAModelAndTheDatabase)
{
    EventTestDatabase db;
    clsHistory r;
    QString error;
    EXPECT_FALSE(r.HistoryUpdate(&error));
    r.setInstrument(&db.instrument);
    db.remove();
    EXPECT_FALSE(r.HistoryUpdate(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(HistoryTest, ReLoadHoldsEveryRowNewestFirst)
{
    EventTestDatabase db;
    ASSERT_TRUE(db.exec("INSERT INTO Log_Head (SeqNo, Names, Types, UserID, Gas1Name, Gas1Unit, Gas1Point) "
                        "VALUES (3, 'Bump Test', 10, '', 'CH4', '%LEL', 0)"));
    // More than the 300 rows AddHistory takes, so loading must not be held to that limit.
    const int rows = 305;
    auto database = db.open();
    ASSERT_TRUE(database);
    // One transaction around all inserts saves a commit to disk for each row.
    auto rowsTogether = std::make_unique<Transaction>(*database);
    for (int i = 0; i < rows; ++i) {
        // Rows lie one minute apart and are inserted oldest first, the reverse of the order ReLoad
        // must give.
        const double when = OleDate::addSeconds(HeaderDate, i * 60);
        ASSERT_TRUE(database->exec("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, "
                                   "Gas1Before, Gas1After, Gas1Judge) VALUES (?, 3, ?, 'CH4', '%LEL', 0, ?, 50, ?)",
                                   {i + 1, LogDatabase::dateParam(when), i, i % 2 + 1}));
    }
    ASSERT_TRUE(rowsTogether->commit());
    // The transaction works on the database object and so has to go before it. Both are gone
    // before ReLoad reads the file.
    rowsTogether.reset();
    database.reset();
    clsHistory r;
    r.setSeqNo(3);
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.DataCount(), rows);
    EXPECT_EQ(r.Dates(0), OleDate::addSeconds(HeaderDate, (rows - 1) * 60));
    // The newest row is the last one inserted, with i = 304 as its reading and 305 as its cell ID.
    // The oldest has i = 0, so reading 0 and judgement 0 % 2 + 1 = 1.
    EXPECT_FLOAT_EQ(r.Before(0, 0), float(rows - 1));
    EXPECT_FLOAT_EQ(r.Before(0, rows - 1), 0.0f);
    EXPECT_FLOAT_EQ(r.Judge(0, rows - 1), 1.0f);
    // A loaded row gives the full caption here, while a row parsed from an image gives the bare
    // gas name.
    EXPECT_EQ(r.GasName(0, 0), QStringLiteral("CH4(100%LEL)"));
    EXPECT_EQ(r.CellID(0, 0), rows);
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::UserID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(r.GasListInfo(0, GasInfoIndex::Unit).toString(), QStringLiteral("%LEL"));

    clsHistory empty;
    empty.setSeqNo(42);
    // A number without a head is no error: ReLoad returns true and leaves no rows.
    EXPECT_TRUE(empty.ReLoad());
    EXPECT_EQ(empty.DataCount(), 0);
}

} // namespace

TEST(HistoryTest, RowsAndCellsAreAddressableFromTheStartAndClearedAgain)
{
    struct Case {
        int gas;
        int row;
        bool addressable;
    };
    // Valid are gases 0 to 5 and rows 0 to InitialRows - 1; the last four cases each step over one
    // of these borders.
    const Case cases[] = {
        {0, 0, true},
        {5, 0, true},
        {2, 150, true},
        {0, clsHistory::InitialRows - 1, true},
        {0, clsHistory::InitialRows, false},
        {-1, 0, false},
        {6, 0, false},
        {0, -1, false},
    };
    clsHistory h;
    // Also used for cells outside the borders, because reading those gives the same values as a
    // cleared cell.
    const auto expectCleared = [&h](const Case& c) {
        EXPECT_EQ(h.Before(c.gas, c.row), NoData);
        EXPECT_EQ(h.After(c.gas, c.row), NoData);
        EXPECT_EQ(h.Judge(c.gas, c.row), 0.0f);
        EXPECT_EQ(h.GasName(c.gas, c.row), QString());
        EXPECT_EQ(h.CellID(c.gas, c.row), -1);
        EXPECT_EQ(h.Dates(c.row), 0.0);
    };
    // Rows can be read before anything is written and without raising Dcount.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "new record, gas " << c.gas << ", row " << c.row);
        expectCleared(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gas " << c.gas << ", row " << c.row);
        // Writes outside the borders must be dropped without touching another cell. The record is
        // shared by all cases, so a stray write can show in a later check.
        h.setBefore(c.gas, c.row, 1.5f);
        h.setAfter(c.gas, c.row, 2.5f);
        h.setJudge(c.gas, c.row, 1.0f);
        h.setGasName(c.gas, c.row, QStringLiteral("CO"));
        h.setDates(c.row, HeaderDate);
        EXPECT_EQ(h.Before(c.gas, c.row), c.addressable ? 1.5f : NoData);
        EXPECT_EQ(h.After(c.gas, c.row), c.addressable ? 2.5f : NoData);
        EXPECT_EQ(h.Judge(c.gas, c.row), c.addressable ? 1.0f : 0.0f);
        EXPECT_EQ(h.GasName(c.gas, c.row), c.addressable ? QStringLiteral("CO") : QString());
        // A date belongs to the row alone. In the cases with gas -1 and 6, row 0 is valid and
        // keeps its date although the gas cell is refused.
        const bool rowAddressable = c.row >= 0 && c.row < clsHistory::InitialRows;
        EXPECT_EQ(h.Dates(c.row), rowAddressable ? HeaderDate : 0.0);
    }
    EXPECT_EQ(h.Before(5, 0), 1.5f) << "a later row written leaves the earlier ones";
    // A count above the number of rows is cut down to it.
    h.setDcount(clsHistory::InitialRows + 10);
    EXPECT_EQ(h.Dcount(), clsHistory::InitialRows);

    // Besides the count, every value written above must go back to its cleared state, or old
    // readings would show through when the record is used again.
    h.ClearDatas();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cleared, gas " << c.gas << ", row " << c.row);
        expectCleared(c);
    }
    EXPECT_EQ(h.Dcount(), 0);
}
