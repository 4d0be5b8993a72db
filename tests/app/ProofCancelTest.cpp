#include "app/frmMainTestSupport.h"
#include "support/FakeLink.h"

#include "app/DownloadWindowView.h"
#include "app/UiTexts.h"
#include "app/frmUpload.h"
#include "common/Globals.h"
#include "download/DataClear.h"
#include "download/DownloadTexts.h"
#include "link/uclHlif.h"
#include "platform/ManualTickSource.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {

class ProofCancelTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        savedOpState_ = Globals::OpState;
        // The proof runs after the download's own window closed: no
        // operation state shows a Cancel when its window opens.
        Globals::OpState = Globals::OpIdle;
    }
    void TearDown() override
    {
        Globals::OpState = savedOpState_;
        MainWindowTest::TearDown();
    }

    static frmUpload* shownProgress()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<frmUpload*>(widget); progress && progress->isVisible())
                return progress;
        }
        return nullptr;
    }

    int savedOpState_ = 0;
};

// While the proof of a copy tells how far it is, its window offers a Cancel
// whole and enabled, at every font and in both languages; a click and Escape
// each stop the link's read and mark the window cancelled. The clear that
// follows a proof offers none.
TEST_F(ProofCancelTest, TheProofOffersAWorkingCancelThatTheClearDoesNot)
{
    frmMain& w = start();
    const AppSettingsData saved = AppSettings();
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (const int points : {9, 14, 20})
            for (const bool escape : {false, true}) {
                SCOPED_TRACE(testing::Message() << (language == MessageCatalog::Language::Japanese ? "ja " : "en ")
                                                << points << " points" << (escape ? ", Escape" : ", click"));
                MessageCatalog::setLanguage(language);
                AppSettings().Font.Size = float(points);
                uclHlif hlif(nullptr, nullptr, std::make_unique<ManualTickSource>());
                DownloadWindowView view(w, &hlif);
                FakeLink link(folder.path());
                link.proofSteps = {{1, 3}, {2, 3}};
                bool offered = false;
                bool proving = true; // the fake's clear proves the copy again, in the clear's window
                link.during[QStringLiteral("ProveCopy")] = [&] {
                    if (!std::exchange(proving, false))
                        return;
                    frmUpload* progress = shownProgress();
                    ASSERT_NE(progress, nullptr);
                    QPushButton* cancel = progress->cmdUpload;
                    offered = cancel->isVisible() && cancel->isEnabled();
                    EXPECT_TRUE(offered);
                    EXPECT_EQ(progress->lblUpload->text(),
                              modMain::LoadResText(DownloadTexts::ProgressProofBlock, {2, 3}).replace("\r\n", "\n"));
                    EXPECT_EQ(cancel->text(), modMain::LoadResText(UiTexts::TextProgressCancel));
                    EXPECT_GE(cancel->height(), cancel->sizeHint().height());
                    EXPECT_LE(cancel->geometry().bottom() + 1, progress->height());
                    EXPECT_GE(cancel->geometry().top(), progress->lblUpload->geometry().bottom() + 1);
                    if (escape)
                        QTest::keyClick(progress, Qt::Key_Escape);
                    else
                        cancel->click();
                    EXPECT_TRUE(hlif.Cancel());
                    EXPECT_TRUE(view.ProgressCanceled());
                    EXPECT_FALSE(cancel->isEnabled()) << "a Cancel is given once";
                };
                bool clearOffered = true;
                link.during[QStringLiteral("BodyDataClear")] = [&] {
                    frmUpload* progress = shownProgress();
                    ASSERT_NE(progress, nullptr);
                    clearOffered = progress->cmdUpload->isVisible();
                };
                DataClear::Run(
                    link, view, [] { return true; }, DataClear::Path::AfterStoredCopy);
                EXPECT_TRUE(offered);
                EXPECT_FALSE(clearOffered);
            }
    AppSettings() = saved;
}

} // namespace
