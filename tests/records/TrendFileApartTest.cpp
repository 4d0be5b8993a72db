// Every stored trend log keeps its samples in a file of its own: logs whose
// names would meet, pending files a crash left behind, and the one database
// connection that the logs of a collection share.
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "logbook/PendingTrendFile.h"
#include "logbook/TrendFile.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

#include <gtest/gtest.h>

namespace {

// The month stands before the year in this folder ID, while the files listed under the data folder
// carry the year first: "06/15" here appears as "15/06/..." in the paths checked below.
const QString Folder = QStringLiteral("06/15");
// The name is built from day, hour, minute and second of the start plus the serial number: June
// 23, 10:20:30 gives iv23102030, and a start one minute later gives iv23102130. Year and month
// come from the folder alone.
const QString Natural = QStringLiteral("iv23102030_SN00000001");

// The defaults describe the log whose file gets the name in Natural. The test tables fill the
// fields by position, so a field added or moved here shifts the values in those tables.
struct LogSpec {
    quint8 type = 0x00; // 0x40 bar-hole
    QByteArray userId = "USER01";
    QByteArray serialNo = "SN00000001";
    quint16 value = 100;
    int count = 4;
    int minute = 20;
};

void writeLog(ImageBuilder::RingWriter& ring, const LogSpec& spec)
{
    HeaderSpec h;
    h.type = spec.type;
    h.userId = spec.userId;
    h.serialNo = spec.serialNo;
    h.date = ImageBytes::date(2015, 6, 23, 10, spec.minute, 30);
    GasBlockSpec g;
    // The log type shows up in three more places in the image. For a bar-hole log the gas, section
    // and end codes each lie 0x40 above those of an interval log: 0x42 for 0x02, 0x60 for 0x20,
    // 0x66 for 0x26. Change them together with the type.
    g.code = spec.type == 0x40 ? 0x42 : 0x02;
    h.gases = {g};
    TrailerSpec t;
    t.sections[0].code = spec.type == 0x40 ? 0x60 : 0x20;
    t.sections[0].average = 5;
    t.endCode = spec.type == 0x40 ? 0x66 : 0x26;
    // The whole log is one run of equal samples, so value and count are enough to tell whose
    // samples a file holds. The stored reading is a tenth of the value: 100 with count 4 reads
    // back as four times 10.0.
    ring.header(h).data({IntervalItem::run(spec.value, 0, spec.count)}).trailer(t);
}

ImageBuilder ringOf(const std::vector<LogSpec>& logs)
{
    ImageBuilder image;
    auto ring = image.ring();
    for (const LogSpec& log : logs)
        writeLog(ring, log);
    return image;
}

// Reads the image into a new collection on each call, so a repeated call can recognise its logs
// only by what the earlier one left in the database and on disk. No store step is begun, so each
// log is stored on its own, and the outcomes keep the collection's order.
template <class Collection>
std::vector<TrendStore::Outcome> storeAll(const ImageBuilder& image, const TrendDataRoot& root)
{
    Collection logs;
    logs.setInstruments(root.instrument());
    logs.ReadBinaryLog(image.image());
    std::vector<TrendStore::Outcome> outcomes;
    for (auto* r : logs)
        outcomes.push_back(r->Store());
    return outcomes;
}

struct Stored {
    QString names;
    std::vector<float> gas1;
};

// Every stored log in SeqNo order with the gas-1 samples its name leads to.
template <class Record>
std::vector<Stored> storedLogs(const TrendDataRoot& root)
{
    std::vector<Stored> out;
    auto rows = root.db()->query(QStringLiteral("SELECT SeqNo FROM Log_Head ORDER BY SeqNo"));
    // A failed query ends the loop at once and gives an empty list, so callers check the size
    // before they index into it.
    while (rows && rows->next()) {
        Record r;
        r.setSeqNo(rows->value(0).toLongLong());
        EXPECT_TRUE(r.ReLoad());
        Stored s;
        s.names = r.GasBaseInfo(BaseInfoIndex::Names).toString();
        // The file is opened from the folder and name in the head row instead of taking the
        // samples the record has loaded. This proves that the stored name leads to the right file.
        // A file that cannot be opened leaves gas1 empty, which then differs from the expected
        // samples.
        auto file = TrendFileReader::open(
            TrendStore::trendFilePath(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), s.names));
        TrendRecord rec;
        // Record numbers in a trend file start at 1 and run up to and including count().
        for (qint64 n = 1; file && n <= file->count(); ++n) {
            file->read(n, rec);
            s.gas1.push_back(modTrendFile::ReadValue(rec.values[0]));
        }
        out.push_back(s);
    }
    return out;
}

} // namespace

