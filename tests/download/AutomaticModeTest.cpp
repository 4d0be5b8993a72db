#include "download/AutomaticMode.h"
#include "download/DownloadTexts.h"
#include "download/LinkEventHandler.h"
#include "download/LogStore.h"
#include "download/StepTexts.h"

#include "support/AlarmTrendImage.h"
#include "support/DamagedDatabase.h"
#include "support/DataRoot.h"
#include "support/EventImageBuilder.h"
#include "support/FakePageView.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "link/ReplyRefusal.h"
#include "link/SerialLog.h"
#include "logbook/LogDeletion.h"
#include "logbook/LogGroup.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "logbook/TrendFile.h"
#include "model/clsInstrument.h"
#include "platform/SystemReason.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class AnswerNotifier : public Notifier {
public:
    bool answer = true;
    QStringList asked;
    void inform(const QString&, const QString&, NoticeIcon) override {}
    bool askYesNo(const QString& text, const QString&) override
    {
        asked << text;
        return answer;
    }
    bool askYesNoDefaultNo(const QString& text, const QString& title) override
    {
        defaultNo << text;
        return askYesNo(text, title);
    }
    QStringList defaultNo;
};

class AutoFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        // One log, so that the clear has something to erase and to show erased.
        ASSERT_TRUE(FourGasLog::oneSnapShot().write(folder.file(QStringLiteral("MV4820.DAT"))));
        AppSettings().CompletelyRead = false;
        AppSettings().AutoRemove = true;
        Globals::ReplyReceived = true; // the instrument answered: the texts must still tell the truth
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        root_.reset();
        Globals::ReplyReceived = false;
        AppSettings().AutoRemove = false;
        AppSettings().AutoLoad = false;
    }

    TempFolder folder;
    AnswerNotifier notifier;
    FakeLink link{folder.path()};
    FakePageView view;
    clsInstrument instrument;
    DownloadPage page{link, view, instrument, folder.path()};
    AutomaticMode mode{link, page, view};

private:
    std::optional<DataRoot> root_;
};

} // namespace

TEST_F(AutoFixture, RemovalOnlyAfterACleanStoreAndPowerOffAlways)
{
    struct Case {
        const char* name;
        bool autoRemove;
        std::function<void(AutoFixture&)> arrange;
        bool cleared; // BodyDataClear was sent
        bool result;
        int removalLine; // 0: none
        // Switched off: not when the instrument's information was never read
        // (which instrument answers is not known).
        bool poweredOff = true;
    } const cases[] = {
        {"clean with removal", true, [](AutoFixture&) {}, true, true, 5434},
        {"clean without removal", false, [](AutoFixture&) {}, false, true, 0},
        // Six trend logs that a full disk kept out of the database: the run
        // failed, removal or not.
        {"store failure without removal", false,
         [](AutoFixture& f) { QFile::remove(f.folder.file(QStringLiteral("MV4820.DAT"))); }, false, false, 0},
        // Not sent on purpose: the box says so, not that it failed.
        {"store failure keeps the data", true,
         [](AutoFixture& f) { QFile::remove(f.folder.file(QStringLiteral("MV4820.DAT"))); }, false, false, 21740},
        {"copy failed", true, [](AutoFixture& f) { f.link.answers[QStringLiteral("GetBinDump")] = false; }, false,
         false, 0},
        {"cancel during the instrument read", true,
         [](AutoFixture& f) {
             f.link.answers[QStringLiteral("GetInstrument")] = false;
             f.link.during[QStringLiteral("GetInstrument")] = [&f] {
                 f.link.cancel = true;
                 f.view.canceled = true;
             };
         },
         false, false, 0, false},
        {"removal not confirmed", true, [](AutoFixture& f) { f.link.clearEnd = ClearEnd::NotSent; }, true, false, 5435},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.answers.clear();
        link.during.clear();
        view.log.lines.clear();
        view.log.progress.clear();
        view.finished = 0;
        ASSERT_TRUE(FourGasLog::oneSnapShot().write(folder.file(QStringLiteral("MV4820.DAT"))));
        AppSettings().AutoRemove = c.autoRemove;
        c.arrange(*this);

        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
        EXPECT_EQ(mode.RunAutomaticMode(), c.result);
        // The window the run opens is titled for what it does from its start.
        EXPECT_EQ(view.log.progress.value(0), QStringLiteral("open ") + res(6004));

        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), c.cleared);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.poweredOff);
        EXPECT_EQ(view.finished, c.poweredOff ? 1 : 0);
        ASSERT_FALSE(view.log.lines.empty());
        if (c.poweredOff) {
            EXPECT_EQ(link.calls.last(), QStringLiteral("BodyPowerOff"));
            // After the power off the final line heads the emptied box.
            EXPECT_EQ(view.log.lines[0].first, res(c.result ? 5410 : 5411));
            EXPECT_EQ(view.log.lines[0].second, c.result ? LogBoxColor::AutoFinished : LogBoxColor::Failure);
        } else {
            EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure)) << "the box says the power off was not sent";
            EXPECT_TRUE(view.log.has(res(5411), LogBoxColor::Failure));
        }
        if (c.removalLine != 0) {
            bool seen = false;
            for (const auto& [text, colour] : beforePowerOff)
                seen = seen || (text == res(c.removalLine));
            EXPECT_TRUE(seen);
            EXPECT_TRUE(link.serial.contains(res(c.removalLine == 5434 ? 5557 : 5558)));
        }
        EXPECT_EQ(Globals::OpState, Globals::OpIdle);
        EXPECT_TRUE(view.autoEnabled[0]);
        EXPECT_TRUE(page.TreeDirty());
    }
}

