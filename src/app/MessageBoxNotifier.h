#pragma once
// The windowed answer to the core's notices and questions: a modal message
// box over the active window. Installed by the program at start-up. Texts
// are shown as plain text: many carry outside words (file names, lock file
// lines, instrument identities, system reasons) that must not format a box.
// A stop request closes its boxes with every other dialog, as their Escape
// would (app/ClosingDialogs): a notice by its Ok, a question by its No.
#include "common/Notifier.h"

#include <QMessageBox>

class MessageBoxNotifier final : public Notifier {
public:
    void inform(const QString& text, const QString& title, NoticeIcon icon) override;
    // Yes and No, question icon; only Yes answers true.
    bool askYesNo(const QString& text, const QString& title) override;
    // As askYesNo, with No as the default button.
    bool askYesNoDefaultNo(const QString& text, const QString& title) override;
    // As askYesNoDefaultNo, under the given icon.
    bool askYesNoDefaultNoWithIcon(const QString& text, const QString& title, NoticeIcon icon) override;
    // One button an answer, under the warning icon: what is asked may lose data.
    int askChoice(const QString& text, const QString& title, const QStringList& answers, int defaultAnswer) override;

    static QMessageBox::Icon iconFor(NoticeIcon icon);
    // Runs a box modally as every window of the program opens: at the
    // operator's font, as large as the box still fits its screen with, and
    // centred on its screen's available area (not on an owner the operator
    // may have moved aside). Texts are shown as plain text.
    static int run(QMessageBox& box);

private:
    bool ask(const QString& text, const QString& title, QMessageBox::StandardButton defaultButton,
             QMessageBox::Icon icon = QMessageBox::Question);
};
