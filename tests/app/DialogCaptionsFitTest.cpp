// The splash, password and progress windows show every caption and button
// text whole and clear of one another, in English and Japanese, with every
// text they take in their run, the last two also at 12 points and at the
// largest size the operator may choose (the splash keeps faces of its own).
// None of them can be resized: their one size is their smallest.
#include "NotifierScript.h"
#include "support/CaptionsFit.h"

#include "app/UiTexts.h"
#include "app/frmOpen.h"
#include "app/frmPassword.h"
#include "app/frmUpload.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/ProgramPassword.h"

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
        previousSettings_ = AppSettings();
        previousOpState_ = Globals::OpState;
        AppSettings() = AppSettingsData{};
    }
    void TearDown() override
    {
        Globals::OpState = previousOpState_;
        AppSettings() = previousSettings_;
    }

private:
    AppSettingsData previousSettings_;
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
        captionsfit::SavePicture(&splash, QStringLiteral("splash-%1").arg(nameOf(language)));
        EXPECT_EQ(captionsfit::Report(&splash), "");
    }
}

// Every step of a password change puts its own prompt and button caption.
TEST_F(DialogCaptionsFitTest, PasswordDialogAtEveryStep)
{
    const QString password = QStringLiteral("Secret1");
    ASSERT_TRUE(ProgramPassword::SetPassword(password));
    for (auto language : Languages)
        for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
            const LanguageScope scope(language);
            AppSettings().Font.Size = float(points);
            frmPassword dialog;
            showNow(dialog);
            for (const auto step :
                 {frmPassword::ChangeStep::Start, frmPassword::ChangeStep::CurrentPassword,
                  frmPassword::ChangeStep::NewPassword, frmPassword::ChangeStep::ConfirmNewPassword}) {
                SCOPED_TRACE(testing::Message() << nameOf(language) << " " << points << " points, step " << int(step));
                ASSERT_EQ(dialog.Step(), step);
                captionsfit::SavePicture(
                    &dialog,
                    QStringLiteral("password-%1-%2pt-step%3").arg(nameOf(language)).arg(points).arg(int(step)));
                EXPECT_EQ(captionsfit::Report(&dialog), "");
                // The current password, then the new one, takes the change on.
                dialog.txtPass->setText(password);
                if (step != frmPassword::ChangeStep::ConfirmNewPassword)
                    dialog.ChangeClicked();
            }
        }
}

// The progress window with the opening of every operation and the lines the
// operations put in it (the memory dump list, deletion and printing open it
// too, with lines of their own).
TEST_F(DialogCaptionsFitTest, ProgressWindowWithEveryOpeningAndLine)
{
    const int opStates[] = {Globals::OpIdle,        Globals::OpLogData,  Globals::OpZeroCal, Globals::OpSpanCal,
                            Globals::OpAllDownload, Globals::OpAutoMode, Globals::OpExport};
    for (auto language : Languages)
        for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
            const LanguageScope scope(language);
            AppSettings().Font.Size = float(points);
            const QString lines[] = {
                modMain::LoadResText(UiTexts::TextDeletingSamples),
                modMain::LoadResText(UiTexts::TextNowPrinting, {QStringLiteral("999")}),
                modMain::LoadResText(UiTexts::TextDataDownloadNow),
                // A copy's block and how far the copy is.
                modMain::LoadResText(21446, {QStringLiteral("Get FLASH Image 03FF"), 100}),
                QStringLiteral("Get Dump 07FFF0-07FFFF"),
                QStringLiteral("Initialize Local Image"),
                QStringLiteral("One more time !"),
            };
            for (int opState : opStates) {
                SCOPED_TRACE(testing::Message()
                             << nameOf(language) << " " << points << " points, operation " << opState);
                Globals::OpState = opState;
                frmUpload window;
                window.Open();
                QApplication::processEvents();
                const QString name =
                    QStringLiteral("progress-%1-%2pt-%3").arg(nameOf(language)).arg(points).arg(opState);
                captionsfit::SavePicture(&window, name);
                EXPECT_EQ(captionsfit::Report(&window), "");
                for (const QString& line : lines) {
                    SCOPED_TRACE(line.toStdString());
                    window.ShowProgressText(line);
                    EXPECT_EQ(captionsfit::Report(&window), "");
                }
                window.CancelClicked();
                captionsfit::SavePicture(&window, name + QStringLiteral("-cancelled"));
                EXPECT_EQ(captionsfit::Report(&window), "");
                window.Close();
            }
        }
}
