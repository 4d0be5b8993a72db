/*
 * Checks how alarm trends are read from a memory image, stored once and loaded back. The helpers
 * write headers and sample rows into an ImageBuilder, clsAlarms scans the image into keyed
 * records, and Store then adds a row to Log_Head and writes the samples to a trend file. Blocks 0
 * to 9 start at 0x10000 in steps of 0x3000, and the tests erase, damage or cut them to see which
 * records survive. Tests that store create a TrendDataRoot first and hand its instrument to the
 * collection before the scan.
 */
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/trend/RawExport.h"
#include "records/trend/clsAlarms.h"

#include <gtest/gtest.h>

namespace {

const double Moment = *OleDate::make(2015, 6, 23, 10, 20, 30);

// The log number names the block whose rows belong to this header, normally the header's own. A
// different minute gives a different alarm time; with the default the time equals Moment.
HeaderSpec alarmHeader(int block, int minute = 20)
{
    HeaderSpec h;
    h.logNo = static_cast<quint16>(block);
    h.interval = 5;
    GasBlockSpec co;
    co.code = 0x03;
    co.name = "CO";
    co.format = 0x21; // ppm, 1 decimal
    h.gases = {GasBlockSpec{}, co};
    h.date = ImageBytes::date(2015, 6, 23, 10, minute, 30);
    return h;
}

// Uses the block number as the minute, so each trend has its own time and none counts as a
// duplicate of another. Blocks not listed stay erased.
ImageBuilder withBlocks(const std::vector<int>& used)
{
    ImageBuilder image;
    for (int k : used)
        image.alarmBlock(k, alarmHeader(k, k), ImageBuilder::alarmRows());
    return image;
}

std::vector<QString> keys(const clsAlarms& c)
{
    std::vector<QString> k;
    for (clsAlarm* r : c)
        k.push_back(r->Key());
    return k;
}

// The key is the block's image offset in decimal: block 5 gives 65536 + 5 * 12288 = 126976.
QString blockKeyOf(int block)
{
    return QString::number(0x10000 + block * 0x3000) + " L";
}

// Record numbers in the file start at 1 while the returned vector starts at 0. A file that can't
// be opened gives an empty vector.
std::vector<TrendRecord> records(const clsAlarm& r)
{
    std::vector<TrendRecord> out;
    auto file = TrendFileReader::open(
        TrendStore::trendFilePath(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), r.GasBaseInfo(0).toString()));
    TrendRecord rec;
    for (qint64 n = 1; file && n <= file->count(); ++n) {
        file->read(n, rec);
        out.push_back(rec);
    }
    return out;
}

} // namespace

TEST(AlarmTrendScan, AreaStates)
{
    TrendDataRoot root;
    // The ten blocks form a ring. The scan starts behind the erased gap, so with block 4 erased it
    // runs 5 to 9 and then 0 to 3; with no gap at all it starts at block 0.
    const struct {
        std::vector<int> used;
        ScanResult result;
        std::vector<int> order;
    } cases[] = {
        {{}, ScanResult::Empty, {}},
        {{0, 1, 2}, ScanResult::Parsed, {0, 1, 2}},
        {{5, 6, 7, 8, 9, 0, 1, 2, 3}, ScanResult::Parsed, {5, 6, 7, 8, 9, 0, 1, 2, 3}},       // wrapped, block 4 erased
        {{3, 4}, ScanResult::Parsed, {3, 4}},                                                 // block 0 erased
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ScanResult::Parsed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, // none erased
    };
    for (const auto& c : cases) {
        clsAlarms logs;
        logs.setInstruments(root.instrument());
        EXPECT_EQ(logs.ReadBinaryLog(withBlocks(c.used).image()), c.result);
        std::vector<QString> want;
        for (int k : c.order)
            want.push_back(blockKeyOf(k));
        EXPECT_EQ(keys(logs), want);
    }
    EXPECT_EQ(blockKeyOf(5), "126976 L");
}

TEST(AlarmTrendScan, UsedBlocksWithoutHeaderAndForeignRows)
{
    TrendDataRoot root;
    ImageBuilder image = withBlocks({0, 1, 2});
    image.put(0x13000, QByteArray("\x12\x34\x00\x00", 4)); // block 1 in use but no marker: skipped
    // Block 2 keeps its own header and key, but its log number is 3, so its samples come from
    // block 3: 900 at one decimal is 90.0, where its own rows would give 50.0.
    HeaderSpec other = alarmHeader(3, 2);
    image.alarmBlock(2, other, ImageBuilder::alarmRows(500)); // header of block 2 names block 3's rows
    image.alarmBlock(3, alarmHeader(3), ImageBuilder::alarmRows(900));
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    EXPECT_EQ(logs.ReadBinaryLog(image.image()), ScanResult::Parsed);
    EXPECT_EQ(keys(logs), (std::vector<QString>{blockKeyOf(0), blockKeyOf(2), blockKeyOf(3)}));
    ASSERT_EQ(logs.Item(2)->Store(), TrendStore::Outcome::Stored);
    EXPECT_FLOAT_EQ(records(*logs.Item(2))[0].values[0], 90.0f); // rows of block 3
}

