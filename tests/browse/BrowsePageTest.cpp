#include "StoredFixture.h"
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowsePage.h"
#include "common/FileFailureText.h"
#include "common/SharedFunctions.h"
#include "graph/uclZetGraph.h"
#include "records/trend/clsInterval.h"
#include "support/LogCapture.h"
#include "support/NotPlainTargets.h"
#include "support/ShortcutMarkers.h"
#include "support/TempFolder.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace StoredFixture;

namespace {

Gas combustible()
{
    Gas g;
    g.name = QStringLiteral("CH4");
    g.full = 100.0f;
    g.unit = QStringLiteral("%LEL");
    g.ratio = 50000.0f;
    g.point = 1;
    g.avr = 7.5f;
    g.max = 12.0f;
    g.maxDate = at(50);
    return g;
}

const std::vector<Sample> IntervalSamples{{0, 5}, {10, 6}, {20, 7}, {30, 8, 2.5f}, {40, 9}, {50, 120}};
const std::vector<BrowseFixture::Event> IntervalEvents{{10, -104}, {15, -174}, {25, -175}, {35, -173}, {45, -103}};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BrowsePageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Globals::CondensedSwitch = false;
        Globals::RawExportSwitch = false;
        Globals::OpState = 0;
        w = &start();
        page = &LogBrowsePage::of(*w);
    }
    void TearDown() override
    {
        Globals::DebugSwitch = false;
        Globals::CondensedSwitch = false;
        Globals::TrendSearchBefore = -30;
        Globals::TrendSearchAfter = 45;
        MainWindowTest::TearDown();
    }
    void open(int kind, qint64 seqNo)
    {
        w->CurrentKind = kind;
        w->CurrentSeqNo = seqNo;
        w->LoadBrowseData();
    }
    void click(int option) { w->optBrowse[option]->click(); }
    // The export of the shown log against its golden file.
    void expectGolden(const QString& name, int filterIndex = 1)
    {
        const QString path = folder.file(name);
        ASSERT_TRUE(page->WriteTextFile(path, filterIndex)) << name.toStdString();
        const QString golden = QStringLiteral(MV4820_FIXTURES "/browse/") + name;
        if (qEnvironmentVariableIsSet("MV4820_WRITE_GOLDEN"))
            QFile::copy(path, golden);
        EXPECT_EQ(readAll(path).toStdString(), readAll(golden).toStdString()) << name.toStdString();
        EXPECT_EQ(Globals::OpState, 0);
    }
    qint64 storeMainInterval()
    {
        return storeInterval(w->Instrument(), IntervalSamples, IntervalEvents, combustible(),
                             QStringLiteral("iv23102000_SN00000001"), at(3600));
    }

    frmMain* w = nullptr;
    LogBrowsePage* page = nullptr;
};

} // namespace

