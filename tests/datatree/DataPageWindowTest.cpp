// The data page on the main window: rebuilding only when the stored data
// changed, node clicks making the first log current, opening a log, and
// deletion behind the password and the confirmation.
#include "DataTreeFixture.h"
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/frmPassword.h"
#include "app/frmUpload.h"
#include "common/ProgramPassword.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogDeletion.h"
#include "support/CaptionsFit.h"
#include "support/LogCapture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextOption>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class DataPageWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        ASSERT_FALSE(modMain::DatabasePath().isEmpty());
        store = std::make_unique<DataStore>(QFileInfo(modMain::DatabasePath()).absolutePath());
        ASSERT_TRUE(store->isValid());
        store->fillStandard();
        ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("Secret1")));
    }
    void TearDown() override
    {
        store.reset();
        MainWindowTest::TearDown();
    }

    // Answers the next password dialog: the texts are typed in turn and
    // Continue pressed after each.
    void answerPassword(const QStringList& typed)
    {
        QTimer::singleShot(0, [typed] {
            auto* dialog = qobject_cast<frmPassword*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (const QString& text : typed) {
                dialog->txtPass->setText(text);
                dialog->cmdPass[0]->click();
            }
        });
    }
    QString keyOfText(const QString& text) const
    {
        const auto found = window->tvwLog->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QString() : KeyedTreeWidget::KeyOf(found.front());
    }
    // The interval trend folder of June 2015, where the fixture's log 1 is.
    QString juneIntervalKey() const
    {
        return TreeKeys::MakeKey(TreeKeys::ValueOf(keyOfText(QStringLiteral("06/15"))), u'I');
    }
    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->lvwLog->topLevelItemCount(); ++i)
            texts << window->lvwLog->topLevelItem(i)->text(0);
        return texts;
    }

    std::unique_ptr<DataStore> store;
};

TEST_F(DataPageWindowTest, TheTreeIsRebuiltOnlyWhenTheStoredDataChanged)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    EXPECT_FALSE(w.TreeDirty);
    EXPECT_FALSE(keyOfText(QStringLiteral("07/15")).isEmpty());
    store->exec(QStringLiteral("UPDATE Log_Head SET FolderID = '09/15' WHERE FolderID = '07/15'"));
    w.SwitchPage(frmMain::PageData);
    EXPECT_FALSE(keyOfText(QStringLiteral("07/15")).isEmpty());
    w.TreeDirty = true;
    w.SwitchPage(frmMain::PageData);
    EXPECT_TRUE(keyOfText(QStringLiteral("07/15")).isEmpty());
    EXPECT_FALSE(keyOfText(QStringLiteral("09/15")).isEmpty());
}

TEST_F(DataPageWindowTest, ANodeClickMakesTheFirstLogCurrentAndViewDataOpensIt)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    w.cmdDetail_Click();
    ASSERT_FALSE(notifier.notices.empty());
    EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(5301));

    const QString june = keyOfText(QStringLiteral("06/15"));
    w.tvwLog_NodeClick(june);
    EXPECT_EQ(w.CurrentKind, 0);
    EXPECT_FALSE(w.cmdDetail->isEnabled());

    const QString interval = TreeKeys::MakeKey(TreeKeys::ValueOf(june), u'I');
    w.tvwLog_NodeClick(interval);
    EXPECT_EQ(listTexts(), (QStringList{"iv_A1_0601", "iv_B2_0603"}));
    EXPECT_EQ(w.CurrentKind, 1);
    EXPECT_EQ(w.CurrentSeqNo, 1);
    EXPECT_TRUE(w.cmdDetail->isEnabled());
    EXPECT_EQ(w.vfgLog->TextMatrix(1, 1), QStringLiteral("iv_A1_0601"));

    w.lvwLog_ItemClick(QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 5);
    w.cmdDetail_Click();
    EXPECT_TRUE(w.fraMenu[frmMain::PageBrowse]->isVisibleTo(&w));
    EXPECT_FALSE(w.fraMenu[frmMain::PageData]->isVisibleTo(&w));
}

TEST_F(DataPageWindowTest, DoubleClickOnAFolderRowOpensItAndRegroupingRebuilds)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    w.tvwLog_NodeClick(TreeKeys::RootKey);
    EXPECT_EQ(listTexts(), (QStringList{"-----", "06/15", "07/15"}));
    w.ClickedKey = keyOfText(QStringLiteral("07/15"));
    w.lvwLog_DblClick();
    EXPECT_EQ(listTexts(), (QStringList{"SnapShot", "Alarm Trend"}));
    EXPECT_EQ(w.vfgLog->TextMatrix(1, 1), modMain::LoadResText(5623));

    w.chkLog[1]->setChecked(true);
    w.chkLog_Click(1);
    EXPECT_FALSE(keyOfText(QStringLiteral("ST2")).isEmpty());
    EXPECT_TRUE(w.cmdInst[2]->isEnabled());
    EXPECT_TRUE(w.chkLog[0]->isEnabled());
}

