/*
 * Works the password dialog through its text field and two buttons, and checks captions, prompts,
 * notices and the global grant flag. The first button checks the typed password; the second walks
 * through a change, its caption going from 7002 to 7007 (current password), 7003 (new one), 7004
 * (confirmation) and back to 7002. The stored password and the grant are shared by the whole
 * process, so the fixture saves the one, clears the other and puts both back in order afterwards.
 * Each test starts with "Secret1" stored and the dialog shown.
 */
#include "NotifierScript.h"

#include "app/DialogSupport.h"
#include "app/frmPassword.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/ProgramPassword.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using dialogtest::LanguageScope;
using dialogtest::ScriptedNotifier;

class PasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before SetPassword overwrites it. What is kept is the stored form, so TearDown
        // assigns it directly; passing it through SetPassword would hash it as if it were a
        // password.
        previous_ = AppSettings().Password;
        Globals::PasswordGranted = false;
        ASSERT_TRUE(ProgramPassword::SetPassword(QStringLiteral("Secret1")));
        dialog = std::make_unique<frmPassword>();
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog goes first, while the notifier, the language and the test's settings are
        // still in place.
        dialog.reset();
        AppSettings().Password = previous_;
        Globals::PasswordGranted = false;
    }

    // Replaces the whole content and needs no focus. Tests about focus or selection send real key
    // events instead.
    void type(const QString& text) { dialog->txtPass->setText(text); }
    void pressContinue() { dialog->cmdPass[0]->click(); }
    void pressChange() { dialog->cmdPass[1]->click(); }
    // The caption of the second button tells which step the dialog is in, so the tests use it as
    // the visible state.
    QString stepCaption() const { return dialog->cmdPass[1]->text(); }
    QString prompt() const { return dialog->lblPass->text(); }
    static QString res(int id) { return modMain::LoadResText(id); }

    // Declared before the dialog, so English is set before the dialog is built and outlives it;
    // the texts from res() then match those shown.
    LanguageScope language{MessageCatalog::Language::English};
    ScriptedNotifier notifier;
    std::unique_ptr<frmPassword> dialog;

private:
    QString previous_;
};

TEST_F(PasswordDialogTest, StartsAtThePrompt)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(dialog->cmdPass[0]->text(), res(7001));
    EXPECT_EQ(stepCaption(), res(7002));
    EXPECT_EQ(prompt(), res(7005));
    EXPECT_TRUE(dialog->txtPass->text().isEmpty());
    EXPECT_EQ(dialog->txtPass->echoMode(), QLineEdit::Password);
    // As the default button it is the one Enter presses from the text field, which later tests
    // rely on.
    EXPECT_TRUE(dialog->cmdPass[0]->isDefault());
}

TEST_F(PasswordDialogTest, ContinueChecksThePasswordIgnoringCase)
{
    // The outcomes vary separately: an empty entry closes the dialog with neither a grant nor a
    // warning, while a trailing space makes the password wrong and keeps it open.
    struct Case {
        QString typed;
        bool granted;
        bool closes;
        bool warns;
    };
    const Case cases[] = {
        {QStringLiteral("Secret1"), true, true, false},
        {QStringLiteral("sECRET1"), true, true, false},
        {QStringLiteral("Secret2"), false, false, true},
        {QStringLiteral("Secret1 "), false, false, true},
        {QString(), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Globals::PasswordGranted = false;
        notifier.notices.clear();
        // All rows share one dialog, and a row that closed it leaves it hidden for the next.
        dialog->show();
        type(c.typed);
        pressContinue();
        EXPECT_EQ(Globals::PasswordGranted, c.granted);
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        // Must stop the test on failure, since the checks below index the first notice.
        ASSERT_EQ(notifier.notices.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(notifier.notices[0].text, res(7101));
            EXPECT_EQ(notifier.notices[0].title, res(7102));
            EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
            EXPECT_EQ(dialog->txtPass->text(), c.typed);
        }
    }
}

TEST_F(PasswordDialogTest, AfterAWrongPasswordTheFieldHasTheFocusAndEscCloses)
{
    // The message takes the focus while it is open, as a real message box
    // does, and leaves no window active when it closes.
    notifier.whileOpen = [] {
        // Lives only inside this callback, so its destruction takes the active window away before
        // the dialog carries on.
        QWidget box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    };
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    type(QStringLiteral("Wrong"));
    pressContinue();
    ASSERT_EQ(notifier.notices.size(), 1u);
    // Lets pending activation and focus events arrive before the focus is read.
    QApplication::processEvents();

    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, dialog->txtPass);
    // Sent to the focused field rather than to the dialog, so it takes the path of a real key
    // press: the line edit leaves Esc unhandled and the dialog rejects.
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(Globals::PasswordGranted);
}