TEST_F(BrowsePageTest, EveryStoredKindOpensAndExportsItsLayout)
{
    const qint64 interval = storeMainInterval();
    Gas plain;
    plain.point = 1;
    const qint64 alarm = storeAlarm(w->Instrument(), {1.5f, 2.5f, 600.0f, -101.0f, 4.0f}, combustible(), at(0),
                                    QStringLiteral("al23102000_SN00000001"));
    const qint64 calibration = storeHistory(w->Instrument(), false);
    const qint64 bump = storeHistory(w->Instrument(), true);
    const qint64 snapshot = storeSnapshot(w->Instrument());
    const qint64 alarmEvents = storeEvents(5);
    const qint64 troubleEvents = storeEvents(6);
    const qint64 powerEvents = storeEvents(7);
    const qint64 sensors = storeEvents(8, true);

    open(1, interval);
    EXPECT_EQ(w->fraMenu[3]->title(), "Data View(Interval Trend)");
    EXPECT_TRUE(w->optBrowse[1]->isEnabled());
    EXPECT_TRUE(w->chkOutline->isEnabled());
    ASSERT_EQ(w->vfgBrowse->Rows(), 1 + 6 + 5 - 3);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 2), "6.0 %LEL");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(3, 2), "ALARM");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(4, 2), "7.0 ppm");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(5, 2), "8.0 vol%");
    EXPECT_EQ(w->zetGraph->SampleCount(), 6);
    EXPECT_FLOAT_EQ(w->zetGraph->valueY(0, 3), 50.0f) << "vol mode draws channel 4 converted";
    expectGolden("interval-comma.csv");
    expectGolden("interval-tab.csv", 2);
    expectGolden("interval-unit-field.csv", 5);
    Globals::DebugSwitch = true;
    expectGolden("interval-debug.csv");
    Globals::DebugSwitch = false;

    open(2, alarm);
    EXPECT_EQ(w->fraMenu[3]->title(), "Data View(Alarm Trend)");
    EXPECT_TRUE(w->optBrowse[1]->isEnabled());
    EXPECT_FALSE(w->chkEvent->isEnabled());
    EXPECT_EQ(w->vfgBrowse->Rows(), 6);
    EXPECT_EQ(page->TextFilter(), modMain::LoadResText(5703));
    expectGolden("alarm-comma.csv");
    expectGolden("alarm-unit-field.csv", 4);

    open(3, calibration);
    EXPECT_EQ(w->fraMenu[3]->title(), "Data View(Calibration History)");
    EXPECT_FALSE(w->optBrowse[1]->isEnabled());
    ASSERT_EQ(w->vfgBrowse->Rows(), 7);
    // Newest first.
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 3), "Fail(Span)");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(5, 3), "12.5 ppm");
    expectGolden("calibration.csv");
    open(10, bump);
    ASSERT_EQ(w->vfgBrowse->Rows(), 9);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(4, 3), "FAIL");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(8, 3), "PASS");
    expectGolden("bump.csv");

    open(11, snapshot);
    EXPECT_EQ(w->fraMenu[3]->title(), "Data View(SnapShot)");
    ASSERT_EQ(w->vfgBrowse->Rows(), 3);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 2), "30 ppm");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 2), "ALARM");
    EXPECT_EQ(w->vfgBrowse->model().CellBackColorAt(2, 2).value_or(0), 0x0000FFu);
    expectGolden("snapshot.csv");

    open(5, alarmEvents);
    ASSERT_EQ(w->vfgBrowse->Rows(), 4);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 3), "") << "newest first; a code without a word is empty";
    EXPECT_EQ(w->vfgBrowse->TextMatrix(3, 3), "ALARM");
    expectGolden("alarm-events.csv");
    open(6, troubleEvents);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 2), "Body");
    expectGolden("trouble-events-tab.csv", 2);
    open(7, powerEvents);
    ASSERT_EQ(w->vfgBrowse->Rows(), 3);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 2), "OFF") << "no value is OFF";
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 2), "ON");
    expectGolden("power-events.csv");
    open(8, sensors);
    EXPECT_EQ(w->vfgSummary->TextMatrix(1, 1), "SN00000001");
    ASSERT_EQ(w->vfgBrowse->Rows(), 3);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 2), "") << "a Null field is an empty cell";
    EXPECT_EQ(w->vfgBrowse->TextMatrix(2, 4), "500");
    expectGolden("sensor-history.csv");
    EXPECT_TRUE(notifier.notices.empty());
}

// The page watches the window's table and reads the window's members: it goes
// while the window is whole, not among the window's children after the
// window's own parts are gone, where the table's last events would reach it.
TEST_F(BrowsePageTest, ThePageGoesWhileTheWindowIsWhole)
{
    open(1, storeMainInterval());
    const QPointer<LogBrowsePage> watching = page;
    bool pageOutlivedTheTable = false;
    QObject::connect(w->vfgBrowse->viewport(), &QObject::destroyed, [&] { pageOutlivedTheTable = !watching.isNull(); });
    window.reset();
    EXPECT_TRUE(watching.isNull());
    EXPECT_FALSE(pageOutlivedTheTable);
}

TEST_F(BrowsePageTest, ViewOptionsByKindAndEachViewFilledOnce)
{
    const qint64 interval = storeMainInterval();
    open(1, interval);
    EXPECT_FALSE(page->BrowseViewFilled());
    const int renders = w->zetGraph->plotRenderCount();
    click(1);
    EXPECT_TRUE(page->BrowseViewFilled());
    EXPECT_GT(w->zetGraph->plotRenderCount(), renders) << "the first Graph click fills the graph again";
    w->vfgBrowse->setTextMatrix(1, 0, QStringLiteral("marker"));
    click(0);
    click(1);
    click(0);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 0), "marker") << "later switches refill nothing";

    // A bar-hole trend: no view at all, the summary alone.
    const qint64 barHoleSeq = storeEvents(9);
    open(9, barHoleSeq);
    EXPECT_FALSE(w->optBrowse[0]->isChecked());
    EXPECT_FALSE(w->optBrowse[1]->isChecked());
    EXPECT_FALSE(w->optBrowse[0]->isEnabled());
    EXPECT_FALSE(w->optBrowse[1]->isEnabled());
    EXPECT_FALSE(w->cmdBrowse[3]->isEnabled());
    EXPECT_TRUE(w->cmdBrowse[2]->isEnabled());
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 2), "");
    EXPECT_EQ(w->vfgSummary->TextMatrix(6, 0), "-----");
    expectGolden("barhole.csv");
    EXPECT_EQ(page->TextFilter(), modMain::LoadResText(5701));
    // The next log opens as a table.
    open(1, interval);
    EXPECT_TRUE(w->optBrowse[0]->isChecked());

    // Fewer than five usable samples: Table only.
    const qint64 shortLog = storeInterval(w->Instrument(), {{0, 1}, {10, 2}, {20, -101}, {30, 3}, {40, 4}}, {}, Gas{},
                                          QStringLiteral("iv23102000_SHORT"), at(3600));
    click(1);
    open(1, shortLog);
    EXPECT_TRUE(w->optBrowse[0]->isChecked());
    EXPECT_FALSE(w->optBrowse[1]->isEnabled());

    open(0, 0);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "No data selected. Select data to view.");
    EXPECT_EQ(notifier.notices[0].title, "No view Data");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(w->cmdBrowse[i]->isEnabled()) << i;
}