TEST_F(DataPageWindowTest, AWrongPasswordChangesNothing)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    w.mnuDelete->setData(TreeKeys::RootKey);
    answerPassword({QStringLiteral("wrong"), QString()});
    w.mnuDelete_Click();
    for (const auto& notice : notifier.notices)
        EXPECT_NE(notice.icon, NoticeIcon::Question);
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 10);
}

TEST_F(DataPageWindowTest, DeletingOneLogClearsItAsTheCurrentItem)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    w.tvwLog_NodeClick(interval);
    w.lvwLog_ItemClick(QStringLiteral("1 G"));
    w.mnuDelete->setData(QStringLiteral("1 G"));
    notifier.answers = {true};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    ASSERT_FALSE(notifier.notices.empty());
    EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(5327, {QStringLiteral("iv_A1_0601")}));
    // One stray Enter must not delete: No is the default answer.
    EXPECT_TRUE(notifier.defaultNo.contains(modMain::LoadResText(5327, {QStringLiteral("iv_A1_0601")})));
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 9);
    EXPECT_EQ(listTexts(), QStringList{"iv_B2_0603"});
    EXPECT_EQ(w.CurrentKind, 0);
    EXPECT_EQ(w.CurrentSeqNo, 0);
    EXPECT_FALSE(w.cmdDetail->isEnabled());
    EXPECT_EQ(w.vfgLog->TextMatrix(1, 0), modMain::LoadResText(5622));
    // The detail shows the folder: no row is highlighted as if it were shown.
    EXPECT_TRUE(w.lvwLog->selectedItems().isEmpty());
    EXPECT_EQ(w.lvwLog->currentItem(), nullptr);
}

// Another database copied over the file while the program runs: under the
// number the list showed stands another instrument's log. Nothing is
// deleted, the operator is told, and the page shows the stored data as it
// now is, its highlight and its detail naming the same log.
TEST_F(DataPageWindowTest, ALogReplacedUnderTheListIsNotDeleted)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    w.tvwLog_NodeClick(interval);
    w.lvwLog_ItemClick(QStringLiteral("1 G"));
    ASSERT_TRUE(store->exec(QStringLiteral("UPDATE Log_Head SET Names = 'iv_C3_0801', SerialNo = 'C3', "
                                           "FolderID = '08/15', Dates = '2015-08-01 08:00:00' WHERE SeqNo = 1")));
    const QString otherFile = store->writeTrendFile(QStringLiteral("08/15"), QStringLiteral("iv_C3_0801"), 5);
    ASSERT_FALSE(otherFile.isEmpty());

    w.mnuDelete->setData(QStringLiteral("1 G"));
    notifier.answers = {true};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 10);
    EXPECT_EQ(store->count(QStringLiteral("Interval_Data"), QStringLiteral("RelNo = 1")), 1);
    EXPECT_TRUE(QFileInfo::exists(otherFile));
    ASSERT_FALSE(notifier.notices.empty());
    EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(21490, {QStringLiteral("iv_A1_0601")}));
    EXPECT_EQ(notifier.notices.back().icon, NoticeIcon::Warning);
    EXPECT_FALSE(keyOfText(QStringLiteral("08/15")).isEmpty());
    EXPECT_FALSE(w.TreeDirty);
    EXPECT_EQ(listTexts(), QStringList{"iv_B2_0603"});
    EXPECT_EQ(KeyedTreeWidget::KeyOf(w.lvwLog->currentItem()), QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 5);
    EXPECT_EQ(w.vfgLog->TextMatrix(1, 1), QStringLiteral("iv_B2_0603"));
}

// The refusal's reason names a statement in English: it goes to the log,
// while the operator reads the table's text in their own language.
TEST_F(DataPageWindowTest, ARefusedDeletionShowsOnlyTheTablesText)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString june = keyOfText(QStringLiteral("06/15"));
    const QString interval = TreeKeys::MakeKey(TreeKeys::ValueOf(june), u'I');
    LogDeletion::SetStatementHook([](const QString&) { return false; });
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        for (const QString& key : {QStringLiteral("1 G"), june}) {
            MessageCatalog::setLanguage(language);
            w.tvwLog_NodeClick(interval);
            notifier.notices.clear();
            w.mnuDelete->setData(key);
            notifier.answers = {true};
            answerPassword({QStringLiteral("Secret1")});
            LogCapture log("mv4820.datapage");
            w.mnuDelete_Click();
            ASSERT_FALSE(notifier.notices.empty()) << key.toStdString();
            EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(5396)) << key.toStdString();
            EXPECT_EQ(notifier.notices.back().icon, NoticeIcon::Error);
            ASSERT_FALSE(log.messages().isEmpty());
            EXPECT_TRUE(log.messages().back().contains(QStringLiteral("refused"))) << key.toStdString();
        }
    }
    LogDeletion::SetStatementHook({});
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 10);
}