// The clear runs for half a minute with nothing on the line: on every path
// that clears the instrument (the automatic mode's removal and the page's
// "Clear Logger Data") the log box says to keep it connected before the
// clear starts, and the progress window runs with the time the clear has run
// and the seconds to its next check.
TEST_F(AutoFixture, TheClearIsSeenWhileItRuns)
{
    const QString running = res(21570);
    const struct {
        const char* name;
        std::function<void(AutoFixture&)> run;
    } paths[] = {
        {"automatic removal", [](AutoFixture& f) { EXPECT_TRUE(f.mode.RunAutomaticMode()); }},
        {"Clear Logger Data", [](AutoFixture& f) { f.page.cmdDown_Click(DownloadPage::ClearData); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        link.calls.clear();
        link.during.clear();
        view.log.lines.clear();
        view.log.progress.clear();
        link.clearWaits = {{0, 2}, {1, 1}, {2, 0}};
        QStringList progressBefore;
        bool toldBefore = false;
        link.during[QStringLiteral("BodyDataClear")] = [&] {
            progressBefore = view.log.progress;
            toldBefore = view.log.has(running, LogBoxColor::Step);
        };
        path.run(*this);
        ASSERT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_TRUE(toldBefore);
        // The window opened for the clear, with its title, and counted down.
        const qsizetype opened = progressBefore.lastIndexOf(QStringLiteral("open ") + res(21571));
        ASSERT_GE(opened, 0) << progressBefore.join(QLatin1Char('|')).toStdString();
        const QStringList during = view.log.progress.mid(opened);
        EXPECT_EQ(during.mid(0, 5),
                  (QStringList{QStringLiteral("open ") + res(21571), QStringLiteral("text ") + res(21572),
                               QStringLiteral("text ") + modMain::LoadResText(21579, {0, 2}),
                               QStringLiteral("text ") + modMain::LoadResText(21579, {1, 1}),
                               QStringLiteral("text ") + modMain::LoadResText(21583, {2})}));
        EXPECT_EQ(during.value(5), QStringLiteral("close"));
    }
    link.clearWaits.clear();
}

// Before the removal the whole copy is read again to prove it, as long as the
// copy took: the progress window says so and how far it is, before the
// clear's own window opens.
TEST_F(AutoFixture, TheProofOfTheCopyIsSeenWhileItRuns)
{
    link.proofSteps = {{1, 3}, {2, 3}, {3, 3}};
    QStringList progressBefore;
    link.during[QStringLiteral("ReadBinDump")] = [&] {
        if (progressBefore.isEmpty())
            progressBefore = view.log.progress;
    };
    EXPECT_TRUE(mode.RunAutomaticMode());
    // Proven right after the copy, before its first log is stored; once only.
    EXPECT_EQ(link.calls.count(QStringLiteral("ProveCopy")), 1);
    EXPECT_LT(link.calls.indexOf(QStringLiteral("ProveCopy")), link.calls.indexOf(QStringLiteral("ReadBinDump")));
    const qsizetype opened = progressBefore.indexOf(QStringLiteral("open ") + res(21444));
    ASSERT_GE(opened, 0) << progressBefore.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(progressBefore.mid(opened, 5),
              (QStringList{QStringLiteral("open ") + res(21444),
                           QStringLiteral("text ") + modMain::LoadResText(21445, {1, 3}),
                           QStringLiteral("text ") + modMain::LoadResText(21445, {2, 3}),
                           QStringLiteral("text ") + modMain::LoadResText(21445, {3, 3}), QStringLiteral("close")}));
    link.proofSteps.clear();
}

TEST_F(AutoFixture, CheckBoxesFollowTheAnswers)
{
    struct Case {
        const char* name;
        int index;
        bool checkedAfterClick;
        bool answer;
        bool autoLoad, autoRemove;
        std::array<bool, 2> checked;
        bool box1Enabled;
        int questions;
    } const cases[] = {
        {"check 0, yes", 0, true, true, true, true, {true, true}, true, 1},
        {"check 0, no", 0, true, false, false, true, {false, true}, false, 1},
        {"uncheck 0, yes", 0, false, true, false, false, {false, false}, false, 1},
        {"uncheck 0, no", 0, false, false, true, true, {true, true}, true, 1},
        {"check 1, yes", 1, true, true, true, true, {true, true}, true, 1},
        {"check 1, no", 1, true, false, true, false, {true, false}, true, 1},
        {"uncheck 1 asks nothing", 1, false, true, true, false, {true, false}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().AutoLoad = true;
        AppSettings().AutoRemove = true;
        view.autoChecked = {true, true};
        view.autoEnabled = {true, true};
        view.autoChecked[size_t(c.index)] = c.checkedAfterClick;
        notifier.answer = c.answer;
        notifier.asked.clear();
        notifier.defaultNo.clear();
        bool armed = true;
        mode.chkAutoLoad_Click(c.index, armed);
        EXPECT_TRUE(armed);
        EXPECT_EQ(AppSettings().AutoLoad, c.autoLoad);
        EXPECT_EQ(AppSettings().AutoRemove, c.autoRemove);
        EXPECT_EQ(view.autoChecked, c.checked);
        EXPECT_EQ(view.autoEnabled[1], c.box1Enabled);
        EXPECT_EQ(notifier.asked.size(), c.questions);
        // Arming the removal erases the instrument at the next download: a
        // stray Enter must not arm it.
        EXPECT_EQ(notifier.defaultNo, c.index == 1 && c.checkedAfterClick ? QStringList{res(5333)} : QStringList{});
    }
}

TEST_F(AutoFixture, UnarmedClickChangesNothing)
{
    AppSettings().AutoLoad = false;
    view.autoChecked = {true, false};
    bool armed = false;
    mode.chkAutoLoad_Click(0, armed);
    EXPECT_FALSE(armed);
    EXPECT_FALSE(AppSettings().AutoLoad);
    EXPECT_TRUE(notifier.asked.isEmpty());
}

TEST_F(AutoFixture, WithDataRemovalTheCopyReadsTheWholeMemory)
{
    // The fast copy reads only what its probes call used, but the clear erases
    // every block: with removal on, a log outside the probed ranges (an event
    // block at 0x8000 behind a full block 0) must have been copied first.
    AppSettings().CompletelyRead = false;
    for (const bool removal : {true, false}) {
        SCOPED_TRACE(removal ? "removal on" : "removal off");
        link.calls.clear();
        AppSettings().AutoRemove = removal;
        EXPECT_TRUE(mode.RunAutomaticMode());
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetBinDump")), removal);
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetFastBinDump")), !removal);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), removal);
    }
}

TEST_F(AutoFixture, DamagedDatabaseStopsTheRemoval)
{
    // Nothing in the blank image touches the damaged pages, so every store
    // step ends well; only a check of the whole file shows the damage.
    ASSERT_TRUE(DamageDatabase(modMain::DatabasePath()));
    AppSettings().AutoRemove = true;
    std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
    link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
    EXPECT_FALSE(mode.RunAutomaticMode());
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    bool named = false, failedLine = false;
    for (const auto& [text, colour] : beforePowerOff) {
        named = named || (text.contains(modMain::DatabasePath()) && colour == LogBoxColor::Failure);
        failedLine = failedLine || (text == res(21740) && colour == LogBoxColor::Failure);
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(failedLine);
    EXPECT_TRUE(link.serial.contains(res(5558)));
    EXPECT_EQ(view.log.lines.at(0).first, res(5411));
}

// SIGTERM or Exit while the last store step runs: whatever comes after the
// store, the instrument is neither erased nor switched off.
TEST_F(AutoFixture, AStopDuringTheLastStoreStepKeepsTheInstrumentAsItIs)
{
    AppSettings().AutoRemove = true;
    int storeSteps = 0;
    link.during[QStringLiteral("ReadBinDump")] = [&] {
        if (++storeSteps == LogFamilyCount)
            link.stop = true;
    };
    EXPECT_FALSE(mode.RunAutomaticMode());
    EXPECT_EQ(storeSteps, LogFamilyCount);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_EQ(view.finished, 0) << "an ending program does not get ready for the next instrument";
    ASSERT_GE(view.log.lines.size(), 3u);
    EXPECT_EQ(view.log.lines.rbegin()[2].first, res(5411));
    EXPECT_EQ(view.log.lines.rbegin()[1].first,
              modMain::LoadResText(22500, {QDir::toNativeSeparators(SerialLog::path())}));
    EXPECT_EQ(view.log.lines.back().first,
              modMain::LoadResText(21501, {QDir::toNativeSeparators(modMain::DatabasePath())}));
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
}

// A stop during the pause before the power off skips only the power off:
// the run is logged as what its steps made it, a run that stored (and
// erased) as complete.
TEST_F(AutoFixture, AStopDuringThePowerOffPauseLogsTheRunAsItWent)
{
    // The serial lines before their dates.
    const QString finished = res(5510).section(QStringLiteral("Date"), 0, 0);
    const QString failed = res(5511).section(QStringLiteral("Date"), 0, 0);
    auto logged = [this](const QString& lead) {
        return std::any_of(link.serial.begin(), link.serial.end(),
                           [&lead](const QString& line) { return line.startsWith(lead); });
    };
    for (const bool removal : {true, false}) {
        SCOPED_TRACE(removal ? "stored and erased" : "stored and kept");
        link.calls.clear();
        link.serial.clear();
        link.during.clear();
        link.stop = false;
        ASSERT_TRUE(FourGasLog::oneSnapShot().write(folder.file(QStringLiteral("MV4820.DAT"))));
        AppSettings().AutoRemove = removal;
        // The pauses after the last store step: before the removal (when
        // chosen), then before the power off.
        int storeSteps = 0;
        int pauses = 0;
        link.during[QStringLiteral("ReadBinDump")] = [&] { ++storeSteps; };
        link.during[QStringLiteral("WaitTicks")] = [&] {
            if (storeSteps == LogFamilyCount && ++pauses == (removal ? 2 : 1))
                link.stop = true;
        };
        EXPECT_TRUE(mode.RunAutomaticMode());
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), removal);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
        EXPECT_TRUE(logged(finished));
        EXPECT_FALSE(logged(failed));
    }
    link.stop = false;
}

// The serial log says which step the ending program skipped in the
// operator's language, as its other lines.
TEST_F(AutoFixture, AStepSkippedForTheEndingProgramIsLoggedInTheOperatorsLanguage)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    int storeSteps = 0;
    link.during[QStringLiteral("ReadBinDump")] = [&] {
        if (++storeSteps == LogFamilyCount)
            link.stop = true;
    };
    EXPECT_FALSE(mode.RunAutomaticMode());
    const QString powerOffSkipped = res(21568);
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_TRUE(link.serial.contains(powerOffSkipped)) << link.serial.join('\n').toStdString();
    for (const QString& line : link.serial)
        EXPECT_FALSE(line.contains(QStringLiteral("skipped"))) << line.toStdString();
}

namespace {
class QuietEventView : public LinkEventView {
public:
    void setLamp(int, LampKind) override {}
    void setCalibrationLampsVisible(bool) override {}
    void setOptionCommandEnabled(int, bool) override {}
    bool CalibrationOpen() const override { return false; }
    void ShowCalibrationReading(const QString&) override {}
    void ShowPortError(const QString&, const QString&) override {}
};
} // namespace

// The instrument plugged in again while the run waits for its power off: the
// connection must not start a second run inside the first (which would
// download and erase again before the first has ended).
TEST_F(AutoFixture, AConnectionDuringTheRunStartsNoSecondRunInsideIt)
{
    AppSettings().AutoLoad = true;
    QuietEventView events;
    LinkEventHandler handler(link, view, events, instrument);
    int runs = 0;
    handler.setAutomaticMode([&] {
        ++runs;
        mode.RunAutomaticMode();
    });
    link.during[QStringLiteral("BodyPowerOff")] = [&] { handler.OnConnect(); };
    handler.OnConnect();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(link.calls.count(QStringLiteral("GetInstrument")), 1);
    EXPECT_EQ(link.calls.count(QStringLiteral("BodyPowerOff")), 1);
    EXPECT_EQ(link.operationDepth, 0);
}

// A data folder that cannot take the logs (here a file where the trend folder
// should be; a read-only mount likewise): a connection starts no automatic
// run, so nothing is copied, erased or switched off, and the log box says
// why in the operator's language. Once the folder is usable the mode runs.
TEST_F(AutoFixture, AnUnwritableDataFolderKeepsTheAutomaticModeFromStarting)
{
    AppSettings().AutoLoad = true;
    const QString data = modMain::DataFolder();
    ASSERT_TRUE(QDir(data).removeRecursively());
    {
        QFile blocking(data);
        ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    }
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        link.calls.clear();
        view.log.lines.clear();
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_TRUE(link.calls.empty());
        ASSERT_EQ(view.log.lines.size(), 2u);
        EXPECT_EQ(view.log.lines[0].first, res(21761));
        EXPECT_EQ(view.log.lines[0].second, LogBoxColor::Failure);
        EXPECT_TRUE(view.log.lines[1].first.contains(QDir::toNativeSeparators(data)))
            << view.log.lines[1].first.toStdString();
        EXPECT_TRUE(view.log.progress.isEmpty());
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);

    ASSERT_TRUE(QFile::remove(data));
    ASSERT_TRUE(QDir().mkpath(data));
    EXPECT_TRUE(mode.RunAutomaticMode());
    EXPECT_EQ(link.calls.count(QStringLiteral("BodyPowerOff")), 1);
}

namespace {

// An alarm trend (with its trend file) and an alarm event log in the image.
void writeImageWithLogs(const QString& path)
{
    ASSERT_TRUE(writeAlarmTrendImage(path));
}

// The fixed words after a text's last argument: the way out a line ends with.
QString wayOut(int id)
{
    const QString mark(QChar(0x1));
    const QString text = modMain::LoadResText(id, QVariantList(8, mark));
    return text.mid(text.lastIndexOf(mark) + 1);
}

// How many failure lines end with the way out `id` and name `about`.
int toldWayOut(const std::vector<std::pair<QString, std::uint32_t>>& lines, int id, const QString& about)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
        return line.second == LogBoxColor::Failure && line.first.endsWith(wayOut(id)) && line.first.contains(about);
    }));
}

bool toldBeforePowerOff(const std::vector<std::pair<QString, std::uint32_t>>& lines, const QString& part)
{
    for (const auto& [text, colour] : lines) {
        if (text.contains(part) && colour == LogBoxColor::Failure)
            return true;
    }
    return false;
}

} // namespace

// A trigger put into the database after the start checked it: each insert of
// a head row takes the row out again, and every store reports success. The
// instrument must not be erased, and the operator is told why.
TEST_F(AutoFixture, ATriggerThatTakesTheStoredRowsOutStopsTheRemoval)
{
    instrument.setRomNumber(4820);
    writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
    ASSERT_FALSE(HasFatalFailure());
    link.during[QStringLiteral("GetBinDump")] = [] {
        auto db = DataRoot::open();
        ASSERT_TRUE(db
                    && db->exec(QStringLiteral("CREATE TRIGGER T AFTER INSERT ON Log_Head BEGIN DELETE FROM "
                                               "Log_Head WHERE SeqNo=NEW.SeqNo; END")));
    };
    std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
    link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
    EXPECT_FALSE(mode.RunAutomaticMode());
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_EQ(DataRoot::count(QStringLiteral("Log_Head")), 0);
    EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, QDir::toNativeSeparators(modMain::DatabasePath())));
    EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, res(21740)));
    EXPECT_TRUE(link.serial.contains(res(5558)));
}

