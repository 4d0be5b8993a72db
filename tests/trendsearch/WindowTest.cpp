#include "TrendSearchFixtures.h"
#include "app/frmMainTestSupport.h"
#include "records/TrendTestSupport.h"
#include "support/ImageBuilder.h"
#include "support/NotPlainTargets.h"
#include "support/ShortcutMarkers.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "graph/uclZetGraph.h"
#include "logbook/TrendStore.h"
#include "records/trend/clsAlarms.h"
#include "trendsearch/TrendSearchGraph.h"
#include "trendsearch/TrendSearchTable.h"
#include "trendsearch/frmIntermittence.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

using UiShared::isShownFlag;

// Takes the place of the save dialog. Answers are handed out in the order they were queued, and
// what the window proposed is kept so that a test can check it afterwards.
class ScriptedChooser : public SaveFileChooser {
public:
    struct Asked {
        QString proposed;
        QString filter;
    };
    std::optional<SaveChoice> ChooseSaveFile(QWidget*, const QString& proposed, const QString& filter, int) override
    {
        asked.push_back({proposed, filter});
        // An empty queue counts as Cancel, so a test can press Export without queueing anything.
        // It also keeps front() from being called on an empty deque, which is undefined.
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<SaveChoice>> answers;
    std::vector<Asked> asked;
};

// The file is opened without text translation, so the CR LF pairs the tests count arrive
// unchanged. A file that cannot be opened gives "<missing>", which tells it apart from an empty
// one.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

class TrendSearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        AppSettings() = AppSettingsData{};
        // The notifier is a member of the fixture, so TearDown has to uninstall it before the
        // fixture goes; otherwise the installed pointer would dangle.
        Notifier::install(&notifier);
        // The remembered path is static and outlives a window, so a path left by one test would
        // change what the next one is offered.
        frmIntermittence::setExportPath(QString());
        chooser = std::make_shared<ScriptedChooser>();
    }
    void TearDown() override
    {
        // The window goes first, while the notifier is still installed and the members its
        // callbacks use still exist.
        window.reset();
        Notifier::install(nullptr);
        frmIntermittence::setExportPath(QString());
    }

    // Stores one alarm trend of 720 samples; its trend file is cut to
    // `samples` records. Answers its SeqNo.
    qint64 storeTrend(int samples = 720)
    {
        ImageBuilder image;
        image.alarmBlock(0, TrendSearchFixtures::coImageHeader(), ImageBuilder::alarmRows());
        clsAlarms logs;
        logs.setInstruments(root->instrument());
        logs.ReadBinaryLog(image.image());
        clsAlarm* log = logs.Item(1);
        EXPECT_EQ(log->Store(), TrendStore::Outcome::Stored);
        // Kept for the tests that remove the trend file or put something else in its place.
        trendFile = TrendStore::trendFilePath(log->GasBaseInfo(BaseInfoIndex::FolderID).toString(),
                                              log->GasBaseInfo(BaseInfoIndex::Names).toString());
        if (samples < 720) {
            QFile file(trendFile);
            // A record takes 28 bytes, so 5 samples leave 140 bytes. Only the file is cut; the row
            // in Log_Head stays as stored.
            EXPECT_TRUE(file.resize(qint64(samples) * 28));
        }
        // The query has no condition and the first row is taken, so the root should hold a single
        // trend. A failed or empty query gives -1.
        auto rows = root->db()->query(QStringLiteral("SELECT SeqNo FROM Log_Head"));
        return rows && rows->next() ? rows->value(QStringLiteral("SeqNo")).toLongLong() : -1;
    }

    // Opens a window without showing it; a test that needs it on the screen calls show() itself.
    // The previous window is destroyed once the new one has been built, so a reference from an
    // earlier call must not be used after the next one.
    frmIntermittence& open(qint64 seqNo, const BrowseViewState& view = {})
    {
        TrendSearchStart start;
        start.SeqNo = seqNo;
        start.Kind = 2;
        start.View = view;
        start.Width = 12195;
        start.Height = 9765;
        // The request is copied, but the record and grids it points to still belong to the window.
        // Its pointers are good only while that window lives.
        start.Print = [this](const PrintRequest& request) { printed.push_back(request); };
        start.Chooser = chooser;
        window = std::make_unique<frmIntermittence>(std::move(start));
        return *window;
    }

    // The second option is the graph. Check 0 is the gas, 5 is Event and 6 is Cursor; 1 to 4 stay
    // off because the window never shows those boxes.
    static BrowseViewState graphView(bool event = true, bool cursor = false, bool summary = false)
    {
        BrowseViewState view;
        view.Option = {false, true};
        view.Checks = {true, false, false, false, false, event, cursor};
        view.SummaryVisible = summary;
        return view;
    }

    // Held by pointer so that a test can swap in an empty root halfway. It is declared before the
    // window and so is destroyed after it.
    std::unique_ptr<TrendDataRoot> root = std::make_unique<TrendDataRoot>();
    ScriptedNotifier notifier;
    std::shared_ptr<ScriptedChooser> chooser;
    std::vector<PrintRequest> printed;
    std::unique_ptr<frmIntermittence> window;
    QString trendFile;
};

} // namespace

