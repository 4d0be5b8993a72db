/*
 * Stores interval logs and loads them back, checking the head row, the event rows, the trend file
 * and the return values. Logs arrive in two ways: oneLog() builds an image that parseAndStore()
 * reads and stores, while storeByHand() fills a clsInterval and writes its trend file first. A
 * later ReLoad() finds the log by its SeqNo in Log_Head and takes the folder and file name from
 * that row. The tests therefore also edit Log_Head directly to steer a load. Throughout, -101
 * stands for a value that is not there.
 */
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "common/SharedFunctions.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/trend/RawExport.h"
#include "records/trend/clsIntervals.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The file name and folder spelled out below derive from this moment: day 23 and 10:20:30 give
// iv23102030, June 2015 gives 06/15. Change the date and those texts, as well as the clock times
// in the export test, have to change with it.
const double Start = *OleDate::make(2015, 6, 23, 10, 20, 30);

HeaderSpec header(quint8 type = 0x00)
{
    HeaderSpec h;
    h.type = type;
    GasBlockSpec g;
    // The gas code has to belong to the same family as the log type: 0x02 goes with type 0x00,
    // 0x42 with type 0x40.
    g.code = type == 0x40 ? 0x42 : 0x02;
    h.gases = {g};
    return h;
}

TrailerSpec trailer(quint8 code = 0x20)
{
    TrailerSpec t;
    t.sections[0].code = code;
    // Stored as a raw word with one decimal, so 5 comes back as Gas1Avr 0.5 in the head row.
    t.sections[0].average = 5;
    // Section and end code go in pairs, 0x20 with 0x26 and 0x60 with 0x66.
    t.endCode = code >= 0x60 ? 0x66 : 0x26;
    return t;
}

// The log holds count equal samples followed by one event. With the gas's one decimal a value of
// 100 reads as 10.0, and the samples lie 60 seconds apart.
ImageBuilder oneLog(quint16 value, int count, quint8 type = 0x00)
{
    ImageBuilder image;
    image.ring()
        .header(header(type))
        .data({IntervalItem::run(value, 0, count), IntervalItem::event(5, 0, 2)})
        .trailer(trailer(type == 0x40 ? 0x60 : 0x20));
    return image;
}

// Parses the image and stores every record; the outcomes in order.
std::vector<TrendStore::Outcome> parseAndStore(const ImageBuilder& image, const TrendDataRoot& root)
{
    clsIntervals logs;
    logs.setInstruments(root.instrument());
    logs.ReadBinaryLog(image.image());
    std::vector<TrendStore::Outcome> outcomes;
    for (clsInterval* r : logs)
        outcomes.push_back(r->Store());
    return outcomes;
}

QString trendPath()
{
    // The folder is passed as month/year, as Log_Head holds it, although on disk the order is
    // year/month: 06/15 becomes 15/06.
    return TrendStore::trendFilePath(QStringLiteral("06/15"), QStringLiteral("iv23102030_SN00000001"));
}

// A stored log made by hand: its trend file holds gas-0 values, one per record.
qint64 storeByHand(const TrendDataRoot& root, const std::vector<float>& values, int events = 0)
{
    clsInterval r;
    r.setInstrument(root.instrument());
    r.setGasBaseInfo(BaseInfoIndex::Dates, Start);
    r.setGasBaseInfo(BaseInfoIndex::SerialNo, QStringLiteral("SN00000001"));
    // Names and FolderID must match trendPath(), since a load builds the path of the trend file
    // from these two columns.
    r.setGasBaseInfo(BaseInfoIndex::Names, QStringLiteral("iv23102030_SN00000001"));
    r.setGasBaseInfo(BaseInfoIndex::FolderID, QStringLiteral("06/15"));
    r.setGasBaseInfo(BaseInfoIndex::Interval, 10);
    r.setGasListInfo(0, GasInfoIndex::Name, QStringLiteral("CH4"));
    // Events start 100 seconds after Start, one second apart, so the first falls on 10:22:10.
    for (int e = 0; e < events; ++e)
        r.AddEvents(0, OleDate::addSeconds(Start, 100 + e), -104, Start);
    modTrendFile::CreateTrendFolders(modMain::DataFolder(), QStringLiteral("06/15"));
    TrendFileWriter w;
    w.open(trendPath(), true);
    // Records are numbered from 1, and record 1 lies one interval after Start, not on it: value i
    // gets the time Start + (i + 1) * 10 seconds.
    for (size_t i = 0; i < values.size(); ++i)
        w.write(qint64(i) + 1, 1, values[i], OleDate::addSeconds(Start, qint64(i + 1) * 10));
    // The writer is closed before Store(), so the finished file is in place when the head row is
    // made.
    w.close();
    EXPECT_EQ(r.Store(), TrendStore::Outcome::Stored);
    // The log just stored has the highest SeqNo, which gives the caller the key for setSeqNo().
    auto rows = root.db()->query(QStringLiteral("SELECT MAX(SeqNo) AS s FROM Log_Head"));
    rows->next();
    return rows->value(QStringLiteral("s")).toLongLong();
}

