#include "app/DownloadBinding.h"

#include "app/frmMainTestSupport.h"
#include "support/FakeLink.h"

#include "app/LogBox.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
class DownloadBindingTest : public MainWindowTest {};
} // namespace

TEST_F(DownloadBindingTest, ButtonsRunTheSequencesOnTheWindow)
{
    frmMain& w = start();
    FakeLink link(folder.path());
    DownloadBinding* binding = DownloadBinding::attach(w, link);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(DownloadBinding::attach(w, link), binding);
    for (int i : {0, 1, 2, 4})
        w.cmdDown[size_t(i)]->setEnabled(true);
    w.cmdDown[3]->setEnabled(false);

    w.cmdDown[1]->click();
    EXPECT_TRUE(link.calls.contains(QStringLiteral("GetInstrument")));
    EXPECT_TRUE(w.cmdDown[3]->isEnabled()); // a good instrument read allows clearing the data
    EXPECT_TRUE(w.Instrument().CommFlags());
    EXPECT_TRUE(w.rtbLog->toPlainText().contains(modMain::LoadResText(5414)));
}

TEST_F(DownloadBindingTest, EventsDriveLampsAndButtons)
{
    frmMain& w = start();
    FakeLink link(folder.path());
    DownloadBinding* binding = DownloadBinding::attach(w, link);
    for (QPushButton* button : w.cmdDown)
        button->setEnabled(false);
    binding->Events().OnConnect();
    EXPECT_TRUE(w.cmdDown[0]->isEnabled());
    EXPECT_FALSE(w.cmdDown[3]->isEnabled());
    EXPECT_TRUE(w.cmdOption[2]->isEnabled());
    binding->Events().OnDisconnect();
    EXPECT_FALSE(w.cmdDown[0]->isEnabled());
    EXPECT_FALSE(w.cmdOption[0]->isEnabled());
}

TEST_F(DownloadBindingTest, AutomaticBoxAsksEvenWithoutALink)
{
    frmMain& w = start();
    w.AutoLoadArmed = true;
    notifier.answers = {false};
    w.chkAutoLoad[0]->setChecked(true);
    EXPECT_FALSE(w.chkAutoLoad[0]->isChecked());
    EXPECT_FALSE(AppSettings().AutoLoad);
    EXPECT_TRUE(w.AutoLoadArmed);
}