TEST(AlarmTrendScan, LogNumberOutsideTheAreaFailsOnlyItsBlock)
{
    TrendDataRoot root;
    ImageBuilder image = withBlocks({0, 1});
    // Writes 12 over block 1's log number, two bytes into the block. The area has blocks 0 to 9,
    // so the record is listed with its error set and refuses to be stored, while block 0 goes
    // through.
    image.put(0x13002, ImageBytes::be16(12));
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    EXPECT_EQ(logs.ReadBinaryLog(image.image()), ScanResult::Failed);
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_FALSE(logs.Item(1)->Error());
    EXPECT_TRUE(logs.Item(2)->Error());
    EXPECT_EQ(logs.Item(2)->Store(), TrendStore::Outcome::InError);
    EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(root.trendFiles().size(), 1);

    EXPECT_EQ(clsAlarms().ReadBinaryLog(ImageBuffer::fromBytes(image.truncated(0x20000))), ScanResult::Failed);
}

TEST(AlarmTrendScan, InvalidDateIsARecordErrorAndTheScanGoesOn)
{
    TrendDataRoot root;
    ImageBuilder image;
    HeaderSpec bad = alarmHeader(0);
    bad.date = QByteArray("\x0F\x0D\x17\x0A\x14\x1E", 6); // month 13
    image.alarmBlock(0, bad, ImageBuilder::alarmRows());
    HeaderSpec other = alarmHeader(1);
    other.date = QByteArray("\x0F\x06\x20\x0A\x14\x1E", 6); // day 32
    image.alarmBlock(1, other, ImageBuilder::alarmRows(0, 0x1F));
    image.alarmBlock(2, alarmHeader(2, 2), ImageBuilder::alarmRows());
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    // One bad block makes the whole scan report Failed, yet the good record can still be stored.
    // Callers must look at each record's error and not just at the result.
    EXPECT_EQ(logs.ReadBinaryLog(image.image()), ScanResult::Failed);
    ASSERT_EQ(logs.Count(), 3);
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_TRUE(logs.Item(2)->Error());
    EXPECT_FALSE(logs.Item(3)->Error());
    EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::InError);
    EXPECT_EQ(logs.Item(2)->Store(), TrendStore::Outcome::InError);
    EXPECT_EQ(logs.Item(3)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(root.trendFiles().size(), 1);
    EXPECT_TRUE(logs.ScanProblems().join(QLatin1Char('\n')).contains(QStringLiteral("date")));
}

TEST(AlarmTrendScan, ShortImageKeepsTheTrendsWhollyInsideIt)
{
    TrendDataRoot root;
    ImageBuilder image = withBlocks({0, 1, 2});
    // The file ends inside block 2.
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    EXPECT_EQ(logs.ReadBinaryLog(ImageBuffer::fromBytes(image.truncated(0x10000 + 2 * 0x3000 + 0x100))),
              ScanResult::Failed);
    // Blocks 0 and 1 end at 0x16000 and are complete. Block 2 has 0x100 bytes left and gets no
    // record at all, unlike a block with a bad date, which stays listed in error.
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_EQ(keys(logs), (std::vector<QString>{blockKeyOf(0), blockKeyOf(1)}));
    EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(logs.Item(2)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(root.trendFiles().size(), 2);
}

TEST(AlarmTrendScan, RowsBecomeTheTrendFileAroundTheAlarmMoment)
{
    TrendDataRoot root;
    ImageBuilder image;
    // The first field of a row is a bit mask, bit n for the gas at index n. A cleared bit turns
    // the value into -101 whatever the row holds, as in row 0, whose values 1 to 5 all vanish.
    std::vector<AlarmRow> rows = ImageBuilder::alarmRows(0, 0x1F);
    rows[0] = AlarmRow{0x00, {1, 2, 3, 4, 5}};
    rows[1] = AlarmRow{0x01, {0, 7, 7, 7, 7}};
    rows[2] = AlarmRow{0x03, {0xDDDD, 0xFEFE, 0, 0, 0}};
    rows[3] = AlarmRow{0x02, {0, 0xFFFF, 0, 0, 0}};
    rows[360] = AlarmRow{0x13, {0x01F4, 0x01F4, 0, 0, 9}}; // gas 5 has no gas block
    HeaderSpec h = alarmHeader(0);
    h.serialNo = QByteArray("ABCDEF123456\x03\0\0\0\0\0\0\0", 20);
    image.alarmBlock(0, h, rows);
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    ASSERT_EQ(logs.ReadBinaryLog(image.image()), ScanResult::Parsed);
    clsAlarm& r = *logs.Item(1);
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "al23102030_ABCDEF123456        ");
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Sampling).toInt(), 0);
    EXPECT_EQ(r.SampleCounter(0), 720);
    ASSERT_EQ(r.Store(), TrendStore::Outcome::Stored);

    const auto rec = records(r);
    ASSERT_EQ(rec.size(), 720u);
    using modTrendFile::ReadValue;
    for (float v : rec[0].values)
        EXPECT_EQ(ReadValue(v), -101.0f);
    EXPECT_EQ(ReadValue(rec[1].values[0]), 0.0f);
    // A measured zero is stored as -100 and turned back into 0 by ReadValue, so code that reads
    // the file must go through that function.
    EXPECT_EQ(rec[1].values[0], -100.0f);
    EXPECT_EQ(ReadValue(rec[2].values[0]), -121.0f);
    EXPECT_EQ(ReadValue(rec[2].values[1]), -118.0f);
    EXPECT_EQ(ReadValue(rec[3].values[1]), -101.0f);
    EXPECT_FLOAT_EQ(ReadValue(rec[360].values[0]), 50.0f);
    EXPECT_FLOAT_EQ(ReadValue(rec[360].values[1]), 50.0f);
    EXPECT_EQ(ReadValue(rec[360].values[4]), -101.0f);
    // Row 360 is the alarm itself. At 5 seconds a row, the first lies 1800 seconds before it and
    // the last (719 - 360) * 5 = 1795 after.
    EXPECT_EQ(rec[360].date, Moment);
    EXPECT_EQ(rec[0].date, OleDate::addSeconds(Moment, -1800));
    EXPECT_EQ(rec[719].date, OleDate::addSeconds(Moment, 1795));
    EXPECT_TRUE(root.trendFiles().contains("15/06/al23102030_ABCDEF123456        .Dat"));
}

