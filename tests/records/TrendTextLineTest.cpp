/*
 * Feeds text lines to the interval and alarm collections and checks the logs and trend files that
 * come out. A line starting with a slash carries a two-digit log number and a two-character code;
 * the samples follow in a line of their own, packed in the form that the first test decodes. The
 * tests name a gas and set its decimal point by hand before the samples arrive, then store the log
 * and read its trend file back through storedRecords(). Lines that cannot be used are checked by
 * the log's error mark and by the text left in the serial log.
 */
#include "TrendTestSupport.h"

#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/trend/RunLength.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"

#include <gtest/gtest.h>

namespace {

// Records are numbered from 1. A file that does not open gives an empty list, so the caller's size
// check fails before a record is touched.
std::vector<TrendRecord> storedRecords(const QVariant& folderId, const QVariant& names)
{
    std::vector<TrendRecord> out;
    auto file = TrendFileReader::open(TrendStore::trendFilePath(folderId.toString(), names.toString()));
    TrendRecord r;
    for (qint64 n = 1; file && n <= file->count(); ++n) {
        file->read(n, r);
        out.push_back(r);
    }
    return out;
}

QString serialLog(const TrendDataRoot& root)
{
    QFile f(root.file("SerialLog.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace

// The characters 0 to ? stand for one hex digit, their low four bits: ':' is 0x3A and gives A.
// Signs such as '!' and '"' stand for two digits, 00 and FF. Letters before a word are a count: C
// repeats 0001 three times, and A@ gives 64 words, 64 * 4 = 256 digits.
TEST(TrendTextLine, RunLengthDecoding)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"????0064", "FFFF0064"},
        {"\"\"", "FFFF"},
        {"C!$", "000100010001"},
        {"!\x01#", "00D1"}, // a control character is passed over
        {"0:4>", "0A4E"},
        {"06", ""}, // half a word is no sample
        {"A@!!", QString(256, '0')},
        {"A@!!!!", QString(260, '0')}, // the count holds for one word only
    };
    for (const auto& c : cases)
        EXPECT_EQ(modRunLength::DecodeRunLength(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(modRunLength::DecodeSpecialChar('\''), "FE");
    EXPECT_EQ(modRunLength::DecodeSpecialChar('x'), "");
}

TEST(TrendTextLine, IntervalLinesBuildALog)
{
    TrendDataRoot root;
    clsIntervals logs;
    logs.setInstruments(root.instrument());
    // This line has 21 characters; the same line padded to 25 is accepted below.
    EXPECT_FALSE(logs.SetDatas("/01AD150102030405  60", true)); // shorter than 24: rejected
    EXPECT_TRUE(logs.FailLine().contains("01AD150102030405  60"));
    EXPECT_TRUE(logs.SetDatas("/01AB SN123456789 0000 0", false));
    EXPECT_TRUE(logs.SetDatas("/01AD150102030405  60    ", false));
    clsInterval& r = *logs.Item("01 L");
    EXPECT_FALSE(r.Error());
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), *OleDate::make(2015, 1, 2, 3, 4, 5));
    // The name is built from the day and time of the start, 02 and 03:04:05, and the serial number
    // from the AB line. Year and month are not in it.
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "iv02030405_SN123456789");
    r.setGasListInfo(0, GasInfoIndex::Name, "CH4");
    // One decimal place: the word 0064 is 100 and is read back as 10.0 below.
    r.setGasListInfo(0, GasInfoIndex::Point, 1);
    EXPECT_TRUE(logs.SetDatas("/01A1", false));
    EXPECT_TRUE(logs.SetDatas("????0064", false));
    EXPECT_FALSE(logs.SetDatas(QString("/01AC") + QString(64, ' '), true)); // 68 characters
    ASSERT_EQ(r.Store(), TrendStore::Outcome::Stored);
    const auto rec = storedRecords(r.GasBaseInfo(7), r.GasBaseInfo(0));
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(modTrendFile::ReadValue(rec[0].values[0]), -101.0f);
    EXPECT_FLOAT_EQ(modTrendFile::ReadValue(rec[1].values[0]), 10.0f);
    // The second record lies two intervals after the start, not one: 2 * 60 = 120 seconds.
    EXPECT_EQ(rec[1].date, OleDate::addSeconds(*OleDate::make(2015, 1, 2, 3, 4, 5), 120));