// Logs with the same start and serial number would get the same file name. The first one stored
// keeps the plain name and later ones get ~2, ~3 and so on. A log that differs in start or serial
// number keeps its plain name, unless the serial numbers become equal once written as a file name.
TEST(TrendFileApart, LogsOfOneStartAndSerialNumberKeepTheirOwnSamples)
{
    using O = TrendStore::Outcome;
    const struct {
        const char* what;
        std::vector<LogSpec> logs;
        std::vector<QString> names;
    } cases[] = {
        {"interval and bar-hole trend",
         {{0x00, "USER01", "SN00000001", 100, 4}, {0x40, "USER01", "SN00000001", 300, 2}},
         {Natural, Natural + "~2"}},
        {"two users of one instrument",
         {{0x00, "USER01", "SN00000001", 100, 4}, {0x00, "USER02", "SN00000001", 300, 2}},
         {Natural, Natural + "~2"}},
        {"three logs of one name",
         {{0x00, "USER01", "SN00000001", 100, 4},
          {0x00, "USER02", "SN00000001", 300, 2},
          {0x40, "USER01", "SN00000001", 500, 1}},
         {Natural, Natural + "~2", Natural + "~3"}},
        {"serial numbers the file name cannot tell apart",
         {{0x00, "USER01", "SN*0000001", 100, 4}, {0x00, "USER01", "SN_0000001", 300, 2}},
         {"iv23102030_SN*0000001", "iv23102030_SN_0000001~2"}},
        {"other serial number: names unchanged",
         {{0x00, "USER01", "SN00000001", 100, 4}, {0x40, "USER01", "SN00000002", 300, 2}},
         {Natural, "iv23102030_SN00000002"}},
        {"other start: names unchanged",
         {{0x00, "USER01", "SN00000001", 100, 4}, {0x40, "USER01", "SN00000001", 300, 2, 21}},
         {Natural, "iv23102130_SN00000001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrendDataRoot root;
        const ImageBuilder image = ringOf(c.logs);
        EXPECT_EQ(storeAll<clsIntervals>(image, root), std::vector<O>(c.logs.size(), O::Stored));
        const auto stored = storedLogs<clsInterval>(root);
        // Stops the test here on a mismatch, because the loop below uses the same index for the
        // stored logs, the expected names and the specs.
        ASSERT_EQ(stored.size(), c.logs.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].names, c.names[i]);
            // The two logs of a case differ in both value and count, so a swapped, overwritten or
            // merged file shows up. In the first case the bar-hole log must read back as two
            // samples of 30.0, not four of 10.0.
            EXPECT_EQ(stored[i].gas1, std::vector<float>(size_t(c.logs[i].count), float(c.logs[i].value) / 10.0f));
        }
        // Downloaded again: every log is stored already and no file changes.
        const QStringList files = root.trendFiles();
        EXPECT_EQ(files.size(), qsizetype(c.logs.size()));
        // The second pass must match each log to its own row, including those stored with a
        // suffix. If the suffixed name were taken for a new log, the pass would add a ~3 file and
        // another head row.
        EXPECT_EQ(storeAll<clsIntervals>(image, root), std::vector<O>(c.logs.size(), O::Duplicate));
        EXPECT_EQ(root.trendFiles(), files);
        EXPECT_EQ(root.count("Log_Head"), qint64(c.logs.size()));
    }
}