TEST_F(BrowsePageTest, AStoredTrendEndsAtItsFailureInTheSummary)
{
    const qint64 seqNo = storeInterval(w->Instrument(), {{0, 5}, {10, 6}, {20, 7}, {30, 8}, {40, 9}}, {{10, -150}},
                                       Gas{}, QStringLiteral("iv23102000_FAIL"), at(3600));
    open(1, seqNo);
    const QString start = modMain::GeneralDateText(OleDate::toDateTime(at(0)));
    const QString end = modMain::GeneralDateText(OleDate::toDateTime(at(10)));
    EXPECT_EQ(w->vfgSummary->TextMatrix(2, 1), start + " to " + end);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(3, 2), "Fail(ALK.)");
    EXPECT_EQ(w->vfgBrowse->TextMatrix(4, 0), "");
}

TEST_F(BrowsePageTest, AFailedExportKeepsTheOldFileAndSaysSo)
{
    open(1, storeMainInterval());
    const QString path = folder.file(QStringLiteral("kept.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old text\r\n");
    }
    // Writes beyond 64 bytes fail, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tight = previous;
    tight.rlim_cur = 64;
    LogCapture log("mv4820.browse");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = page->WriteTextFile(path, 1);
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), QByteArray("old text\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("kept.csv*")}, QDir::Files), QStringList{"kept.csv"});
    ASSERT_EQ(notifier.notices.size(), 1u);
    // The operator reads the file and why, as the file system gave it when
    // it took no more, in the words of the file-failure texts; the log keeps
    // the system's own.
    EXPECT_EQ(notifier.notices[0].text,
              modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotWritten, path, EFBIG})}));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].endsWith(qt_error_string(EFBIG))) << log.messages()[0].toStdString();
    EXPECT_EQ(Globals::OpState, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->ExportPath.isEmpty());

    // A folder that does not exist: nothing is made, the operator is told
    // why, for the table and the picture alike, in their language.
    const QString missing = folder.file(QStringLiteral("missing/x.csv"));
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        const QString expected =
            modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotWritten, missing, ENOENT})});
        notifier.notices.clear();
        EXPECT_FALSE(page->WriteTextFile(missing, 1));
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, expected);
        notifier.notices.clear();
        EXPECT_FALSE(page->WriteBitmapFile(missing));
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, expected);
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A picture the disk does not take keeps the old file, and the operator
// reads why as the system gave it at the failed write, not whatever error
// number some later call left behind.
TEST_F(BrowsePageTest, AFailedPictureSaysWhyTheDiskRefusedIt)
{
    open(1, storeMainInterval());
    const QString path = folder.file(QStringLiteral("kept.bmp"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    // Writes beyond 64 bytes fail, as on a full disk; a graph's bitmap is
    // far larger.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tight = previous;
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = page->WriteBitmapFile(path);
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), QByteArray("old picture"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("kept.bmp*")}, QDir::Files), QStringList{"kept.bmp"});
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text,
              modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotWritten, path, EFBIG})}));
    EXPECT_TRUE(w->ExportPath.isEmpty());
}