// A definition changed or a trigger made after the start, into a file this
// download has stored its rows in: the check before the erase refuses it,
// and says that this download's logs were written into it, never that the
// file "has been left unchanged".
TEST_F(AutoFixture, ADatabaseChangedAfterTheStartIsToldAsWrittenByThisDownload)
{
    instrument.setRomNumber(4820);
    const struct {
        const char* name;
        const char* change;
        const char* found;
    } cases[] = {
        {"a trigger", "CREATE TRIGGER Kept AFTER INSERT ON Log_Head BEGIN SELECT 1; END", "Kept"},
        {"a column added", "ALTER TABLE Log_Head ADD COLUMN Extra TEXT", "Extra"},
    };
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    const QString written = modMain::LoadResText(21466, {database, QStringLiteral("@")});
    const QString writtenStart = written.left(written.indexOf(QLatin1Char('@')));
    ASSERT_FALSE(writtenStart.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.during.clear();
        view.log.lines.clear();
        writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        link.during[QStringLiteral("GetBinDump")] = [&] {
            ASSERT_TRUE(DataRoot::open()->exec(QString::fromLatin1(c.change)));
        };
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_GE(DataRoot::count(QStringLiteral("Log_Head")), 1) << "the rows went into the changed file";
        bool toldWritten = false;
        for (const auto& [text, colour] : view.log.lines) {
            EXPECT_FALSE(text.contains(QLatin1String("left unchanged"))) << text.toStdString();
            toldWritten = toldWritten
                || (text.startsWith(writtenStart) && text.contains(QString::fromLatin1(c.found))
                    && colour == LogBoxColor::Failure);
        }
        EXPECT_TRUE(toldWritten);
        // The file goes back to the program's own definitions for the next case.
        auto db = DataRoot::open();
        ASSERT_TRUE(db->exec(QStringLiteral("DROP TRIGGER IF EXISTS Kept")));
        if (QString::fromLatin1(c.found) == QLatin1String("Extra")) {
            ASSERT_TRUE(db->exec(QStringLiteral("ALTER TABLE Log_Head DROP COLUMN Extra")));
        }
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Log_Head")));
    }
}

// What was found in the changed file is told in the operator's language as
// the rest of the line is: no English clause inside a Japanese text.
TEST_F(AutoFixture, ADatabaseChangedAfterTheStartNamesWhatItHoldsInTheOperatorsLanguage)
{
    instrument.setRomNumber(4820);
    const struct {
        const char* name;
        const char* change;
        const char* undo;
        int found; // the text naming what the file holds
    } cases[] = {
        {"a trigger", "CREATE TRIGGER Kept AFTER INSERT ON Log_Head BEGIN SELECT 1; END", "DROP TRIGGER Kept", 21627},
        {"a view", "CREATE VIEW Kept AS SELECT SeqNo FROM Log_Head", "DROP VIEW Kept", 21628},
    };
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.log.lines.clear();
        writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        link.during[QStringLiteral("GetBinDump")] = [&] {
            ASSERT_TRUE(DataRoot::open()->exec(QString::fromLatin1(c.change)));
        };
        EXPECT_FALSE(mode.RunAutomaticMode());
        const QString holds = modMain::LoadResText(21625, {modMain::LoadResText(c.found, {QStringLiteral("Kept")})});
        const QString line = modMain::LoadResText(21466, {database, holds});
        EXPECT_TRUE(view.log.has(line, LogBoxColor::Failure)) << line.toStdString();
        for (const auto& [text, colour] : view.log.lines)
            EXPECT_FALSE(text.contains(QLatin1String("it holds"))) << text.toStdString();
        auto db = DataRoot::open();
        ASSERT_TRUE(db->exec(QString::fromLatin1(c.undo)));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Log_Head")));
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Whatever takes a stored log out again between its store and the erase
// (another program, a lost write), the read-back finds it missing: its head
// row by its identity, or the samples of its trend file.
TEST_F(AutoFixture, ALogStoredButGoneBeforeTheEraseKeepsTheInstrumentsData)
{
    instrument.setRomNumber(4820);
    const struct {
        const char* name;
        std::function<void()> takeOut;
        int wayOut;
        QString about;
    } cases[] = {
        {"the alarm trend's head row",
         [] { ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = 2"))); }, 22164,
         QDir::toNativeSeparators(modMain::DatabasePath())},
        {"the alarm events' head row",
         [] { ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = 5"))); }, 22164,
         QStringLiteral("Alarm Events")},
        // Gone, it cannot be read: told so, with the file and the system's
        // reason, never as differing.
        {"the alarm trend's trend file",
         [] {
             QDirIterator files(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories);
             ASSERT_TRUE(files.hasNext());
             ASSERT_TRUE(QFile::remove(files.next()));
         },
         22163, QStringLiteral(".Dat could not be read (%1)").arg(SystemReason(ENOENT))},
        // A head that names no trend file has none to make readable: the
        // way out is to delete the log, and no empty path is shown.
        {"the alarm trend's trend file name",
         [] {
             ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("UPDATE Log_Head SET Names = NULL WHERE Types = 2")));
         },
         22160, res(22184)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.during.clear();
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
        QDir(modMain::DataFolder()).removeRecursively();
        QDir().mkpath(modMain::DataFolder());
        writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        // The power events are the last step: the others are committed.
        int steps = 0;
        link.during[QStringLiteral("ReadBinDump")] = [&] {
            if (++steps == LogFamilyCount)
                c.takeOut();
        };
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_EQ(toldWayOut(beforePowerOff, c.wayOut, c.about), 1);
        EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, res(21740)));
        EXPECT_TRUE(link.serial.contains(res(5558)));
    }
    // Nothing taken out: the same download erases.
    link.calls.clear();
    link.during.clear();
    ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
    writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
    EXPECT_TRUE(mode.RunAutomaticMode());
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
}

namespace {

// The last line of a run; `refusedFolder` is the trend folder a text of
// a refused folder names.
QString whereLine(int id, const QString& refusedFolder = {})
{
    return modMain::LoadResText(
        id, {QDir::toNativeSeparators(modMain::DatabasePath()), QDir::toNativeSeparators(refusedFolder)});
}

QStringList redLines(const std::vector<std::pair<QString, std::uint32_t>>& lines)
{
    QStringList red;
    for (const auto& [text, colour] : lines) {
        if (colour == LogBoxColor::Failure && !red.contains(text))
            red << text;
    }
    return red;
}

// One instrument's logs of every family: an interval and a bar-hole trend
// with an event each, an alarm trend, two snapshots, two alarm and two
// trouble events, a calibration and a bump test, two power events.
void writeImageOfEveryFamily(const QString& path)
{
    const auto at = [](int day, int hour, int minute) {
        return ImageBytes::date(QDateTime(QDate(2021, 3, day), QTime(hour, minute)));
    };
    const auto header = [](quint16 logNo, const QByteArray& date, quint8 type = 0x00) {
        return FourGasLog::header("SN4820", logNo, date, type);
    };
    const auto runs = [](quint16 value) {
        using IntervalItem::run;
        return std::vector<QByteArray>{run(value, 0, 30), run(209, 1, 30), run(0, 2, 30), run(4, 3, 30),
                                       IntervalItem::event(5, 0, 2)};
    };
    EventImageBuilder image;
    auto ring = image.ring();
    ring.header(header(1, at(4, 7, 0))).data(runs(3)).trailer(FourGasLog::trailer(0x20, at(4, 7, 30)));
    HeaderSpec bar = header(2, at(4, 12, 30), 0x40);
    bar.interval = 1;
    ring.header(bar).data(runs(45)).trailer(FourGasLog::trailer(0x60, at(4, 12, 31)));
    image.alarmBlock(0, header(1, at(4, 7, 10)), ImageBuilder::alarmRows(20, 0x0F));
    image.snapShot(0, header(1, at(4, 7, 5)), {3, 209, 0, 4, 0xFFFF}, {0, 0, 0, 0, 0});
    image.snapShot(1, header(2, at(4, 7, 11)), {545, 208, 1, 4, 0xFFFF}, {2, 0, 0, 0, 0});
    image.alarmEventBlock(0, header(1, at(4, 7, 0)), EventBytes::event(0, 2) + EventBytes::event(0, 3));
    image.troubleEventBlock(0, header(1, at(4, 7, 0)), EventBytes::event(15, 16) + EventBytes::event(2, 48));
    image.historyBlock(0, header(1, at(1, 9, 0)), EventBytes::calibration(0, 3, 1000));
    image.historyBlock(1, header(2, at(2, 9, 0)), EventBytes::bump(0, 480, 500, 1));
    image.powerEvent(0, 100, at(4, 6, 59), 1);
    image.powerEvent(1, 101, at(4, 11, 0), 0);
    ASSERT_TRUE(image.write(path));
}

void deleteRows(const QString& statement)
{
    auto db = DataRoot::open();
    ASSERT_TRUE(db && db->exec(statement)) << statement.toStdString();
    ASSERT_GT(db->changes(), 0) << statement.toStdString();
}

QString lastRowOf(const char* table)
{
    return QStringLiteral("DELETE FROM %1 WHERE SeqNo = (SELECT max(SeqNo) FROM %1)").arg(table);
}

} // namespace

