#include "instrument/IdentityKeyFilter.h"

#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {
// Set on a box whose limit was just shown in answer to a key.
constexpr char LimitPending[] = "mv4820LimitPending";
} // namespace

IdentityKeyFilter::IdentityKeyFilter(QLineEdit* box, int width) : QObject(box), width_(width) {}

void IdentityKeyFilter::install(QLineEdit* box, int width)
{
    if (!box)
        return;
    auto* filter = new IdentityKeyFilter(box, width);
    box->installEventFilter(filter);
    // The box's own limit would cut a paste before the filter sees it, and
    // in silence: the filter cuts it and says what the limit is.
    box->setMaxLength(32767);
    box->setToolTip(LimitText(width));
    // Text that arrives other than by single keys (a paste) is cleaned too.
    QObject::connect(box, &QLineEdit::textEdited, filter, [box, width](const QString& text) {
        const QString cleaned = Cleaned(text, width);
        if (cleaned == text)
            return;
        const int cursor = std::min(box->cursorPosition(), int(cleaned.size()));
        box->setText(cleaned);
        box->setCursorPosition(cursor);
        showLimit(box, width);
    });
}

QString IdentityKeyFilter::LimitText(int width)
{
    return modMain::LoadResText(UiTexts::TextIdentityBoxLimit, {width});
}

void IdentityKeyFilter::showLimit(QLineEdit* box, int width)
{
    box->setToolTip(LimitText(width));
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), box->toolTip(), box);
    // A tooltip goes at the next key event, the release of the very key it
    // answers among them: shown again then, it stays to be read.
    box->setProperty(LimitPending, true);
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
    // The tooltip in the language the window shows now.
    if (event->type() == QEvent::ToolTip) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setToolTip(LimitText(width_));
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->property(LimitPending).toBool()) {
            showLimit(box, width_);
            box->setProperty(LimitPending, false);
        }
        return QObject::eventFilter(watched, event);
    }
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
        showLimit(box, width_);
        return true;
    }
    if (typed[0].isLower()) {
        box->insert(typed.toUpper());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
