#include "app/MessageBoxNotifier.h"

#include <QApplication>

namespace {

QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

QMessageBox::Icon MessageBoxNotifier::iconFor(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Information:
        return QMessageBox::Information;
    case NoticeIcon::Error:
        return QMessageBox::Critical;
    case NoticeIcon::Question:
        return QMessageBox::Question;
    case NoticeIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

void MessageBoxNotifier::inform(const QString& text, const QString& title, NoticeIcon icon)
{
    QMessageBox box(iconFor(icon), title, text, QMessageBox::Ok, ownerWindow());
    box.exec();
}

bool MessageBoxNotifier::askYesNo(const QString& text, const QString& title)
{
    return ask(text, title, QMessageBox::Yes);
}

bool MessageBoxNotifier::askYesNoDefaultNo(const QString& text, const QString& title)
{
    return ask(text, title, QMessageBox::No);
}

bool MessageBoxNotifier::ask(const QString& text, const QString& title, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