// The power off empties the log box: every failure line of the run is
// written again after it, and one line says where the logs are now.
TEST_F(AutoFixture, AfterThePowerOffTheBoxKeepsWhyAndWhereTheLogsAre)
{
    constexpr int Erased = 21500, Kept = 21501, OnlyOnInstrument = 21502, ErasedOutOfStep = 21612;
    // Only on the instrument while a trend folder is a link: what to do
    // about it, not "download again".
    constexpr int FolderRefused = 21622;
    // Only on the instrument while it answers a marker of the proof in a
    // form that names no entry: it does so each time, so not "download again".
    constexpr int MarkerUnreadable = 22174;
    // Stored but for the logs that stopped the erase, which it names, and
    // all still on the instrument.
    constexpr int StoppedBy = 22165;
    instrument.setRomNumber(4820);
    TempFolder outside;
    const auto yearFolder = [] { return QDir(modMain::DataFolder()).filePath(QStringLiteral("15")); };
    const struct Case {
        const char* name;
        bool autoRemove;
        std::function<void(AutoFixture&)> arrange;
        std::function<QString()> told; // a failure line the run must show again; empty: none
        int where;
        std::function<QString()> refused = [] { return QString(); }; // the folder the last line names
    } cases[] = {
        {"stored and erased", true, [](AutoFixture&) {}, [] { return QString(); }, Erased},
        {"stored without removal", false, [](AutoFixture&) {}, [] { return QString(); }, Kept},
        {"refused year folder", true, [&](AutoFixture&) { ASSERT_TRUE(QFile::link(outside.path(), yearFolder())); },
         [&] { return modMain::LoadResText(21442, {QDir::toNativeSeparators(yearFolder())}); }, FolderRefused,
         yearFolder},
        {"linked data folder", true,
         [&](AutoFixture&) {
             ASSERT_TRUE(QDir(modMain::DataFolder()).removeRecursively());
             ASSERT_TRUE(QFile::link(outside.path(), modMain::DataFolder()));
         },
         [] { return modMain::LoadResText(21442, {QDir::toNativeSeparators(modMain::DataFolder())}); }, FolderRefused,
         [] { return modMain::DataFolder(); }},
        {"failed read-back", true,
         [](AutoFixture& f) {
             int steps = 0;
             f.link.during[QStringLiteral("ReadBinDump")] = [steps]() mutable {
                 if (++steps == LogFamilyCount) {
                     ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = 5")));
                 }
             };
         },
         [] { return QDir::toNativeSeparators(modMain::DatabasePath()); }, StoppedBy,
         [] { return QStringLiteral("Alarm Events (-)"); }},
        {"failed store step", true, [](AutoFixture& f) { QFile::remove(f.folder.file(QStringLiteral("MV4820.DAT"))); },
         [] { return res(21740); }, OnlyOnInstrument},
        {"removal not sent", true, [](AutoFixture& f) { f.link.clearEnd = ClearEnd::NotSent; },
         [] { return res(5435); }, Kept},
        {"copy out of step", true,
         [](AutoFixture& f) {
             f.link.answers[QStringLiteral("GetBinDump")] = false;
             f.link.copyInDoubt = true;
         },
         [] { return res(21430); }, OnlyOnInstrument},
        // Stored, and the copy not proven against the instrument before the
        // clear: no clear begins.
        {"copy in doubt after the store", true,
         [](AutoFixture& f) {
             int steps = 0;
             f.link.during[QStringLiteral("ReadBinDump")] = [&f, steps]() mutable {
                 if (++steps == LogFamilyCount)
                     f.link.copyInDoubt = true;
             };
         },
         [] { return res(21436); }, Kept},
        // The proof runs right after the copy, before anything is stored: a
        // copy it does not prove stores nothing, told as the proof ended.
        {"instrument gone while the copy was read again", true,
         [](AutoFixture& f) {
             f.link.proofEnd = {CopyProofEnd::Kind::InstrumentGone, 0x3FD};
         },
         [] { return res(22104); }, OnlyOnInstrument},
        // A block read again differs from the copy (a shifted copy, or memory
        // changed since): told as that, at its block; nothing came out of its
        // place.
        {"a block read again differs from the copy", true,
         [](AutoFixture& f) {
             f.link.proofEnd = {CopyProofEnd::Kind::Differs, 0x300};
         },
         [] { return modMain::LoadResText(22100, {QStringLiteral("0300")}); }, OnlyOnInstrument},
        {"a block read again differs from the copy, removal off", false,
         [](AutoFixture& f) {
             f.link.proofEnd = {CopyProofEnd::Kind::Differs, 0x180};
         },
         [] { return modMain::LoadResText(22100, {QStringLiteral("0180")}); }, OnlyOnInstrument},
        // A marker answered in its place by an answer that names no entry:
        // told as that, naming the marker, never as answers out of step.
        {"a marker's answer that names no entry", true,
         [](AutoFixture& f) {
             f.link.proofEnd = {CopyProofEnd::Kind::MarkerUnreadable, 0x3FF, 5};
         },
         [] { return modMain::LoadResText(22170, {QStringLiteral("XS,R,0005")}); }, MarkerUnreadable},
        {"a block read again not answered", true,
         [](AutoFixture& f) {
             f.link.proofEnd = {CopyProofEnd::Kind::Unread, 0x1FF};
         },
         [] { return modMain::LoadResText(22102, {QStringLiteral("01FF")}); }, OnlyOnInstrument},
        // The progress window's Cancel while the copy is read again: nothing
        // is stored; in the pause before the removal: nothing is erased.
        {"Cancel while the copy is read again", true,
         [](AutoFixture& f) {
             f.link.during[QStringLiteral("ProveCopy")] = [&f] {
                 f.view.canceled = true;
                 f.link.cancel = true;
                 f.link.proofEnd = {CopyProofEnd::Kind::Canceled, 0x3FC};
             };
         },
         [] { return res(22106); }, OnlyOnInstrument},
        {"Cancel in the pause before the removal", true,
         [](AutoFixture& f) {
             f.link.during[QStringLiteral("WaitTicks")] = [&f] {
                 f.view.canceled = true;
                 f.link.cancel = true;
             };
         },
         [] { return modMain::LoadResText(21434, {QDir::toNativeSeparators(modMain::DatabasePath())}); }, Kept},
        {"clear refused by the instrument", true, [](AutoFixture& f) { f.link.clearEnd = ClearEnd::Refused; },
         [] { return res(21613); }, Kept},
        {"bytes unasked in front of the clear's answers", true, [](AutoFixture& f) { f.link.outOfStepAtClear = true; },
         [] { return res(21610); }, ErasedOutOfStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.answers.clear();
        link.during.clear();
        link.connected = true;
        link.copyInDoubt = false;
        link.proofEnd = {CopyProofEnd::Kind::Proven};
        view.canceled = false;
        link.clearEnd = ClearEnd::Confirmed;
        link.outOfStepAtClear = false;
        view.log.lines.clear();
        view.finished = 0;
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
        QDir(modMain::DataFolder()).removeRecursively();
        QDir().mkpath(modMain::DataFolder());
        writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        AppSettings().AutoRemove = c.autoRemove;
        c.arrange(*this);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };

        const bool ok = mode.RunAutomaticMode();
        EXPECT_EQ(ok,
                  c.where != OnlyOnInstrument && c.where != FolderRefused && c.where != MarkerUnreadable
                      && c.where != StoppedBy && c.told().isEmpty());
        EXPECT_EQ(view.finished, 1);
        // The box says the memory is being cleared only when the clear is sent.
        const bool toldClearing = std::any_of(beforePowerOff.begin(), beforePowerOff.end(),
                                              [](const auto& line) { return line.first == res(21570); });
        EXPECT_EQ(toldClearing, link.calls.contains(QStringLiteral("BodyDataClear")));
        if (link.copyInDoubt) {
            EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        }
        if (link.proofEnd.kind != CopyProofEnd::Kind::Proven || view.canceled) {
            EXPECT_FALSE(toldBeforePowerOff(beforePowerOff, res(21436))) << "not told as bytes nobody asked for";
            if (link.proofEnd.kind != CopyProofEnd::Kind::OutOfStep) {
                EXPECT_FALSE(toldBeforePowerOff(beforePowerOff, res(22108))) << "not told as out of step";
            }
            EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        }
        const QString told = c.told();
        if (!told.isEmpty()) {
            EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, told));
        }
        // The final line, every failure line of the run in its order, where the logs are.
        ASSERT_GE(view.log.lines.size(), 2u);
        const auto& after = view.log.lines;
        EXPECT_EQ(after.front().first, res(ok ? 5410 : 5411));
        EXPECT_EQ(after.back().first, whereLine(c.where, c.refused()));
        EXPECT_EQ(redLines({after.begin() + 1, after.end() - 1}), redLines(beforePowerOff));
        if (!told.isEmpty()) {
            EXPECT_TRUE(toldBeforePowerOff({after.begin() + 1, after.end() - 1}, told));
        }
        EXPECT_TRUE(link.serial.contains(whereLine(c.where, c.refused())));
        QFile::remove(yearFolder());
        if (QFileInfo(modMain::DataFolder()).isSymLink())
            QFile::remove(modMain::DataFolder());
    }
}