TEST_F(DataPageWindowTest, AGroupDeletionReselectsTheParentAndNoLeavesAll)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString june = keyOfText(QStringLiteral("06/15"));
    const QString interval = TreeKeys::MakeKey(TreeKeys::ValueOf(june), u'I');

    w.mnuDelete->setData(interval);
    notifier.answers = {false};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 10);

    notifier.answers = {true};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 8);
    const QString question = modMain::LoadResText(5339) + QStringLiteral("\r\n")
        + modMain::LoadResText(21491, {"06/15 > Interval Trend", "2"});
    EXPECT_EQ(notifier.defaultNo, (QStringList{question, question})) << "a stray Enter must not delete a folder";
    EXPECT_EQ(KeyedTreeWidget::KeyOf(w.tvwLog->currentItem()), june);
    EXPECT_EQ(listTexts(), QStringList{"BarHole"});
    EXPECT_FALSE(w.TreeDirty);
}

// The folder question keeps its text and names the folder, as the tree
// shows its path, and how many logs go with it, in either language.
TEST_F(DataPageWindowTest, TheFolderQuestionNamesTheFolderAndHowManyLogsGo)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString june = keyOfText(QStringLiteral("06/15"));
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        // The tree takes its captions in the language.
        w.TreeDirty = true;
        w.SwitchPage(frmMain::PageData);
        const struct {
            QString key;
            QString path;
            QString count;
        } cases[] = {
            {june, QStringLiteral("06/15"), QStringLiteral("3")},
            {TreeKeys::MakeKey(TreeKeys::ValueOf(june), u'I'), QStringLiteral("06/15 > ") + modMain::LoadResText(5624),
             QStringLiteral("2")},
        };
        for (const auto& c : cases) {
            notifier.notices.clear();
            w.mnuDelete->setData(c.key);
            notifier.answers = {false};
            answerPassword({QStringLiteral("Secret1")});
            w.mnuDelete_Click();
            ASSERT_FALSE(notifier.notices.empty());
            EXPECT_EQ(notifier.notices.back().text,
                      modMain::LoadResText(5339) + QStringLiteral("\r\n")
                          + modMain::LoadResText(21491, {c.path, c.count}));
            EXPECT_TRUE(notifier.notices.back().text.contains(c.path));
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 10);
}

// Another database copied over the file while the program runs: View Data
// opens the log the list showed, never another instrument's log under its
// number; where it is gone, the operator is told and the page shows the
// stored data as it now is.
TEST_F(DataPageWindowTest, ViewDataOpensOnlyTheLogTheListShowed)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    w.tvwLog_NodeClick(interval);
    w.lvwLog_ItemClick(QStringLiteral("1 G"));
    ASSERT_TRUE(store->exec(QStringLiteral("UPDATE Log_Head SET Names = 'iv_C3_0801', SerialNo = 'C3', "
                                           "FolderID = '08/15', Dates = '2015-08-01 08:00:00' WHERE SeqNo = 1")));
    notifier.notices.clear();
    w.cmdDetail_Click();
    EXPECT_FALSE(w.fraMenu[frmMain::PageBrowse]->isVisibleTo(&w));
    EXPECT_TRUE(w.fraMenu[frmMain::PageData]->isVisibleTo(&w));
    ASSERT_FALSE(notifier.notices.empty());
    EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(21492, {QStringLiteral("iv_A1_0601")}));
    EXPECT_EQ(notifier.notices.back().icon, NoticeIcon::Warning);
    EXPECT_FALSE(keyOfText(QStringLiteral("08/15")).isEmpty());
    EXPECT_EQ(listTexts(), QStringList{"iv_B2_0603"});
    EXPECT_EQ(w.CurrentSeqNo, 5);

    // The log the list now shows opens.
    notifier.notices.clear();
    w.cmdDetail_Click();
    EXPECT_TRUE(notifier.notices.empty());
    EXPECT_TRUE(w.fraMenu[frmMain::PageBrowse]->isVisibleTo(&w));
}