// The operator types the next try straight after the message, as on the
// keyboard: it replaces the wrong one instead of being added to it.
TEST_F(PasswordDialogTest, AfterAWrongPasswordTheNextOneTypedReplacesIt)
{
    // The typed keys and the selection are meant to act as at a real keyboard, so the dialog has
    // to be the active window first.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClicks(dialog->txtPass, QStringLiteral("Wrong"));
    QTest::keyClick(dialog->txtPass, Qt::Key_Return);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(dialog->txtPass->text(), QStringLiteral("Wrong")) << "the text stays as typed";
    // The selection makes the replacement work: the next keys overwrite it, giving "Secret1" and
    // not "WrongSecret1".
    EXPECT_EQ(dialog->txtPass->selectedText(), QStringLiteral("Wrong"));

    QTest::keyClicks(dialog->txtPass, QStringLiteral("Secret1"));
    EXPECT_EQ(dialog->txtPass->text(), QStringLiteral("Secret1"));
    QTest::keyClick(dialog->txtPass, Qt::Key_Return);
    EXPECT_TRUE(Globals::PasswordGranted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PasswordDialogTest, EnterPressesContinueInEveryStep)
{
    pressChange();
    type(QStringLiteral("secret1"));
    pressChange();
    ASSERT_EQ(stepCaption(), res(7003));
    // A new password typed here is still checked against the current one.
    type(QStringLiteral("Other"));
    QTest::keyClick(dialog->txtPass, Qt::Key_Return);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, res(7101));
    EXPECT_FALSE(Globals::PasswordGranted);

    // The current password still grants and closes in the middle of a change, without the change
    // being completed.
    type(QStringLiteral("SECRET1"));
    QTest::keyClick(dialog->txtPass, Qt::Key_Return);
    EXPECT_TRUE(Globals::PasswordGranted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PasswordDialogTest, ChangesThePasswordInThreeSteps)
{
    pressChange();
    EXPECT_EQ(stepCaption(), res(7007));
    EXPECT_EQ(prompt(), res(7006));

    // Wrong or empty current passwords are passed over silently.
    for (const QString& wrong : {QStringLiteral("nope"), QString()}) {
        type(wrong);
        pressChange();
        EXPECT_EQ(stepCaption(), res(7007));
        // The refused text stays in the field, whereas an accepted step empties it for the next
        // entry.
        EXPECT_EQ(dialog->txtPass->text(), wrong);
    }
    EXPECT_TRUE(notifier.notices.empty());

    type(QStringLiteral("secret1"));
    pressChange();
    EXPECT_EQ(stepCaption(), res(7003));
    EXPECT_EQ(prompt(), res(7008));
    EXPECT_TRUE(dialog->txtPass->text().isEmpty());

    pressChange(); // an empty new password changes nothing
    EXPECT_EQ(stepCaption(), res(7003));

    type(QStringLiteral("NewPass"));
    pressChange();
    EXPECT_EQ(stepCaption(), res(7004));
    EXPECT_EQ(prompt(), res(7009));
    EXPECT_TRUE(dialog->txtPass->text().isEmpty());

    // Differs from "NewPass" in case only and still confirms it, because the comparison ignores
    // case here as well.
    type(QStringLiteral("newpass"));
    pressChange();
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, res(7103));
    EXPECT_EQ(notifier.notices[0].title, res(7104));
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Information);
    EXPECT_EQ(stepCaption(), res(7002));
    EXPECT_EQ(prompt(), res(7005));
    EXPECT_EQ(dialog->txtPass->text(), QStringLiteral("newpass"));

    EXPECT_TRUE(ProgramPassword::PasswordMatches(QStringLiteral("NEWPASS")));
    // The old password must stop working as soon as the change is confirmed, not only for a later
    // dialog.
    EXPECT_FALSE(ProgramPassword::PasswordMatches(QStringLiteral("Secret1")));

    // The box still holds the new password: Continue grants at once.
    pressContinue();
    EXPECT_TRUE(Globals::PasswordGranted);
}

