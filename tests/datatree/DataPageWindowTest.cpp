// The data page on the main window: rebuilding only when the stored data
// changed, node clicks making the first log current, opening a log, and
// deletion behind the password and the confirmation.
#include "DataTreeFixture.h"
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/frmPassword.h"
#include "common/ProgramPassword.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/TreeKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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
    const QString interval = TreeKeys::MakeKey(TreeKeys::ValueOf(keyOfText(QStringLiteral("06/15"))), u'I');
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
    EXPECT_EQ(notifier.defaultNo, (QStringList{modMain::LoadResText(5339), modMain::LoadResText(5339)}))
        << "a stray Enter must not delete a folder";
    EXPECT_EQ(KeyedTreeWidget::KeyOf(w.tvwLog->currentItem()), june);
    EXPECT_EQ(listTexts(), QStringList{"BarHole"});
    EXPECT_FALSE(w.TreeDirty);
}

TEST_F(DataPageWindowTest, PressesOnTheListRememberTheRowOrOfferItsDeletion)
{
    frmMain& w = *window;
    w.show();
    w.SwitchPage(frmMain::PageData);
    const QString interval = TreeKeys::MakeKey(TreeKeys::ValueOf(keyOfText(QStringLiteral("06/15"))), u'I');
    w.tvwLog_NodeClick(interval);
    QApplication::processEvents();
    const QRect second = w.lvwLog->visualItemRect(w.lvwLog->topLevelItem(1));
    ASSERT_TRUE(second.isValid());

    QTest::mousePress(w.lvwLog->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseRelease(w.lvwLog->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 5);

    QTest::mousePress(w.lvwLog->viewport(), Qt::RightButton, {},
                      w.lvwLog->visualItemRect(w.lvwLog->topLevelItem(0)).center());
    EXPECT_EQ(w.mnuDelete->data().toString(), QStringLiteral("1 G"));
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
    EXPECT_EQ(w.CurrentSeqNo, 1);
    EXPECT_TRUE(w.mnuDeletes->isVisible());
    w.mnuDeletes->close();

    // A press below the rows changes nothing.
    QTest::mousePress(w.lvwLog->viewport(), Qt::LeftButton, {}, QPoint(5, w.lvwLog->viewport()->height() - 3));
    EXPECT_EQ(w.ClickedKey, QStringLiteral("5 G"));
}

} // namespace