// Another database copied over the file while the program runs: a click on
// a listed row (left, or right for the menu) reads only the log the row
// showed, never another instrument's log under its number; where it is
// gone, the operator is told as View Data tells it, and the page shows the
// stored data as it now is, its detail naming the log it highlights.
TEST_F(DataPageWindowTest, TheDetailGridShowsOnlyTheLogTheListShowed)
{
    const std::vector<std::pair<const char*, std::function<void(frmMain&)>>> reads = {
        {"click", [](frmMain& w) { w.lvwLog_ItemClick(QStringLiteral("1 G")); }},
        {"right press",
         [](frmMain& w) {
             const QRect row = w.lvwLog->visualItemRect(w.lvwLog->Item(QStringLiteral("1 G")));
             w.lvwLog_MouseDown(Qt::RightButton, row.center());
         }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        frmMain& w = *window;
        ASSERT_TRUE(store->exec(QStringLiteral("UPDATE Log_Head SET Names = 'iv_A1_0601', SerialNo = 'A1', "
                                               "FolderID = '06/15', Dates = '2015-06-01 08:00:00' WHERE SeqNo = 1")));
        w.TreeDirty = true;
        w.SwitchPage(frmMain::PageData);
        w.tvwLog_NodeClick(juneIntervalKey());
        ASSERT_TRUE(w.lvwLog->Item(QStringLiteral("1 G")));
        ASSERT_TRUE(store->exec(QStringLiteral("UPDATE Log_Head SET Names = 'iv_C3_0801', SerialNo = 'C3', "
                                               "FolderID = '08/15', Dates = '2015-08-01 08:00:00' WHERE SeqNo = 1")));
        notifier.notices.clear();
        read(w);
        ASSERT_FALSE(notifier.notices.empty());
        EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(21492, {QStringLiteral("iv_A1_0601")}));
        EXPECT_EQ(notifier.notices.back().icon, NoticeIcon::Warning);
        EXPECT_FALSE(w.mnuDeletes->isVisible());
        for (int r = 0; r < w.vfgLog->Rows(); ++r)
            EXPECT_NE(w.vfgLog->TextMatrix(r, 1), QStringLiteral("iv_C3_0801"));
        EXPECT_FALSE(keyOfText(QStringLiteral("08/15")).isEmpty());
        EXPECT_EQ(listTexts(), QStringList{"iv_B2_0603"});
        EXPECT_EQ(KeyedTreeWidget::KeyOf(w.lvwLog->currentItem()), QStringLiteral("5 G"));
        EXPECT_EQ(w.CurrentSeqNo, 5);
        EXPECT_EQ(w.vfgLog->TextMatrix(1, 1), QStringLiteral("iv_B2_0603"));
    }
}

// The database file gone, or something that is no database in its place,
// while the list shows its logs: a click on a row, View Data and Delete each
// say that the database cannot be opened (in the operator's language), not
// that the log is no longer stored; nothing of the row is shown or current,
// and the log names the reason.
TEST_F(DataPageWindowTest, AnUnopenedDatabaseIsSaidSoOnEveryReadOfARow)
{
    const QString path = modMain::DatabasePath();
    const QString shownPath = QDir::toNativeSeparators(path);
    const std::vector<std::pair<const char*, std::function<bool()>>> faults = {
        {"removed", [path] { return QFile::remove(path); }},
        {"not a database",
         [path] {
             QFile file(path);
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(4096, 'x')) > 0;
         }},
    };
    for (const auto& [name, fault] : faults)
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            SCOPED_TRACE(testing::Message()
                         << name << (language == MessageCatalog::Language::Japanese ? " ja" : " en"));
            MessageCatalog::setLanguage(language);
            store.reset();
            QFile::remove(path);
            store = std::make_unique<DataStore>(QFileInfo(path).absolutePath());
            ASSERT_TRUE(store->isValid());
            store->fillStandard();
            frmMain& w = *window;
            w.TreeDirty = true;
            w.SwitchPage(frmMain::PageData);
            w.tvwLog_NodeClick(juneIntervalKey());
            ASSERT_TRUE(w.lvwLog->Item(QStringLiteral("1 G")));
            store.reset();
            ASSERT_TRUE(fault());

            const QString unreadable = modMain::LoadResText(21660, {QStringLiteral("iv_A1_0601"), shownPath});
            notifier.notices.clear();
            LogCapture log("mv4820.datapage");
            w.lvwLog_ItemClick(QStringLiteral("1 G"));
            ASSERT_EQ(notifier.notices.size(), 1u);
            EXPECT_EQ(notifier.notices.back().text, unreadable);
            EXPECT_EQ(w.CurrentKind, KindNone);
            EXPECT_FALSE(w.cmdDetail->isEnabled());
            EXPECT_EQ(w.vfgLog->Rows(), 2);
            ASSERT_FALSE(log.messages().isEmpty());
            EXPECT_TRUE(log.messages().back().contains(shownPath) || log.messages().back().contains(path));

            // View Data on the row that was current when the file went.
            w.CurrentKind = KindInterval;
            w.CurrentSeqNo = 1;
            notifier.notices.clear();
            w.cmdDetail_Click();
            ASSERT_FALSE(notifier.notices.empty());
            EXPECT_EQ(notifier.notices.back().text, unreadable);
            EXPECT_FALSE(w.fraMenu[frmMain::PageBrowse]->isVisibleTo(&w));

            notifier.notices.clear();
            w.mnuDelete->setData(QStringLiteral("1 G"));
            notifier.answers = {true};
            answerPassword({QStringLiteral("Secret1")});
            LogCapture deletion("mv4820.datapage");
            w.mnuDelete_Click();
            ASSERT_FALSE(notifier.notices.empty());
            EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(21661, {shownPath}));
            EXPECT_EQ(notifier.notices.back().icon, NoticeIcon::Error);
            ASSERT_FALSE(deletion.messages().isEmpty());
            EXPECT_TRUE(deletion.messages().back().contains(path)) << deletion.messages().back().toStdString();
        }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Trend files that stay (here a folder stands under each one's name) are
// named one a line, not joined by the table's own line-break marker.
TEST_F(DataPageWindowTest, SampleFilesLeftByADeletionAreListedOneALine)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    QStringList left;
    for (const char* name : {"iv_A1_0601", "iv_B2_0603"}) {
        const QString path = QDir(store->dataFolder()).filePath(QStringLiteral("15/06/%1.Dat").arg(name));
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/kept"))) << path.toStdString();
        left << QDir::toNativeSeparators(path);
    }
    w.mnuDelete->setData(interval);
    notifier.answers = {true};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 8);
    ASSERT_FALSE(notifier.notices.empty());
    const QString text = notifier.notices.back().text;
    EXPECT_FALSE(text.contains(QStringLiteral("~c"))) << text.toStdString();
    EXPECT_EQ(text, modMain::LoadResText(5397, {left.join(QStringLiteral("\r\n"))})) << text.toStdString();
}