TEST(TrendFileApart, AlarmTrendsOfOneMomentKeepTheirOwnSamples)
{
    TrendDataRoot root;
    ImageBuilder image;
    for (int block = 0; block < 2; ++block) {
        // Both headers keep the default start and serial number and differ in log number and
        // station, so the two alarm trends compete for one file name.
        HeaderSpec h;
        h.logNo = static_cast<quint16>(block);
        h.stationId = block == 0 ? "STATION01" : "STATION02";
        // The first rows start from 100 and 1100, which read back as 10.0 and 110.0 and so tell
        // the two files apart.
        image.alarmBlock(block, h, ImageBuilder::alarmRows(static_cast<quint16>(100 + 1000 * block)));
    }
    EXPECT_EQ(storeAll<clsAlarms>(image, root),
              (std::vector<TrendStore::Outcome>{TrendStore::Outcome::Stored, TrendStore::Outcome::Stored}));
    const auto stored = storedLogs<clsAlarm>(root);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].names, "al23102030_SN00000001");
    EXPECT_EQ(stored[1].names, "al23102030_SN00000001~2");
    ASSERT_EQ(stored[1].gas1.size(), 720u);
    EXPECT_FLOAT_EQ(stored[0].gas1[0], 10.0f);
    EXPECT_FLOAT_EQ(stored[1].gas1[0], 110.0f);
}

TEST(TrendFileApart, AFileNoStoredLogNamesIsReplacedNotAvoided)
{
    TrendDataRoot root;
    // Opening a file for writing does not create its folders, so they have to exist before the
    // leftover file can be placed there.
    modTrendFile::CreateTrendFolders(modMain::DataFolder(), Folder);
    {
        // Left by a log deleted since, or by a store the database refused.
        QFile stale(TrendStore::trendFilePath(Folder, Natural));
        // The file object lives in its own block so that it is closed, and its bytes are written
        // out, before the store below meets the file.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(28 * 9, '\x01'));
    }
    storeAll<clsIntervals>(ringOf({LogSpec{}}), root);
    const auto stored = storedLogs<clsInterval>(root);
    ASSERT_EQ(stored.size(), 1u);
    // A name counts as taken when a stored log uses it, not when a file happens to exist. Avoiding
    // the leftover would give ~2 here, and keeping its bytes would give something other than four
    // samples of 10.0.
    EXPECT_EQ(stored[0].names, Natural);
    EXPECT_EQ(stored[0].gas1, std::vector<float>(4, 10.0f));
}

TEST(TrendFileApart, PendingFileNames)
{
    // A pending name is a trend file name with something before .Dat, followed by two numbers
    // joined by a hyphen and a final .part. The rejected names each break one part of that: no
    // numbers, no .Dat, more text after .part, or nothing before .Dat. The match decides what may
    // be deleted, so it has to stay this narrow.
    const struct {
        const char* name;
        bool pending;
    } cases[] = {
        {"iv23102030_SN00000001.Dat.4711-3.part", true},
        {"al01020304_SN 1   .Dat.1-1.part", true},
        {"iv23102030_SN00000001.Dat", false},
        {"iv23102030_SN00000001.Dat.part", false},
        {"notes.part", false},
        {"iv.Dat.12-3.part.Dat", false},
        {".Dat.1-2.part", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PendingTrendFiles::isPendingName(QString::fromLatin1(c.name)), c.pending) << c.name;
}

TEST(TrendFileApart, PendingFilesOfACrashAreNeverReadAndGoAtTheNextStore)
{
    TrendDataRoot root;
    modTrendFile::CreateTrendFolders(modMain::DataFolder(), Folder);
    const QString folder = QFileInfo(TrendStore::trendFilePath(Folder, Natural)).absolutePath();
    const auto leave = [&folder](const QString& name) {
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(28 * 50, '\x02'));
    };
    leave(Natural + ".Dat.99999991-1.part");     // the log about to be stored
    leave("iv01000000_SN9.Dat.99999991-2.part"); // another log
    leave("notes.part");                         // not the program's

    // A stored log whose trend file is missing has no samples, whatever lies beside it.
    clsInterval missing;
    // This log is stored with a name and folder but without samples. The pending file left above
    // bears the same name, so a load that fell back to such files would find data for it.
    missing.setInstrument(root.instrument());
    missing.setGasBaseInfo(BaseInfoIndex::Names, QStringLiteral("iv01000000_SN9"));
    missing.setGasBaseInfo(BaseInfoIndex::FolderID, Folder);
    ASSERT_EQ(missing.Store(), TrendStore::Outcome::Stored);
    clsInterval reloaded;
    // The database is new and this was the first log stored, so its row has SeqNo 1.
    reloaded.setSeqNo(1);
    ASSERT_TRUE(reloaded.ReLoad());
    EXPECT_EQ(reloaded.DataCount(), 0);

    storeAll<clsIntervals>(ringOf({LogSpec{}}), root);
    // The store clears both pending files, including the one that belongs to another log, while
    // notes.part stays because its name does not fit the pattern.
    EXPECT_EQ(root.trendFiles(), (QStringList{"15/06/" + Natural + ".Dat", "15/06/notes.part"}));
    EXPECT_EQ(storedLogs<clsInterval>(root).back().gas1, std::vector<float>(4, 10.0f));
}

