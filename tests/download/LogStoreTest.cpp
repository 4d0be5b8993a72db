#include "download/LogStore.h"
#include "download/StepTexts.h"

#include "records/JournalSyncFailure.h"
#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakeLink.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "common/FileFailureText.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "logbook/SharedDatabase.h"
#include "logbook/StoredLogCheck.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A data root and start folder in a temporary folder, with a fresh database.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        instrument.setRomNumber(4820);
        dumpPath = folder.file(QStringLiteral("MV4820.DAT"));
    }
    void TearDown() override { root_.reset(); }

    LogStore store() { return LogStore(link, report, instrument, dumpPath, folder.path()); }
    qint64 count(const QString& table) const
    {
        auto db = LogDatabase::open(modMain::DatabasePath());
        auto rows = db ? db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table) : std::nullopt;
        return rows && rows->next() ? rows->value(QStringLiteral("n")).toLongLong() : -1;
    }
    int keptLogs() const { return QDir(folder.file(QStringLiteral("ErrorLogs"))).entryList(QDir::Files).size(); }

    TempFolder folder;
    FakeLink link{folder.path()};
    ListReport report;
    clsInstrument instrument;
    QString dumpPath;

private:
    std::optional<DataRoot> root_;
};

HeaderSpec alarmHeader(int block)
{
    HeaderSpec h;
    h.logNo = static_cast<quint16>(block);
    h.interval = 5;
    h.date = ImageBytes::date(2015, 6, 23, 10, block, 30);
    return h;
}

const LogFamily AllFamilies[] = {LogFamily::IntervalTrend, LogFamily::SnapShots,     LogFamily::AlarmTrend,
                                 LogFamily::AlarmEvents,   LogFamily::TroubleEvents, LogFamily::History,
                                 LogFamily::PowerEvents};

} // namespace

TEST_F(StoreFixture, BlankImageIsNoDataEverywhereAndSafe)
{
    ASSERT_TRUE(ImageBuilder().write(dumpPath));
    auto s = store();
    EXPECT_TRUE(s.StoreAll());
    for (LogFamily f : AllFamilies) {
        EXPECT_EQ(s.Outcome(f), StoreOutcome::NoData) << int(f);
    }
    EXPECT_TRUE(report.has(modMain::LoadResText(5443), LogBoxColor::NoData));
    EXPECT_TRUE(report.has(modMain::LoadResText(5461), LogBoxColor::NoData));
    EXPECT_EQ(report.countColour(LogBoxColor::Failure), 0);
    EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 7);
    EXPECT_EQ(keptLogs(), 0);
    EXPECT_TRUE(s.TreeDirty());
}

// The snapshots' serial log lines, which have no numbered texts, come from
// the string tables as every other line: in Japanese no English is glued in.
TEST_F(StoreFixture, TheSnapshotsSerialLinesAreInTheOperatorsLanguage)
{
    ASSERT_TRUE(ImageBuilder().write(dumpPath));
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    auto s = store();
    EXPECT_TRUE(s.StoreAll());
    const QString start = modMain::LoadResText(21569, {QString()});
    const QString finished = modMain::LoadResText(21580, {QString()}).chopped(1);
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const auto has = [&](const QString& lead) {
        return std::any_of(link.serial.begin(), link.serial.end(),
                           [&](const QString& l) { return l.startsWith(lead); });
    };
    EXPECT_TRUE(has(start)) << link.serial.join('\n').toStdString();
    EXPECT_TRUE(has(finished)) << link.serial.join('\n').toStdString();
    EXPECT_FALSE(has(QStringLiteral("Snap Shot"))) << link.serial.join('\n').toStdString();
}

TEST_F(StoreFixture, MissingOrShortImageFailsEveryFamilyInRed)
{
    for (const bool shortImage : {false, true}) {
        SCOPED_TRACE(shortImage ? "short image" : "missing image");
        QFile::remove(dumpPath);
        if (shortImage) {
            ASSERT_TRUE(ImageBuilder().write(dumpPath, 0x100));
        }
        report.lines.clear();
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        for (LogFamily f : AllFamilies) {
            EXPECT_EQ(s.Outcome(f), StoreOutcome::Failed) << int(f);
        }
        EXPECT_TRUE(report.has(modMain::LoadResText(5421), LogBoxColor::Failure));
        EXPECT_FALSE(report.has(modMain::LoadResText(5420), LogBoxColor::Step));
        EXPECT_EQ(report.countColour(LogBoxColor::Failure), 7);
        EXPECT_TRUE(link.serial.contains(modMain::LoadResText(5526)));
    }
    EXPECT_GE(keptLogs(), 1);
}

