#include "support/TempFolder.h"

#include "logbook/PendingTrendFile.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendStore.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace modTrendFile;

namespace {

// A month folder of a data folder, as every trend file lies in one: its year
// and month folders are opened without following a link.
class MonthFolder {
public:
    MonthFolder() { QDir().mkpath(path()); }
    QString path() const { return root_.file(QStringLiteral("Data/15/06")); }
    QString file(const char* name) const { return path() + QLatin1Char('/') + QString::fromUtf8(name); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

private:
    TempFolder root_;
};

} // namespace

TEST(TrendFileNames, MakeSafeFileNameReplacesWhatNoFileNameMayHold)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"iv23102030_AB*12", "iv23102030_AB_12"},
        {"al01000000_SN 12    ", "al01000000_SN 12    "},
        {"iv01_../../etc/passwd", "iv01_.._.._etc_passwd"},
        {"a\\b:c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"x\x03y", "x_y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSafeFileName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(TrendFileNames, LocateStaysInsideTheDataFolder)
{
    TempFolder root;
    const QString data = root.file("Data");
    const auto normal = Locate(data, QStringLiteral("06/15"), QStringLiteral("iv23102030_SN*1"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->filePath, data + "/15/06/iv23102030_SN_1.Dat");

    // Folder ids read back from a database are not trusted either.
    for (const char* folderId : {"../..", "..", "./.", "a/..", "x"}) {
        const auto where = Locate(data, QString::fromLatin1(folderId), QStringLiteral("n"));
        if (where) {
            EXPECT_TRUE(where->filePath.startsWith(data + "/")) << folderId << " " << where->filePath.toStdString();
        }
    }
    EXPECT_FALSE(Locate(data, QString(), QStringLiteral("n")));
    EXPECT_FALSE(Locate(QString(), QStringLiteral("06/15"), QStringLiteral("n")));
}

TEST(TrendFileValues, StoreAndReadRules)
{
    EXPECT_EQ(StoredValue(0.0f), -100.0f);
    EXPECT_EQ(StoredValue(-101.0f), -101.0f);
    EXPECT_EQ(StoredValue(12.5f), 12.5f);
    EXPECT_EQ(ReadValue(0.0f), -101.0f);
    EXPECT_EQ(ReadValue(-100.0f), 0.0f);
    EXPECT_EQ(ReadValue(-118.0f), -118.0f);
    EXPECT_EQ(RecordCount(0), 0);
    EXPECT_EQ(RecordCount(28 * 720), 720);
    EXPECT_EQ(RecordCount(14), 0);      // half a record rounds to even
    EXPECT_EQ(RecordCount(28 + 14), 2); // one and a half
    EXPECT_EQ(RecordCount(28 + 15), 2);
}

TEST(TrendFileIo, WriterAndReaderAgreeWithTheRecordLayout)
{
    MonthFolder dir;
    const QString path = dir.file("t.Dat");
    {
        TrendFileWriter w;
        ASSERT_TRUE(w.open(path, true));
        // Gas 1 has 10 samples, gas 2 only 7; far records go through the page cache.
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(w.write(n, 1, n == 3 ? 0.0f : n * 1.5f, 40000.0 + n));
        for (int n = 1; n <= 7; ++n)
            ASSERT_TRUE(w.write(n, 2, -118.0f, 40000.0 + n));
        ASSERT_TRUE(w.write(5000, 5, 7.0f, 41000.0));
        EXPECT_FALSE(w.write(1, 6, 1.0f, 1.0));
        EXPECT_FALSE(w.write(0, 1, 1.0f, 1.0));
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(QFileInfo(path).size(), 5000 * 28);

    auto r = TrendFileReader::open(path);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->count(), 5000);
    TrendRecord rec;
    ASSERT_TRUE(r->read(3, rec));
    EXPECT_EQ(rec.date, 40003.0);
    EXPECT_EQ(ReadValue(rec.values[0]), 0.0f);
    EXPECT_EQ(ReadValue(rec.values[1]), -118.0f);
    ASSERT_TRUE(r->read(9, rec));
    EXPECT_EQ(ReadValue(rec.values[0]), 13.5f);
    EXPECT_EQ(ReadValue(rec.values[1]), -101.0f); // never written
    ASSERT_TRUE(r->read(5000, rec));
    EXPECT_EQ(ReadValue(rec.values[4]), 7.0f);
    EXPECT_FALSE(r->read(5001, rec));

    // The plain procedures see the same bytes.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_EQ(ReadTrendValue(f, 2, 1).value(), 3.0f);
    EXPECT_EQ(ReadTrendValue(f, 6000, 1).value(), -101.0f); // past the end: no data
    EXPECT_TRUE(WriteTrendValue(f, 2, 3, 0.0f, 40002.0));
    EXPECT_EQ(ReadTrendValue(f, 2, 3).value(), 0.0f);
    EXPECT_FALSE(ReadTrendValue(f, 1, 0));
}

TEST(TrendFileIo, WriterWithoutTruncateKeepsLaterRecords)
{
    MonthFolder dir;
    const QString path = dir.file("t.Dat");
    TrendFileWriter w;
    ASSERT_TRUE(w.open(path, true));
    for (int n = 1; n <= 5; ++n)
        w.write(n, 1, float(n), 1.0 * n);
    w.close();
    ASSERT_TRUE(w.open(path, false));
    w.write(2, 1, 20.0f, 2.0);
    EXPECT_EQ(w.recordCount(), 5);
    w.close();
    auto r = TrendFileReader::open(path);
    ASSERT_TRUE(r);
    TrendRecord rec;
    EXPECT_EQ(r->count(), 5);
    r->read(2, rec);
    EXPECT_EQ(rec.values[0], 20.0f);
    r->read(5, rec);
    EXPECT_EQ(rec.values[0], 5.0f);
}

TEST(TrendFileIo, ReaderNeverCreatesAFile)
{
    TempFolder dir;
    EXPECT_FALSE(TrendFileReader::open(dir.file("missing.Dat")));
    EXPECT_FALSE(QFile::exists(dir.file("missing.Dat")));
}

TEST(PendingTrendFile, SamplesReachTheTrendFileOnlyOnCommit)
{
    MonthFolder dir;
    const QString finalPath = dir.file("iv.Dat");
    {
        QFile old(finalPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(28 * 3, '\x01'));
    }
    {
        PendingTrendFile p;
        ASSERT_TRUE(p.begin(finalPath));
        p.writer().write(1, 1, 5.0f, 1.0);
        p.close();
        EXPECT_EQ(p.recordCount(), 1);
        // dropped without commit: the stored file is untouched, nothing left over
    }
    EXPECT_EQ(QFileInfo(finalPath).size(), 28 * 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    PendingTrendFile p;
    ASSERT_TRUE(p.begin(finalPath));
    p.writer().write(1, 1, 5.0f, 1.0);
    p.close();
    ASSERT_TRUE(p.reopen());
    p.writer().write(2, 1, 6.0f, 2.0);
    ASSERT_TRUE(p.commit());
    EXPECT_EQ(QFileInfo(finalPath).size(), 28 * 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"iv.Dat"});
    p.undoCommit();
    EXPECT_FALSE(QFile::exists(finalPath));
}

TEST(PendingTrendFile, SamplesAreOnTheDiskBeforeTheRenameAndTheNameAfterIt)
{
    MonthFolder dir;
    const QString finalPath = dir.file("iv.Dat");
    QStringList syncs;
    DurableFile::setObserver([&](const QString& what) {
        // What the disk holds at each sync: the trend file must not yet have
        // its name when its samples are synced.
        syncs << what + (QFile::exists(finalPath) ? " (named)" : " (unnamed)");
    });
    PendingTrendFile p;
    ASSERT_TRUE(p.begin(finalPath));
    p.writer().write(1, 1, 5.0f, 1.0);
    const QString part = p.partPath();
    ASSERT_TRUE(p.commit());
    DurableFile::setObserver({});
    EXPECT_EQ(syncs, (QStringList{"file " + part + " (unnamed)", "folder " + dir.path() + " (named)"}));
}

namespace {

// A value of its own for every log, record and column, so a sample that lands
// in another log's file or at another record shows.
float sampleOf(int log, qint64 record, int column)
{
    return float(log * 1000000 + record * 10 + column);
}

void writeSamples(TrendFileWriter& w, int log, qint64 from, qint64 to)
{
    for (qint64 n = from; n <= to; ++n)
        for (int c = 1; c <= GasColumns; ++c)
            ASSERT_TRUE(w.write(n, c, sampleOf(log, n, c), 40000.0 + n));
}

void expectSamples(const QString& path, int log, qint64 records)
{
    auto r = TrendFileReader::open(path);
    ASSERT_TRUE(r) << path.toStdString();
    ASSERT_EQ(r->count(), records) << path.toStdString();
    TrendRecord rec;
    for (qint64 n = 1; n <= records; ++n) {
        ASSERT_TRUE(r->read(n, rec));
        ASSERT_EQ(rec.date, 40000.0 + n) << "log " << log << " record " << n;
        for (int c = 1; c <= GasColumns; ++c)
            ASSERT_EQ(ReadValue(rec.values[size_t(c - 1)]), sampleOf(log, n, c)) << "log " << log << " record " << n;
    }
}

QStringList partFiles(const MonthFolder& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files);
}

} // namespace

TEST(PendingTrendFile, SamplesSetAsideInMemoryOrOnTheDiskCommitWhole)
{
    // Records per page of the writer's cache, and the pages it holds.
    constexpr qint64 Page = 512;
    constexpr qint64 CachePages = 64;
    const struct {
        const char* what;
        qint64 first;  // records written before the log is set aside
        qint64 second; // records written after it is taken up again
        bool partFileWhileAside;
    } cases[] = {
        {"a short log stays in memory", 40, 3, false},
        {"a log longer than the cache goes to its pending file", CachePages * Page + 700, 10, true},
        {"no samples at all still commit an empty trend file", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonthFolder dir;
        PendingTrendFile p;
        ASSERT_TRUE(p.begin(dir.file("iv.Dat")));
        writeSamples(p.writer(), 1, 1, c.first);
        ASSERT_TRUE(p.close());
        EXPECT_EQ(partFiles(dir).size(), c.partFileWhileAside ? 1 : 0);
        EXPECT_EQ(p.recordCount(), c.first);
        ASSERT_TRUE(p.reopen());
        writeSamples(p.writer(), 1, c.first + 1, c.first + c.second);
        ASSERT_TRUE(p.commit());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"iv.Dat"});
        expectSamples(dir.file("iv.Dat"), 1, c.first + c.second);
    }
}

