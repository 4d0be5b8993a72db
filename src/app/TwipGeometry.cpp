#include "app/TwipGeometry.h"

#include "app/UiShared.h"

#include <QWidget>

#include <algorithm>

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
    const int left = int(std::lround(r.Left / tx));
    const int top = int(std::lround(r.Top / ty));
    // Edges are rounded, not sizes, so neighbours that touch in twips touch
    // in pixels too.
    const int right = int(std::lround((r.Left + r.Width) / tx));
    const int bottom = int(std::lround((r.Top + r.Height) / ty));
    widget->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}