TEST_F(StoreFixture, ThreeAlarmTrendsOneStoringLineThreeStores)
{
    ImageBuilder image;
    for (int k : {0, 1, 2})
        image.alarmBlock(k, alarmHeader(k), ImageBuilder::alarmRows());
    ASSERT_TRUE(image.write(dumpPath));
    auto s = store();
    EXPECT_TRUE(s.StoreAll());
    EXPECT_EQ(s.Outcome(LogFamily::AlarmTrend), StoreOutcome::Stored);
    EXPECT_EQ(count(QStringLiteral("Log_Head")), 3);
    int storing = 0;
    for (const auto& line : report.lines)
        storing += line.first == modMain::LoadResText(5424) ? 1 : 0;
    EXPECT_EQ(storing, 1);
    EXPECT_TRUE(report.has(modMain::LoadResText(5425), LogBoxColor::Step));
    EXPECT_EQ(keptLogs(), 0);
}

TEST_F(StoreFixture, UnreadableRecordIsNotStoredStepFailsLogIsKeptAndNextFamiliesRun)
{
    ImageBuilder image;
    image.alarmBlock(0, alarmHeader(0), ImageBuilder::alarmRows());
    HeaderSpec bad = alarmHeader(1);
    bad.logNo = 20; // names no block of the area: the block cannot be read
    image.alarmBlock(1, bad, ImageBuilder::alarmRows());
    ASSERT_TRUE(image.write(dumpPath));
    auto s = store();
    EXPECT_FALSE(s.StoreAll());
    EXPECT_EQ(s.Outcome(LogFamily::AlarmTrend), StoreOutcome::Failed);
    EXPECT_EQ(s.Outcome(LogFamily::PowerEvents), StoreOutcome::NoData);
    EXPECT_EQ(count(QStringLiteral("Log_Head")), 1);
    EXPECT_TRUE(report.has(modMain::LoadResText(5426), LogBoxColor::Failure));
    EXPECT_FALSE(report.has(modMain::LoadResText(5425), LogBoxColor::Step));
    EXPECT_EQ(keptLogs(), 1);
    EXPECT_EQ(s.KeptLogs(), 1);
}

TEST_F(StoreFixture, CancelDuringAStepIsNotSafe)
{
    ASSERT_TRUE(ImageBuilder().write(dumpPath));
    link.during[QStringLiteral("ReadBinDump")] = [this] { link.cancel = true; };
    auto s = store();
    EXPECT_EQ(s.StoreIntervalTrend(), StoreOutcome::Canceled);
    EXPECT_TRUE(report.has(modMain::LoadResText(5462), LogBoxColor::Failure));
    EXPECT_FALSE(s.StoreAll());
}