TEST(PendingTrendFile, LogsSetAsideBeyondTheMemoryBudgetGoToTheirPendingFiles)
{
    MonthFolder dir;
    // Each log fills the whole cache, so only a few fit in the budget.
    constexpr qint64 Records = 64 * 512;
    constexpr qint64 LogBytes = Records * RecordSize;
    constexpr int InMemory = int(TrendFileWriter::ParkedBudget / LogBytes);
    constexpr int Logs = InMemory + 3;
    std::vector<std::unique_ptr<PendingTrendFile>> logs;
    for (int i = 0; i < Logs; ++i) {
        logs.push_back(std::make_unique<PendingTrendFile>());
        ASSERT_TRUE(logs.back()->begin(dir.file(QStringLiteral("iv%1.Dat").arg(i))));
        writeSamples(logs.back()->writer(), i, 1, Records);
        ASSERT_TRUE(logs.back()->close());
    }
    EXPECT_EQ(partFiles(dir).size(), Logs - InMemory);

    // Taking them up again frees the budget; every log still has only its own samples.
    for (int i = 0; i < Logs; ++i) {
        ASSERT_TRUE(logs[size_t(i)]->reopen());
        writeSamples(logs[size_t(i)]->writer(), i, Records + 1, Records + 2);
        ASSERT_TRUE(logs[size_t(i)]->commit());
    }
    EXPECT_TRUE(partFiles(dir).isEmpty());
    for (int i = 0; i < Logs; ++i)
        expectSamples(dir.file(QStringLiteral("iv%1.Dat").arg(i)), i, Records + 2);

    // A log thrown away leaves no file, whether its samples were on the disk or not.
    PendingTrendFile spilled;
    ASSERT_TRUE(spilled.begin(dir.file("long.Dat")));
    writeSamples(spilled.writer(), 7, 1, Records + 1);
    EXPECT_EQ(partFiles(dir).size(), 1);
    spilled.discard();
    EXPECT_TRUE(partFiles(dir).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("long.Dat")));
}