TEST_F(DataPageWindowTest, PressesOnTheListRememberTheRowOrOfferItsDeletion)
{
    frmMain& w = *window;
    w.show();
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    w.tvwLog_NodeClick(interval);
    QApplication::processEvents();
    const QRect second = w.lvwLog->visualItemRect(w.lvwLog->topLevelItem(1));
    ASSERT_TRUE(second.isValid());

    QTest::mousePress(w.lvwLog->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseRelease(w.lvwLog->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 5);

    const QPoint first = w.lvwLog->visualItemRect(w.lvwLog->topLevelItem(0)).center();
    QTest::mousePress(w.lvwLog->viewport(), Qt::RightButton, {}, first);
    EXPECT_EQ(w.mnuDelete->data().toString(), QStringLiteral("1 G"));
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 1);
    EXPECT_TRUE(w.mnuDeletes->isVisible());
    w.mnuDeletes->close();
    QTest::mouseRelease(w.lvwLog->viewport(), Qt::RightButton, {}, first);

    // A press below the rows changes nothing.
    const QPoint below(5, w.lvwLog->viewport()->height() - 3);
    QTest::mousePress(w.lvwLog->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
    QTest::mouseRelease(w.lvwLog->viewport(), Qt::LeftButton, {}, below);
}

// A folder deletion shows that it works (the progress window and the busy
// pointer) and keeps the windows painting between its steps; afterwards both
// are gone. The statement hook stands in for slow statements.
TEST_F(DataPageWindowTest, AFolderDeletionShowsItsWorkAndKeepsPainting)
{
    frmMain& w = *window;
    w.show();
    w.SwitchPage(frmMain::PageData);
    const QString interval = juneIntervalKey();
    bool posted = false;
    bool eventsRan = false;
    int statements = 0;
    int busySeen = 0;
    int paintedAfterPost = 0;
    LogDeletion::SetStatementHook([&](const QString&) {
        ++statements;
        bool progressShown = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<frmUpload*>(top);
            progressShown = progressShown
                || (progress && progress->isVisible() && progress->lblUpload->text() == modMain::LoadResText(5398));
        }
        const QCursor* cursor = QApplication::overrideCursor();
        if (progressShown && cursor && cursor->shape() == Qt::WaitCursor)
            ++busySeen;
        if (!posted) {
            posted = true;
            QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
            // A slow statement: the next step is due to paint.
            QThread::msleep(60);
        } else if (eventsRan) {
            ++paintedAfterPost;
        }
        return true;
    });
    w.mnuDelete->setData(interval);
    notifier.answers = {true};
    answerPassword({QStringLiteral("Secret1")});
    w.mnuDelete_Click();
    LogDeletion::SetStatementHook({});

    EXPECT_EQ(store->count(QStringLiteral("Log_Head")), 8);
    ASSERT_GT(statements, 2);
    EXPECT_EQ(busySeen, statements) << "busy during every step";
    EXPECT_GT(paintedAfterPost, 0) << "events were processed while the deletion ran";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmUpload*>(top) && top->isVisible());
}