TEST(AlarmTrendScan, ReadingTwiceKeepsOneRecordPerBlock)
{
    TrendDataRoot root;
    clsAlarms logs;
    const ImageBuilder image = withBlocks({0, 1});
    logs.ReadBinaryLog(image.image());
    // The second pass meets the same offsets as keys. It must neither add records nor append
    // samples, which would show up as 1440.
    logs.ReadBinaryLog(image.image());
    EXPECT_EQ(logs.Count(), 2);
    EXPECT_EQ(logs.Item(1)->SampleCounter(2), 720);
}

TEST(AlarmTrendStore, StoreOnceReloadAndExport)
{
    TrendDataRoot root;
    {
        clsAlarms logs;
        logs.setInstruments(root.instrument());
        logs.ReadBinaryLog(withBlocks({0}).image());
        EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::Stored);
    }
    {
        // The same alarm read again with other samples is not stored, nor its samples replaced.
        ImageBuilder again;
        // Minute 0 matches the header that withBlocks gives block 0, so the two alarms have the
        // same time and Store treats them as one.
        again.alarmBlock(0, alarmHeader(0, 0), ImageBuilder::alarmRows(7000));
        clsAlarms logs;
        logs.setInstruments(root.instrument());
        logs.ReadBinaryLog(again.image());
        EXPECT_EQ(logs.Item(1)->Store(), TrendStore::Outcome::Duplicate);
    }
    EXPECT_EQ(root.count("Log_Head"), 1);
    EXPECT_EQ(root.count("Alarm_Data"), 0);
    auto head = root.db()->query(QStringLiteral("SELECT * FROM Log_Head"));
    head->next();
    EXPECT_EQ(head->value("Types").toInt(), 2);
    EXPECT_EQ(head->value("Dcount").toInt(), 720);
    EXPECT_TRUE(head->isNull("Last"));

    const double moment = *OleDate::make(2015, 6, 23, 10, 0, 30); // block 0's alarm
    // Must be on before ReLoad, which writes the CSV opened further down.
    Globals::RawExportSwitch = true;
    clsAlarm r;
    r.setSeqNo(1);
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.DataCount(), 720);
    EXPECT_EQ(r.DateTimes(360), moment);
    EXPECT_EQ(r.DateTimes(0), OleDate::addSeconds(moment, -1800));
    // Still the samples of the first image: 100 at one decimal is 10.0, and row 719 holds 819, or
    // 81.9. The rejected second image would have started at 700.
    EXPECT_FLOAT_EQ(r.value(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(r.value(0, 719), 81.9f);
    EXPECT_EQ(r.value(1, 5), 0.0f);
    EXPECT_EQ(r.value(0, 720), 0.0f);
    EXPECT_EQ(r.value(5, 0), 0.0f);
    EXPECT_EQ(r.DateTimes(-1), 0.0);
    EXPECT_TRUE(r.GasListInfo(1, 0).toString().isEmpty());
    EXPECT_FALSE(r.GasBaseInfo(BaseInfoIndex::Last).isValid());
    QFile csv(RawExport::pathFor(r.GasBaseInfo(0).toString()));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 720);
    EXPECT_EQ(lines[360].split(',').size(), 6);

    r.setDataCount(1000);
    EXPECT_EQ(r.DataCount(), 720);
}
