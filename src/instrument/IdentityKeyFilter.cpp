#include "instrument/IdentityKeyFilter.h"

#include "common/SharedFunctions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

IdentityKeyFilter::IdentityKeyFilter(QLineEdit* box, int width) : QObject(box), width_(width) {}

void IdentityKeyFilter::install(QLineEdit* box, int width)
{
    if (!box)
        return;
    auto* filter = new IdentityKeyFilter(box, width);
    box->installEventFilter(filter);
    box->setMaxLength(width);
    // Text that arrives other than by single keys (a paste) is cleaned too.
    QObject::connect(box, &QLineEdit::textEdited, filter, [box, width](const QString& text) {
        const QString cleaned = Cleaned(text, width);
        if (cleaned == text)
            return;
        const int cursor = std::min(box->cursorPosition(), int(cleaned.size()));
        box->setText(cleaned);
        box->setCursorPosition(cursor);
    });
}

QString IdentityKeyFilter::Cleaned(const QString& text, int width)
{
    QString kept;
    for (QChar c : text) {
        if (c.unicode() > 127 || !modMain::IsIdKey(c.unicode()) || c.unicode() == 8)
            continue;
        kept.append(c.toUpper());
    }
    return kept.left(width);
}

bool IdentityKeyFilter::Accepts(QChar typed, int length, int width)
{
    if (typed.unicode() > 127 || !modMain::IsIdKey(typed.unicode()))
        return false;
    return length < width;
}

bool IdentityKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    const QString typed = key->text();
    // Editing and moving keys pass: they carry no text or a control
    // character (Delete carries DEL, 127, on X11).
    if (!box || typed.size() != 1 || !typed[0].isPrint() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QObject::eventFilter(watched, event);
    const int length = int(box->text().size()) - int(box->selectedText().size());
    if (!Accepts(typed[0], length, width_)) {
        QApplication::beep();
        return true;
    }
    if (typed[0].isLower()) {
        box->insert(typed.toUpper());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