// The instrument holds a text its answers cannot carry (here a comma in its
// station ID): the run reads nothing more, copies and erases nothing, the box
// says what to change on the instrument, and the last line says the logs are
// only there until then, not to download again. An answer refused as it came
// ends with the usual advice.
TEST_F(AutoFixture, AnInstrumentTextTheAnswersCannotCarryEndsTheRunSayingWhatToChange)
{
    ReplyRefusal comma;
    comma.kind = ReplyRefusal::Kind::SeparatorInText;
    comma.code = "XS,R";
    comma.text = ReplyRefusal::Text::StationId;
    ReplyRefusal garbled;
    garbled.kind = ReplyRefusal::Kind::Fields;
    garbled.code = "XP,R";
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (const ReplyRefusal& refusal : {comma, garbled}) {
            SCOPED_TRACE(refusal.logText().toStdString());
            link.calls.clear();
            link.serial.clear();
            view.log.lines.clear();
            link.answers[QStringLiteral("GetInstrument")] = false;
            link.refusal = refusal;
            EXPECT_FALSE(mode.RunAutomaticMode());
            EXPECT_FALSE(link.calls.contains(QStringLiteral("GetBinDump")));
            EXPECT_FALSE(link.calls.contains(QStringLiteral("GetFastBinDump")));
            EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
            ASSERT_FALSE(view.log.lines.empty());
            const QString last = view.log.lines.back().first;
            if (refusal.lasting()) {
                EXPECT_TRUE(view.log.has(modMain::LoadResText(22846, {res(22841)}), LogBoxColor::Failure));
                EXPECT_EQ(last, modMain::LoadResText(22849, {database}));
            } else {
                EXPECT_EQ(last, modMain::LoadResText(21502, {database}));
            }
            EXPECT_TRUE(link.serial.contains(last));
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A failed run says where its serial log is, for support, in the operator's
// language: SerialLog.log as the link writes it, or, when a failed step
// kept the log in ErrorLogs, that file and the log begun after it. A run
// that succeeded says nothing of it.
TEST_F(AutoFixture, AFailedRunSaysWhereItsSerialLogIs)
{
    const QString serialLog = QDir::toNativeSeparators(SerialLog::path());
    const QDir errorLogs(folder.file(QStringLiteral("ErrorLogs")));
    const struct Case {
        const char* name;
        bool fails;
        bool logBefore; // a serial log with lines when the run starts
        std::function<void(AutoFixture&)> arrange;
    } cases[] = {
        {"complete", false, true, [](AutoFixture&) {}},
        {"copy refused", true, false, [](AutoFixture& f) { f.link.answers[QStringLiteral("GetBinDump")] = false; }},
        {"a store step failed", true, true,
         [](AutoFixture& f) { QFile::remove(f.folder.file(QStringLiteral("MV4820.DAT"))); }},
    };
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MessageCatalog::setLanguage(language);
            link.answers.clear();
            view.log.lines.clear();
            QDir(errorLogs).removeRecursively();
            QFile::remove(SerialLog::path());
            ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
            writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
            if (c.logBefore) {
                ASSERT_TRUE(SerialLog::writeLine(QStringLiteral("before the run")));
            }
            c.arrange(*this);
            EXPECT_EQ(mode.RunAutomaticMode(), !c.fails);

            QStringList kept = errorLogs.entryList(QDir::Files);
            QStringList told;
            for (const auto& [text, colour] : view.log.lines) {
                if (text.contains(serialLog))
                    told << text;
            }
            if (!c.fails) {
                EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
                continue;
            }
            kept.sort();
            const QString expected = kept.isEmpty() ? modMain::LoadResText(22500, {serialLog})
                : kept.size() == 1
                ? modMain::LoadResText(22501, {QDir::toNativeSeparators(errorLogs.filePath(kept.value(0))), serialLog})
                : modMain::LoadResText(
                    22502, {kept.size(), QDir::toNativeSeparators(errorLogs.path()), kept.last(), serialLog});
            EXPECT_EQ(told, QStringList{expected}) << told.join('\n').toStdString();
            // Each failed step kept what the log held then: the copy's
            // failure once, each family that could not be stored once more.
            EXPECT_EQ(kept.size() > 1, QString(c.name) == "a store step failed");
        }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

namespace {

// Nothing stored and no trend file, and an image of every family of logs in
// place for the next run.
void startAfresh(const QString& image)
{
    {
        auto db = DataRoot::open();
        ASSERT_TRUE(db);
        for (const QString& table : LogKinds::WrittenDetailTables() + QStringList{QStringLiteral("Log_Head")})
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(table)));
    }
    QDir(modMain::DataFolder()).removeRecursively();
    QDir().mkpath(modMain::DataFolder());
    writeImageOfEveryFamily(image);
}

} // namespace

// A row that a store reported stored and that is gone before the erase
// (a clause of the table, another program, a lost write) keeps the
// instrument's data, whichever family it belongs to: the read-back counts
// every row that the image gave each stored log against the database.
TEST_F(AutoFixture, ADetailRowGoneBeforeTheEraseKeepsTheInstrumentsDataInEveryFamily)
{
    // The identity the instrument's read gives: its power events are filed under it.
    instrument.setRomNumber(4820);
    instrument.setSerialNo(QStringLiteral("SN4820"));
    // Its rows named as the Data page names its kind, never by a table.
    const auto rowsOf = [](int kind) {
        const QString mark(QChar(0x1));
        const QString reason = modMain::LoadResText(22166, {mark, mark, modMain::LoadResText(kind)});
        return reason.left(reason.indexOf(mark));
    };
    const struct {
        const char* name;
        std::function<void()> takeOut;
        // The way out the line gives, and what it names; 0 when it erases.
        int wayOut;
        QString says;
    } cases[] = {
        // One download's log is kept as it is stored: deleted, then downloaded.
        {"an interval trend's event",
         [] { deleteRows("DELETE FROM Interval_Event WHERE RelNo IN (SELECT SeqNo FROM Log_Head WHERE Types = 1)"); },
         22160, rowsOf(5624)},
        {"a bar-hole trend's event",
         [] { deleteRows("DELETE FROM Interval_Event WHERE RelNo IN (SELECT SeqNo FROM Log_Head WHERE Types = 9)"); },
         22160, rowsOf(5677)},
        {"an alarm trend's last sample",
         [] {
             QDirIterator files(modMain::DataFolder(), {QStringLiteral("al*")}, QDir::Files,
                                QDirIterator::Subdirectories);
             ASSERT_TRUE(files.hasNext());
             QFile file(files.next());
             ASSERT_TRUE(file.resize(file.size() - modTrendFile::RecordSize));
         },
         22160, QStringLiteral("samples")},
        {"a snapshot's reading", [] { deleteRows(lastRowOf("SnapShot")); }, 22160, rowsOf(5679)},
        // A log that gathers every download's rows gets them from the next.
        {"an alarm event", [] { deleteRows(lastRowOf("Alarm_Event")); }, 22162, rowsOf(5627)},
        {"a trouble event", [] { deleteRows(lastRowOf("Trouble_Event")); }, 22162, rowsOf(5628)},
        {"a power event", [] { deleteRows(lastRowOf("Power_Event")); }, 22162, rowsOf(5629)},
        {"a calibration", [] { deleteRows(lastRowOf("cHistory")); }, 22162, rowsOf(5673)},
        {"a bump test", [] { deleteRows(lastRowOf("Bump")); }, 22162, rowsOf(5110)},
        {"nothing", [] {}, 0, QString()},
    };
    // The tables whose names no Data page name holds ("SnapShot" and "Bump"
    // are words of the page as well), and the bump test's English folder,
    // whose log the list and the lines name in words ("Bump Test").
    const QStringList tables{
        QStringLiteral("Log_Head"),    QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event"),
        QStringLiteral("Alarm_Data"),  QStringLiteral("Alarm_Event"),   QStringLiteral("Trouble_Event"),
        QStringLiteral("Power_Event"), QStringLiteral("cHistory"),      QStringLiteral("BumpTest")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.during.clear();
        startAfresh(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        // The removal's wait comes after every store step has committed.
        bool takenOut = false;
        link.during[QStringLiteral("WaitTicks")] = [&] {
            if (!std::exchange(takenOut, true))
                c.takeOut();
        };
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
        const bool erases = c.says.isEmpty();
        EXPECT_EQ(mode.RunAutomaticMode(), erases);
        EXPECT_TRUE(takenOut);
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), erases);
        if (!erases) {
            EXPECT_GE(toldWayOut(beforePowerOff, c.wayOut, c.says), 1) << "one line a log";
            EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, res(21740)));
            EXPECT_TRUE(link.serial.contains(res(5558)));
        }
        for (const QString& table : tables) {
            for (const auto& [text, colour] : view.log.lines)
                EXPECT_FALSE(text.contains(table)) << text.toStdString();
            for (const QString& line : std::as_const(link.serial))
                EXPECT_FALSE(line.contains(table)) << line.toStdString();
        }
    }
}

namespace {

// The rows of a table as text, in their order: what the instrument's values
// came to on file.
QStringList rowsOf(const QString& table)
{
    QStringList rows;
    auto db = DataRoot::open();
    auto found = db ? db->query(QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(table)) : std::nullopt;
    while (found && found->next()) {
        QStringList values;
        for (int c = 0; c < found->columns().size(); ++c) {
            if (found->columns()[c].compare(QLatin1String("SeqNo"), Qt::CaseInsensitive) != 0
                && found->columns()[c].compare(QLatin1String("RelNo"), Qt::CaseInsensitive) != 0
                && found->columns()[c].compare(QLatin1String("WriteDates"), Qt::CaseInsensitive) != 0)
                values << found->value(c).toString();
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Deletes the one stored log of the kind as the Data page's list does.
void deleteOnTheDataPage(LogKind kind)
{
    auto db = DataRoot::open();
    ASSERT_TRUE(db);
    const auto shown = LogQueries::NodeListRows(*db, LogGroup::OfKind(kind));
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1u);
    const DeletionResult deleted = LogDeletion::DeleteOne(*db, kind, shown->front(), modMain::DataFolder());
    ASSERT_EQ(deleted.outcome, DeletionOutcome::Deleted) << deleted.error.toStdString();
}

} // namespace

// A row of an event or history log changed on file without touching its key
// (downloaded without the removal, then changed) is not the instrument's:
// the automatic mode with the removal keeps the instrument's data, names the
// log once with why and the way out, and says where the logs are. The advice
// followed (the log deleted on the Data page, downloaded again) stores the
// instrument's values and erases.
TEST_F(AutoFixture, AnEventOrHistoryRowChangedBesideItsKeyKeepsTheInstrumentsData)
{
    instrument.setRomNumber(4820);
    instrument.setSerialNo(QStringLiteral("SN4820"));
    const struct {
        const char* name;
        LogKind kind;
        const char* table;
        const char* change;
    } cases[] = {
        {"an alarm event's gas name", KindAlarmEvents, "Alarm_Event",
         "UPDATE Alarm_Event SET GasName = 'H2S' WHERE SeqNo = (SELECT min(SeqNo) FROM Alarm_Event)"},
        {"a trouble event's gas name", KindTroubleEvents, "Trouble_Event",
         "UPDATE Trouble_Event SET GasName = 'H2S' WHERE SeqNo = (SELECT min(SeqNo) FROM Trouble_Event)"},
        {"a power event's type and count", KindPowerEvents, "Power_Event",
         "UPDATE Power_Event SET Power_Type = 1 - Power_Type, LogCnt = LogCnt + 5 "
         "WHERE SeqNo = (SELECT min(SeqNo) FROM Power_Event)"},
        {"a calibration's before and after readings", KindCalHistory, "cHistory",
         "UPDATE cHistory SET Gas1Before = Gas1Before + 1, Gas1After = Gas1After - 1"},
        {"a bump test's pass or fail", KindBumpTest, "Bump", "UPDATE Bump SET Gas1Judge = 1 - Gas1Judge"},
    };
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh(image);
        ASSERT_FALSE(HasFatalFailure());
        link.during.clear();
        AppSettings().AutoRemove = false;
        ASSERT_TRUE(mode.RunAutomaticMode());
        const QStringList asTheInstrumentHolds = rowsOf(QString::fromLatin1(c.table));
        ASSERT_FALSE(asTheInstrumentHolds.isEmpty());
        deleteRows(QString::fromLatin1(c.change));
        ASSERT_FALSE(HasFatalFailure());

        AppSettings().AutoRemove = true;
        link.calls.clear();
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, res(21740)));
        // Its rows named as the Data page names its kind, never by a table.
        const QString rows = modMain::LoadResText(22168, {1, asTheInstrumentHolds.size(), StepTexts::KindName(c.kind)});
        EXPECT_EQ(toldWayOut(beforePowerOff, 22161, rows), 1) << "once, with the way out";
        const QString last = view.log.lines.back().first;
        EXPECT_TRUE(last.startsWith(modMain::LoadResText(22165, {QDir::toNativeSeparators(modMain::DatabasePath())})
                                        .section(QLatin1Char(','), 0, 0)))
            << last.toStdString();
        EXPECT_NE(rowsOf(QString::fromLatin1(c.table)), asTheInstrumentHolds) << "kept as it was stored";

