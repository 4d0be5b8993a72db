#pragma once
// What the operator can see of a window: a control is out of sight when it
// or a frame around it is hidden, lies wholly outside the frame it is in, or
// is wholly covered by a control stacked above it. A control out of sight
// must take neither the focus nor keys.
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <string>

namespace operatorsight {

// Whether a shown control is clipped away or covered at some level between
// it and its window.
inline bool OutOfSight(const QWidget* widget, const QWidget* window)
{
    if (!widget->isVisibleTo(window))
        return true;
    const QWidget* node = widget;
    QRect area = widget->rect();
    while (node != window && node->parentWidget()) {
        const QWidget* parent = node->parentWidget();
        area = area.translated(node->pos()).intersected(parent->rect());
        if (area.isEmpty())
            return true;
        // Later children are stacked above earlier ones (raise() moves a
        // child to the end).
        bool above = false;
        for (const QObject* child : parent->children()) {
            if (child == node) {
                above = true;
                continue;
            }
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (above && sibling && !sibling->isWindow() && sibling->isVisibleTo(window)
                && sibling->geometry().contains(area))
                return true;
        }
        node = parent;
    }
    return false;
}

// The controls of a window that Tab would reach although the operator cannot
// see them.
inline QList<QWidget*> UnseenTabStops(QWidget* window)
{
    QList<QWidget*> unseen;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow() || !(child->focusPolicy() & Qt::TabFocus) || !child->isEnabledTo(window))
            continue;
        // Only what the current state of the window offers: a control on a
        // hidden page or frame is not reached at all.
        bool shownFrames = true;
        for (const QWidget* up = child->parentWidget(); up && up != window; up = up->parentWidget())
            shownFrames = shownFrames && !up->isHidden();
        if (shownFrames && !child->isHidden() && OutOfSight(child, window))
            unseen.append(child);
    }
    return unseen;
}

// The controls by name, for a readable failure.
inline std::string Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names.join(QLatin1Char(' ')).toStdString();
}

} // namespace operatorsight