TEST_F(PasswordDialogTest, ConfirmationThatDiffersChangesNothing)
{
    // The stored form carries a new salt with each SetPassword, so an equal value at the end shows
    // that nothing was stored again, not even the same password.
    const QString before = AppSettings().Password;
    // An empty confirmation counts as a different one and ends the change, while an empty entry in
    // the two earlier steps only leaves the step as it is. The second round also shows that the
    // first returned to the prompt.
    for (const QString& confirmation : {QStringLiteral("NewPassX"), QString()}) {
        SCOPED_TRACE(confirmation.toStdString());
        notifier.notices.clear();
        pressChange();
        type(QStringLiteral("Secret1"));
        pressChange();
        type(QStringLiteral("NewPass"));
        pressChange();
        type(confirmation);
        pressChange();
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].text, res(7105));
        EXPECT_EQ(notifier.notices[0].title, res(7104));
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        EXPECT_TRUE(dialog->txtPass->text().isEmpty());
        EXPECT_EQ(stepCaption(), res(7002));
        EXPECT_EQ(AppSettings().Password, before);
    }
}

TEST_F(PasswordDialogTest, AskPasswordClearsAnEarlierGrant)
{
    Globals::PasswordGranted = true;
    // AskPassword brings up a dialog of its own, so the fixture's must not be around to be
    // mistaken for it.
    dialog.reset();
    notifier.whileOpen = nullptr;
    // The dialog runs modally; it is answered by closing it from inside.
    QTimer::singleShot(0, [] {
        // The timer is set before the blocking call and fires in the modal dialog's event loop. If
        // another kind of window were active, the cast would give null and nothing would be
        // closed.
        if (auto* open = qobject_cast<frmPassword*>(QApplication::activeModalWidget()))
            open->reject();
    });
    EXPECT_FALSE(frmPassword::AskPassword());
    EXPECT_FALSE(Globals::PasswordGranted);
}

TEST_F(PasswordDialogTest, LaysOutInTwips)
{
    const auto px = [this](double twips) { return DialogSupport::toPixels(twips, dialog.get()); };
    // The inner width is read back from the real dialog, because the frame around it takes part of
    // the design width.
    const double inner = DialogSupport::toTwips(dialog->width(), dialog.get());
    EXPECT_EQ(dialog->lblPass->geometry(), QRect(0, 0, px(inner), px(252)));
    EXPECT_EQ(dialog->txtPass->geometry(), QRect(0, px(252), px(inner), px(372)));
    // The rows stack up in twips: the label ends at 252, the field at 252 + 372 = 624, and the
    // buttons start 60 lower at 684. The first button also stops 60 short of the middle.
    EXPECT_EQ(dialog->cmdPass[0]->geometry(), QRect(0, px(684), px(inner / 2 - 60), px(372)));
    // The second half ends at the right edge, whatever the halves round to.
    EXPECT_EQ(dialog->cmdPass[1]->geometry(), QRect(px(inner / 2), px(684), dialog->width() - px(inner / 2), px(372)));
    // The outer height, title bar included, is 1.4 times the bottom of the buttons: 1056 * 1.4 =
    // 1478.4 twips.
    EXPECT_EQ(dialog->frameGeometry().height(), px((684 + 372) * 1.4));
    EXPECT_EQ(dialog->frameGeometry().width(), px(frmPassword::DesignWidth));
}

} // namespace
