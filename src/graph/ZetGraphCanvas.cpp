/*
 * Paints in two layers: the kept image first, then the cursor line and its readout from overlay_.
 * fitImage makes the image match the widget's size, and setOverlay swaps the overlay and asks for
 * a repaint of the areas it leaves and enters. Mouse and key events are handed to the owner as
 * they come.
 */
#include "graph/ZetGraphCanvas.h"

#include "graph/LongRgb.h"
#include "graph/PainterTwipSurface.h"
#include "graph/ZetGraphPainter.h"
#include "graph/uclZetGraph.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

ZetGraphCanvas::ZetGraphCanvas(uclZetGraph& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, so what paintEvent draws is all that
    // shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZetGraphCanvas::fitImage(std::uint32_t backColor)
{
    // At least 1 x 1, since an image without area is null and cannot be painted on.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (image_.size() == wanted)
        return;
    QImage fitted(wanted, QImage::Format_RGB32);
    fitted.fill(LongRgb::toQColor(backColor));
    // The kept image follows the screen's resolution so that text measured on
    // it matches the widgets.
    fitted.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    fitted.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    // Copied unscaled to the top left corner: a grown widget shows the back colour to the right
    // and below, a shrunk one cuts the picture. The painter ends with this block, before the image
    // is handed over.
    if (!image_.isNull()) {
        QPainter painter(&fitted);
        painter.drawImage(0, 0, image_);
    }
    image_ = fitted;
}

QRect ZetGraphCanvas::overlayBounds() const
{
    if (!overlay_.placed)
        return {};
    // Two pixels of room around the line and two more around the whole: a line at x 100 alone
    // gives 96 to 104, so rounding and pen width leave no traces behind.
    const QRectF line(overlay_.lineX - 2.0, overlay_.lineTop - 2.0, 4.0, overlay_.lineBottom - overlay_.lineTop + 4.0);
    return line.united(overlay_.labelRect).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void ZetGraphCanvas::setOverlay(const CursorOverlay& overlay)
{
    // Taken before overlay_ changes, or the old line would stay on the screen.
    const QRect before = overlayBounds();
    overlay_ = overlay;
    update(before.united(overlayBounds()));
}

void ZetGraphCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
    if (event->rect().right() >= image_.width() || event->rect().bottom() >= image_.height())
        painter.fillRect(QRect(image_.width(), 0, width(), height()), palette().window());
    if (!overlay_.placed || !overlay_.visible)
        return;
    QPen pen(LongRgb::toQColor(overlay_.colour));
    // The line is solid with the focus and dotted without it, which is why both focus handlers ask
    // for a repaint of the overlay.
    pen.setStyle(hasFocus() ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(overlay_.lineX, overlay_.lineTop), QPointF(overlay_.lineX, overlay_.lineBottom));
    // The readout on a veil of the graph's background: the plot's lines and
    // the event labels under it still show, fainter than its text.
    PainterTwipSurface surface(painter, overlay_.twipsPerPixelX, overlay_.twipsPerPixelY, false, overlay_.backColour,
                               &readoutKeep_);
    surface.setFont(overlay_.font);
    const QRectF& box = overlay_.labelRect;
    // The readout is drawn in twips while the overlay is kept in pixels: at 15 twips per pixel, a
    // box 40 pixels wide becomes 600.
    const QRectF twips(box.left() * overlay_.twipsPerPixelX, box.top() * overlay_.twipsPerPixelY,
                       box.width() * overlay_.twipsPerPixelX, box.height() * overlay_.twipsPerPixelY);
    const QFontMetricsF metrics(overlay_.font, this);
    ZetGraph::drawReadout(surface, twips, overlay_.text.split(QLatin1Char('\n')),
                          readoutLineStep(metrics) * overlay_.twipsPerPixelY, overlay_.backColour, LongRgb::Black);
}

void ZetGraphCanvas::mousePressEvent(QMouseEvent* event)
{
    owner_.pictureMousePress(event);
}
void ZetGraphCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    owner_.pictureMouseRelease(event);
}
void ZetGraphCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    owner_.pictureDoubleClick(event);
}
void ZetGraphCanvas::mouseMoveEvent(QMouseEvent* event)
{
    owner_.pictureMouseMove(event);
}
void ZetGraphCanvas::keyPressEvent(QKeyEvent* event)
{
    owner_.pictureKeyPress(event);
}
void ZetGraphCanvas::keyReleaseEvent(QKeyEvent* event)
{
    owner_.pictureKeyRelease(event);
}

void ZetGraphCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update(overlayBounds());
}

void ZetGraphCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update(overlayBounds());
}
