#pragma once
// Every caption shows its text as it stands. Buttons, check boxes, group
// boxes, menu entries and a label that names a field (its buddy) take "&" as
// the marker of a shortcut key: a text that holds one ("Get & Save") would
// lose it and underline the letter after it. These helpers find such a
// control by the toolkit's own reading of its text (QKeySequence::mnemonic),
// and put an "&" before every text of both string tables, so that any text
// of the tables that reaches such a control without its "&" doubled shows.
#include "common/MessageCatalog.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace shortcutmarkers {

// Whether the toolkit takes an "&" of the control's text as a marker.
inline bool TakesMarkers(const QObject* control)
{
    if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QGroupBox*>(control)
        || qobject_cast<const QAction*>(control))
        return true;
    const auto* label = qobject_cast<const QLabel*>(control);
    return label && label->buddy();
}

// The text the control holds, markers and all.
inline QString Held(const QObject* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    if (const auto* action = qobject_cast<const QAction*>(control))
        return action->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return {};
}

// What the control shows: a marker's "&" left out, "&&" as one "&".
inline QString Shown(const QObject* control)
{
    const QString held = Held(control);
    if (!TakesMarkers(control))
        return held;
    QString shown;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i] == QLatin1Char('&') && ++i == held.size())
            break;
        shown += held[i];
    }
    return shown;
}

// The control's text gives it a shortcut key.
inline bool TakesAShortcut(const QObject* control)
{
    return TakesMarkers(control) && !QKeySequence::mnemonic(Held(control)).isEmpty();
}

// "name: text" for each control of the window, the entries of its menus
// included, whose text gives it a shortcut key.
inline QStringList Taken(const QWidget* window)
{
    QList<const QObject*> controls{window};
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        controls << widget;
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            for (const QAction* action : menu->actions())
                controls << action;
    }
    QStringList taken;
    for (const QObject* control : controls)
        if (TakesAShortcut(control))
            taken << control->objectName() + QStringLiteral(": ") + Held(control);
    return taken;
}

// Both string tables with an "&" before every text but the language tag (the
// program compares that), for the life of the scope.
class MarkedTables {
public:
    MarkedTables()
    {
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            QFile file(language == MessageCatalog::Language::Japanese ? QStringLiteral(":/strings/strings_ja.tsv")
                                                                      : QStringLiteral(":/strings/strings_en.tsv"));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (QString& line : lines) {
                const qsizetype tab = line.indexOf(QLatin1Char('\t'));
                if (tab > 0 && !line.startsWith(QLatin1Char('#')) && line.left(tab) != QLatin1String("101"))
                    line.insert(tab + 1, QLatin1Char('&'));
            }
            MessageCatalog::setTableText(language, lines.join(QLatin1Char('\n')));
        }
    }
    ~MarkedTables()
    {
        MessageCatalog::setTableText(MessageCatalog::Language::English, {});
        MessageCatalog::setTableText(MessageCatalog::Language::Japanese, {});
    }
    MarkedTables(const MarkedTables&) = delete;
    MarkedTables& operator=(const MarkedTables&) = delete;
};

} // namespace shortcutmarkers