// The graph is offered from 5 samples on; with fewer the window keeps to
// its table whatever the Log Browse page showed.
TEST_F(TrendSearchWindowTest, ViewOfferedBySampleCount)
{
    struct Case {
        int samples;
        bool graphAsked;
        bool graphShown;
        bool graphOffered;
    };
    // 5 and 4 samples stand on either side of the limit. With 4 the graph is refused even when it
    // was asked for, and with 720 it is offered even when it was not.
    const Case cases[] = {
        {720, true, true, true},  {5, true, true, true},     {4, true, false, false},
        {4, false, false, false}, {720, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, graph asked " << c.graphAsked);
        // The window is closed before the data it was opened on is removed.
        window.reset();
        // The old root is destroyed here first; a plain assignment would build the new one while
        // the old one still stood. A new root is needed for each case because storeTrend takes the
        // first row it finds.
        root.reset();
        root = std::make_unique<TrendDataRoot>();
        BrowseViewState view = c.graphAsked ? graphView() : BrowseViewState{};
        frmIntermittence& w = open(storeTrend(c.samples), view);
        EXPECT_EQ(w.AlarmRec().DataCount(), c.samples);
        EXPECT_EQ(w.optBrowse[1]->isChecked(), c.graphShown);
        EXPECT_EQ(w.optBrowse[0]->isChecked(), !c.graphShown);
        EXPECT_EQ(w.optBrowse[1]->isEnabled(), c.graphOffered);
        EXPECT_EQ(isShownFlag(w.zetGraph), c.graphShown);
        EXPECT_EQ(isShownFlag(w.vfgBrowse), !c.graphShown);
        EXPECT_EQ(isShownFlag(w.cmbBrowse), c.graphShown);
        EXPECT_EQ(isShownFlag(w.chkBrowse[5]), c.graphShown);
        // One heading row, then one row for each sample left in the cut file, not for the 720 that
        // were stored.
        EXPECT_EQ(w.vfgBrowse->Rows(), c.samples + 1);
        // The end of the icon name follows the view: 0 while the graph is shown, G while the table
        // is.
        EXPECT_EQ(w.IconName(), c.graphShown ? "Alarm0" : "AlarmG");
    }
}

// Event, Cursor and the summary carry over from the Log Browse page.
TEST_F(TrendSearchWindowTest, CopiesTheBrowseStates)
{
    const qint64 seqNo = storeTrend();
    struct Case {
        bool event, cursor, summary;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.event << c.cursor << c.summary);
        // Each round opens a new window on the same stored trend, so nothing set in one round can
        // reach the next.
        frmIntermittence& w = open(seqNo, graphView(c.event, c.cursor, c.summary));
        EXPECT_EQ(w.chkBrowse[5]->isChecked(), c.event);
        EXPECT_EQ(w.chkBrowse[6]->isChecked(), c.cursor);
        EXPECT_EQ(w.zetGraph->EventVisible(TrendSearchGraph::CommonLabels), c.event);
        EXPECT_EQ(w.zetGraph->CursorVisible(), c.cursor);
        EXPECT_EQ(isShownFlag(w.vfgSummary), c.summary);
        EXPECT_EQ(w.vfgSummary->TextMatrix(6, 1), "720");
        // The graph counts samples from 0, so the alarm at index 360 is the one in row 361 of the
        // table.
        EXPECT_EQ(w.zetGraph->EventFlag(TrendSearchGraph::CommonLabels, 360), "Alarm");
        // The gas box is shown for the enabled gas; boxes 1 to 4 never are.
        EXPECT_TRUE(isShownFlag(w.chkBrowse[0]));
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(isShownFlag(w.chkBrowse[i]));
        EXPECT_EQ(w.cmbBrowse->count(), 7);
    }
}