// A rename over a FIFO, a socket or a device would put the export in its
// place (a device node under /dev, for one run as root): the table and the
// picture refuse such a target, a link to one too, name it and say why in
// the operator's language, and leave it as it was; a link to a plain file
// is written through and stays a link.
TEST_F(BrowsePageTest, AnExportRefusesATargetThatIsNoPlainFile)
{
    open(1, storeMainInterval());
    const QStringList targets = NotPlainTargets::plant(folder.path(), QStringLiteral("csv"));
    ASSERT_FALSE(targets.isEmpty());
    const QStringList before = NotPlainTargets::entries(folder.path());
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (const QString& path : targets)
            for (const bool picture : {false, true}) {
                SCOPED_TRACE(path.toStdString() + (picture ? " picture" : " table"));
                MessageCatalog::setLanguage(language);
                const mode_t kind = NotPlainTargets::typeOf(path);
                notifier.notices.clear();
                EXPECT_FALSE(picture ? page->WriteBitmapFile(path) : page->WriteTextFile(path, 1));
                ASSERT_EQ(notifier.notices.size(), 1u);
                EXPECT_EQ(
                    notifier.notices[0].text,
                    modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotPlainFile, path})}));
                EXPECT_EQ(NotPlainTargets::typeOf(path), kind);
                EXPECT_EQ(NotPlainTargets::entries(folder.path()), before);
            }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);

    // Chosen in the save dialog: no question whether to replace it, the
    // refusal alone.
    page->setSaveChooser([&](const QString&, const QString&) { return LogBrowsePage::SaveChoice{targets[0], 1}; });
    notifier.notices.clear();
    notifier.answers = {true};
    page->cmdBrowse_Click(2);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
    EXPECT_EQ(NotPlainTargets::typeOf(targets[0]), mode_t(S_IFIFO));

    const QString plain = folder.file(QStringLiteral("plain.csv"));
    const QString link = folder.file(QStringLiteral("link.csv"));
    {
        QFile old(plain);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old text\r\n");
    }
    ASSERT_TRUE(QFile::link(plain, link));
    notifier.notices.clear();
    EXPECT_TRUE(page->WriteTextFile(link, 1));
    EXPECT_TRUE(notifier.notices.empty());
    EXPECT_EQ(NotPlainTargets::typeOf(link), mode_t(S_IFLNK));
    EXPECT_TRUE(readAll(plain).startsWith("MV-4820")) << readAll(plain).left(40).toStdString();
}

TEST_F(BrowsePageTest, SaveProposesNamesAndAsksBeforeReplacing)
{
    open(1, storeMainInterval());
    EXPECT_EQ(page->ProposedName(false), folder.path() + "/Sample.csv");
    EXPECT_EQ(page->ProposedName(true), folder.path() + "/Sample.bmp");
    EXPECT_EQ(page->TextFilter(), modMain::LoadResText(5703)) << "a %LEL gas offers five entries";

    const QString target = folder.file(QStringLiteral("a.txt"));
    QStringList offered;
    page->setSaveChooser([&](const QString& proposed, const QString&) {
        offered << proposed;
        return LogBrowsePage::SaveChoice{target, 3};
    });
    page->cmdBrowse_Click(2);
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(w->ExportPath, target);
    EXPECT_EQ(page->ProposedName(false), folder.path() + "/a.csv");
    EXPECT_EQ(page->ProposedName(true), folder.path() + "/a.bmp");

    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    notifier.answers = {false};
    page->cmdBrowse_Click(2);
    EXPECT_EQ(readAll(target), QByteArray("mine")) << "No leaves the old file";
    notifier.answers = {true};
    page->cmdBrowse_Click(2);
    EXPECT_TRUE(readAll(target).startsWith("MV-4820 Data Sample (Interval Trend)\r\n"));

    // In the graph view the save writes the graph as a bitmap.
    click(1);
    const QString picture = folder.file(QStringLiteral("g.bmp"));
    page->setSaveChooser([&](const QString&, const QString& filter) {
        EXPECT_EQ(filter, modMain::LoadResText(5712));
        return LogBrowsePage::SaveChoice{picture, 1};
    });
    page->cmdBrowse_Click(2);
    EXPECT_TRUE(readAll(picture).startsWith("BM"));
}

