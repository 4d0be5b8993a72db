#include "app/TwipGeometry.h"

#include "app/UiShared.h"

#include <QPointF>
#include <QWidget>

#include <algorithm>

namespace {

// Where the container's inside starts in twips, counted through every placed
// container around it.
QPointF origin(const QHash<QWidget*, TwipRect>& places, const QWidget* container)
{
    QPointF sum;
    for (const QWidget* up = container; up; up = up->parentWidget()) {
        const auto found = places.constFind(const_cast<QWidget*>(up));
        if (found == places.constEnd())
            break;
        sum += QPointF(found->Left, found->Top);
    }
    return sum;
}

} // namespace

void TwipGeometry::place(QWidget* widget, double left, double top, double width, double height)
{
    if (!widget)
        return;
    const TwipRect r{left, top, width, height};
    rects_.insert(widget, r);
    apply(widget, r);
}

void TwipGeometry::move(QWidget* widget, Value left, Value top, Value width, Value height)
{
    if (!widget)
        return;
    TwipRect r = rect(widget);
    if (left)
        r.Left = *left;
    if (top)
        r.Top = *top;
    // A negative size cannot be shown; the control keeps no size instead.
    if (width)
        r.Width = std::max(0.0, *width);
    if (height)
        r.Height = std::max(0.0, *height);
    rects_.insert(widget, r);
    apply(widget, r);
}

void TwipGeometry::centreIn(QWidget* widget, const TwipRect& container, double topOffset)
{
    const TwipRect own = rect(widget);
    move(widget, container.Width / 2 - own.Width / 2, container.Height / 2 - own.Height / 2 + topOffset);
}

TwipRect TwipGeometry::rect(const QWidget* widget) const
{
    if (!widget)
        return {};
    const auto found = rects_.constFind(const_cast<QWidget*>(widget));
    if (found != rects_.constEnd())
        return *found;
    const double tx = UiShared::twipsPerPixelX(widget);
    const double ty = UiShared::twipsPerPixelY(widget);
    const QRect g = widget->geometry();
    return {g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty};
}

void TwipGeometry::applyAll()
{
    for (auto it = rects_.constBegin(); it != rects_.constEnd(); ++it)
        apply(it.key(), it.value());
}

void TwipGeometry::apply(QWidget* widget, const TwipRect& r) const
{
    if (!widget)
        return;
    const double tx = UiShared::twipsPerPixelX(widget);
    const double ty = UiShared::twipsPerPixelY(widget);
    // Edges are rounded, not sizes, so neighbours that touch in twips touch
    // in pixels too. They are rounded where they lie in the window, as the
    // containers' own edges are: a control that ends where its container ends
    // ends there in pixels too, not a pixel past it and cut off.
    const QPointF at = origin(rects_, widget->parentWidget());
    const auto edge = [](double from, double offset, double perPixel) {
        return int(std::lround((from + offset) / perPixel)) - int(std::lround(from / perPixel));
    };
    const int left = edge(at.x(), r.Left, tx);
    const int top = edge(at.y(), r.Top, ty);
    const int right = edge(at.x(), r.Left + r.Width, tx);
    const int bottom = edge(at.y(), r.Top + r.Height, ty);
    widget->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    // The controls inside round against the container's new place.
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        const auto found = inner ? rects_.constFind(inner) : rects_.constEnd();
        if (found != rects_.constEnd())
            apply(inner, *found);
    }
}