TEST_F(TrendSearchWindowTest, CaptionsAndKindText)
{
    const qint64 seqNo = storeTrend();
    frmIntermittence& w = open(seqNo);
    EXPECT_EQ(w.windowTitle(), "MV-4820  - Data Logger Management Program [P.No.31743]");
    EXPECT_EQ(w.fraMenu->title(), "Data View(Alarm Trend)");
    EXPECT_EQ(w.cmdBrowse[0]->text(), "Print");
    EXPECT_EQ(w.cmdBrowse[4]->text(), "Return");
    EXPECT_FALSE(isShownFlag(w.cmdBrowse[1]));
    EXPECT_FALSE(isShownFlag(w.chkEvent));
    EXPECT_FALSE(w.chkEvent->isEnabled());
    EXPECT_EQ(w.CurrentKind(), 2);
    // Every control can be named by a screen reader.
    for (QWidget* control : w.findChildren<QWidget*>()) {
        // Only named direct children of the frame are checked. Qt builds unnamed helper widgets
        // inside combo boxes and grids, and those need no name here.
        if (control->parent() == w.fraMenu && !control->objectName().isEmpty()) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        }
    }
    EXPECT_FALSE(w.zetGraph->accessibleDescription().isEmpty());

    // The stored row is changed and the window opened again. Both openings pass Kind 2, so the new
    // title and icon can only come from the stored Sampling.
    ASSERT_TRUE(root->db()->exec(QStringLiteral("UPDATE Log_Head SET Sampling=2")));
    frmIntermittence& interval = open(seqNo);
    EXPECT_EQ(interval.fraMenu->title(), "Data View(Interval Trend)");
    EXPECT_EQ(interval.IconName(), "IntervalG");
    // Switching the view by its option alone must change the icon too, without a new opening.
    interval.optBrowse[1]->setChecked(true);
    EXPECT_EQ(interval.IconName(), "Interval0");
}

// With an "&" before every text of both tables, no control of the window takes
// one as the marker of a shortcut key: its captions, the kind in its frame's
// title among them, show as they stand, and so does a gas named with an "&".
TEST_F(TrendSearchWindowTest, NoTextOfTheTablesGivesAControlAShortcut)
{
    const qint64 seqNo = storeTrend();
    ASSERT_TRUE(root->db()->exec(QStringLiteral("UPDATE Log_Head SET Gas1Name = 'C&O'")));
    const shortcutmarkers::MarkedTables marked;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "ja" : "en");
        MessageCatalog::setLanguage(language);
        frmIntermittence& w = open(seqNo, graphView());
        EXPECT_TRUE(shortcutmarkers::Shown(w.chkBrowse[0]).startsWith(QStringLiteral("C&O")))
            << w.chkBrowse[0]->text().toStdString();
        // The list is joined and compared with an empty string so that a failure prints the
        // controls concerned instead of a bare count.
        EXPECT_EQ(shortcutmarkers::Taken(&w).join(QLatin1Char('\n')), QString());
        // The expected title is put together from the catalogue at run time, so it follows the
        // language of the round and whatever the tables hold at that moment.
        EXPECT_EQ(shortcutmarkers::Shown(w.fraMenu),
                  modMain::LoadResText(UiTexts::TextDataView) + QLatin1Char('(')
                      + modMain::LoadResText(UiTexts::TextAlarmTrend) + QLatin1Char(')'));
        EXPECT_EQ(w.fraMenu->accessibleName(), shortcutmarkers::Shown(w.fraMenu));
    }
    // TearDown leaves the language as it finds it, so a test that changes it puts English back
    // itself.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The captioned switches show their whole caption in both languages.