TEST_F(BrowsePageTest, AnAlarmEventFindsTheNearestAlarmTrend)
{
    const qint64 interval = storeMainInterval();
    const double event = at(10); // the ALARM event of the interval trend
    const qint64 before =
        storeAlarm(w->Instrument(), {1, 2, 3}, Gas{}, OleDate::addSeconds(event, -20), QStringLiteral("al_before"));
    const qint64 after =
        storeAlarm(w->Instrument(), {1, 2, 3}, Gas{}, OleDate::addSeconds(event, 10), QStringLiteral("al_after"));
    // Another serial number at the very moment is never chosen.
    EXPECT_TRUE(db()->exec(
        QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, Types, Dates, SerialNo) VALUES (99, 'x', 2, ?, 'OTHER')"),
        {LogDatabase::dateParam(event)}));

    open(1, interval);
    EXPECT_EQ(page->FindAlarmTrendNear(interval, "SN00000001", event), after);

    // The trend search window opens modally; the operator closes it again.
    int windowsOpened = 0;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&windowsOpened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++windowsOpened;
            modal->close();
        }
    });
    closer.start();

    // Clicking the table's ALARM cell hands the trend over.
    ASSERT_EQ(w->vfgBrowse->TextMatrix(3, 2), "ALARM");
    Globals::TrendSearchSeqNo = 0;
    page->vfgBrowse_MouseDown(1, 3, 2);
    EXPECT_EQ(Globals::TrendSearchSeqNo, after);
    EXPECT_EQ(windowsOpened, 1) << "the alarm trend opens in the trend search window";
    EXPECT_EQ(Globals::TrendSearchKind, 2);
    EXPECT_EQ(Globals::TrendSearchDate, event);
    Globals::TrendSearchSeqNo = 0;
    page->vfgBrowse_MouseDown(2, 3, 2);
    page->vfgBrowse_MouseDown(1, 2, 2);
    EXPECT_EQ(Globals::TrendSearchSeqNo, 0) << "right button and plain cells do nothing";

    // Equal distances: the earlier wins; 600 seconds or more: none.
    auto database = db();
    EXPECT_EQ(AlarmTrendSearch::FindAlarmTrendNear(*database, interval, "SN00000001", OleDate::addSeconds(event, -5),
                                                   -30, 45),
              before)
        << "15 s before and 15 s after";
    EXPECT_EQ(AlarmTrendSearch::FindAlarmTrendNear(*database, interval, "SN00000001", OleDate::addSeconds(event, 710),
                                                   -1000, 1000),
              -1);
    EXPECT_EQ(AlarmTrendSearch::FindAlarmTrendNear(*database, interval, "SN00000001", OleDate::addSeconds(event, 40),
                                                   -30, 30),
              after)
        << "both bounds belong to the window";
    EXPECT_EQ(AlarmTrendSearch::FindAlarmTrendNear(*database, interval, "O'Brien", event, -30, 45), -1)
        << "a quote in a serial number is only a character";

    // A click on the graph's ALARM marker does the same, with Event on.
    click(1);
    w->chkBrowse[5]->setChecked(true);
    page->chkBrowse_Click(5);
    w->zetGraph->Refresh();
    const auto& model = w->zetGraph->model();
    ASSERT_EQ(w->zetGraph->EventFlag(0, 0), "ALARM");
    const float x = w->zetGraph->xPos(float(model.events[0].entries[0].seconds));
    const float y = model.events[0].rowY;
    Globals::TrendSearchSeqNo = 0;
    w->chkBrowse[5]->setChecked(false);
    page->zetGraph_MouseDown(1, x, y);
    EXPECT_EQ(Globals::TrendSearchSeqNo, 0) << "markers off: no search";
    w->chkBrowse[5]->setChecked(true);
    page->zetGraph_MouseDown(2, x, y);
    EXPECT_EQ(Globals::TrendSearchSeqNo, after) << "any button on the graph";
    page->zetGraph_MouseMove(x, y);
    EXPECT_EQ(w->zetGraph->MousePointer(), 99) << "the alarm icon over a clickable marker";
    page->zetGraph_MouseMove(x, y + 5000);
    EXPECT_EQ(w->zetGraph->MousePointer(), 0);
    click(0);
    page->vfgBrowse_MouseMove(3, 2);
    EXPECT_EQ(w->vfgBrowse->viewport()->cursor().shape(), Qt::BitmapCursor);
    page->vfgBrowse_MouseMove(2, 2);
    EXPECT_EQ(w->vfgBrowse->viewport()->cursor().shape(), Qt::ArrowCursor);

    Globals::TrendSearchBefore = 100;
    Globals::TrendSearchAfter = 200;
    page->vfgBrowse_MouseDown(1, 3, 2);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "Trend data not found");
    EXPECT_EQ(notifier.notices[0].title, "Trend search");
}