// A press that ends on another row (or with another button) leaves a row
// highlighted without a click: the page shows and opens that row all the same.
TEST_F(DataPageWindowTest, WhatThePressLeavesHighlightedIsShownAndOpened)
{
    frmMain& w = *window;
    w.show();
    w.SwitchPage(frmMain::PageData);
    w.tvwLog->expandAll();
    const QString june = TreeKeys::ValueOf(keyOfText(QStringLiteral("06/15")));
    const QString intervals = TreeKeys::MakeKey(june, u'I');
    const QString barHoles = TreeKeys::MakeKey(june, u'J');
    struct Case {
        bool tree;
        Qt::MouseButton button;
        QString from; // keys of the rows pressed and released on
        QString to;
        QStringList listed;  // what the list then shows
        qint64 current;      // and which log View Data opens
        QString shownRow;    // the list's highlighted row
        QString shownBefore; // the list row shown before the press
    };
    const Case cases[] = {
        {false,
         Qt::LeftButton,
         QStringLiteral("1 G"),
         QStringLiteral("5 G"),
         {"iv_A1_0601", "iv_B2_0603"},
         5,
         "5 G",
         "1 G"},
        {false,
         Qt::MiddleButton,
         QStringLiteral("1 G"),
         QStringLiteral("1 G"),
         {"iv_A1_0601", "iv_B2_0603"},
         1,
         "1 G",
         "5 G"},
        {true, Qt::LeftButton, intervals, barHoles, {"bh_A1_0602"}, 2, "2 a", QString()},
    };
    for (const Case& c : cases) {
        w.tvwLog->setCurrentItem(w.tvwLog->Item(intervals));
        w.tvwLog_NodeClick(intervals);
        if (!c.shownBefore.isEmpty()) {
            w.lvwLog->setCurrentItem(w.lvwLog->Item(c.shownBefore));
            w.lvwLog_ItemClick(c.shownBefore);
        }
        QApplication::processEvents();
        KeyedTreeWidget* view = c.tree ? w.tvwLog : w.lvwLog;
        QWidget* viewport = view->viewport();
        const auto at = [&](const QString& key) {
            const QTreeWidgetItem* item = view->Item(key);
            EXPECT_NE(item, nullptr) << key.toStdString();
            const QPoint local = item ? view->visualItemRect(item).center() : QPoint();
            return viewport->mapTo(&w, local);
        };
        QWindow* screen = w.windowHandle();
        ASSERT_NE(screen, nullptr);
        QTest::mousePress(screen, c.button, {}, at(c.from));
        QTest::mouseMove(screen, at(c.to));
        QTest::mouseRelease(screen, c.button, {}, at(c.to));
        QApplication::processEvents();

        const QString highlighted = KeyedTreeWidget::KeyOf(view->currentItem());
        EXPECT_EQ(highlighted, c.to) << (c.tree ? "tree" : "list");
        EXPECT_EQ(listTexts(), c.listed) << highlighted.toStdString();
        EXPECT_EQ(w.CurrentSeqNo, c.current) << highlighted.toStdString();
        EXPECT_EQ(KeyedTreeWidget::KeyOf(w.lvwLog->currentItem()), c.shownRow) << "the list highlights the log shown";
    }
}

// A box ticked by any means (here a screen reader's Toggle) regroups the tree
// and is what the settings keep; on the Log Browse page a toggled box acts
// alike.
TEST_F(DataPageWindowTest, AToggledGroupingBoxRegroupsTheTree)
{
    frmMain& w = *window;
    w.SwitchPage(frmMain::PageData);
    ASSERT_TRUE(keyOfText(QStringLiteral("ST2")).isEmpty());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.chkLog[1]);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(w.chkLog[1]->isChecked());
    EXPECT_FALSE(keyOfText(QStringLiteral("ST2")).isEmpty()) << "the tree is grouped by station";
    EXPECT_TRUE(w.chkLog[1]->isEnabled());

    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(w.chkLog[1]->isChecked());
    EXPECT_TRUE(keyOfText(QStringLiteral("ST2")).isEmpty());
}

// The tree with a log of identities at the full length the instrument keeps,
// of the widest letter, grouped by serial number, station and user: at the 9
// points the page was laid out for and at larger sizes, in the first and the
// smallest window, every node shows its whole text, the tree scrolling
// sideways where it is too narrow for it.
struct WideTreeView {
    std::string name;
    double points;
    bool smallest;
};

