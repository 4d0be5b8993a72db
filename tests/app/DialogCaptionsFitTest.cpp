// The splash, password and progress windows show every caption and button
// text whole and clear of one another, in English and Japanese, with every
// text they take in their run. None of them can be resized: their one size
// is their smallest.
#include "NotifierScript.h"
#include "support/CaptionsFit.h"

#include "app/UiTexts.h"
#include "app/frmOpen.h"
#include "app/frmPassword.h"
#include "app/frmUpload.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using dialogtest::LanguageScope;

const MessageCatalog::Language Languages[] = {MessageCatalog::Language::English, MessageCatalog::Language::Japanese};

const char* nameOf(MessageCatalog::Language language)
{
    return language == MessageCatalog::Language::Japanese ? "ja" : "en";
}

void showNow(QWidget& window)
{
    window.show();
    QApplication::processEvents();
}

class DialogCaptionsFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSettings() = AppSettingsData{};
        previousOpState_ = Globals::OpState;
    }
    void TearDown() override { Globals::OpState = previousOpState_; }

private:
    int previousOpState_ = 0;
};

} // namespace

TEST_F(DialogCaptionsFitTest, Splash)
{
    for (auto language : Languages) {
        SCOPED_TRACE(nameOf(language));
        const LanguageScope scope(language);
        frmOpen splash;
        showNow(splash);
        EXPECT_EQ(captionsfit::Report(&splash), "");
    }
}

// Every step of a password change puts its own prompt and button caption.
TEST_F(DialogCaptionsFitTest, PasswordDialogAtEveryStep)
{
    for (auto language : Languages) {
        const LanguageScope scope(language);
        frmPassword dialog;
        showNow(dialog);
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(testing::Message() << nameOf(language) << " step " << step);
            EXPECT_EQ(captionsfit::Report(&dialog), "");
            // Any text moves the change on to its next step; the last step's
            // message is not the dialog's own.
            dialog.txtPass->setText(QStringLiteral("A"));
            if (step < 3)
                dialog.ChangeClicked();
        }
    }
}

// The progress window with the opening of every operation and the lines the
// operations put in it.
TEST_F(DialogCaptionsFitTest, ProgressWindowWithEveryOpeningAndLine)
{
    const int opStates[] = {Globals::OpIdle,        Globals::OpLogData,  Globals::OpZeroCal, Globals::OpSpanCal,
                            Globals::OpAllDownload, Globals::OpAutoMode, Globals::OpExport};
    for (auto language : Languages) {
        const LanguageScope scope(language);
        const QString lines[] = {
            modMain::LoadResText(UiTexts::TextDeletingSamples),
            modMain::LoadResText(UiTexts::TextNowPrinting, {QStringLiteral("999")}),
            modMain::LoadResText(UiTexts::TextDataDownloadNow),
            QStringLiteral("Get FLASH Image 1023"),
            QStringLiteral("Initialize Local Image"),
            QStringLiteral("One more time !"),
        };
        for (int opState : opStates) {
            SCOPED_TRACE(testing::Message() << nameOf(language) << " operation " << opState);
            Globals::OpState = opState;
            frmUpload window;
            window.Open();
            QApplication::processEvents();
            EXPECT_EQ(captionsfit::Report(&window), "");
            for (const QString& line : lines) {
                SCOPED_TRACE(line.toStdString());
                window.ShowProgressText(line);
                EXPECT_EQ(captionsfit::Report(&window), "");
            }
            window.CancelClicked();
            EXPECT_EQ(captionsfit::Report(&window), "");
            window.Close();
        }
    }
}
