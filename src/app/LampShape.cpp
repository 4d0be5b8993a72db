/*
 * Paints a centred circle from two stored colours; each setter schedules a repaint through
 * update().
 */
#include "app/LampShape.h"

#include "graph/LongRgb.h"

#include <QPainter>

#include <algorithm>

LampShape::LampShape(QWidget* parent) : QWidget(parent) {}

void LampShape::setBackColor(std::uint32_t colour)
{
    back_ = colour;
    update();
}

void LampShape::setBorderColor(std::uint32_t colour)
{
    border_ = colour;
    update();
}

void LampShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(LongRgb::toQColor(border_), 2));
    painter.setBrush(LongRgb::toQColor(back_));
    // Half the 2-wide pen falls outside the outline, hence the 2 taken off: a 20 by 30 widget gets
    // an 18-wide circle at (1, 6).
    const int side = std::min(width(), height()) - 2;
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