TEST_F(TrendSearchWindowTest, SwitchCaptionsAreNotCut)
{
    const qint64 seqNo = storeTrend();
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        frmIntermittence& w = open(seqNo);
        // Event and Cursor belong to the graph view, so the window is switched to it before their
        // widths are measured.
        w.optBrowse[1]->setChecked(true);
        // sizeHint() is the room the box needs for its caption in the current font and style; a
        // smaller width would cut the text.
        for (QCheckBox* box : {w.chkBrowse[5], w.chkBrowse[6]})
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(TrendSearchWindowTest, SwitchesActOnTheFilledGraph)
{
    frmIntermittence& w = open(storeTrend(), graphView(true, false));
    // One switch governs both the common labels and the labels of gas 0, so both are checked.
    w.chkBrowse[5]->setChecked(false);
    EXPECT_FALSE(w.zetGraph->EventVisible(TrendSearchGraph::CommonLabels));
    EXPECT_FALSE(w.zetGraph->EventVisible(0));
    w.chkBrowse[6]->setChecked(true);
    EXPECT_TRUE(w.zetGraph->CursorVisible());
    w.chkBrowse[0]->setChecked(false);
    EXPECT_FALSE(w.zetGraph->SampleVisible(0));
    w.cmbBrowse->setCurrentIndex(3);
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex(), so the
    // test sends the signal itself. Entry 3 stands for a zoom of 10.
    emit w.cmbBrowse->activated(3);
    EXPECT_EQ(w.zetGraph->Zoom(), 10);
    // Back to the table and to the graph again: refilled at zoom 1.
    w.optBrowse[0]->setChecked(true);
    EXPECT_FALSE(isShownFlag(w.zetGraph));
    EXPECT_FALSE(isShownFlag(w.chkBrowse[5]));
    w.optBrowse[1]->setChecked(true);
    EXPECT_EQ(w.zetGraph->Zoom(), 1);
    EXPECT_EQ(w.cmbBrowse->currentIndex(), 0);
    // The line was hidden through its box before the view changed; the refill brings it back.
    EXPECT_TRUE(w.zetGraph->SampleVisible(0));
}

TEST_F(TrendSearchWindowTest, SummaryTwiceRestoresTheLayout)
{
    frmIntermittence& w = open(storeTrend());
    // A copy of the position, taken before the summary is first shown, to compare with the
    // position after it is hidden again.
    const TwipRect before = w.twips().rect(w.vfgBrowse);
    w.cmdBrowse[3]->click();
    EXPECT_TRUE(isShownFlag(w.vfgSummary));
    const TwipRect summary = w.twips().rect(w.vfgSummary);
    // The table moves down to start 120 twips below the summary.
    EXPECT_NEAR(w.twips().rect(w.vfgBrowse).Top, summary.Bottom() + 120, 1e-6);
    w.cmdBrowse[3]->click();
    EXPECT_FALSE(isShownFlag(w.vfgSummary));
    const TwipRect after = w.twips().rect(w.vfgBrowse);
    EXPECT_NEAR(after.Top, before.Top, 1e-6);
    // Both top and height must come back. A table that only moved up would keep the height it had
    // been squeezed to.
    EXPECT_NEAR(after.Height, before.Height, 1e-6);
}

TEST_F(TrendSearchWindowTest, SnapsBackToTheMinimumSize)
{
    frmIntermittence& w = open(storeTrend());
    // The size is corrected while events are handled, so the window is shown and the event queue
    // run both before and after the resize.
    w.show();
    QApplication::processEvents();
    w.setOuterSize(6000, 4000);
    QApplication::processEvents();
    // Both requested sides lie below the minimum. The 15 twips of tolerance are one pixel at 96
    // dpi, the most that rounding to whole pixels should cost.
    EXPECT_GE(w.Width(), 11640 - 15);
    EXPECT_GE(w.Height(), 8250 - 15);
}

TEST_F(TrendSearchWindowTest, PrintHandsOverItsOwnGrids)
{
    frmIntermittence& w = open(storeTrend());
    w.cmdBrowse[0]->click();
    // The same button serves both views; the second request must be marked as a graph report.
    w.optBrowse[1]->setChecked(true);
    w.cmdBrowse[0]->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].DataType, 2);
    // The number stays 0 although the trend is a stored one: the request carries the record itself
    // through AlarmData.
    EXPECT_EQ(printed[0].SeqNo, 0);
    EXPECT_FALSE(printed[0].GraphReport);
    // Addresses are compared, not contents, so handing over a copy of the record or of a grid
    // would fail here.
    EXPECT_EQ(printed[0].AlarmData, &w.AlarmRec());
    EXPECT_EQ(printed[0].BrowseGrid, &w.vfgBrowse->model());
    EXPECT_EQ(printed[0].SummaryGrid, &w.vfgSummary->model());
    EXPECT_EQ(printed[0].Caller, &w);
    EXPECT_TRUE(printed[1].GraphReport);
}