TEST_F(StoreFixture, FailedCommitOfAStepStoresNothingOfItAndTheNextFamiliesRun)
{
    JournalSyncFailure disk;
    EventImageBuilder image;
    for (int k : {0, 1, 2})
        image.alarmBlock(k, alarmHeader(k), ImageBuilder::alarmRows());
    image.alarmEventBlock(0, alarmHeader(0), EventBytes::event(0, 2));
    ASSERT_TRUE(image.write(dumpPath));
    // The alarm trends are the first family with logs: theirs is the first commit.
    disk.failNextCommit();

    auto s = store();
    EXPECT_FALSE(s.StoreAll()) << "the data must not count as safely stored";
    EXPECT_TRUE(disk.struck());
    EXPECT_EQ(s.Outcome(LogFamily::AlarmTrend), StoreOutcome::Failed);
    EXPECT_EQ(s.Outcome(LogFamily::AlarmEvents), StoreOutcome::Stored);
    EXPECT_TRUE(report.has(modMain::LoadResText(5426), LogBoxColor::Failure));
    EXPECT_FALSE(report.has(modMain::LoadResText(5425), LogBoxColor::Step));
    EXPECT_TRUE(link.serial.contains(modMain::LoadResText(5532)));
    EXPECT_TRUE(link.serial.join(QLatin1Char('\n')).contains(QStringLiteral("could not be committed")));
    EXPECT_EQ(keptLogs(), 1);

    EXPECT_EQ(count(QStringLiteral("Log_Head WHERE Types = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("Log_Head WHERE Types = 5")), 1);
    EXPECT_EQ(count(QStringLiteral("Alarm_Event")), 1);
    QDirIterator files(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "a trend file of the failed step was left: " << files.next().toStdString();
}

// A second record of a log the copy has stored already (a snapshot or an
// alarm trend the memory holds twice, other values under one start and
// identity) is not stored as the log: the first is, and the second is kept
// beside it (its rows and samples), told once in the box and the serial log;
// no line says that a stored log differs from the copy. The check before an
// erase finds every log on file, the second record as kept.
TEST_F(StoreFixture, ASecondRecordOfALogTheCopyStoredIsKeptBesideItAndTold)
{
    EventImageBuilder image;
    for (int k : {0, 1}) {
        HeaderSpec h = alarmHeader(0);
        h.logNo = static_cast<quint16>(k); // its rows lie in its own block
        image.alarmBlock(k, h, ImageBuilder::alarmRows(static_cast<quint16>(100 + 50 * k)));
        image.snapShot(k, alarmHeader(0), {static_cast<quint16>(3 + k), 209, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    }
    ASSERT_TRUE(image.write(dumpPath));
    auto s = store();
    EXPECT_TRUE(s.StoreAll());
    EXPECT_EQ(count(QStringLiteral("Log_Head WHERE Types = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("Log_Head WHERE Types = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("SnapShot")), 1);
    EXPECT_EQ(count(QStringLiteral("SnapShot WHERE abs(Gas1val - 0.3) < 0.001")), 1) << "the first snapshot's reading";
    EXPECT_EQ(count(QStringLiteral("Second_Record WHERE Types = 11 AND Samples IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("Second_Record WHERE Types = 2 AND length(Samples) > 0")), 1)
        << "the alarm trend's samples, kept with it";
    EXPECT_EQ(report.countColour(LogBoxColor::Failure), 0);
    EXPECT_EQ(report.countColour(LogBoxColor::Notice), 2) << "one line each";
    const QString serial = link.serial.join(QLatin1Char('\n'));
    EXPECT_FALSE(serial.contains(modMain::LoadResText(22111).left(20)));
    EXPECT_EQ(serial.count(modMain::LoadResText(23002).left(20)), 2) << serial.toStdString();
    QString why;
    const auto found = StoredLogCheck::Check(modMain::DatabasePath(), s.StoredLogs(), &why);
    ASSERT_TRUE(found) << why.toStdString();
    EXPECT_TRUE(found->empty());
}

// Two moments of one log recorded twice, each later record with other
// values: one line for the log, naming it as the Data page does, the first
// such moment and how many more.
TEST_F(StoreFixture, LaterRecordsOfOneLogAreToldInOneLine)
{
    EventImageBuilder image;
    image.powerEvent(0, 1, ImageBytes::date(2022, 5, 6, 6, 55, 0), 1);
    image.powerEvent(1, 2, ImageBytes::date(2022, 5, 6, 6, 55, 0), 0);
    image.powerEvent(2, 3, ImageBytes::date(2022, 5, 6, 17, 5, 0), 1);
    image.powerEvent(3, 4, ImageBytes::date(2022, 5, 6, 17, 5, 0), 0);
    ASSERT_TRUE(image.write(dumpPath));
    instrument.setSerialNo(QStringLiteral("4820A00077"));
    auto s = store();
    EXPECT_EQ(s.StorePowerEvents(), StoreOutcome::Stored);
    EXPECT_EQ(count(QStringLiteral("Power_Event WHERE Power_Type")), 2) << "the first records, the power-ons";
    EXPECT_EQ(count(QStringLiteral("Second_Record WHERE Types = 7")), 2);
    StoredLogKey log;
    log.types = KindPowerEvents;
    log.serialNo = modMain::BlankToDashes(instrument.SerialNo(), modMain::SerialNoKind);
    const QVariantList naming = StepTexts::ListedLogNaming(QStringLiteral("Power Events"), std::nullopt, log);
    const QString moments =
        modMain::LoadResText(23001, {modMain::GeneralDateText(*OleDate::make(2022, 5, 6, 6, 55, 0)), 1});
    const QString line = modMain::LoadResText(23000, naming + QVariantList{moments});
    EXPECT_TRUE(report.has(line, LogBoxColor::Notice)) << line.toStdString();
    EXPECT_EQ(report.countColour(LogBoxColor::Notice), 1);
    EXPECT_EQ(link.serial.join(QLatin1Char('\n')).count(modMain::LoadResText(23002).left(20)), 1);
}

// Every log of the copy is known whatever became of its store, to be held
// against the database (an earlier download may have stored it): a log of a
// step whose commit failed, a log whose rows the database refused. A record
// that could not be read leaves the copy not wholly known.
TEST_F(StoreFixture, TheLogsOfTheCopyAreKnownWhateverTheirStoreCameTo)
{
    {
        JournalSyncFailure disk;
        EventImageBuilder image;
        for (int k : {0, 1, 2})
            image.alarmBlock(k, alarmHeader(k), ImageBuilder::alarmRows());
        image.alarmEventBlock(0, alarmHeader(0), EventBytes::event(0, 2));
        ASSERT_TRUE(image.write(dumpPath));
        disk.failNextCommit();
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_EQ(s.StoredLogs().size(), 1u);
        ASSERT_EQ(s.CopyLogs().size(), 4u);
        EXPECT_EQ(s.CopyLogs().front().types, KindAlarmTrend);
        EXPECT_TRUE(s.EveryLogKnown());
    }
    {
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Alarm_Event")));
        // An index of the operator's own whose expression fails on every gas name.
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("CREATE INDEX Refuses ON Alarm_Event (json(GasName))")));
        EventImageBuilder image;
        image.alarmEventBlock(0, alarmHeader(0), EventBytes::event(0, 2));
        image.powerEvent(0, 7, ImageBytes::date(2015, 6, 23, 9, 0, 0), 1);
        ASSERT_TRUE(image.write(dumpPath));
        instrument.setSerialNo(QStringLiteral("SN1"));
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_EQ(s.Outcome(LogFamily::AlarmEvents), StoreOutcome::Failed);
        ASSERT_EQ(s.StoredLogs().size(), 1u);
        EXPECT_EQ(s.StoredLogs().front().types, KindPowerEvents);
        ASSERT_EQ(s.CopyLogs().size(), 2u);
        EXPECT_EQ(s.CopyLogs().front().types, KindAlarmEvents);
        EXPECT_EQ(s.CopyLogs().front().moments.size(), 1u);
        EXPECT_TRUE(s.EveryLogKnown());
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DROP INDEX Refuses")));
    }
    {
        ImageBuilder image;
        image.alarmBlock(0, alarmHeader(0), ImageBuilder::alarmRows());
        HeaderSpec bad = alarmHeader(1);
        bad.logNo = 20; // names no block of the area: the block cannot be read
        image.alarmBlock(1, bad, ImageBuilder::alarmRows());
        ASSERT_TRUE(image.write(dumpPath));
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_FALSE(s.EveryLogKnown());
    }
}

namespace {

// Every trend file under the data folder with its size, relative to it.
std::map<std::string, qint64> trendFileSizes()
{
    std::map<std::string, qint64> sizes;
    const QDir root(modMain::DataFolder());
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sizes[root.relativeFilePath(path).toStdString()] = QFileInfo(path).size();
    }
    return sizes;
}

} // namespace

TEST_F(StoreFixture, StoredLogWhoseTrendFileIsMissingOrShortGetsItWrittenAgain)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    ASSERT_TRUE(store().StoreAll());
    const auto whole = trendFileSizes();
    ASSERT_GE(whole.size(), 6u);

    // A power loss after the commit or a hand that tidied the data folder:
    // some files gone, some cut short, some cut to nothing.
    int k = 0;
    for (const auto& [name, size] : whole) {
        const QString path = QDir(modMain::DataFolder()).filePath(QString::fromStdString(name));
        if (k % 3 == 0) {
            ASSERT_TRUE(QFile::remove(path));
        } else if (k % 3 == 1) {
            ASSERT_TRUE(QFile::resize(path, k % 2 ? size / 2 : 0));
        }
        ++k;
    }
    const qint64 heads = count(QStringLiteral("Log_Head"));

    report.lines.clear();
    auto again = store();
    EXPECT_TRUE(again.StoreAll());
    EXPECT_EQ(count(QStringLiteral("Log_Head")), heads) << "no log may be stored twice";
    EXPECT_EQ(trendFileSizes(), whole) << "every stored log must have all its samples again";
    EXPECT_EQ(report.countColour(LogBoxColor::Failure), 0);

    // A whole file of a stored log is left as it is.
    const QString first = QDir(modMain::DataFolder()).filePath(QString::fromStdString(whole.begin()->first));
    const QDateTime written = QFileInfo(first).lastModified();
    ASSERT_TRUE(store().StoreAll());
    EXPECT_EQ(QFileInfo(first).lastModified(), written);

    // The whole data folder deleted.
    ASSERT_TRUE(QDir(modMain::DataFolder()).removeRecursively());
    ASSERT_TRUE(store().StoreAll());
    EXPECT_EQ(trendFileSizes(), whole);
}

// The memory image is read from its file once for the seven steps: the file
// gone after the first step's hand-over changes nothing of what is stored.
TEST_F(StoreFixture, ImageFileIsReadOnceForAllSteps)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    link.during[QStringLiteral("ReadBinDump")] = [this] { QFile::remove(dumpPath); };
    auto s = store();
    EXPECT_TRUE(s.StoreAll());
    EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 7);
    for (LogFamily f : AllFamilies)
        EXPECT_NE(s.Outcome(f), StoreOutcome::Failed) << int(f);
    EXPECT_EQ(s.Outcome(LogFamily::AlarmTrend), StoreOutcome::Stored);
    EXPECT_EQ(count(QStringLiteral("Log_Head")), dense.logs());
    EXPECT_EQ(report.countColour(LogBoxColor::Failure), 0);
}

// A caller storing into the same file again and again hands its connection
// to each store: the logs met again are known as stored through it, and the
// next store still sees what the last one committed.
TEST_F(StoreFixture, ConnectionHandedOnStoresEachLogOnce)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    auto connection = std::make_shared<SharedDatabase>();
    ASSERT_TRUE(LogStore(link, report, instrument, dumpPath, folder.path(), connection).StoreAll());
    EXPECT_TRUE(connection->isOpen()) << "the store must write through the connection it was given";
    const qint64 heads = count(QStringLiteral("Log_Head"));
    const qint64 snapShots = count(QStringLiteral("SnapShot"));
    const auto files = trendFileSizes();
    ASSERT_GE(heads, 6);
    ASSERT_GE(snapShots, 1);

    report.lines.clear();
    EXPECT_TRUE(LogStore(link, report, instrument, dumpPath, folder.path(), connection).StoreAll());
    EXPECT_EQ(count(QStringLiteral("Log_Head")), heads);
    EXPECT_EQ(count(QStringLiteral("SnapShot")), snapShots);
    EXPECT_EQ(trendFileSizes(), files);
    EXPECT_EQ(report.countColour(LogBoxColor::Failure), 0);
}

// A file or a FIFO where the trend folder should be: the failure says it is
// no folder, and where, once for the whole download (not a technical error
// per step, nor "make it writable", which would not help).
TEST_F(StoreFixture, NoFolderWhereTheTrendFolderShouldBeIsNamedOnceWhenTheStoreFails)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    const QString data = modMain::DataFolder();
    const struct {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        {"a plain file", [&] { return QFile(data).open(QIODevice::WriteOnly); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(data).constData(), 0600) == 0; }},
    };
    const QString trendLine = modMain::LoadResText(21462, {QDir::toNativeSeparators(data)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.lines.clear();
        link.serial.clear();
        QDir(data).removeRecursively();
        QFile::remove(data);
        ASSERT_FALSE(QFileInfo::exists(data));
        ASSERT_TRUE(c.plant());
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_EQ(s.Outcome(LogFamily::IntervalTrend), StoreOutcome::Failed);
        EXPECT_TRUE(report.has(modMain::LoadResText(5421), LogBoxColor::Failure));
        EXPECT_EQ(report.count(trendLine), 1);
        EXPECT_TRUE(report.has(trendLine, LogBoxColor::Failure));
        EXPECT_TRUE(link.serial.contains(trendLine));
    }
}

// The trend folder ("Data") a link, to a folder outside or dangling, put
// there before the store or in place of the folder while it runs: no trend
// file, year or month folder is made where it leads, the trend steps fail
// (so the instrument keeps its data), and the log box names the link once,
// as it names a linked year folder.
TEST_F(StoreFixture, ALinkAtTheTrendFolderIsRefusedAndNamedOnce)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    const QString data = modMain::DataFolder();
    const QString line = modMain::LoadResText(21442, {QDir::toNativeSeparators(data)});
    TempFolder outside;
    const QString gone = outside.file(QStringLiteral("gone"));
    const struct {
        const char* name;
        QString target;
        bool duringTheStore;
    } cases[] = {
        {"a link to a folder outside", outside.path(), false},
        {"a dangling link", gone, false},
        {"a link swapped in during the store", outside.path(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.lines.clear();
        link.serial.clear();
        link.during.clear();
        QFile::remove(data);
        QDir(data).removeRecursively();
        QDir(data + QStringLiteral(".moved")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data));
        const auto linkData = [&] {
            ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
            ASSERT_TRUE(QFile::link(c.target, data));
        };
        if (c.duringTheStore) {
            // The flag lives in the hook: the hook runs in the store, after this block.
            link.during[QStringLiteral("ReadBinDump")] = [&linkData, swapped = false]() mutable {
                if (!std::exchange(swapped, true))
                    linkData();
            };
        } else {
            linkData();
        }
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_EQ(s.Outcome(LogFamily::IntervalTrend), StoreOutcome::Failed);
        EXPECT_EQ(report.count(line), 1);
        EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
        EXPECT_TRUE(link.serial.contains(line));
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << QDir(outside.path()).entryList().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(QFileInfo(data).isSymLink());
    }
}

// A read-only data root: the database's folder is named. Root writes through
// permission bits, so this needs an ordinary user.
TEST_F(StoreFixture, ReadOnlyDataRootIsNamedWhenTheStoreFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not deny";
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    const QString root = QFileInfo(modMain::DatabasePath()).absolutePath();
    const QFileDevice::Permissions before = QFile::permissions(root);
    ASSERT_TRUE(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    auto readOnly = store();
    const bool stored = readOnly.StoreAll();
    QFile::setPermissions(root, before);
    EXPECT_FALSE(stored);
    const QString rootLine = modMain::LoadResText(21009, {QDir::toNativeSeparators(QDir::cleanPath(root))});
    EXPECT_EQ(report.count(rootLine), 1);
}

// The ordinary failures of a writable folder name no folder.
TEST_F(StoreFixture, WritableDataFolderIsNotBlamedForAFailedStep)
{
    QFile::remove(dumpPath);
    auto s = store();
    EXPECT_FALSE(s.StoreAll());
    for (const auto& line : report.lines)
        EXPECT_FALSE(line.first.contains(QDir::toNativeSeparators(modMain::DataFolder()))) << line.first.toStdString();
}

// A year folder of the trend files that is a link is never followed: the
// logs of that year are not stored, and the operator reads why in the log
// box and the serial log (not only on the console), in their own language.
TEST_F(StoreFixture, ALinkedYearFolderIsNamedInTheLogBoxAndTheSerialLog)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    TempFolder outside;
    const QString year = QDir(modMain::DataFolder()).filePath(QStringLiteral("21"));
    ASSERT_TRUE(QFile::link(outside.path(), year));
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        report.lines.clear();
        link.serial.clear();
        auto s = store();
        EXPECT_FALSE(s.StoreAll());
        EXPECT_EQ(s.Outcome(LogFamily::IntervalTrend), StoreOutcome::Failed);
        const QString line = modMain::LoadResText(21442, {QDir::toNativeSeparators(year)});
        ASSERT_FALSE(line.isEmpty());
        EXPECT_TRUE(report.has(line, LogBoxColor::Failure));
        EXPECT_EQ(report.count(line), 1) << "told once a download";
        EXPECT_TRUE(link.serial.contains(line));
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing is written through the link";
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The trend folder Data itself a link: never followed, and named as the
// folder it is, never as a trend file, in the operator's language.
TEST_F(StoreFixture, ALinkedDataFolderIsNamedAsAFolder)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    TempFolder outside;
    const QString data = modMain::DataFolder();
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), data));
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        report.lines.clear();
        link.serial.clear();
        EXPECT_FALSE(store().StoreAll());
        const QString folderLine = modMain::LoadResText(21442, {QDir::toNativeSeparators(data)});
        EXPECT_EQ(report.count(folderLine), 1);
        EXPECT_TRUE(link.serial.contains(folderLine));
        // Named once, as the folder it is.
        int naming = 0;
        for (const auto& line : report.lines)
            naming += line.first.contains(QDir::toNativeSeparators(data) + QLatin1Char(' ')) ? 1 : 0;
        EXPECT_EQ(naming, 1);
        const QString asTrendFile =
            modMain::LoadResText(21620, {QDir::toNativeSeparators(data), QString()}).section(QLatin1Char(':'), 0, 0);
        for (const auto& line : report.lines)
            EXPECT_FALSE(line.first.startsWith(asTrendFile)) << line.first.toStdString();
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing is written through the link";
        // Where the folder's own line was not given, the store's names it so.
        const FileFailure linked{FileFailure::Kind::LinkedFolder, data};
        EXPECT_EQ(StepTexts::TrendFileNotStored(linked),
                  modMain::LoadResText(21762, {QDir::toNativeSeparators(data), modMain::FileFailureText(linked)}));
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A folder standing at a trend file's name stops the file from being put in
// place, download after download, whether its log is new or stored already
// with the file gone: the log box names each such file, why and what to do,
// in the operator's language, and the serial log has the same line.
TEST_F(StoreFixture, ATrendFileThatCannotBePutInPlaceIsNamedWithWhyAndWhatToDo)
{
    const DenseImage dense = DenseImage::build();
    ASSERT_TRUE(dense.image.write(dumpPath));
    ASSERT_TRUE(store().StoreAll());
    const auto files = trendFileSizes();
    ASSERT_GE(files.size(), 2u);
    const QDir data(modMain::DataFolder());
    for (const auto& [name, size] : files) {
        const QString path = data.filePath(QString::fromStdString(name));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/kept")));
    }
    const QString database = modMain::DatabasePath();
    for (const bool storedAlready : {true, false}) {
        if (!storedAlready) {
            ASSERT_TRUE(QFile::remove(database));
            QString error;
            ASSERT_TRUE(modMain::CreateDatabase(database, &error)) << error.toStdString();
        }
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            SCOPED_TRACE(storedAlready ? "stored already" : "a new log");
            MessageCatalog::setLanguage(language);
            report.lines.clear();
            link.serial.clear();
            EXPECT_FALSE(store().StoreAll()) << "the erase must be refused";
            size_t told = 0;
            for (const auto& [name, size] : files) {
                const QString path = QDir::toNativeSeparators(data.filePath(QString::fromStdString(name)));
                const QString why = modMain::LoadResText(21592, {path}); // "~1 is a folder"
                const QString line = modMain::LoadResText(21620, {path, why});
                ASSERT_FALSE(why.isEmpty() || line.isEmpty());
                if (report.count(line) == 0)
                    continue;
                ++told;
                EXPECT_EQ(report.count(line), 1) << path.toStdString();
                EXPECT_TRUE(report.has(line, LogBoxColor::Failure)) << path.toStdString();
                EXPECT_TRUE(link.serial.contains(line)) << path.toStdString();
            }
            // A stored log is written again alone, each failing on its file;
            // the new logs of a step are put in place together, and the
            // first file that cannot be stops the step: one for the interval
            // trends, one for the alarm trends.
            EXPECT_EQ(told, storedAlready ? files.size() : 2u);
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Power events take their identity from the live model: a model never read
// from an instrument files none of them, under an empty identity or at all,
// and the step fails, so nothing may clear the instrument.
TEST_F(StoreFixture, PowerEventsAreFiledOnlyUnderAnIdentityReadFromTheInstrument)
{
    EventImageBuilder image;
    image.powerEvent(0, 1, ImageBytes::date(2022, 5, 6, 6, 55, 0), 1);
    image.powerEvent(1, 2, ImageBytes::date(2022, 5, 6, 17, 5, 0), 0);
    ASSERT_TRUE(image.write(dumpPath));
    const struct {
        const char* name;
        QString serial;
        StoreOutcome outcome;
        qint64 heads;
    } cases[] = {
        {"never read", QString(), StoreOutcome::Failed, 0},
        {"read, without station and user", QStringLiteral("4820A00077"), StoreOutcome::Stored, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument model;
        model.setSerialNo(c.serial);
        LogStore s(link, report, model, dumpPath, folder.path());
        EXPECT_EQ(s.StorePowerEvents(), c.outcome);
        EXPECT_EQ(count(QStringLiteral("Log_Head WHERE Types = 7")), c.heads);
        EXPECT_EQ(count(QStringLiteral("Power_Event")), 2 * c.heads);
    }
}
