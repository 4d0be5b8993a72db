#include "app/ClosingDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace {

// As Escape closes it: a message box by its Escape button where it has
// one, any other dialog by its Reject.
void closeAsEscapeWould(QWidget* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->escapeButton()) {
        box->escapeButton()->click();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
        return;
    }
    window->close();
}

// Closes each dialog that shows from now on. The close is queued: a dialog
// shows before its exec() enters its event loop, and a dialog closed before
// that would leave exec() waiting for a window that is gone.
class CloseOnShow : public QObject {
public:
    explicit CloseOnShow(QObject* owner) : QObject(owner)
    {
        setObjectName(QStringLiteral("ClosingDialogs"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        QPointer<QDialog> shown(dialog);
        QMetaObject::invokeMethod(
            this,
            [shown] {
                if (shown && shown->isVisible())
                    closeAsEscapeWould(shown);
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

namespace ClosingDialogs {

void closeAllWhile(QObject* owner)
{
    if (owner && !owner->findChild<CloseOnShow*>(QStringLiteral("ClosingDialogs"), Qt::FindDirectChildrenOnly))
        new CloseOnShow(owner);
    // Innermost first: each exec() returns in its turn as the stack below
    // unwinds. A window that does not go when asked is left; the shutdown's
    // own wait ends the program then.
    QWidget* last = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == last)
            break;
        last = modal;
        closeAsEscapeWould(modal);
    }
    // Dialogs open without blocking the others (not modal) hold no wait.
}

} // namespace ClosingDialogs