std::vector<float> reloadedGas0(clsInterval& r)
{
    std::vector<float> v;
    for (qint64 i = 0; i < r.DataCount(); ++i)
        v.push_back(r.GasValue(0, i).toFloat());
    return v;
}

} // namespace

TEST(IntervalStore, HeadRowEventsAndDcount)
{
    TrendDataRoot root;
    EXPECT_EQ(parseAndStore(oneLog(100, 4), root), std::vector<TrendStore::Outcome>{TrendStore::Outcome::Stored});
    auto rows = root.db()->query(QStringLiteral("SELECT * FROM Log_Head"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value("SeqNo").toLongLong(), 1);
    EXPECT_EQ(rows->value("Types").toInt(), 1);
    // The count in the head covers events as well as samples: four samples and one event make 5.
    EXPECT_EQ(rows->value("Dcount").toInt(), 4 + 1);
    EXPECT_EQ(rows->value("RomNum").toInt(), 4820);
    EXPECT_EQ(rows->value("Names").toString(), "iv23102030_SN00000001");
    EXPECT_EQ(rows->value("UserID").toString(), "USER01");
    EXPECT_EQ(rows->value("Gas2Name").toString(), " ");
    EXPECT_EQ(rows->date("Dates").value(), Start);
    EXPECT_EQ(rows->date("Last").value(), *OleDate::make(2015, 6, 23, 12, 0, 0));
    EXPECT_FLOAT_EQ(rows->value("Gas1Avr").toFloat(), 0.5f);

    auto events = root.db()->query(QStringLiteral("SELECT * FROM Interval_Event"));
    ASSERT_TRUE(events && events->next());
    EXPECT_EQ(events->value("RelNo").toLongLong(), 1);
    EXPECT_EQ(events->value("Gas1Event").toInt(), -104);
    // Gas 2 has no block in the header, so its event column gets the marker -101 and its name a
    // single blank.
    EXPECT_EQ(events->value("Gas2Event").toInt(), -101);
    EXPECT_EQ(events->date("BaseDate").value(), Start);
    // Samples of a log read from an image go to the trend file and leave the sample table empty.
    EXPECT_EQ(root.count("Interval_Data"), 0);
    EXPECT_EQ(root.trendFiles(), QStringList{"15/06/iv23102030_SN00000001.Dat"});
}

TEST(IntervalStore, AStoredLogIsNeitherStoredAgainNorItsSamplesReplaced)
{
    TrendDataRoot root;
    parseAndStore(oneLog(100, 4), root);
    // The same log (start, identity, kind) read again with other samples; its
    // trend file holds as many samples as were read, so it stays as stored
    // (a file that holds fewer is written again: LogStoreTest).
    EXPECT_EQ(parseAndStore(oneLog(300, 3), root), std::vector<TrendStore::Outcome>{TrendStore::Outcome::Duplicate});
    EXPECT_EQ(root.count("Log_Head"), 1);
    EXPECT_EQ(root.count("Interval_Event"), 1);
    auto file = TrendFileReader::open(trendPath());
    ASSERT_TRUE(file);
    // Four samples of 10.0 show that the first reading survived; the second would have left three
    // samples of 30.0.
    EXPECT_EQ(file->count(), 4);
    TrendRecord rec;
    file->read(1, rec);
    EXPECT_FLOAT_EQ(rec.values[0], 10.0f);
    EXPECT_EQ(root.trendFiles().size(), 1); // no pending file left behind

    // Interval and bar-hole trends of one start and identity are different logs.
    EXPECT_EQ(parseAndStore(oneLog(100, 2, 0x40), root), std::vector<TrendStore::Outcome>{TrendStore::Outcome::Stored});
    EXPECT_EQ(root.count("Log_Head"), 2);
}

TEST(IntervalStore, AFailedStoreLeavesNothingHalfStored)
{
    TrendDataRoot root;
    // Without its table the event insert fails after the store has begun. The head row and the
    // trend file must then both be gone, or a later read of the same log could meet half of it.
    ASSERT_TRUE(root.db()->exec(QStringLiteral("DROP TABLE Interval_Event")));
    EXPECT_EQ(parseAndStore(oneLog(100, 4), root), std::vector<TrendStore::Outcome>{TrendStore::Outcome::Failed});
    EXPECT_EQ(root.count("Log_Head"), 0);
    EXPECT_TRUE(root.trendFiles().isEmpty());

    // Without an instrument there is no model to store under, so Store() and Update() both refuse.
    clsInterval noModel;
    EXPECT_EQ(noModel.Store(), TrendStore::Outcome::Failed);
    EXPECT_FALSE(noModel.Update());

    // The new root has no database. Store() has to fail there without creating an empty one, which
    // the last check proves.
    modMain::SetDataRoot(root.file("elsewhere"));
    clsInterval noDatabase;
    noDatabase.setInstrument(root.instrument());
    EXPECT_EQ(noDatabase.Store(), TrendStore::Outcome::Failed);
    EXPECT_FALSE(QFile::exists(root.file("elsewhere/MV4820.mdb")));
}

TEST(IntervalStore, SampleRowsHeldInMemoryAreNumberedOn)
{
    TrendDataRoot root;
    clsInterval r;
    r.setInstrument(root.instrument());
    r.setGasBaseInfo(BaseInfoIndex::Dates, Start);
    // Values added by hand have no trend file, so Store() writes them as rows of Interval_Data,
    // numbered from 1 in the order they were added.
    r.AddValue(0, Start, 1.5f);
    r.AddValue(0, OleDate::addSeconds(Start, 10), 2.5f);
    ASSERT_EQ(r.Store(), TrendStore::Outcome::Stored);
    auto rows = root.db()->query(QStringLiteral("SELECT * FROM Interval_Data ORDER BY SeqNo"));
    ASSERT_EQ(rows->count(), 2);
    rows->next();
    EXPECT_EQ(rows->value("SeqNo").toLongLong(), 1);
    EXPECT_FLOAT_EQ(rows->value("Gas1Value").toFloat(), 1.5f);
    auto head = root.db()->query(QStringLiteral("SELECT * FROM Log_Head"));
    head->next();
    EXPECT_EQ(head->value("Names").toString(), " ");
    EXPECT_EQ(head->value("FolderID").toString(), " ");
    // Identity fields that were never set are stored as fillers: 20 dashes for the serial number,
    // one blank for name and folder.
    EXPECT_EQ(head->value("SerialNo").toString(), QString(20, '-'));
    EXPECT_EQ(head->value("Dcount").toInt(), 0);
}

TEST(IntervalStore, ReLoadReadsHeadSamplesAndEvents)
{
    TrendDataRoot root;
    parseAndStore(oneLog(100, 4), root);
    clsInterval r;
    r.setSeqNo(1);
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "iv23102030_SN00000001");
    EXPECT_EQ(r.GasListInfo(0, GasInfoIndex::Name).toString(), "CH4");
    EXPECT_EQ(r.GasListInfo(0, GasInfoIndex::Point).toInt(), 1);
    // Dcount is 5 in the head, but the event is loaded apart from the samples, which leaves 4 here
    // and 1 in EventCount().
    ASSERT_EQ(r.DataCount(), 4);
    EXPECT_FLOAT_EQ(r.GasValue(0, 3).toFloat(), 10.0f);
    EXPECT_EQ(r.GasValue(1, 0).toFloat(), -101.0f);
    EXPECT_EQ(r.DateTimes(0), OleDate::addSeconds(Start, 60));
    ASSERT_EQ(r.EventCount(), 1);
    EXPECT_EQ(r.GasEvent(0, 0).toFloat(), -104.0f);
    // The event item follows the fourth sample by 5 seconds: 4 * 60 + 5 = 245 seconds after Start.
    EXPECT_EQ(r.EventDateTimes(0), OleDate::addSeconds(Start, 4 * 60 + 5));

    clsInterval none;
    none.setSeqNo(99);
    // A number without a head row is no failure: the load returns true and the record stays empty.
    EXPECT_TRUE(none.ReLoad());
    EXPECT_EQ(none.DataCount(), 0);
    EXPECT_TRUE(none.GasBaseInfo(0).toString().isEmpty());
}