        // The way out, as told.
        deleteOnTheDataPage(c.kind);
        ASSERT_FALSE(HasFatalFailure());
        link.calls.clear();
        view.log.lines.clear();
        EXPECT_TRUE(mode.RunAutomaticMode());
        EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_EQ(rowsOf(QString::fromLatin1(c.table)), asTheInstrumentHolds);
        for (const auto& [text, colour] : view.log.lines)
            EXPECT_NE(colour, LogBoxColor::Failure) << text.toStdString();
    }
}

// An instrument left clearing (every end that may still run is in
// AutoClearFixture.TheAutomaticModeSwitchesOffOnlyAClearThatCannotBeRunning)
// is looked for until one answers, and that one gets the buttons, not a run:
// no erase or power off follows by itself. The connection after that one
// runs the mode again, and a clear seen to end there lets the power off go
// after the one check every power off asks first.
TEST_F(AutoFixture, AnInstrumentLeftClearingGetsTheButtonsWhenItAnswersAgain)
{
    link.clearEnd = ClearEnd::Busy;
    EXPECT_FALSE(mode.RunAutomaticMode());
    ASSERT_TRUE(link.calls.contains(QStringLiteral("ProbeUntilAnswered")));
    EXPECT_TRUE(view.log.has(res(22204), LogBoxColor::Failure));

    link.calls.clear();
    view.log.lines.clear();
    view.down.fill(false);
    EXPECT_FALSE(mode.RunAutomaticMode());
    EXPECT_TRUE(link.calls.isEmpty()) << link.calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(view.log.has(res(22205), LogBoxColor::Failure));
    for (int button :
         {DownloadPage::AllDownload, DownloadPage::InstrumentInfo, DownloadPage::LoggerData, DownloadPage::PowerOff})
        EXPECT_TRUE(view.down[size_t(button)]) << button;
    EXPECT_FALSE(view.down[DownloadPage::ClearData]) << "clearing waits for a read of its information";

    link.clearEnd = ClearEnd::Confirmed;
    link.calls.clear();
    ASSERT_TRUE(FourGasLog::oneSnapShot().write(folder.file(QStringLiteral("MV4820.DAT"))));
    EXPECT_TRUE(mode.RunAutomaticMode());
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_EQ(link.calls.count(QStringLiteral("AskClearFinished")), 1);
}

// The cable moved to another instrument in the pause before the removal: the
// logs stored are the first one's, and the one there now is not erased. The
// box says the removal was not sent and which instrument is there.
TEST_F(AutoFixture, TheRemovalAfterTheCableMovedErasesNothing)
{
    AppSettings().AutoRemove = true;
    InstrumentIdentity b = InstrumentIdentity::of(instrument);
    b.serialNo = QStringLiteral("4820B00077");
    bool moved = false;
    link.during[QStringLiteral("WaitTicks")] = [&] {
        if (!std::exchange(moved, true))
            link.identity = b;
    };
    EXPECT_FALSE(mode.RunAutomaticMode());
    EXPECT_TRUE(moved);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
    // Nor is it switched off: the pages were read anew for it, but this run
    // downloaded the first one.
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_TRUE(toldBeforePowerOff(view.log.lines, res(21740)));
    EXPECT_TRUE(toldBeforePowerOff(view.log.lines, b.serialNo));
    EXPECT_FALSE(toldBeforePowerOff(view.log.lines, res(5435)));
    EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
    // The logs stored stay where they are told to be: in the database, and
    // on the instrument they came from.
    EXPECT_EQ(view.log.lines.back().first,
              modMain::LoadResText(21501, {QDir::toNativeSeparators(modMain::DatabasePath())}));
}

// The cable moved to another instrument after the clear, in the pause before
// the power off (with and without the removal): the one there now was never
// downloaded and is not switched off. The box says the power off was not
// sent and which instrument is there, and the buttons come back for it.
TEST_F(AutoFixture, ThePowerOffAfterTheCableMovedSwitchesNothingOff)
{
    for (const bool removal : {true, false}) {
        SCOPED_TRACE(removal ? "with the removal" : "without the removal");
        AppSettings().AutoRemove = removal;
        link.identity.reset();
        link.calls.clear();
        view.log.lines.clear();
        view.finished = 0;
        view.down.fill(false);
        InstrumentIdentity b = InstrumentIdentity::of(instrument);
        b.serialNo = removal ? QStringLiteral("4820B00078") : QStringLiteral("4820B00079");
        // The last pause of the run is the one before the power off.
        int pauses = 0;
        link.during[QStringLiteral("WaitTicks")] = [&] {
            if (++pauses == (removal ? 2 : 1))
                link.identity = b;
        };
        EXPECT_FALSE(mode.RunAutomaticMode());
        link.during.clear();
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), removal);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
        EXPECT_EQ(view.finished, 0);
        EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
        EXPECT_TRUE(toldBeforePowerOff(view.log.lines, b.serialNo));
        EXPECT_TRUE(view.log.has(res(5411), LogBoxColor::Failure));
        EXPECT_TRUE(view.down[DownloadPage::LoggerData]) << "the buttons come back for the instrument there now";
    }
    link.identity.reset();
}