// A database copied to another computer without its Data folder, or a trend
// file lost on its own: the log's head counts samples that are not there. The
// load says which file it could not read, and still gives what the database
// holds (an interval trend's events).
TEST(TrendFileApart, ATrendFileGoneWhileTheHeadCountsSamplesIsTold)
{
    // Takes a record that is already loaded, since the expected path is worked out from its name
    // and folder before the file is removed. Reloading that same object also shows that the
    // samples from the earlier load are dropped and not passed off as current.
    const auto reloaded = [](auto& record, const QString& gone, bool wholeFolder) {
        record.setSeqNo(1);
        const QString file = TrendStore::trendFilePath(record.GasBaseInfo(BaseInfoIndex::FolderID).toString(),
                                                       record.GasBaseInfo(BaseInfoIndex::Names).toString());
        EXPECT_EQ(file, gone);
        if (wholeFolder)
            EXPECT_TRUE(QDir(modMain::DataFolder()).removeRecursively());
        else
            EXPECT_TRUE(QFile::remove(gone));
        QString why;
        EXPECT_FALSE(record.ReLoad(&why));
        EXPECT_EQ(record.DataCount(), 0);
        EXPECT_EQ(record.UnreadTrendFile(), gone);
        EXPECT_TRUE(record.UnreadTrendFileFailure().failed());
        EXPECT_TRUE(why.contains(gone)) << why.toStdString();
    };
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "Data folder gone" : "trend file gone");
        {
            TrendDataRoot root;
            ImageBuilder image;
            auto ring = image.ring();
            HeaderSpec h;
            h.serialNo = "SN00000001";
            h.date = ImageBytes::date(2015, 6, 23, 10, 20, 30);
            GasBlockSpec g;
            g.code = 0x02;
            h.gases = {g};
            TrailerSpec t;
            t.sections[0].code = 0x20;
            t.sections[0].average = 5;
            t.endCode = 0x26;
            // Four samples go to the trend file and one event goes to the database, so the loss of
            // the file can be told apart from the loss of the events.
            ring.header(h).data({IntervalItem::run(100, 0, 4), IntervalItem::event(5, 0, 2)}).trailer(t);
            ASSERT_EQ(storeAll<clsIntervals>(image, root),
                      std::vector<TrendStore::Outcome>{TrendStore::Outcome::Stored});
            // A separate record first confirms that the log loads with its four samples, so the
            // failure that follows can be put down to the missing file.
            clsInterval r;
            r.setSeqNo(1);
            ASSERT_TRUE(r.ReLoad());
            ASSERT_EQ(r.DataCount(), 4);
            clsInterval again;
            again.setSeqNo(1);
            ASSERT_TRUE(again.ReLoad());
            reloaded(again, TrendStore::trendFilePath(Folder, Natural), wholeFolder);
            // The failed load still delivers the event, because it comes from the database and not
            // from the lost file.
            EXPECT_EQ(again.EventCount(), 1);
        }
        {
            TrendDataRoot root;
            ImageBuilder image;
            HeaderSpec h;
            h.logNo = 0;
            image.alarmBlock(0, h, ImageBuilder::alarmRows(100));
            ASSERT_EQ(storeAll<clsAlarms>(image, root), std::vector<TrendStore::Outcome>{TrendStore::Outcome::Stored});
            clsAlarm r;
            r.setSeqNo(1);
            ASSERT_TRUE(r.ReLoad());
            ASSERT_EQ(r.DataCount(), 720);
            reloaded(r,
                     TrendStore::trendFilePath(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(),
                                               r.GasBaseInfo(BaseInfoIndex::Names).toString()),
                     wholeFolder);
        }
    }
}