// The first export proposes Sample.csv in the start folder; the file is
// written with the chosen filter's separator and remembered for the run.
TEST_F(TrendSearchWindowTest, ExportRemembersTheNameForTheRun)
{
    const qint64 seqNo = storeTrend();
    frmIntermittence& w = open(seqNo);
    const QString txt = root->file("trend.txt");
    // Filter 2 is the tab entry. The file is named .txt, so the tabs expected below show that the
    // filter decides the separator, not the ending.
    chooser->answers.push_back(SaveChoice{txt, 2});
    w.cmdBrowse[2]->click();
    ASSERT_EQ(chooser->asked.size(), 1u);
    EXPECT_EQ(chooser->asked[0].proposed, root->path() + "/Sample.csv");
    EXPECT_TRUE(chooser->asked[0].filter.startsWith("Comma csv (*.csv)|*.csv|Tab csv"));
    const QString written = readAll(txt);
    EXPECT_TRUE(written.startsWith("MV-4820 Data Sample (Alarm Trend)\r\nProperty\tValue\r\n"));
    EXPECT_TRUE(written.endsWith("\r\n\r\n"));
    // One title line, 11 summary rows, 721 table rows and the empty line at the end make 734.
    EXPECT_EQ(written.count("\r\n"), 734);
    EXPECT_EQ(frmIntermittence::ExportPath(), txt);

    // Cancel: nothing changes.
    w.cmdBrowse[2]->click();
    // The folder and base name of the last export are proposed again, but the ending goes back to
    // that of the table export: trend.txt becomes trend.csv.
    EXPECT_EQ(chooser->asked[1].proposed, root->path() + "/trend.csv");
    EXPECT_EQ(frmIntermittence::ExportPath(), txt);

    // A new opening proposes the remembered name; the graph as a bitmap.
    frmIntermittence& again = open(seqNo, graphView());
    const QString bmp = root->file("trend.bmp");
    chooser->answers.push_back(SaveChoice{bmp, 1});
    // The window is shown and its events are run first, so that the picture is taken of a graph
    // that has been laid out.
    again.show();
    QApplication::processEvents();
    again.cmdBrowse[2]->click();
    EXPECT_EQ(chooser->asked[2].proposed, root->path() + "/trend.bmp");
    EXPECT_TRUE(chooser->asked[2].filter.startsWith("Bitmap bmp (*.bmp)"));
    // A bitmap file starts with the letters BM. The rest is binary and does not survive the
    // conversion to text, so nothing more is compared.
    EXPECT_TRUE(readAll(bmp).startsWith("BM"));
    EXPECT_EQ(frmIntermittence::ExportPath(), bmp);
}

TEST_F(TrendSearchWindowTest, OverwriteQuestion)
{
    frmIntermittence& w = open(storeTrend());
    const QString path = root->file("old.csv");
    {
        // The inner block closes the file, which flushes its contents to disk before the export
        // looks at it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // No: nothing written and the remembered name stays.
    chooser->answers.push_back(SaveChoice{path, 1});
    notifier.answers = {false};
    w.cmdBrowse[2]->click();
    EXPECT_EQ(readAll(path), "old");
    EXPECT_TRUE(frmIntermittence::ExportPath().isEmpty());
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "File Found. Over Write OK?");
    EXPECT_EQ(notifier.notices[0].title, "Override");

    // Filter 4 is also a comma-separated entry, as the row checked below shows.
    chooser->answers.push_back(SaveChoice{path, 4});
    notifier.answers = {true};
    w.cmdBrowse[2]->click();
    const QString written = readAll(path);
    EXPECT_TRUE(written.startsWith("MV-4820 Data Sample"));
    // The date is the one in the image header: the stored trend's alarm moment falls on sample
    // 360, which is row 361.
    EXPECT_TRUE(written.contains("\r\n361,2015/06/23 10:20:30,"));
    EXPECT_EQ(frmIntermittence::ExportPath(), path);
}

