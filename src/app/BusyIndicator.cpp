#include "app/BusyIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

void drawFolder(QPainter& p, const QRectF& r, bool open)
{
    const QColor body(232, 186, 64);
    const QColor edge(150, 110, 20);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.4, r.height() * 0.25), 2, 2);
    p.setPen(QPen(edge, 1));
    p.setBrush(body.darker(110));
    p.drawPath(tab);
    p.setBrush(body);
    if (open) {
        QPolygonF front;
        front << QPointF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.35)
              << QPointF(r.right(), r.top() + r.height() * 0.35) << QPointF(r.right() - r.width() * 0.12, r.bottom())
              << QPointF(r.left(), r.bottom());
        p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width() * 0.9, r.height() * 0.85));
        p.setBrush(body.lighter(115));
        p.drawPolygon(front);
    } else {
        p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width(), r.height() * 0.85), 2, 2);
    }
}

void drawSheet(QPainter& p, const QPointF& centre, double size, double angle)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF sheet(-size * 0.35, -size * 0.45, size * 0.7, size * 0.9);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(70, 110, 200), 1));
    for (int line = 1; line <= 4; ++line) {
        const double y = sheet.top() + sheet.height() * line / 5.0;
        p.drawLine(QPointF(sheet.left() + size * 0.1, y), QPointF(sheet.right() - size * 0.1, y));
    }
    p.restore();
}

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(FrameMs);
    connect(&timer_, &QTimer::timeout, this, &BusyIndicator::advance);
}

void BusyIndicator::start()
{
    frame_ = 0;
    timer_.start();
    update();
}

void BusyIndicator::stop()
{
    timer_.stop();
    update();
}

void BusyIndicator::advance()
{
    frame_ = (frame_ + 1) % FrameCount;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    const double w = width();
    const double folderSize = qMin(h * 0.6, w * 0.25);
    const double baseY = h - folderSize - h * 0.08;
    // The two folders stand close together around the middle of the area.
    const double gap = qMin(w * 0.5, folderSize * 4);
    const QRectF from((w - gap) / 2 - folderSize / 2, baseY, folderSize, folderSize);
    const QRectF to((w + gap) / 2 - folderSize / 2, baseY, folderSize, folderSize);
    drawFolder(p, from, true);
    drawFolder(p, to, true);
    if (!isRunning())
        return;

    const double t = double(frame_) / (FrameCount - 1);
    const double x = from.center().x() + (to.center().x() - from.center().x()) * t;
    const double lift = std::sin(t * M_PI) * (baseY - h * 0.1);
    const QPointF centre(x, from.top() + folderSize * 0.2 - lift);
    drawSheet(p, centre, folderSize * 0.75, -20 + 40 * t);
}