void PrintTo(const WideTreeView& view, std::ostream* out)
{
    *out << view.name;
}

class WideIdentityTreeTest : public MainWindowTest, public ::testing::WithParamInterface<WideTreeView> {};

// Each node cut by its column, or lying where no scrolling brings it.
QStringList nodesNotWhole(const QTreeWidget& tree)
{
    QStringList problems;
    const QScrollBar* bar = tree.horizontalScrollBar();
    const int reach =
        tree.viewport()->width() + (tree.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : bar->maximum());
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const QRect place = tree.visualItemRect(item);
        const int needed = tree.sizeHintForIndex(tree.indexFromItem(item)).width();
        if (place.width() < needed)
            problems << QStringLiteral("'%1' needs %2 px, has %3").arg(item->text(0)).arg(needed).arg(place.width());
        else if (place.left() + bar->value() + needed > reach)
            problems << QStringLiteral("'%1' ends at %2 px, the tree scrolls to %3")
                            .arg(item->text(0))
                            .arg(place.left() + bar->value() + needed)
                            .arg(reach);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i));
    return problems;
}

TEST_P(WideIdentityTreeTest, EveryNodeShowsItsWholeIdentity)
{
    const WideTreeView view = GetParam();
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
    ASSERT_TRUE(store.isValid());
    store.fillStandard();
    HeadRow wide;
    wide.seqNo = 11;
    wide.names = QStringLiteral("iv_wide_0601");
    wide.serialNo = captionsfit::WideSerialNo;
    wide.stationId = captionsfit::WideId;
    wide.userId = captionsfit::WideId;
    wide.folderId = QStringLiteral("06/15");
    wide.dates = SmallLogbook::date(2015, 6, 1, 9);
    ASSERT_TRUE(store.insert(wide));
    w.show();
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    else
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    w.SwitchPage(frmMain::PageData);
    for (QCheckBox* box : w.chkLog)
        box->setChecked(true);
    ASSERT_NE(w.tvwLog->findItems(captionsfit::WideId, Qt::MatchExactly | Qt::MatchRecursive).size(), 0);
    w.tvwLog->expandAll();
    QApplication::processEvents();

    captionsfit::SavePicture(&w, QStringLiteral("wide-tree-%1").arg(QString::fromStdString(view.name)));
    EXPECT_EQ(nodesNotWhole(*w.tvwLog).join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideIdentityTreeTest,
                         ::testing::Values(WideTreeView{"at9pt", 9, false}, WideTreeView{"at9pt_smallest", 9, true},
                                           WideTreeView{"at8pt_smallest", captionsfit::SmallPoints, true},
                                           WideTreeView{"at14pt", captionsfit::LargestPoints, false},
                                           WideTreeView{"at14pt_smallest", captionsfit::LargestPoints, true}),
                         [](const ::testing::TestParamInfo<WideTreeView>& info) { return info.param.name; });

// The list of a type folder's 28 logs in the window as the program opens it,
// at every font size the window takes, in English and in Japanese, with the
// sample instrument's identities and with identities at their full length in
// the widest letter (serial number of 20 "W", station and user IDs of 16):
// no identity is broken or cut, every column can be scrolled to, and only the
// date may take a second line, broken at a blank.
struct LogListView {
    MessageCatalog::Language language;
    bool wideIds;
    double points;
};

std::string NameOf(const LogListView& v)
{
    return std::string(v.language == MessageCatalog::Language::Japanese ? "ja_" : "en_")
        + (v.wideIds ? "wide_" : "sample_") + std::to_string(int(v.points)) + "pt";
}

void PrintTo(const LogListView& view, std::ostream* out)
{
    *out << NameOf(view);
}

std::vector<LogListView> logListViews()
{
    std::vector<LogListView> views;
    for (double points = captionsfit::SmallPoints; points <= captionsfit::LargestPoints; ++points)
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
            for (bool wideIds : {false, true})
                views.push_back({language, wideIds, points});
    return views;
}

// Whether the text fits the width on one line as the view lays it out.
bool fitsOnOneLine(const QTreeWidget& list, const QModelIndex& index)
{
    return list.sizeHintForIndex(index).width() <= list.columnWidth(index.column());
}

// Whether the text, broken at one of its blanks, fits the width on two lines
// and the row is two lines high.
bool fitsOnTwoLines(const QTreeWidget& list, const QModelIndex& index, int rowHeight)
{
    const QString text = index.data().toString();
    const QFontMetrics metrics(list.font());
    const int margins = list.sizeHintForIndex(index).width() - metrics.horizontalAdvance(text);
    if (rowHeight < metrics.lineSpacing() + metrics.height())
        return false;
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const int longer =
            std::max(metrics.horizontalAdvance(text.left(at)), metrics.horizontalAdvance(text.mid(at + 1)));
        if (longer + margins <= list.columnWidth(index.column()))
            return true;
    }
    return false;
}