// A file that cannot be written is told, and the remembered name stays.
// A folder is never replaced: no question whether to, the refusal alone.
TEST_F(TrendSearchWindowTest, FailedExportIsToldAndForgotten)
{
    frmIntermittence& w = open(storeTrend());
    // A name is remembered beforehand, so that the check at the end can tell a kept path from one
    // that was cleared or replaced.
    frmIntermittence::setExportPath(root->file("before.csv"));
    const QString blocked = root->file("blocked.csv");
    // The folder carries the very name the export will be given, and holds another folder so that
    // any attempt to replace it would leave a trace.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inner"));
    chooser->answers.push_back(SaveChoice{blocked, 1});
    // A yes is ready in case a question is asked. A question counts as a notice as well, so the
    // count of one below proves that only the refusal came.
    notifier.answers = {true};
    w.cmdBrowse[2]->click();
    ASSERT_EQ(notifier.notices.size(), 1u);
    // The file and why, in the words of the file-failure texts.
    EXPECT_EQ(notifier.notices[0].text,
              modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::Folder, blocked})}));
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
    EXPECT_EQ(frmIntermittence::ExportPath(), root->file("before.csv"));
    EXPECT_TRUE(QFileInfo(blocked + "/inner").isDir());
}

// A FIFO or a socket under the chosen name (or a link to one) is never
// replaced: the export asks nothing about it and refuses it at once, for
// the table and the picture, and leaves it as it was.
TEST_F(TrendSearchWindowTest, AnExportRefusesATargetThatIsNoPlainFileWithoutAQuestion)
{
    const QStringList targets = NotPlainTargets::plant(root->path(), QStringLiteral("csv"));
    // Without this check an empty list would let the loops pass without testing anything.
    ASSERT_FALSE(targets.isEmpty());
    const qint64 seqNo = storeTrend();
    for (const bool picture : {false, true}) {
        frmIntermittence& w = open(seqNo, picture ? graphView() : BrowseViewState{});
        if (picture) {
            w.show();
            QApplication::processEvents();
        }
        for (const QString& path : targets) {
            SCOPED_TRACE(path.toStdString() + (picture ? " picture" : " table"));
            // The type is read before the export, to be compared afterwards: a target replaced by
            // a plain file would show a different one.
            const mode_t kind = NotPlainTargets::typeOf(path);
            chooser->answers.push_back(SaveChoice{path, 1});
            // Cleared for each target, so that the count of one belongs to this export alone.
            notifier.notices.clear();
            notifier.answers = {true};
            w.cmdBrowse[2]->click();
            ASSERT_EQ(notifier.notices.size(), 1u);
            EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
            EXPECT_EQ(NotPlainTargets::typeOf(path), kind);
            EXPECT_TRUE(frmIntermittence::ExportPath().isEmpty());
        }
    }
}

// A trend whose samples cannot be had opens as an empty table, and says so.
TEST_F(TrendSearchWindowTest, MissingOrUnreadableTrendFileOpensEmpty)
{
    const qint64 seqNo = storeTrend();
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "missing");
        QFile::remove(trendFile);
        if (unreadable) {
            // A folder in place of the trend file makes it unreadable for any user, which taking
            // away permissions would not do for root.
            ASSERT_TRUE(QDir().mkpath(trendFile));
        }
        notifier.notices.clear();
        frmIntermittence& w = open(seqNo, graphView());
        EXPECT_EQ(w.AlarmRec().DataCount(), 0);
        EXPECT_TRUE(w.optBrowse[0]->isChecked());
        EXPECT_FALSE(w.optBrowse[1]->isEnabled());
        EXPECT_EQ(w.vfgBrowse->Rows(), 1);
        // The head of the trend comes from the database, so the summary is still filled when the
        // samples are gone.
        EXPECT_EQ(w.vfgSummary->TextMatrix(1, 1), w.AlarmRec().GasBaseInfo(0).toString());
        w.show();
        QApplication::processEvents();
        // Counted after the window has been shown, so a notice given twice, once on opening and
        // once on showing, would fail.
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, "Trend data not found");
        EXPECT_EQ(notifier.notices[0].title, "Trend search");
        w.close();
        // In the second round the path is a folder, which QFile::remove does not delete.
        QDir(trendFile).removeRecursively();
    }
}

