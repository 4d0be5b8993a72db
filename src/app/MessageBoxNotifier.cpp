#include "app/MessageBoxNotifier.h"

#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"

#include <QAbstractButton>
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
    box.setEscapeButton(QMessageBox::Ok);
    show(box);
}

bool MessageBoxNotifier::askYesNo(const QString& text, const QString& title)
{
    return ask(text, title, QMessageBox::Yes);
}

bool MessageBoxNotifier::askYesNoDefaultNo(const QString& text, const QString& title)
{
    return ask(text, title, QMessageBox::No);
}

bool MessageBoxNotifier::askYesNoDefaultNoWithIcon(const QString& text, const QString& title, NoticeIcon icon)
{
    return ask(text, title, QMessageBox::No, iconFor(icon));
}

bool MessageBoxNotifier::ask(const QString& text, const QString& title, QMessageBox::StandardButton defaultButton,
                             QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::No);
    return show(box) == QMessageBox::Yes;
}

int MessageBoxNotifier::run(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // A box takes its size from its texts only as it shows: until then its
    // layout's wish is its smallest.
    const auto smallestAt = [&box](const QFont& font) {
        FontSetting at;
        modMain::CopyFont(at, font);
        DialogSupport::applySettingsFont(&box, at);
        return box.sizeHint() + WindowPlacement::frameExtra(&box);
    };
    DialogSupport::applySettingsFont(&box, WindowPlacement::layoutFont(&box, AppSettings().Font, smallestAt));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    WindowPlacement::place(&box);
    return box.exec();
}

int MessageBoxNotifier::show(QMessageBox& box)
{
    open_.emplace_back(&box);
    const int answer = run(box);
    std::erase_if(open_, [&box](const QPointer<QMessageBox>& open) { return open.isNull() || open == &box; });
    return answer;
}

void MessageBoxNotifier::closeOpenNotices()
{
    // Innermost first: each exec() returns in its turn as the stack unwinds.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (QMessageBox* box = *it; box && box->escapeButton())
            box->escapeButton()->click();
    }
}
