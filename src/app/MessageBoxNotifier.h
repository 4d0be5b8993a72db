#pragma once
// The windowed answer to the core's notices and questions: a modal message
// box over the active window. Installed by the program at start-up.
#include "common/Notifier.h"

#include <QMessageBox>

class MessageBoxNotifier final : public Notifier {
public:
    void inform(const QString& text, const QString& title, NoticeIcon icon) override;
    // Yes and No, question icon; only Yes answers true.
    bool askYesNo(const QString& text, const QString& title) override;
    // As askYesNo, with No as the default button.
    bool askYesNoDefaultNo(const QString& text, const QString& title) override;

    static QMessageBox::Icon iconFor(NoticeIcon icon);

private:
    static bool ask(const QString& text, const QString& title, QMessageBox::StandardButton defaultButton);
};
