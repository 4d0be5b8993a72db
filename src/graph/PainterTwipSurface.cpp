#include "graph/PainterTwipSurface.h"

#include "graph/LongRgb.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace {

constexpr double TwipsPerInch = 1440.0;

QStringList splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'));
}

} // namespace

PainterTwipSurface::PainterTwipSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY, bool printer,
                                       std::uint32_t backColor)
    : painter_(painter)
    , twipsPerPixelX_(twipsPerPixelX > 0.0 ? twipsPerPixelX : 15.0)
    , twipsPerPixelY_(twipsPerPixelY > 0.0 ? twipsPerPixelY : 15.0)
    , printer_(printer)
    , backColor_(backColor)
{
}

std::unique_ptr<PainterTwipSurface> PainterTwipSurface::forPrinter(QPainter& painter, const QPrinter& printer)
{
    const int dpi = std::max(1, printer.resolution());
    return std::make_unique<PainterTwipSurface>(painter, TwipsPerInch / dpi, TwipsPerInch / dpi, true, LongRgb::White);
}

bool PainterTwipSurface::canDraw() const { return painter_.isActive() && painter_.device() != nullptr; }

double PainterTwipSurface::scaleWidth() const
{
    return painter_.device() ? painter_.device()->width() * twipsPerPixelX_ : 0.0;
}

double PainterTwipSurface::scaleHeight() const
{
    return painter_.device() ? painter_.device()->height() * twipsPerPixelY_ : 0.0;
}

void PainterTwipSurface::clear()
{
    if (!canDraw())
        return;
    painter_.fillRect(QRect(0, 0, painter_.device()->width(), painter_.device()->height()), LongRgb::toQColor(backColor_));
    setCurrentX(0.0);
    setCurrentY(0.0);
}

QFont PainterTwipSurface::font() const { return painter_.font(); }

void PainterTwipSurface::setFont(const QFont& font) { painter_.setFont(font); }

double PainterTwipSurface::fontSize() const { return painter_.font().pointSizeF(); }

void PainterTwipSurface::setFontSize(double points)
{
    QFont f = painter_.font();
    f.setPointSizeF(std::max(1.0, points));
    painter_.setFont(f);
}

bool PainterTwipSurface::fontBold() const { return painter_.font().bold(); }

void PainterTwipSurface::setFontBold(bool bold)
{
    QFont f = painter_.font();
    f.setBold(bold);
    painter_.setFont(f);
}

double PainterTwipSurface::textWidth(const QString& text) const
{
    if (!painter_.device())
        return 0.0;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    double widest = 0.0;
    for (const QString& line : splitLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * twipsPerPixelX_;
}

double PainterTwipSurface::textHeight(const QString& text) const
{
    if (!painter_.device())
        return 0.0;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    return splitLines(text).size() * metrics.height() * twipsPerPixelY_;
}

void PainterTwipSurface::drawText(double x, double y, const QString& text)
{
    if (!canDraw())
        return;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    painter_.setPen(LongRgb::toQColor(foreColor()));
    penKnown_ = false;
    double top = y / twipsPerPixelY_;
    for (const QString& line : splitLines(text)) {
        painter_.drawText(QPointF(x / twipsPerPixelX_, top + metrics.ascent()), line);
        top += metrics.height();
    }
}

void PainterTwipSurface::applyPen(std::uint32_t colour)
{
    if (penKnown_ && penColour_ == colour && penPixels_ == penWidth() && penStyle_ == lineStyle())
        return;
    penKnown_ = true;
    penColour_ = colour;
    penPixels_ = penWidth();
    penStyle_ = lineStyle();
    QPen pen(LongRgb::toQColor(colour));
    pen.setCosmetic(true);
    pen.setWidthF(std::max(1.0, penWidth()));
    pen.setStyle(lineStyle() == TwipLineStyle::DashDotDot ? Qt::DashDotDotLine : Qt::SolidLine);
    painter_.setPen(pen);
}

void PainterTwipSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    const QPointF from(x1 / twipsPerPixelX_, y1 / twipsPerPixelY_);
    const QPointF to(x2 / twipsPerPixelX_, y2 / twipsPerPixelY_);
    // A line of no length still shows as one dot of the pen's width.
    if (from == to)
        painter_.drawPoint(from);
    else
        painter_.drawLine(from, to);
}

void PainterTwipSurface::drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    std::vector<QLineF> segments;
    std::vector<QPointF> dots;
    segments.reserve(lines.size());
    for (const TwipLine& line : lines) {
        const QPointF from(line.x1 / twipsPerPixelX_, line.y1 / twipsPerPixelY_);
        const QPointF to(line.x2 / twipsPerPixelX_, line.y2 / twipsPerPixelY_);
        if (from == to)
            dots.push_back(from);
        else
            segments.emplace_back(from, to);
    }
    if (!segments.empty())
        painter_.drawLines(segments.data(), static_cast<int>(segments.size()));
    if (!dots.empty())
        painter_.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

void PainterTwipSurface::drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(QPointF(x1 / twipsPerPixelX_, y1 / twipsPerPixelY_),
                             QPointF(x2 / twipsPerPixelX_, y2 / twipsPerPixelY_)));
}

void PainterTwipSurface::drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    painter_.setBrush(LongRgb::toQColor(colour));
    painter_.drawPolygon(QPolygon(devicePoints));
    painter_.setBrush(Qt::NoBrush);
}