// Each identity not whole on one line, a date that fits neither on one line
// nor broken at a blank on two, a column narrower than its header or out of
// the reach of the sideways scroll, and rows grown while the list scrolls
// sideways anyway.
QStringList logColumnsNotWhole(const QTreeWidget& list)
{
    QStringList problems;
    const int dateColumn = 4;
    const int shown = list.viewport()->width();
    const QScrollBar* sideways = list.horizontalScrollBar();
    const int reach = shown + (sideways->isVisible() ? sideways->maximum() : 0);
    const QFontMetrics metrics(list.font());
    int total = 0;
    for (int c = 0; c < list.columnCount(); ++c) {
        const int width = list.columnWidth(c);
        total += width;
        const QString header = list.headerItem()->text(c);
        if (width < list.header()->sectionSizeHint(c))
            problems << QStringLiteral("column %1 '%2' is %3 px, its header needs %4")
                            .arg(c)
                            .arg(header)
                            .arg(width)
                            .arg(list.header()->sectionSizeHint(c));
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            const QModelIndex index = list.model()->index(r, c);
            const int height = list.visualItemRect(list.topLevelItem(r)).height();
            if (fitsOnOneLine(list, index) || (c == dateColumn && fitsOnTwoLines(list, index, height)))
                continue;
            problems << QStringLiteral("'%1' in column %2 '%3' (%4 x %5 px) is broken or cut")
                            .arg(index.data().toString(), QString::number(c), header, QString::number(width),
                                 QString::number(height));
        }
    }
    if (total > reach)
        problems << QStringLiteral("the columns take %1 px, the list reaches %2").arg(total).arg(reach);
    if (total > shown && !sideways->isVisible())
        problems << QStringLiteral("the columns take %1 px of %2 and the list does not scroll sideways")
                        .arg(total)
                        .arg(shown);
    if (sideways->isVisible() && list.topLevelItemCount() > 0
        && list.visualItemRect(list.topLevelItem(0)).height() >= metrics.lineSpacing() + metrics.height())
        problems << QStringLiteral("the list scrolls sideways and its rows take two lines");
    return problems;
}

class LogListColumnsTest : public MainWindowTest, public ::testing::WithParamInterface<LogListView> {};

TEST_P(LogListColumnsTest, NoIdentityIsBrokenAndEveryColumnCanBeReached)
{
    const LogListView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    w.show();
    QApplication::processEvents();
    DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
    ASSERT_TRUE(store.isValid());
    const int logs = 28;
    for (int day = 1; day <= logs; ++day) {
        HeadRow log;
        log.seqNo = day;
        log.names = QStringLiteral("iv%1070000_4820A00001").arg(day, 2, 10, QLatin1Char('0'));
        log.serialNo = view.wideIds ? captionsfit::WideSerialNo : QStringLiteral("4820A00001");
        log.stationId = view.wideIds ? captionsfit::WideId : QStringLiteral("TANK-7");
        log.userId = view.wideIds ? captionsfit::WideId : QStringLiteral("J.SMITH");
        log.folderId = QStringLiteral("03/21");
        log.dates = SmallLogbook::date(2021, 3, day, 7);
        ASSERT_TRUE(store.insert(log));
    }
    w.TreeDirty = true;
    w.SwitchPage(frmMain::PageData);
    const auto march = w.tvwLog->findItems(QStringLiteral("03/21"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(march.size(), 1);
    w.tvwLog_NodeClick(TreeKeys::MakeKey(TreeKeys::ValueOf(KeyedTreeWidget::KeyOf(march.front())), u'I'));
    QApplication::processEvents();
    ASSERT_EQ(w.lvwLog->topLevelItemCount(), logs);
    ASSERT_EQ(w.lvwLog->headerItem()->text(4), QStringLiteral("Date/Time"));

    captionsfit::SavePicture(&w, QStringLiteral("log-list-%1").arg(QString::fromStdString(NameOf(view))));
    EXPECT_EQ(logColumnsNotWhole(*w.lvwLog).join(QLatin1Char('\n')).toStdString(), "");
    // The widest identities at the largest face pass the list's edge.
    if (view.wideIds && view.points == captionsfit::LargestPoints) {
        EXPECT_TRUE(w.lvwLog->horizontalScrollBar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(OpeningWindow, LogListColumnsTest, ::testing::ValuesIn(logListViews()),
                         [](const ::testing::TestParamInfo<LogListView>& info) { return NameOf(info.param); });

} // namespace