    // Both lines are longer than 24 characters, so it is not their length that puts the logs in
    // error.
    for (const char* bad : {"/02A0 event line           ", "/03A7 event line           "}) {
        logs.SetDatas(bad, false);
        EXPECT_TRUE(logs.Item(QString(bad).mid(1, 2) + " L")->Error()) << bad;
    }
    EXPECT_TRUE(serialLog(root).contains("<<< error catch in SetDataA0() >>> 9:"));
}

TEST(TrendTextLine, AlarmLinesBuildALog)
{
    TrendDataRoot root;
    clsAlarms logs;
    logs.setInstruments(root.instrument());
    EXPECT_TRUE(logs.SetDatas("/01BBABC123456789 0000 0", false));
    EXPECT_TRUE(logs.SetDatas("/01BD150623102030  10   ", false));
    clsAlarm& r = *logs.Item("01 L");
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "al23102030_ABC123456789");
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), "06/15");
    r.setGasListInfo(0, GasInfoIndex::Name, "CO");
    r.setGasListInfo(0, GasInfoIndex::Point, 1);
    EXPECT_TRUE(logs.SetDatas("/01B1", false));
    EXPECT_TRUE(logs.SetDatas(QStringLiteral("!64''\"\""), false)); // 0064 FEFE FFFF
    ASSERT_EQ(r.Store(), TrendStore::Outcome::Stored);
    const auto rec = storedRecords(r.GasBaseInfo(7), r.GasBaseInfo(0));
    ASSERT_EQ(rec.size(), 3u);
    const double moment = *OleDate::make(2015, 6, 23, 10, 20, 30);
    EXPECT_FLOAT_EQ(modTrendFile::ReadValue(rec[0].values[0]), 10.0f);
    EXPECT_EQ(modTrendFile::ReadValue(rec[1].values[0]), -118.0f);
    EXPECT_EQ(modTrendFile::ReadValue(rec[2].values[0]), -101.0f);
    // The first record lies 360 samples of 10 seconds before the alarm moment, 3600 seconds,
    // although only three samples were sent.
    EXPECT_EQ(rec[0].date, OleDate::addSeconds(moment, -3600));

    // A bad date keeps the log from taking samples and from being stored.
    EXPECT_TRUE(logs.SetDatas("/02BD151323102030  10   ", false));
    EXPECT_TRUE(logs.Item("02 L")->Error());
    EXPECT_TRUE(serialLog(root).contains("<<< improper date in SetDataBD() >>> 02BD151323102030"));
    EXPECT_EQ(logs.Item("02 L")->Store(), TrendStore::Outcome::InError);

    // Sampling 2 keeps the 180 samples from the alarm moment on.
    EXPECT_TRUE(logs.SetDatas("/03BBABC123456789 0000 2", false));
    EXPECT_TRUE(logs.SetDatas("/03BD150624102030  10   ", false));
    logs.Item("03 L")->setGasListInfo(0, GasInfoIndex::Name, "CO");
    logs.Item("03 L")->setGasListInfo(0, GasInfoIndex::Point, 0);
    EXPECT_EQ(logs.Item("03 L")->GasBaseInfo(0).toString().left(2), "iv");
    logs.SetDatas("/03B1", false);
    QString coded;
    // Sample i becomes the word 00xy with the low eight bits of i, written in the characters 0 to
    // ? so that no repeat count can arise. 26 is 0x1A and gives "001:".
    for (int i = 1; i <= 720; ++i)
        coded += QStringLiteral("00") + QString(QChar(48 + (i >> 4) % 16)) + QString(QChar(48 + i % 16));
    logs.SetDatas(coded, false);
    ASSERT_EQ(logs.Item("03 L")->Store(), TrendStore::Outcome::Stored);
    const auto kept = storedRecords(logs.Item("03 L")->GasBaseInfo(7), logs.Item("03 L")->GasBaseInfo(0));
    ASSERT_EQ(kept.size(), 180u);
    // Sample 361 is the first one kept; its low eight bits are 361 - 256 = 105, and with no
    // decimal place the value is read back as 105.
    EXPECT_EQ(modTrendFile::ReadValue(kept[0].values[0]), float(361 % 256));
}