TEST(TrendFileNames, LocateRefusesAPathTheSystemWouldCutAtANul)
{
    TempFolder root;
    const QString data = root.file("Data") + QChar(0) + QStringLiteral("/../../elsewhere");
    EXPECT_FALSE(Locate(data, QStringLiteral("06/15"), QStringLiteral("iv23102030_SN1")));
}

// The data folder is shared: a year or month folder may be a link to another
// data root or anywhere else. Nothing of a trend file (its pending file, the
// sweep of leftovers, the rename, the read, the removal) passes through it.
TEST(TrendFileLinks, NothingIsWrittenReadOrRemovedThroughALinkedFolder)
{
    const struct {
        const char* what;
        const char* linked; // below the data folder, pointing at the other root's same folder
    } cases[] = {{"a linked data folder", ""}, {"a linked year folder", "15"}, {"a linked month folder", "15/06"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        TempFolder other;
        const QString data = root.file("Data");
        const QString otherMonth = other.file("Data/15/06");
        ASSERT_TRUE(QDir().mkpath(otherMonth));
        const QString stored = otherMonth + "/iv.Dat";
        const QString leftover = otherMonth + "/iv.Dat.1-1.part";
        for (const QString& f : {stored, leftover}) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(28 * 3, '\x01'));
        }
        const QString linked = QString::fromLatin1(c.linked);
        const QString linkAt = QDir::cleanPath(data + "/" + linked);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(linkAt).path()));
        ASSERT_TRUE(QFile::link(QDir::cleanPath(other.file("Data/" + linked)), linkAt));
        const QString path = Locate(data, QStringLiteral("06/15"), QStringLiteral("iv"))->filePath;

        EXPECT_FALSE(CreateTrendFolders(data, QStringLiteral("06/15")));
        PendingTrendFile p;
        ASSERT_TRUE(p.begin(path));
        p.writer().write(1, 1, 5.0f, 1.0);
        QString error;
        EXPECT_FALSE(p.commit(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("not followed"))) << error.toStdString();
        EXPECT_EQ(p.refusedFolder(), linkAt);
        p.discard();
        TrendFileWriter w;
        EXPECT_FALSE(w.open(path, true));
        EXPECT_FALSE(TrendFileReader::open(path));
        EXPECT_FALSE(DeleteTrendFile(data, QStringLiteral("06/15"), QStringLiteral("iv")));

        EXPECT_EQ(QFileInfo(stored).size(), 28 * 3);
        EXPECT_TRUE(QFile::exists(leftover));
        EXPECT_EQ(QDir(otherMonth).entryList(QDir::Files).size(), 2);
    }
}