namespace {

// The one trend file of the alarm trend writeImageWithLogs lays down.
QString alarmTrendFile()
{
    QDirIterator files(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

void flipFirstValue(const QString& trendFile)
{
    QFile file(trendFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(8));
    char byte = 0;
    ASSERT_TRUE(file.getChar(&byte));
    ASSERT_TRUE(file.seek(8));
    ASSERT_TRUE(file.putChar(char(byte ^ 0x5A)));
}

} // namespace

// The logs on file must be what the proven copy gives, not only as many: a
// log stored earlier from a wrong copy (or changed since, or written by an
// older version) that differs in its trend values, its rows or its head is
// named, as the Data page shows it, with what to do, and the instrument keeps
// its data. The store itself tells it too, rather than skipping it in silence
// as stored already. Deleted and downloaded again, the right values are
// stored and only then is the memory erased.
TEST_F(AutoFixture, AStoredLogThatDiffersFromTheCopyIsNamedAndKeepsTheInstrumentsData)
{
    instrument.setRomNumber(4820);
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    const struct {
        const char* name;
        std::function<void()> makeItDiffer;
        bool toldByTheStore;
        // The copy's logs are stored by a run before the change (the wrong
        // copy's run stores its own).
        bool storedFirst = true;
    } cases[] = {
        {"stored earlier from a wrong copy",
         [&] {
             // Its samples six seconds apart, not five.
             ASSERT_TRUE(writeAlarmTrendImage(image, 6));
             AppSettings().AutoRemove = false;
             ASSERT_TRUE(mode.RunAutomaticMode());
             AppSettings().AutoRemove = true;
             writeImageWithLogs(image);
         },
         true, false},
        {"its trend values changed", [] { flipFirstValue(alarmTrendFile()); }, true},
        {"a detail row more than the copy gives",
         [] {
             ASSERT_TRUE(DataRoot::open()->exec(
                 QStringLiteral("INSERT INTO Alarm_Data (SeqNo, RelNo, Datetimes, Gas1Value) "
                                "SELECT 999999, SeqNo, Dates, 1 FROM Log_Head WHERE Types = 2")));
         },
         true},
        {"its head changed",
         [] {
             ASSERT_TRUE(
                 DataRoot::open()->exec(QStringLiteral("UPDATE Log_Head SET LogNo = LogNo + 7 WHERE Types = 2")));
         },
         true},
        // Stored by this download, changed before the erase: only the check
        // before the erase can find it.
        {"its trend values changed after this download stored it",
         [&] {
             ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
             QDir(modMain::DataFolder()).removeRecursively();
             int steps = 0;
             link.during[QStringLiteral("ReadBinDump")] = [steps]() mutable {
                 if (++steps == LogFamilyCount)
                     flipFirstValue(alarmTrendFile());
             };
         },
         false},
    };
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    const QString start = modMain::GeneralDateText(QDateTime(QDate(2015, 6, 23), QTime(10, 20, 30)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
        QDir(modMain::DataFolder()).removeRecursively();
        QDir().mkpath(modMain::DataFolder());
        link.during.clear();
        writeImageWithLogs(image);
        ASSERT_FALSE(HasFatalFailure());
        AppSettings().AutoRemove = false;
        if (c.storedFirst) {
            ASSERT_TRUE(mode.RunAutomaticMode());
        }
        AppSettings().AutoRemove = true;
        c.makeItDiffer();
        ASSERT_FALSE(HasFatalFailure());
        link.calls.clear();
        link.serial.clear();
        std::vector<std::pair<QString, std::uint32_t>> beforePowerOff;
        link.during[QStringLiteral("BodyPowerOff")] = [&] { beforePowerOff = view.log.lines; };

        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        auto head = DataRoot::open()->query(QStringLiteral("SELECT SerialNo, Names FROM Log_Head WHERE Types = 2"));
        ASSERT_TRUE(head && head->next());
        const QString serialNo = head->value(0).toString().trimmed();
        const QString name = modMain::TrimBlanks(head->value(1).toString());
        // Named as the Data page lists it, with why and the way out, once:
        // by the store when it found it so, else by the check before the erase.
        const QVariantList listed{QStringLiteral("%1 (%2)").arg(name, start), res(5625), serialNo};
        const QString byTheStore = modMain::LoadResText(22183, listed + QVariantList{database});
        const QString byTheCheck = modMain::LoadResText(
            22160, listed + QVariantList{modMain::LoadResText(22180, {QDir::toNativeSeparators(alarmTrendFile())})});
        const auto times = [&](const QString& line) {
            return std::count_if(beforePowerOff.begin(), beforePowerOff.end(), [&](const auto& told) {
                return told.first == line && told.second == LogBoxColor::Failure;
            });
        };
        EXPECT_EQ(times(byTheStore), c.toldByTheStore ? 1 : 0);
        EXPECT_EQ(times(byTheCheck), c.toldByTheStore ? 0 : 1);
        EXPECT_EQ(toldWayOut(beforePowerOff, 22160, name), c.toldByTheStore ? 0 : 1);
        EXPECT_TRUE(toldBeforePowerOff(beforePowerOff, res(21740)));
        // The last line: every other log stored, this one not as the
        // instrument holds it, and the instrument holding them all.
        EXPECT_EQ(view.log.lines.back().first,
                  modMain::LoadResText(22165, {database, QStringLiteral("%1 (%2)").arg(name, start)}));
        bool serialTold = false;
        for (const QString& line : std::as_const(link.serial))
            serialTold = serialTold || (line.startsWith(res(21410).left(20)) && line.contains(name));
        EXPECT_TRUE(serialTold);
    }

    // The operator deletes that log on the Data page and downloads again: the
    // values the instrument holds are stored, then the memory is erased.
    link.during.clear();
    link.calls.clear();
    auto db = DataRoot::open();
    ASSERT_TRUE(
        db->exec(QStringLiteral("DELETE FROM Alarm_Data WHERE RelNo IN (SELECT SeqNo FROM Log_Head WHERE Types = 2)")));
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = 2")));
    ASSERT_TRUE(QFile::remove(alarmTrendFile()));
    EXPECT_TRUE(mode.RunAutomaticMode());
    EXPECT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
    for (const auto& [text, colour] : view.log.lines)
        EXPECT_NE(colour, LogBoxColor::Failure) << text.toStdString();
}

// The instrument is asked who it is just before the clear leaves, after the
// proof, the store and every check: a cable moved to another instrument
// after the proof's last block erases nothing, whenever it moved.
TEST_F(AutoFixture, TheCableMovedAfterTheProofErasesNothing)
{
    InstrumentIdentity b = InstrumentIdentity::of(instrument);
    b.serialNo = QStringLiteral("4820B00078");
    const struct {
        const char* name;
        const char* when;
        int nth;
    } moves[] = {
        {"during the last store step", "ReadBinDump", LogFamilyCount},
        {"in the pause before the removal", "WaitTicks", 1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        link.calls.clear();
        link.during.clear();
        link.identity.reset();
        instrument = clsInstrument();
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DELETE FROM Log_Head")));
        writeImageWithLogs(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        int seen = 0;
        link.during[QString::fromLatin1(m.when)] = [&] {
            if (++seen == m.nth)
                link.identity = b;
        };
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_GE(seen, m.nth);
        EXPECT_LT(link.calls.indexOf(QStringLiteral("ProveCopy")), link.calls.indexOf(QStringLiteral("ReadBinDump")));
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        // The instrument there now was never downloaded: it is named, and
        // neither erased nor switched off.
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
        EXPECT_TRUE(toldBeforePowerOff(view.log.lines, b.serialNo));
    }
}

// A failed or cancelled download still ends with the instrument switched
// off, once its identity was read in this connection: the identity read just
// before "RO,W" must be that one, and nothing of it is read again. Without
// an identity read, or with another instrument there, it stays on and the
// box says why, naming the instrument there.
TEST_F(AutoFixture, AFailedOrCancelledRunSwitchesOffTheInstrumentItIdentified)
{
    const InstrumentIdentity a{482010, QStringLiteral("USER-A"), QStringLiteral("STATION-A"),
                               QStringLiteral("4820A00011"), QStringLiteral("M4820-0011")};
    InstrumentIdentity b = a;
    b.serialNo = QStringLiteral("4820B00077");
    const auto cancelDuringTheRead = [](AutoFixture& f) {
        f.link.answers[QStringLiteral("GetInstrument")] = false;
        f.link.during[QStringLiteral("GetInstrument")] = [&f] {
            f.link.cancel = true;
            f.view.canceled = true;
        };
    };
    // The instrument's clock answer was impossible: the read stops at HC,R,
    // after the reads that identify it.
    const auto clockRefused = [](AutoFixture& f) {
        f.link.answers[QStringLiteral("GetInstrument")] = false;
        f.instrument.setFailLine(QStringLiteral("HC,R"));
    };
    const struct Case {
        const char* name;
        std::function<void(AutoFixture&)> arrange;
        bool identityRead;
        bool poweredOff;
        std::function<QString()> why; // the reason told when left on
    } cases[] = {
        {"cancel during the instrument read", cancelDuringTheRead, true, true, [] { return QString(); }},
        {"clock answer refused", clockRefused, true, true, [] { return QString(); }},
        {"cancel before the identity was read", cancelDuringTheRead, false, false,
         [&] { return modMain::LoadResText(22781, {a.serialNo}); }},
        {"another instrument at the power off", clockRefused, true, false,
         [&] {
             return modMain::LoadResText(21745, {b.serialNo, a.serialNo});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.calls.clear();
        link.serial.clear();
        link.answers.clear();
        link.during.clear();
        link.identity = a;
        link.identityBeforeFailure = c.identityRead;
        view.log.lines.clear();
        view.finished = 0;
        view.canceled = false;
        view.down.fill(false);
        c.arrange(*this);
        const bool other = c.why().contains(b.serialNo);
        if (other) {
            link.during[QStringLiteral("WaitTicks")] = [&] { link.identity = b; };
        }

        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), c.poweredOff);
        EXPECT_EQ(view.finished, c.poweredOff ? 1 : 0);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("GetBinDump")));
        // The identity is read once more, just before the power off.
        EXPECT_EQ(link.calls.count(QStringLiteral("GetRomNo")), 1);
        if (c.poweredOff) {
            EXPECT_EQ(link.calls.last(), QStringLiteral("BodyPowerOff"));
            EXPECT_EQ(link.calls.count(QStringLiteral("GetInstrument")), 1) << "nothing is read again";
            ASSERT_GE(view.log.lines.size(), 2u);
            EXPECT_EQ(view.log.lines[0].first, res(5411));
            EXPECT_EQ(view.log.lines[1], std::make_pair(modMain::LoadResText(22782, {a.serialNo}), LogBoxColor::Step));
            continue;
        }
        EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
        EXPECT_TRUE(view.log.has(c.why(), LogBoxColor::Failure));
        EXPECT_TRUE(link.serial.contains(c.why()));
        // Another instrument is read anew for the pages; one never
        // identified (a cancelled read) is not read again.
        EXPECT_EQ(link.calls.count(QStringLiteral("GetInstrument")), other ? 2 : 1);
        EXPECT_TRUE(view.down[DownloadPage::PowerOff]) << "the buttons come back";
    }
    link.identity.reset();
    link.identityBeforeFailure = false;
}

// The log box of a run that switched the instrument off says so, right under
// the final line, and names it; a power off it did not answer says nothing
// of the kind.
TEST_F(AutoFixture, TheBoxSaysTheInstrumentWasSwitchedOff)
{
    link.identity = InstrumentIdentity{482010, QStringLiteral("USER-A"), QStringLiteral("STATION-A"),
                                       QStringLiteral("4820A00011"), QStringLiteral("M4820-0011")};
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "unanswered");
        link.calls.clear();
        link.answers.clear();
        link.answers[QStringLiteral("BodyPowerOff")] = answered;
        view.log.lines.clear();
        ASSERT_TRUE(ImageBuilder().write(folder.file(QStringLiteral("MV4820.DAT"))));
        AppSettings().AutoRemove = false;
        EXPECT_TRUE(mode.RunAutomaticMode());
        ASSERT_TRUE(link.calls.contains(QStringLiteral("BodyPowerOff")));
        ASSERT_GE(view.log.lines.size(), 2u);
        EXPECT_EQ(view.log.lines[0].first, res(5410));
        const QString off = modMain::LoadResText(22782, {QStringLiteral("4820A00011")});
        EXPECT_EQ(view.log.count(off), answered ? 1 : 0);
        if (answered) {
            EXPECT_EQ(view.log.lines[1].first, off);
        }
    }
    link.identity.reset();
}

namespace {

// One record of a moment a memory holds twice, laid at `slot` of its area:
// the first record, or the second, whose values differ from the first's.
using TwiceRecord = std::function<void(EventImageBuilder& image, int slot, bool second)>;

// The words of a text between its inserted values ~from and ~to (from 0:
// its start).
QString textBetween(int id, int from, int to)
{
    const auto mark = [](int n) { return QStringLiteral("\x1f%1\x1f").arg(n); };
    QVariantList args;
    for (int n = 1; n <= 9; ++n)
        args << mark(n);
    const QString text = modMain::LoadResText(id, args);
    const QString after = from == 0 ? text : text.section(mark(from), 1);
    return after.section(mark(to), 0, 0);
}

// The trend files under the data folder, by name, with their bytes.
std::map<QString, QByteArray> trendFiles()
{
    std::map<QString, QByteArray> files;
    QDirIterator found(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        QFile file(found.next());
        files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}

} // namespace

// A healthy instrument can hold two records of one moment: switched on and
// off within a second, calibrated or bump-tested twice in one minute, a
// snapshot, an event block or a trend recorded twice. The store keeps the
// first as the log's own, and the second, whose values differ, beside it in
// a table of its own, told once in the box and the serial log; such a memory
// is erased, and the log's own rows and trend files equal a memory that held
// the first alone, with no line about a stored log that differs. Once the
// instrument's ring has moved past the first record, the copy holds only
// the second: it is on file as kept, and the erase goes ahead, told of no
// more. A database made before that table (upgraded when opened) gets the
// second record kept at the next download of both, and stores nothing
// twice. A database that holds the second record's values as the log's own
// (an earlier download of a memory that held the second alone) is not the
// instrument's first record: that still stops the erase.
TEST_F(AutoFixture, AMomentRecordedTwiceIsStoredOnceAndErased)
{
    instrument.setRomNumber(4820);
    instrument.setSerialNo(QStringLiteral("SN4820"));
    const auto at = [](int day, int hour, int minute) {
        return ImageBytes::date(QDateTime(QDate(2021, 3, day), QTime(hour, minute)));
    };
    const auto header = [](bool second, const QByteArray& date) {
        return FourGasLog::header("SN4820", second ? 2 : 1, date);
    };
    // The second event block describes its first gas otherwise: its events
    // read another gas caption.
    const auto eventHeader = [&](bool second) {
        HeaderSpec h = header(second, at(4, 7, 0));
        if (second)
            h.gases[0].full = 500;
        return h;
    };
    const struct {
        const char* name;
        TwiceRecord record;
        // The detail tables to compare; none for a trend log, whose trend
        // file is compared.
        QStringList tables;
    } cases[] = {
        {"two power events in one second",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.powerEvent(slot, second ? 101 : 100, at(4, 6, 59), second ? 0 : 1);
         },
         {QStringLiteral("Power_Event")}},
        {"two calibration blocks of one date",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.historyBlock(slot, header(second, at(1, 9, 0)),
                            EventBytes::calibration(0, second ? 5 : 3, second ? 990 : 1000));
         },
         {QStringLiteral("cHistory")}},
        {"two bump-test blocks of one date",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.historyBlock(slot, header(second, at(2, 9, 0)), EventBytes::bump(0, 480, 500, second ? 0 : 1));
         },
         {QStringLiteral("Bump")}},
        {"a snapshot twice",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.snapShot(slot, header(second, at(4, 7, 5)), {quint16(second ? 4 : 3), 209, 0, 4, 0xFFFF},
                        {0, 0, 0, 0, 0});
         },
         {QStringLiteral("SnapShot")}},
        {"two alarm-event blocks of one moment",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.alarmEventBlock(slot, eventHeader(second), EventBytes::event(0, 2));
         },
         {QStringLiteral("Alarm_Event")}},
        {"two trouble-event blocks of one moment",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.troubleEventBlock(slot, eventHeader(second), EventBytes::event(0, 16));
         },
         {QStringLiteral("Trouble_Event")}},
        // An alarm trend's rows lie in the block its number names.
        {"an alarm trend twice",
         [&](EventImageBuilder& b, int slot, bool second) {
             b.alarmBlock(slot, FourGasLog::header("SN4820", quint16(slot), at(4, 7, 10)),
                          ImageBuilder::alarmRows(second ? 40 : 20, 0x0F));
         },
         {}},
    };
    const QString image = folder.file(QStringLiteral("MV4820.DAT"));
    // A memory of the records given, the first record or the second, in order.
    const auto memoryOf = [&](const TwiceRecord& record, std::initializer_list<bool> seconds) {
        {
            auto db = DataRoot::open();
            ASSERT_TRUE(db);
            for (const QString& table : LogKinds::WrittenDetailTables()
                     + QStringList{QStringLiteral("Log_Head"), QStringLiteral("Second_Record")})
                ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(table)));
        }
        QDir(modMain::DataFolder()).removeRecursively();
        QDir().mkpath(modMain::DataFolder());
        EventImageBuilder b;
        int slot = 0;
        for (const bool second : seconds)
            record(b, slot++, second);
        ASSERT_TRUE(b.write(image));
    };
    // The memory once the ring has moved past the first record: the second
    // alone, in its own slot.
    const auto ringMoved = [&](const TwiceRecord& record) {
        EventImageBuilder b;
        record(b, 1, true);
        ASSERT_TRUE(b.write(image));
    };
    const QString keptWords = textBetween(DownloadTexts::BoxSecondRecordKept, 3, 4);
    const QString keptSerialLead = textBetween(DownloadTexts::SerialSecondRecordsKept, 0, 1);
    const auto toldKept = [&] {
        return std::count_if(view.log.lines.begin(), view.log.lines.end(),
                             [&](const auto& line) { return line.first.contains(keptWords); });
    };
    const auto toldKeptSerial = [&] {
        return std::count_if(link.serial.begin(), link.serial.end(),
                             [&](const QString& line) { return line.startsWith(keptSerialLead); });
    };
    const auto keptRows = [] {
        auto db = DataRoot::open();
        auto rows = db ? db->query(QStringLiteral("SELECT count(*) FROM Second_Record")) : std::nullopt;
        return rows && rows->next() ? rows->value(0).toLongLong() : -1;
    };
    const auto run = [&](bool removal) {
        AppSettings().AutoRemove = removal;
        link.calls.clear();
        link.during.clear();
        view.log.lines.clear();
        return mode.RunAutomaticMode();
    };
    const auto redLines = [&] {
        QStringList red;
        for (const auto& [text, colour] : view.log.lines) {
            if (colour == LogBoxColor::Failure)
                red << text;
        }
        return red;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the store makes of a memory that holds the first record alone.
        memoryOf(c.record, {false});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run(false));
        std::map<QString, QStringList> asKept;
        for (const QString& table : c.tables) {
            asKept[table] = rowsOf(table);
            ASSERT_FALSE(asKept[table].isEmpty()) << table.toStdString();
        }
        const auto filesAsKept = trendFiles();
        ASSERT_FALSE(c.tables.isEmpty() && filesAsKept.empty());

        memoryOf(c.record, {false, true});
        ASSERT_FALSE(HasFatalFailure());
        link.serial.clear();
        EXPECT_TRUE(run(true)) << redLines().join('\n').toStdString();
        // Power events alone: the clear erases nothing of them, so none is sent.
        const bool powerEventsAlone = c.tables == QStringList{QStringLiteral("Power_Event")};
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), !powerEventsAlone);
        EXPECT_TRUE(redLines().isEmpty()) << redLines().join('\n').toStdString();
        for (const QString& table : c.tables)
            EXPECT_EQ(rowsOf(table), asKept[table]) << table.toStdString();
        EXPECT_EQ(trendFiles(), filesAsKept);
        EXPECT_EQ(keptRows(), 1) << "the second record, kept beside the log";
        EXPECT_EQ(toldKept(), 1);
        EXPECT_EQ(toldKeptSerial(), 1) << link.serial.join('\n').toStdString();
        const QStringList keptAsStored = rowsOf(QStringLiteral("Second_Record"));

        // The ring has moved past the first record.
        ringMoved(c.record);
        ASSERT_FALSE(HasFatalFailure());
        link.serial.clear();
        EXPECT_TRUE(run(true)) << redLines().join('\n').toStdString();
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), !powerEventsAlone);
        EXPECT_TRUE(redLines().isEmpty()) << redLines().join('\n').toStdString();
        for (const QString& table : c.tables)
            EXPECT_EQ(rowsOf(table), asKept[table]) << table.toStdString();
        EXPECT_EQ(trendFiles(), filesAsKept);
        EXPECT_EQ(keptRows(), 1);
        EXPECT_EQ(toldKept(), 0) << "told once, when it was kept";
        EXPECT_EQ(toldKeptSerial(), 0);

        // A database made before the table of the records kept.
        {
            auto db = DataRoot::open();
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE Second_Record")));
            ASSERT_TRUE(modMain::UpgradeDatabase(*db));
        }
        EventImageBuilder again;
        c.record(again, 0, false);
        c.record(again, 1, true);
        ASSERT_TRUE(again.write(image));
        EXPECT_TRUE(run(true)) << redLines().join('\n').toStdString();
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyDataClear")), !powerEventsAlone);
        for (const QString& table : c.tables)
            EXPECT_EQ(rowsOf(table), asKept[table]) << table.toStdString();
        EXPECT_EQ(trendFiles(), filesAsKept);
        EXPECT_EQ(rowsOf(QStringLiteral("Second_Record")), keptAsStored) << "kept again, as before";

        // On file as an earlier download of the second record alone left it:
        // the instrument's first record is not on file.
        memoryOf(c.record, {true});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run(false));
        EventImageBuilder both;
        c.record(both, 0, false);
        c.record(both, 1, true);
        ASSERT_TRUE(both.write(image));
        EXPECT_FALSE(run(true));
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        EXPECT_TRUE(view.log.lines.back().first.startsWith(
            modMain::LoadResText(22165, {QDir::toNativeSeparators(modMain::DatabasePath())})
                .section(QLatin1Char(','), 0, 0)))
            << view.log.lines.back().first.toStdString();
    }
}

