#include "app/MessageBoxNotifier.h"

#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace {

QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The size the box lays itself out at as it shows. Qt wraps a text that is
// wider than the smaller of half its screen and 500 px, and keeps the box
// within the smaller of the screen less 480 px and 1000 px (the whole screen
// up to 1024 px wide), where the text wraps anywhere. Until the box shows its
// text stands on one line: a long one (a start-up refusal with its path) would
// ask for a frame wider than the screen, and the box would be drawn at a
// smaller font than the operator's for a width it never takes.
QSize shownSize(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QLayout* layout = box.layout();
    if (!label || !layout)
        return box.sizeHint();
    const int screenWidth = WindowPlacement::availableArea(&box).width();
    const int widest = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int wrapsPast = std::min(screenWidth / 2, 500);
    const bool wrapped = label->wordWrap();
    const auto layoutWidth = [layout] {
        layout->invalidate();
        layout->activate();
        return layout->totalMinimumSize().width();
    };
    label->setWordWrap(false);
    int width = layoutWidth();
    if (width > wrapsPast) {
        label->setWordWrap(true);
        width = std::min(std::max(wrapsPast, layoutWidth()), widest);
    }
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
    label->setWordWrap(wrapped);
    layout->invalidate();
    return {width, height};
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
    run(box);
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

int MessageBoxNotifier::askChoice(const QString& text, const QString& title, const QStringList& answers,
                                  int defaultAnswer)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, ownerWindow());
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // One role for all: the buttons keep the order they are given in,
        // whatever the desktop's layout of roles.
        QPushButton* button = box.addButton(answers[i], QMessageBox::ActionRole);
        button->setAccessibleName(QString(answers[i]).remove(QLatin1Char('&')));
        buttons << button;
    }
    if (QPushButton* chosenByDefault = qobject_cast<QPushButton*>(buttons.value(defaultAnswer))) {
        box.setDefaultButton(chosenByDefault);
        box.setEscapeButton(chosenByDefault);
    }
    run(box);
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? defaultAnswer : int(chosen);
}

bool MessageBoxNotifier::ask(const QString& text, const QString& title, QMessageBox::StandardButton defaultButton,
                             QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::No);
    return run(box) == QMessageBox::Yes;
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
        return shownSize(box) + WindowPlacement::frameExtra(&box);
    };
    DialogSupport::applyOperatorsFont(&box, smallestAt);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    WindowPlacement::place(&box);
    return box.exec();
}