TEST(TrendFileApart, LogsOfACollectionAreStoredOneByOneOverOneConnection)
{
    using O = TrendStore::Outcome;
    TrendDataRoot root;
    const ImageBuilder image = ringOf({{0x00, "USER01", "SN00000001", 100, 4, 20},
                                       {0x00, "USER01", "SN00000001", 200, 3, 21},
                                       {0x00, "USER01", "SN00000001", 300, 2, 22}});
    // Refuses just the middle log, the one starting at 10:21:30, so that one log is stored before
    // the failure and one after it on the same connection.
    ASSERT_TRUE(root.db()->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Log_Head "
                                               "WHEN NEW.Names = 'iv23102130_SN00000001' "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_EQ(storeAll<clsIntervals>(image, root), (std::vector<O>{O::Stored, O::Failed, O::Stored}));
    EXPECT_EQ(root.count("Log_Head"), 2);
    // The refused log leaves neither a finished nor a pending file behind.
    EXPECT_EQ(root.trendFiles(), (QStringList{"15/06/iv23102030_SN00000001.Dat", "15/06/iv23102230_SN00000001.Dat"}));

    // The next download stores the refused log whole.
    ASSERT_TRUE(root.db()->exec(QStringLiteral("DROP TRIGGER refuse")));
    EXPECT_EQ(storeAll<clsIntervals>(image, root), (std::vector<O>{O::Duplicate, O::Stored, O::Duplicate}));
    // The refused log was inserted last and so has the highest SeqNo, which makes it the last
    // entry: three samples of 200 / 10 = 20.0.
    EXPECT_EQ(storedLogs<clsInterval>(root).back().gas1, std::vector<float>(3, 20.0f));

    // A database file that goes while the collection is stored is not made anew.
    clsIntervals logs;
    // A new user and serial number keep these two logs from being taken for duplicates of the ones
    // above.
    logs.setInstruments(root.instrument());
    logs.ReadBinaryLog(
        ringOf({{0x00, "USER09", "SN00000009", 100, 1, 30}, {0x00, "USER09", "SN00000009", 100, 1, 31}}).image());
    ASSERT_EQ(logs.Count(), 2);
    // Storing the first log puts the shared connection to use before the database file is removed.
    // The second store must then fail instead of leaving a new, empty database at the same path.
    EXPECT_EQ(logs.Item(1)->Store(), O::Stored);
    ASSERT_TRUE(QFile::remove(modMain::DatabasePath()));
    EXPECT_EQ(logs.Item(2)->Store(), O::Failed);
    EXPECT_FALSE(QFile::exists(modMain::DatabasePath()));
}

TEST(TrendFileApart, AFullImageIsStoredOnceWithAFilePerTrendLog)
{
    TrendDataRoot root;
    const DenseImage dense = DenseImage::build();
    // Counts the outcomes over the three collections read from one image. An outcome gets an entry
    // only when it occurs, so comparing with a map of one entry also proves that no log failed or
    // ended differently.
    const auto storeImage = [&]() {
        std::map<TrendStore::Outcome, int> outcomes;
        for (auto o : storeAll<clsIntervals>(dense.image, root))
            ++outcomes[o];
        for (auto o : storeAll<clsAlarms>(dense.image, root))
            ++outcomes[o];
        for (auto o : storeAll<clsSnapShots>(dense.image, root))
            ++outcomes[o];
        return outcomes;
    };
    EXPECT_EQ(storeImage(), (std::map<TrendStore::Outcome, int>{{TrendStore::Outcome::Stored, dense.logs()}}));
    EXPECT_EQ(root.count("Log_Head"), dense.logs());
    auto kinds = root.db()->query(QStringLiteral("SELECT Types, COUNT(*) FROM Log_Head GROUP BY Types ORDER BY Types"));
    std::vector<std::pair<int, int>> perKind;
    while (kinds->next())
        perKind.emplace_back(kinds->value(0).toInt(), kinds->value(1).toInt());
    EXPECT_EQ(perKind,
              (std::vector<std::pair<int, int>>{{1, dense.intervalLogs - dense.barHoleLogs},
                                                {2, dense.alarmTrends},
                                                {9, dense.barHoleLogs},
                                                {11, dense.snapShots}}));
    const QStringList files = root.trendFiles();
    // Snapshots add head rows but no trend files, so they are left out of this sum.
    EXPECT_EQ(files.size(), dense.intervalLogs + dense.alarmTrends);
    EXPECT_EQ(storeImage(), (std::map<TrendStore::Outcome, int>{{TrendStore::Outcome::Duplicate, dense.logs()}}));
    EXPECT_EQ(root.trendFiles(), files);
}