// The page keeps the Condensed choice: a log too long to show whole turns it
// on, and it stays on for the logs opened after it.
TEST_F(BrowsePageTest, ALongIntervalTurnsThePagesCondensedSwitchOn)
{
    std::vector<Sample> samples;
    for (int i = 0; i < 10; ++i)
        samples.push_back({i * 10, 5.0f});
    const qint64 seqNo =
        storeInterval(w->Instrument(), samples, {}, Gas{}, QStringLiteral("iv23102000_LONG"), at(3600));
    const auto setCount = [seqNo](int dcount) {
        ASSERT_TRUE(db()->exec(QStringLiteral("UPDATE Log_Head SET Dcount=? WHERE SeqNo=?"), {dcount, seqNo}));
    };

    open(1, seqNo);
    EXPECT_FALSE(Globals::CondensedSwitch);
    EXPECT_EQ(w->vfgBrowse->Rows(), 1 + 10);

    setCount(54001);
    open(1, seqNo);
    EXPECT_TRUE(Globals::CondensedSwitch);
    EXPECT_EQ(w->vfgBrowse->Rows(), 1 + 3) << "ten equal readings shrink to their ends";

    setCount(10);
    open(1, seqNo);
    EXPECT_TRUE(Globals::CondensedSwitch);
    EXPECT_EQ(w->vfgBrowse->Rows(), 1 + 3);
}

TEST_F(BrowsePageTest, TableAndGraphBoxesOfTheInterval)
{
    std::vector<Sample> samples;
    // Forty changing readings, then twenty equal ones.
    for (int i = 0; i < 60; ++i)
        samples.push_back({i * 10, i < 40 ? float(i % 2) : 5.0f});
    const qint64 seqNo =
        storeInterval(w->Instrument(), samples, {{25, -104}}, Gas{}, QStringLiteral("iv23102000_BOXES"), at(3600));
    open(1, seqNo);
    ASSERT_EQ(w->vfgBrowse->Rows(), 62);

    // Event Only lists the event rows alone and takes Condensed away.
    w->chkEvent->setChecked(true);
    page->chkEvent_Click();
    EXPECT_EQ(w->vfgBrowse->Rows(), 2);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(1, 2), "ALARM");
    EXPECT_FALSE(w->chkOutline->isEnabled());
    w->chkEvent->setChecked(false);
    page->chkEvent_Click();
    EXPECT_TRUE(w->chkOutline->isEnabled());

    // Condensed reads the log again, thinned.
    w->chkOutline->setChecked(true);
    page->chkOutline_Click();
    EXPECT_TRUE(Globals::CondensedSwitch);
    EXPECT_LT(w->vfgBrowse->Rows(), 62) << "the equal readings are thinned";
    EXPECT_GE(w->vfgBrowse->Rows(), 1 + 40 + 1);
    w->chkOutline->setChecked(false);
    page->chkOutline_Click();
    EXPECT_EQ(w->vfgBrowse->Rows(), 62);

    // Zoom list and graph boxes.
    click(1);
    EXPECT_EQ(w->cmbBrowse->count(), 2) << "1 and 3 for 31 to 50 graph samples";
    page->cmbBrowse_Click(1);
    EXPECT_EQ(w->zetGraph->Zoom(), 3);
    w->chkBrowse[5]->setChecked(true);
    page->chkBrowse_Click(5);
    EXPECT_TRUE(w->zetGraph->EventVisible(0));
    w->chkBrowse[0]->setChecked(false);
    page->chkBrowse_Click(0);
    EXPECT_FALSE(w->zetGraph->SampleVisible(0));
    EXPECT_FALSE(w->zetGraph->EventVisible(0));
    w->chkBrowse[0]->setChecked(true);
    page->chkBrowse_Click(0);
    EXPECT_TRUE(w->zetGraph->EventVisible(0));
    w->chkBrowse[6]->setChecked(false);
    page->chkBrowse_Click(6);
    EXPECT_FALSE(w->zetGraph->CursorVisible());

    // Summary shows and hides the summary grid.
    const bool shown = UiShared::isShownFlag(w->vfgSummary);
    page->cmdBrowse_Click(3);
    EXPECT_NE(UiShared::isShownFlag(w->vfgSummary), shown);
    page->cmdBrowse_Click(3);
    EXPECT_EQ(UiShared::isShownFlag(w->vfgSummary), shown);

    // Export Raw Data: the next load writes the samples beside the program.
    w->chkRawData->setChecked(true);
    page->chkRawData_Click();
    EXPECT_TRUE(Globals::RawExportSwitch);
    open(1, seqNo);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("iv23102000_BOXES.csv"))));
    w->chkRawData->setChecked(false);
    page->chkRawData_Click();
    EXPECT_FALSE(Globals::RawExportSwitch);
}

