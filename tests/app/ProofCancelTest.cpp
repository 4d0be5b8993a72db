#include "app/frmMainTestSupport.h"
#include "support/AlarmTrendImage.h"
#include "support/FakeLink.h"

#include "app/DownloadWindowView.h"
#include "app/LogBox.h"
#include "app/UiTexts.h"
#include "app/frmUpload.h"
#include "common/Globals.h"
#include "download/ClearsInDoubt.h"
#include "download/DataClear.h"
#include "download/DownloadSequences.h"
#include "download/DownloadTexts.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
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
// each stop the link's read and mark the window cancelled, and nothing of the
// copy is stored. The clear that follows a proven copy offers none.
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
                link.during[QStringLiteral("ProveCopy")] = [&] {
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
                    // The link ends its proof unproven at the Cancel.
                    link.proofEnd = {CopyProofEnd::Kind::Canceled, 0x10};
                };
                bool clearOffered = true;
                link.during[QStringLiteral("BodyDataClear")] = [&] {
                    frmUpload* progress = shownProgress();
                    ASSERT_NE(progress, nullptr);
                    clearOffered = progress->cmdUpload->isVisible();
                };
                // The proof runs right after the copy, before anything of it
                // is stored; its Cancel stores nothing.
                ASSERT_TRUE(writeAlarmTrendImage(folder.file(QStringLiteral("MV4820.DAT"))));
                clsInstrument instrument;
                DownloadSequences sequences(link, view, instrument, folder.path());
                EXPECT_FALSE(sequences.DownloadLogData());
                EXPECT_TRUE(offered);
                EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump"))) << "nothing stored";
                // A copy proven, and its clear: the clear's window offers none.
                link.cancel = false;
                link.copyInDoubt = false;
                link.proofEnd = {CopyProofEnd::Kind::Proven};
                ClearsInDoubt inDoubt;
                DataClear::Run(link, view, {InstrumentIdentity{}, [] { return true; }, inDoubt});
                EXPECT_FALSE(clearOffered);
            }
    AppSettings() = saved;
}

// A Cancel in the window of the copy itself ends it with nothing stored, and
// the log box's last line says so, red, in the operator's language, as a
// Cancel of the copy's check does: the box never goes on saying that the copy
// runs ("MV-4820 Log Data Download").
TEST_F(ProofCancelTest, ACancelInTheCopysWindowIsTheLogBoxsLastWord)
{
    frmMain& w = start();
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "ja" : "en");
        MessageCatalog::setLanguage(language);
        uclHlif hlif(nullptr, nullptr, std::make_unique<ManualTickSource>());
        DownloadWindowView view(w, &hlif);
        FakeLink link(folder.path());
        link.answers[QStringLiteral("GetFastBinDump")] = false;
        bool offered = false;
        link.during[QStringLiteral("GetFastBinDump")] = [&] {
            frmUpload* progress = shownProgress();
            ASSERT_NE(progress, nullptr);
            offered = progress->cmdUpload->isVisible() && progress->cmdUpload->isEnabled();
            progress->cmdUpload->click();
            EXPECT_TRUE(view.ProgressCanceled());
            link.cancel = true;
        };
        ASSERT_TRUE(writeAlarmTrendImage(folder.file(QStringLiteral("MV4820.DAT"))));
        clsInstrument instrument;
        DownloadSequences sequences(link, view, instrument, folder.path());
        EXPECT_FALSE(sequences.DownloadLogData());
        EXPECT_TRUE(offered);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump"))) << "nothing stored";
        ASSERT_FALSE(w.rtbLog->Lines().isEmpty());
        EXPECT_EQ(w.rtbLog->Lines().back().text,
                  modMain::LoadResText(DownloadTexts::BoxCopyCanceled) + QStringLiteral("\r\n"));
        EXPECT_EQ(w.rtbLog->Lines().back().colour, LogBoxColor::Failure);
        EXPECT_EQ(shownProgress(), nullptr);
    }
}

} // namespace