// Opened on its table or on its graph (then switched to the table), the
// window shows the alarm moment in the middle of the table.
TEST_F(TrendSearchWindowTest, ShownTableCentresTheAlarmMoment)
{
    const qint64 seqNo = storeTrend();
    for (const bool fromGraph : {false, true}) {
        frmIntermittence& w = open(seqNo, fromGraph ? graphView() : BrowseViewState{});
        w.show();
        // Handling one event may post another, so several rounds are run to let the layout and the
        // scrolling settle.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (fromGraph) {
            w.optBrowse[0]->click();
            QApplication::processEvents();
        }
        ASSERT_TRUE(w.vfgBrowse->isVisible());
        const int top = w.vfgBrowse->model().TopRow();
        const int bottom = w.vfgBrowse->BottomRow();
        EXPECT_LT(top, TrendSearchTable::MomentRow) << "from graph " << fromGraph;
        EXPECT_GT(bottom, TrendSearchTable::MomentRow) << "from graph " << fromGraph;
        // The middle may be off by two rows, since halves are cut and the last row may be partly
        // visible. Rows 352 to 371 give 723 / 2 = 361, which is exact.
        EXPECT_LE(std::abs((top + bottom) / 2 - TrendSearchTable::MomentRow), 2) << top << " " << bottom;

        // Back to the graph and to the table again: a table the operator
        // scrolled keeps its place.
        w.vfgBrowse->model().setTopRow(1);
        w.optBrowse[1]->click();
        w.optBrowse[0]->click();
        EXPECT_EQ(w.vfgBrowse->model().TopRow(), 1);
        w.cmdBrowse[4]->click();
        EXPECT_FALSE(w.isVisible());
    }
}

// The window's texts are named in app/UiTexts.h, whose every id the common
// tests find in both tables; the caption carries the program number of the
// language shown.
TEST(TrendSearchTexts, CaptionCarriesTheProgramNumberOfItsLanguage)
{
    // The caption is static and needs no window; it follows the language set at the time of the
    // call. English comes last, so that is what later tests find.
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_TRUE(frmIntermittence::WindowCaption().endsWith("[P.No.31742]"));
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_TRUE(frmIntermittence::WindowCaption().endsWith("[P.No.31743]"));
}

// The main window opens the window modally for the hand-over and gives it
// the Log Browse page's view.
class TrendSearchSeamTest : public MainWindowTest {};

TEST_F(TrendSearchSeamTest, OpenTrendSearchShowsTheWindowModally)
{
    frmMain& main = start();
    main.optBrowse[1]->setChecked(true);
    main.chkBrowse[6]->setChecked(true);
    // The main window takes the trend to open from these globals. No trend with this number is
    // stored, so the window opens with the number but without samples.
    Globals::TrendSearchSeqNo = 12345;
    Globals::TrendSearchKind = 2;
    bool seen = false;
    // OpenTrendSearch does not return while the modal window is open, so the checks are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&seen] {
        auto* shown = qobject_cast<frmIntermittence*>(QApplication::activeModalWidget());
        if (!shown) {
            // If no window of this type is reported as the active modal one, a visible one among
            // the top-level windows is taken instead.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<frmIntermittence*>(top); w && w->isVisible())
                    shown = w;
        }
        ASSERT_NE(shown, nullptr);
        seen = true;
        EXPECT_TRUE(shown->isModal());
        EXPECT_EQ(shown->AlarmRec().SeqNo(), 12345);
        EXPECT_EQ(shown->AlarmRec().DataCount(), 0);
        // The cursor state is handed over even though the window falls back to its table, where
        // the box has no effect.
        EXPECT_TRUE(shown->chkBrowse[6]->isChecked());
        // Nothing stored: the table only.
        EXPECT_TRUE(shown->optBrowse[0]->isChecked());
        // Return closes the window and so lets OpenTrendSearch come back; without it the test
        // would wait for ever.
        shown->cmdBrowse[4]->click();
    });
    main.OpenTrendSearch();
    // Shows that the queued checks ran. Had the call returned without opening a window, they would
    // not have been reached and the test would otherwise pass.
    EXPECT_TRUE(seen);
}
