/*
 * Runs real message boxes through MessageBoxNotifier and checks their icon, texts, buttons,
 * default button and returned answer. Each notifier call blocks until its box is closed, so the
 * reply is scheduled beforehand on a zero timer that fires inside the box's own event loop. That
 * callback copies what the box shows into a SeenBox and clicks a button, after which the blocked
 * call returns and the test compares the copy.
 */
#include "app/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds copies, not a pointer to the box, because the checks run after the box has been closed.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Looks at the message box once it is up and answers it with the button.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton answer)
{
    // The timer cannot fire until an event loop runs, so this must be called before the notifier
    // call that opens the box. The record is captured by reference and has to outlive that call.
    QTimer::singleShot(0, [&seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Everything is read before the click, since the click closes the box.
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                box->standardButton(box->defaultButton())};
        box->button(answer)->click();
    });
}

TEST(NotifierTest, NoticesShowTheirIconWithOkOnly)
{
    struct Case {
        NoticeIcon icon;
        QMessageBox::Icon shown;
    };
    // Error is the one kind whose box icon has a different name, Critical.
    const Case cases[] = {
        {NoticeIcon::Information, QMessageBox::Information},
        {NoticeIcon::Error, QMessageBox::Critical},
        {NoticeIcon::Question, QMessageBox::Question},
        {NoticeIcon::Warning, QMessageBox::Warning},
    };
    MessageBoxNotifier notifier;
    for (const Case& c : cases) {
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        notifier.inform(QStringLiteral("It has already started."), QStringLiteral("Title"), c.icon);
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_EQ(seen.text, QStringLiteral("It has already started."));
        EXPECT_EQ(seen.title, QStringLiteral("Title"));
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST(NotifierTest, QuestionsAreYesOrNo)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool result;
    };
    MessageBoxNotifier notifier;
    for (const Case& c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        SeenBox seen;
        answerNextBox(seen, c.answer);
        EXPECT_EQ(notifier.askYesNo(QStringLiteral("End ?"), QStringLiteral("MV-4820")), c.result);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.title, QStringLiteral("MV-4820"));
    }
}

// One stray Enter must never erase the instrument: questions whose Yes
// erases or switches off default to No, the others to Yes.
TEST(NotifierTest, DestructiveQuestionsDefaultToNoAndEnterAnswersNo)
{
    MessageBoxNotifier notifier;
    SeenBox seen;
    // Each reply overwrites every field of the record, so one SeenBox can serve the questions in
    // turn without carrying over an earlier result.
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(notifier.askYesNo(QStringLiteral("End ?"), QStringLiteral("MV-4820")));
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);

    // Yes is clicked although No is the default, which shows that the result follows the button
    // pressed and not the default.
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(notifier.askYesNoDefaultNo(QStringLiteral("Data clear"), QStringLiteral("MV-4820")));
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    // The same question under another icon keeps its buttons and its default.
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(notifier.askYesNoDefaultNoWithIcon(QStringLiteral("Delete History : SerialNo=A1"),
                                                   QStringLiteral("Delete History"), NoticeIcon::Information));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);

    // Enter on the box as it opens.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // The key goes to the box itself, not to a button. A dialog answers Return by clicking its
        // default button, so the false result below shows that the No default really takes effect.
        // No reply is scheduled with answerNextBox here, as its click would close the box without
        // testing the key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    EXPECT_FALSE(notifier.askYesNoDefaultNo(QStringLiteral("Data clear"), QStringLiteral("MV-4820")));
}

} // namespace
