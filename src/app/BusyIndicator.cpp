/*
 * Paints a sheet of paper flying in an arc from one open folder to another for as long as a timer
 * runs. The timer only moves a frame number on; the sheet's place, tilt and repaint area are
 * worked out from that number and the widget's present size. The folders stand still, so they are
 * kept in a pixmap that is painted under the sheet.
 */
#include "app/BusyIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Half the diagonal of the sheet (0.7 by 0.9 of its size) bounds it at any angle.
constexpr double SheetReach = 0.5704;
constexpr double SheetScale = 0.75; // of the folder size
constexpr int SmoothingPixels = 2;  // the pen and its antialiased edge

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
        // The front leans: its top edge is shifted right by 12% of the width against its bottom
        // edge. It is drawn last, in a lighter colour, to cover the back.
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
    // Centred on the origin, so the rotation turns the sheet about its own middle.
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
    // Repaints without the sheet, which would otherwise stay on screen where it stopped; the
    // folders remain.
    update();
}

void BusyIndicator::advance()
{
    // Both the place left and the place reached need repainting, or the old sheet would leave a
    // trail.
    const QRect before = sheetBounds(frame_);
    frame_ = (frame_ + 1) % FrameCount;
    update(before.united(sheetBounds(frame_)));
}

BusyIndicator::Scene BusyIndicator::scene() const
{
    Scene g;
    const double h = height();
    const double w = width();
    // For a widget of 400 by 100 the folder size is min(60, 100) = 60, baseY is 32, the gap is
    // 200, and the folders start at x 70 and 270.
    g.folderSize = qMin(h * 0.6, w * 0.25);
    g.baseY = h - g.folderSize - h * 0.08;
    // The two folders stand close together around the middle of the area.
    const double gap = qMin(w * 0.5, g.folderSize * 4);
    g.from = QRectF((w - gap) / 2 - g.folderSize / 2, g.baseY, g.folderSize, g.folderSize);
    g.to = QRectF((w + gap) / 2 - g.folderSize / 2, g.baseY, g.folderSize, g.folderSize);
    return g;
}

double BusyIndicator::travelled(int frame)
{
    // Runs from 0 on the first frame to exactly 1 on the last, so FrameCount must be above 1.
    return double(frame) / (FrameCount - 1);
}

QPointF BusyIndicator::sheetCentre(const Scene& g, int frame) const
{
    const double t = travelled(frame);
    const double x = g.from.center().x() + (g.to.center().x() - g.from.center().x()) * t;
    // The sine is 0 at both folders and 1 halfway, where the sheet is highest.
    const double lift = std::sin(t * M_PI) * (g.baseY - height() * 0.1);
    return {x, g.from.top() + g.folderSize * 0.2 - lift};
}

QRect BusyIndicator::sheetBounds(int frame) const
{
    const Scene g = scene();
    // Must use the same size as paintEvent gives drawSheet, or edges of the sheet fall outside the
    // repainted area.
    const double reach = g.folderSize * SheetScale * SheetReach;
    const QPointF centre = sheetCentre(g, frame);
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach)
        .toAlignedRect()
        .adjusted(-SmoothingPixels, -SmoothingPixels, SmoothingPixels, SmoothingPixels);
}

const QPixmap& BusyIndicator::folders()
{
    const qreal ratio = devicePixelRatioF();
    if (width() <= 0 || height() <= 0) {
        folders_ = QPixmap();
        return folders_;
    }
    if (folders_.isNull() || folders_.deviceIndependentSize() != QSizeF(size())
        || folders_.devicePixelRatio() != ratio) {
        folders_ = QPixmap((QSizeF(size()) * ratio).toSize());
        // Set before painting, so the folders are drawn in widget coordinates at the screen's full
        // resolution.
        folders_.setDevicePixelRatio(ratio);
        folders_.fill(Qt::transparent);
        QPainter p(&folders_);
        p.setRenderHint(QPainter::Antialiasing);
        const Scene g = scene();
        drawFolder(p, g.from, true);
        drawFolder(p, g.to, true);
    }
    return folders_;
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (const QPixmap& still = folders(); !still.isNull())
        p.drawPixmap(0, 0, still);
    if (!isRunning())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const Scene g = scene();
    // Tilts from -20 to 20 degrees, level halfway.
    drawSheet(p, sheetCentre(g, frame_), g.folderSize * SheetScale, -20 + 40 * travelled(frame_));
}
