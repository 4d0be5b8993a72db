/*
 * Reads snapshots from images, stores them and loads them back. ImageBuilder puts each one in a
 * 256-byte slot of the area starting at 0x30000, and ReadBinaryLog() makes one record for each
 * slot that carries the marker. The readings come right behind a header of variable length, so
 * they can be scaled only after the header has been decoded. Store() then writes one head row and
 * one SnapShot row, recognising a repeat by moment and identity, and ReLoad() reads both rows by
 * SeqNo.
 */
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "platform/OleDate.h"
#include "records/trend/clsSnapShots.h"

#include <gtest/gtest.h>

namespace {

GasBlockSpec snapGas(quint8 code, quint8 format = 0x11)
{
    GasBlockSpec g;
    g.code = code;
    // The default 0x11 means one decimal and the unit %LEL.
    g.format = format;
    g.name = "G" + QByteArray::number(code);
    return g;
}

HeaderSpec snapHeader(int gases = 2, quint8 endCode = 0x09)
{
    HeaderSpec h;
    h.gases.clear();
    // Codes count up from 0x02, one per slot. Six gases are the most this can make, because the
    // next code, 0x08, is an end code.
    for (int i = 0; i < gases; ++i)
        h.gases.push_back(snapGas(static_cast<quint8>(0x02 + i)));
    h.endCode = endCode;
    h.serialNo = "ABC1234";
    h.date = ImageBytes::date(2015, 6, 23, 14, 5, 9);
    return h;
}

// The readings mix numbers with markers: 500, the two marker words 0xFFFF and 0xDDDD, zero and
// one. Which of them can be read depends on whether the header describes their gas.
const std::array<quint16, 5> Values{0x01F4, 0xFFFF, 0xDDDD, 0x0000, 0x0001};
const std::array<quint8, 5> Statuses{0x82, 0, 1, 2, 3};

} // namespace

TEST(SnapshotScan, SlotsAndTheirReadings)
{
    TrendDataRoot root;
    ImageBuilder image;
    image.snapShot(0, snapHeader(2), Values, Statuses);
    // Slot 255 is the last of the area: 0x30000 + 255 * 256 = 0x3FF00.
    image.snapShot(255, snapHeader(5), Values, Statuses);
    image.put(0x30100, QByteArray("\xEE\x00", 2)); // one marker byte only: no snapshot
    clsSnapShots shots;
    shots.setInstruments(root.instrument());
    ASSERT_EQ(shots.ReadBinaryLog(image.image()), ScanResult::Parsed);
    ASSERT_EQ(shots.Count(), 2);
    EXPECT_EQ(shots.Item(1)->Key(), "196608 L");
    EXPECT_EQ(shots.Item(2)->Key(), QString::number(0x3FF00) + " L");

    const clsSnapShot& s = *shots.Item(1);
    EXPECT_EQ(s.GasBaseInfo(0).toString(), "ss23140509_ABC1234");
    EXPECT_EQ(s.GasBaseInfo(BaseInfoIndex::FolderID).toString(), "06/15");
    EXPECT_FALSE(s.GasBaseInfo(BaseInfoIndex::Dcount).isValid());
    EXPECT_FLOAT_EQ(s.GasValue(0).toFloat(), 50.0f);
    EXPECT_EQ(s.GasValue(1).toFloat(), -101.0f);
    EXPECT_EQ(s.GasValue(2).toFloat(), -121.0f); // no gas block, but a marker word
    // Zero needs no decimals, so it is readable even without a gas block, unlike the 1 in the next
    // slot.
    EXPECT_EQ(s.GasValue(3).toFloat(), 0.0f);
    EXPECT_EQ(s.GasValue(4).toFloat(), -101.0f); // no gas block: a number cannot be scaled
    EXPECT_EQ(s.GasEvent(0, 0).toFloat(), 130.0f);
    EXPECT_FALSE(s.GasEvent(6, 0).isValid());
    // Last takes the time of reading, as the image has none for it. Dates count in days, so 1.0 /
    // 24 allows one hour.
    EXPECT_NEAR(s.Last(), OleDate::now(), 1.0 / 24);

    EXPECT_EQ(clsSnapShots().ReadBinaryLog(ImageBuilder().image()), ScanResult::Empty);
}

TEST(SnapshotScan, ReadingsFollowTheHeaderWhereverItEnds)
{
    const struct {
        int gases;
        quint8 endCode;
        // Two marker bytes come before the header: 2 + 60 + 5 * 26 + 1 + 7 = 200. Range words add
        // 13, and a sixth gas another 26.
        int readingsAt;
    } cases[] = {{5, 0x09, 200}, {5, 0x08, 213}, {6, 0x08, 239}};
    for (const auto& c : cases) {
        ImageBuilder image;
        const HeaderSpec h = snapHeader(c.gases, c.endCode);
        image.snapShot(0, h, Values, Statuses);
        EXPECT_EQ(h.encode().size() + 2, c.readingsAt);
        clsSnapShots shots;
        ASSERT_EQ(shots.ReadBinaryLog(image.image()), ScanResult::Parsed);
        EXPECT_FLOAT_EQ(shots.Item(1)->GasValue(0).toFloat(), 50.0f);
    }
    // Seven gas blocks and range words put the readings past the slot.
    ImageBuilder image;
    HeaderSpec seven = snapHeader(6, 0x08);
    // The seventh block uses 0x33, since it must not be taken for an end code. It moves the
    // readings to 2 + 263 = 265, beyond the 256 bytes of the slot.
    seven.gases.push_back(snapGas(0x33));
    image.snapShot(0, seven, Values, Statuses);
    image.snapShot(1, snapHeader(), Values, Statuses);
    clsSnapShots shots;
    // One bad slot makes the whole scan Failed, but its record is kept and marked, and the slots
    // after it are still read.
    EXPECT_EQ(shots.ReadBinaryLog(image.image()), ScanResult::Failed);
    ASSERT_EQ(shots.Count(), 2);
    EXPECT_TRUE(shots.Item(1)->Error());
    EXPECT_FALSE(shots.Item(2)->Error());
}