// A dangling link at the data folder: nothing is made where it leads, by
// the writers or by the making of the folders.
TEST(TrendFileLinks, ADanglingLinkAtTheDataFolderMakesNothingWhereItLeads)
{
    TempFolder root;
    TempFolder other;
    const QString data = root.file("Data");
    const QString target = other.file("gone");
    ASSERT_TRUE(QFile::link(target, data));
    const QString path = Locate(data, QStringLiteral("06/15"), QStringLiteral("iv"))->filePath;
    EXPECT_FALSE(CreateTrendFolders(data, QStringLiteral("06/15")));
    TrendFileWriter w;
    EXPECT_FALSE(w.open(path, true));
    EXPECT_EQ(w.refusedFolder(), data);
    PendingTrendFile p;
    if (p.begin(path)) {
        p.writer().write(1, 1, 5.0f, 1.0);
        EXPECT_FALSE(p.commitAs(path));
        p.discard();
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(data).isSymLink());
}

// The pending file's name is guessable: a hard link planted there to a file
// the planter can write was emptied and made the trend file (same inode).
// The pending file is made exclusively, the planted entry removed first.
TEST(TrendFileLinks, APendingFileIsMadeAfreshWhateverWasPlantedUnderItsName)
{
    MonthFolder month;
    TempFolder away;
    const QString victim = away.file(QStringLiteral("victim"));
    const QString gone = away.file(QStringLiteral("gone"));
    const struct {
        const char* name;
        std::function<bool(const QString& part)> plant;
    } cases[] = {
        {"a hard link",
         [&](const QString& part) {
             return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(part).constData()) == 0;
         }},
        {"a link", [&](const QString& part) { return QFile::link(victim, part); }},
        {"a dangling link", [&](const QString& part) { return QFile::link(gone, part); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("kept");
        file.close();
        PendingTrendFile p;
        ASSERT_TRUE(p.begin(month.file("iv.Dat")));
        ASSERT_TRUE(c.plant(p.partPath()));
        p.writer().write(1, 1, 5.0f, 1.0);
        QString error;
        ASSERT_TRUE(p.commit(&error)) << error.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept"));
        file.close();
        EXPECT_FALSE(QFile::exists(gone));
        EXPECT_EQ(QFileInfo(month.file("iv.Dat")).size(), RecordSize);
        EXPECT_FALSE(QFileInfo(month.file("iv.Dat")).isSymLink());
    }
}

// A stored trend file is measured as itself: a link in its place is no
// trend file, whatever size the file it leads to has.
TEST(TrendFileLinks, AStoredFileIsMeasuredWithoutFollowingALink)
{
    MonthFolder month;
    TempFolder away;
    const QString outside = away.file(QStringLiteral("big"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(RecordSize * 10, '\x01'));
    file.close();
    ASSERT_TRUE(QFile::link(outside, month.file("iv.Dat")));
    EXPECT_EQ(TrendStore::recordsIn(month.file("iv.Dat")), 0);
    QFile own(month.file("own.Dat"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(QByteArray(RecordSize * 3, '\x01'));
    own.close();
    EXPECT_EQ(TrendStore::recordsIn(month.file("own.Dat")), 3);
}