// The last line of a run whose store left a log out is true of the
// database, as the check finds it on file: an earlier download that stored
// every log of the memory has it say they are stored; without one it names
// the log the database lacks. What the run cannot read back is not told as
// stored (the image gone: only on the instrument, as before).
TEST_F(AutoFixture, AfterAStoreThatLeftALogOutTheLastLineSaysWhatTheDatabaseHolds)
{
    instrument.setRomNumber(4820);
    instrument.setSerialNo(QStringLiteral("SN4820"));
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    // The calibration history's head row, written anew by every download,
    // refused from now on.
    const auto refuseCalibrations = [] {
        ASSERT_TRUE(
            DataRoot::open()->exec(QStringLiteral("CREATE TRIGGER Refuses BEFORE INSERT ON Log_Head WHEN NEW.Types = 3 "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    };
    const struct {
        const char* name;
        bool earlierDownload;
        bool removal;
        std::function<void(AutoFixture&)> arrange;
        QString where;
    } cases[] = {
        {"every log stored by an earlier download", true, true, [&](AutoFixture&) { refuseCalibrations(); },
         modMain::LoadResText(21501, {database})},
        {"every log stored by an earlier download, without the removal", true, false,
         [&](AutoFixture&) { refuseCalibrations(); }, modMain::LoadResText(21501, {database})},
        {"the calibrations never stored", false, true, [&](AutoFixture&) { refuseCalibrations(); },
         modMain::LoadResText(22185, {database, QStringLiteral("Calibration Histories (-)")})},
        {"the image gone", true, true,
         [](AutoFixture& f) { QFile::remove(f.folder.file(QStringLiteral("MV4820.DAT"))); },
         modMain::LoadResText(21502, {database})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh(folder.file(QStringLiteral("MV4820.DAT")));
        ASSERT_FALSE(HasFatalFailure());
        link.during.clear();
        if (c.earlierDownload) {
            AppSettings().AutoRemove = false;
            ASSERT_TRUE(mode.RunAutomaticMode());
        }
        c.arrange(*this);
        ASSERT_FALSE(HasFatalFailure());
        AppSettings().AutoRemove = c.removal;
        link.calls.clear();
        link.serial.clear();
        view.log.lines.clear();
        EXPECT_FALSE(mode.RunAutomaticMode());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyDataClear")));
        ASSERT_FALSE(view.log.lines.empty());
        EXPECT_EQ(view.log.lines.back().first, c.where);
        EXPECT_TRUE(link.serial.contains(c.where));
        ASSERT_TRUE(DataRoot::open()->exec(QStringLiteral("DROP TRIGGER IF EXISTS Refuses")));
    }
}