TEST(SnapshotScan, HeaderRulesOfTheSnapshotArea)
{
    HeaderSpec h = snapHeader(0);
    // Codes from 0x32 on are accepted here, while the other logs do not take them as gases. The
    // format's high digit selects the unit (1 %LEL, 2 ppm, 5 a blank) and the low digit the
    // decimals.
    h.gases = {snapGas(0x32, 0x12), snapGas(0x33, 0x20), snapGas(0x34, 0x50), snapGas(0x45)};
    h.endCode = 0x38;
    h.serialNo = QByteArray("ABCDEF123456\x03", 13);
    ImageBuilder image;
    image.snapShot(0, h, Values, Statuses);
    clsSnapShots shots;
    ASSERT_EQ(shots.ReadBinaryLog(image.image()), ScanResult::Parsed);
    const clsSnapShot& s = *shots.Item(1);
    EXPECT_EQ(s.GasListInfo(0, GasInfoIndex::Point).toInt(), 2);
    EXPECT_EQ(s.GasListInfo(0, GasInfoIndex::Unit).toString(), "%LEL");
    EXPECT_EQ(s.GasListInfo(1, GasInfoIndex::Unit).toString(), "ppm");
    EXPECT_EQ(s.GasListInfo(2, GasInfoIndex::Unit).toString(), " ");
    EXPECT_EQ(s.GasBaseInfo(BaseInfoIndex::Sampling).toInt(), 1); // the 0x45 block
    // Snapshots do not cut the serial number at ETX, so it stays as the 13th character.
    EXPECT_EQ(s.GasBaseInfo(BaseInfoIndex::SerialNo).toString(), QStringLiteral("ABCDEF123456") + QChar(3));
    EXPECT_EQ(s.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), *OleDate::make(2015, 6, 23, 14, 5, 9));
}

TEST(SnapshotStore, StoredOnceAndLoadedBack)
{
    TrendDataRoot root;
    ImageBuilder image;
    image.snapShot(0, snapHeader(2), Values, Statuses);
    image.snapShot(1, snapHeader(2), Values, Statuses); // same moment and identity
    clsSnapShots shots;
    shots.setInstruments(root.instrument());
    shots.ReadBinaryLog(image.image());
    ASSERT_EQ(shots.Count(), 2);
    EXPECT_EQ(shots.Item(1)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(shots.Item(2)->Store(), TrendStore::Outcome::Duplicate);
    // Storing the very same record again is a duplicate too, not an update.
    EXPECT_EQ(shots.Item(1)->Store(), TrendStore::Outcome::Duplicate);
    EXPECT_EQ(root.count("Log_Head"), 1);
    EXPECT_EQ(root.count("SnapShot"), 1);
    auto head = root.db()->query(QStringLiteral("SELECT * FROM Log_Head"));
    head->next();
    EXPECT_EQ(head->value("Types").toInt(), 11);
    // Dcount is not set by the scan but is stored as 1, for the single row of readings.
    EXPECT_EQ(head->value("Dcount").toInt(), 1);
    EXPECT_EQ(head->value("Gas3Name").toString(), " ");
    auto row = root.db()->query(QStringLiteral("SELECT * FROM SnapShot"));
    row->next();
    EXPECT_EQ(row->value("RelNo").toLongLong(), 1);
    EXPECT_EQ(row->value("Gas1sts").toInt(), 130);

    // NULL columns load as an empty name and a MaxDate of -101, and must not disturb the fields
    // around them.
    root.db()->exec(QStringLiteral("UPDATE Log_Head SET Gas2Name=NULL, Gas1MaxDate=NULL"));
    clsSnapShot s;
    s.setSeqNo(1);
    ASSERT_TRUE(s.ReLoad());
    EXPECT_EQ(s.GasBaseInfo(0).toString(), "ss23140509_ABC1234");
    EXPECT_FLOAT_EQ(s.GasValue(0).toFloat(), 50.0f);
    EXPECT_EQ(s.GasEvent(0, 0).toFloat(), 130.0f);
    EXPECT_EQ(s.GasListInfo(1, GasInfoIndex::Name).toString(), "");
    EXPECT_EQ(s.GasListInfo(0, GasInfoIndex::MaxDate).toDouble(), -101.0);
    EXPECT_EQ(s.GasListInfo(0, GasInfoIndex::Full).toFloat(), 100.0f);

    clsSnapShot missing;
    missing.setSeqNo(5);
    missing.setGasBaseInfo(BaseInfoIndex::Names, QStringLiteral("kept"));
    EXPECT_TRUE(missing.ReLoad());
    // When no head row is found, ReLoad() returns true and leaves what the record already held.
    EXPECT_EQ(missing.GasBaseInfo(0).toString(), "kept");
}