// A box or option toggled otherwise than by the mouse (a screen reader's
// Toggle) acts as a click does: what it shows is what the page does.
TEST_F(BrowsePageTest, EveryBoxAndOptionActsOnItsToggle)
{
    std::vector<Sample> samples;
    for (int i = 0; i < 60; ++i)
        samples.push_back({i * 10, i < 40 ? float(i % 2) : 5.0f});
    open(1,
         storeInterval(w->Instrument(), samples, {{25, -104}}, Gas{}, QStringLiteral("iv23102000_TOGGLE"), at(3600)));
    struct Case {
        QCheckBox* box;
        int view; // 0 table, 1 graph
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {w->chkEvent, 0, [&] { return w->vfgBrowse->Rows() == 2; }},
        {w->chkOutline, 0, [] { return Globals::CondensedSwitch; }},
        {w->chkRawData, 0, [] { return Globals::RawExportSwitch; }},
        {w->chkBrowse[5], 1, [&] { return w->zetGraph->EventVisible(0); }},
        {w->chkBrowse[6], 1, [&] { return w->zetGraph->CursorVisible(); }},
    };
    for (const Case& c : cases) {
        click(c.view);
        c.box->setVisible(true);
        c.box->setEnabled(true);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(c.box);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->actionInterface(), nullptr);
        for (int turn = 0; turn < 2; ++turn) {
            box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(c.acted(), c.box->isChecked()) << c.box->objectName().toStdString() << " turn " << turn;
        }
    }
    // The view options likewise: toggling Graph shows the graph, Table the table.
    for (int view : {1, 0, 1}) {
        QAccessibleInterface* option = QAccessible::queryAccessibleInterface(w->optBrowse[view]);
        ASSERT_NE(option, nullptr);
        ASSERT_NE(option->actionInterface(), nullptr);
        option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_TRUE(w->optBrowse[view]->isChecked()) << view;
        EXPECT_EQ(w->zetGraph->isHidden(), view == 0) << view;
        EXPECT_EQ(w->vfgBrowse->isHidden(), view == 1) << view;
    }
}

// With an "&" before every text of both tables, the page's frame names the
// kind of the log it shows as it stands, and the graph's box a gas named with
// an "&": no "&" is taken as the marker of a shortcut key.
TEST_F(BrowsePageTest, TheFrameAndTheGasBoxShowTheirTextsAsTheyStand)
{
    const qint64 events = storeEvents(5);
    const qint64 interval = storeMainInterval();
    ASSERT_TRUE(db()->exec(QStringLiteral("UPDATE Log_Head SET Gas1Name = 'C&O' WHERE SeqNo = ?"), {interval}));
    const shortcutmarkers::MarkedTables marked;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "ja" : "en");
        MessageCatalog::setLanguage(language);
        open(5, events);
        QGroupBox* frame = w->fraMenu[frmMain::PageBrowse];
        EXPECT_FALSE(shortcutmarkers::TakesAShortcut(frame)) << frame->title().toStdString();
        EXPECT_EQ(shortcutmarkers::Shown(frame),
                  modMain::LoadResText(5151) + QLatin1Char('(') + modMain::LoadResText(5627) + QLatin1Char(')'));
        open(1, interval);
        click(1);
        EXPECT_FALSE(shortcutmarkers::TakesAShortcut(w->chkBrowse[0])) << w->chkBrowse[0]->text().toStdString();
        EXPECT_TRUE(shortcutmarkers::Shown(w->chkBrowse[0]).startsWith(QStringLiteral("C&O")));
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(BrowsePageTest, AnUnreadableDatabaseIsToldOnce)
{
    const qint64 seqNo = storeEvents(5);
    ASSERT_TRUE(db()->exec(QStringLiteral("DROP TABLE Alarm_Event")));
    // The engine's reason goes to the log; the operator reads the table's
    // text in their own language.
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        notifier.notices.clear();
        LogCapture log("mv4820.browse");
        open(5, seqNo);
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, modMain::LoadResText(5167));
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_TRUE(log.messages()[0].contains("Alarm_Event")) << log.messages()[0].toStdString();
        EXPECT_EQ(w->vfgBrowse->Rows(), 1) << "the headings alone";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);

    // The sensor history table is not one this program makes: without it
    // the table shows its headings, and nothing is wrong.
    notifier.notices.clear();
    const qint64 sensors = storeEvents(8);
    open(8, sensors);
    EXPECT_TRUE(notifier.notices.empty());
    EXPECT_EQ(w->vfgBrowse->Rows(), 1);
    EXPECT_EQ(w->vfgBrowse->TextMatrix(0, 2), "SensorNO");
    EXPECT_EQ(w->vfgSummary->TextMatrix(1, 1), "SN00000001");

    notifier.notices.clear();
    ASSERT_TRUE(db()->exec(QStringLiteral("DROP TABLE Log_Head")));
    open(5, seqNo);
    EXPECT_EQ(notifier.notices.size(), 1u) << "the record and the table fail; one message";
}