TEST(IntervalStore, CondensedLoadKeepsChangesWithTheirPredecessors)
{
    // The expected rows fit a load that keeps the first row, and each change and the last row
    // together with the row before it. So 1 1 1 2 2 loses one of its middle ones, and five equal
    // values still leave three rows.
    const struct {
        std::vector<float> values;
        bool condensed;
        std::vector<float> rows;
    } cases[] = {
        {{1, 1, 1, 2, 2}, true, {1, 1, 2, 2}}, {{1, 1, 1, 2, 2}, false, {1, 1, 1, 2, 2}},
        {{3, 3, 3, 3, 3}, true, {3, 3, 3}},    {{4}, true, {4}},
        {{0, 5, 5, 5, 0}, true, {0, 5, 5, 0}},
    };
    for (const auto& c : cases) {
        TrendDataRoot root;
        const qint64 seq = storeByHand(root, c.values);
        clsInterval r;
        r.setCondensed(c.condensed);
        r.setSeqNo(seq);
        ASSERT_TRUE(r.ReLoad());
        EXPECT_EQ(reloadedGas0(r), c.rows);
        // The hand-made files hold gas 0 alone, so the fifth gas must read as -101 in the rows
        // that condensing kept, too.
        for (qint64 i = 0; i < r.DataCount(); ++i)
            EXPECT_EQ(r.GasValue(4, i).toFloat(), -101.0f);
    }
}

TEST(IntervalStore, ALongLogLoadsCondensed)
{
    TrendDataRoot root;
    const qint64 seq = storeByHand(root, {1, 1, 1, 1, 1});
    // The switch to condensed loading looks at Dcount in the head, not at the file, which holds
    // five records both times. 54000 is the last count loaded in full; 54001 turns the five equal
    // values into three rows.
    for (const int dcount : {54000, 54001}) {
        root.db()->exec(QStringLiteral("UPDATE Log_Head SET Dcount=?"), {dcount});
        clsInterval r;
        r.setSeqNo(seq);
        r.ReLoad();
        EXPECT_EQ(r.Condensed(), dcount > 54000);
        EXPECT_EQ(r.DataCount(), dcount > 54000 ? 3 : 5);
    }
}

TEST(IntervalStore, NullColumnsAndAMissingTrendFile)
{
    TrendDataRoot root;
    const qint64 seq = storeByHand(root, {1, 2});
    // Each NULL has its own substitute: Enable becomes true, FolderID becomes 00/00 and MaxDate
    // becomes -101.
    root.db()->exec(QStringLiteral("UPDATE Log_Head SET Gas1Enable=NULL, FolderID=NULL, Gas1MaxDate=NULL"));
    clsInterval r;
    r.setSeqNo(seq);
    // The head counts samples that are not where it says: the load tells it.
    EXPECT_FALSE(r.ReLoad());
    EXPECT_TRUE(r.GasListInfo(0, GasInfoIndex::Enable).toBool());
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), "00/00");
    EXPECT_EQ(r.GasListInfo(0, GasInfoIndex::MaxDate).toDouble(), -101.0);
    EXPECT_EQ(r.DataCount(), 0); // its samples would be in folder 00/00
    EXPECT_EQ(r.UnreadTrendFile(),
              TrendStore::trendFilePath(QStringLiteral("00/00"), QStringLiteral("iv23102030_SN00000001")));
    // Looking for a trend file must not create the folder it would be in.
    EXPECT_FALSE(QDir(modMain::DataFolder() + "/00").exists());
}

TEST(IntervalStore, RawExportWritesSampleThenEventLines)
{
    TrendDataRoot root;
    const qint64 seq = storeByHand(root, {1, 0, 2}, 2);
    // With this switch on, ReLoad() itself writes the CSV file, so the test calls no export
    // function. The load of the empty record at the end relies on it still being on.
    Globals::RawExportSwitch = true;
    clsInterval r;
    r.setSeqNo(seq);
    r.ReLoad();
    QFile csv(RawExport::pathFor(QStringLiteral("iv23102030_SN00000001")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Three samples and two events; the sample of value 0 gets its line like the others.
    ASSERT_EQ(lines.size(), 5);
    // Dates in the regional general date form the operator reads elsewhere.
    const auto general = [](int h, int m, int sec) {
        return modMain::GeneralDateText(*OleDate::make(2015, 6, 23, h, m, sec));
    };
    EXPECT_EQ(lines[0], general(10, 20, 40) + ",1,-101,-101,-101,-101");
    EXPECT_EQ(lines[1], general(10, 20, 50) + ",0,-101,-101,-101,-101");
    EXPECT_TRUE(lines[3].startsWith(general(10, 22, 10) + ",ALARM,")) << lines[3].toStdString();

    // Nothing loaded still writes the (empty) export of the empty name.
    clsInterval empty;
    empty.setSeqNo(77);
    empty.ReLoad();
    EXPECT_TRUE(QFile::exists(root.file(".csv")));
}