// A trend file that cannot be read is named to the operator with why, in
// their language throughout (the paths and the system's words aside): here a
// folder stands where the interval's file was, and then the month folder is
// a link, never followed.
TEST_F(BrowsePageTest, AnUnreadableTrendFileIsNamedWithWhy)
{
    const qint64 seqNo = storeMainInterval();
    const QString file = TrendStore::trendFilePath(QStringLiteral("06/15"), QStringLiteral("iv23102000_SN00000001"));
    const QString month = QFileInfo(file).path();
    TempFolder outside;
    struct Case {
        const char* name;
        std::function<bool()> plant;
        int why; // the clause that tells what stands there, ~1 its path
        QString whyPath;
    };
    const std::vector<Case> cases = {
        {"a folder at the file", [&] { return QFile::remove(file) && QDir().mkpath(file); }, 21592, file},
        {"the month folder a link",
         [&] { return QDir(month).removeRecursively() && QFile::link(outside.path(), month); }, 21591, month},
    };
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.plant());
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            notifier.notices.clear();
            open(1, seqNo);
            ASSERT_EQ(notifier.notices.size(), 1u);
            const QString text = notifier.notices[0].text;
            const QString why = modMain::LoadResText(c.why, {QDir::toNativeSeparators(c.whyPath)});
            EXPECT_EQ(text, modMain::LoadResText(21443, {why})) << text.toStdString();
            if (language == MessageCatalog::Language::Japanese) {
                QString words = text;
                words.remove(QDir::toNativeSeparators(file)).remove(QDir::toNativeSeparators(c.whyPath));
                EXPECT_FALSE(words.contains(englishWord)) << text.toStdString();
            }
        }
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
    }
}

// A database copied to another computer without its Data folder, or a trend
// file lost on its own: the log still opens as what the database holds, and
// the operator is told, in their language, which file its samples were to
// come from and why they could not.
TEST_F(BrowsePageTest, ALogWhoseSamplesAreGoneSaysSoWhenOpened)
{
    const qint64 interval = storeMainInterval();
    const qint64 alarm = storeAlarm(w->Instrument(), {1.5f, 2.5f, 600.0f, -101.0f, 4.0f}, combustible(), at(0),
                                    QStringLiteral("al23102000_SN00000001"));
    const QString intervalFile =
        TrendStore::trendFilePath(QStringLiteral("06/15"), QStringLiteral("iv23102000_SN00000001"));
    const QString alarmFile =
        TrendStore::trendFilePath(QStringLiteral("06/15"), QStringLiteral("al23102000_SN00000001"));
    struct Case {
        const char* name;
        std::function<bool()> lose;
    };
    const std::vector<Case> cases = {
        {"the files gone", [&] { return QFile::remove(intervalFile) && QFile::remove(alarmFile); }},
        {"the Data folder gone", [] { return QDir(modMain::DataFolder()).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.lose());
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            const struct {
                int kind;
                qint64 seqNo;
                const LogRecord& record;
                QString file;
            } logs[] = {{1, interval, w->IntervalRec(), intervalFile}, {2, alarm, w->AlarmRec(), alarmFile}};
            for (const auto& log : logs) {
                notifier.notices.clear();
                open(log.kind, log.seqNo);
                ASSERT_EQ(notifier.notices.size(), 1u);
                EXPECT_EQ(log.record.UnreadTrendFile(), log.file);
                const QString text = notifier.notices[0].text;
                EXPECT_EQ(text,
                          modMain::LoadResText(21443, {modMain::FileFailureText(log.record.UnreadTrendFileFailure())}))
                    << text.toStdString();
                // The file once, and what to do.
                if (log.record.UnreadTrendFileFailure().path == log.file) {
                    EXPECT_EQ(text.count(QDir::toNativeSeparators(log.file)), 1) << text.toStdString();
                }
                EXPECT_TRUE(text.contains(language == MessageCatalog::Language::English
                                              ? QStringLiteral("delete the log on the Data page and download it again")
                                              : QStringLiteral("データページでこのログを削除し、もう一度ダウンロード")))
                    << text.toStdString();
                EXPECT_FALSE(w->optBrowse[1]->isEnabled()) << "no graph without samples";
            }
            // What the database holds stays readable: the interval's events.
            open(1, interval);
            EXPECT_GT(w->vfgBrowse->Rows(), 1);
        }
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
    }
}
