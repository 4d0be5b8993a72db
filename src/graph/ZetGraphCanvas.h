#pragma once
// The trend graph's picture: shows the kept plot image and draws the cursor
// line and its readout over it, so that moving the cursor never redraws the
// plot. Its mouse, key and focus events go to the owning graph.
#include "graph/PainterTwipSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>

class uclZetGraph;

class ZetGraphCanvas : public QWidget {
    Q_OBJECT
public:
    struct CursorOverlay {
        bool placed = false;
        bool visible = true;
        std::uint32_t colour = 0x0000FF;
        // In pixels of the canvas.
        double lineX = 0.0;
        double lineTop = 0.0;
        double lineBottom = 0.0;
        QRectF labelRect;
        QString text; // lines separated by "\n"
        QFont font;
        // The graph's back colour, which the readout stands on, and the
        // screen's twips per pixel of the graph.
        std::uint32_t backColour = 0xFFFFFF;
        double twipsPerPixelX = 15.0;
        double twipsPerPixelY = 15.0;
    };

    ZetGraphCanvas(uclZetGraph& owner, QWidget* parent);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Resizes the kept image to the widget, keeping what it shows.
    void fitImage(std::uint32_t backColor);

    // A readout's lines follow one another as a label's do, a line
    // spacing apart; the readout is as high as its lines' ink may reach.
    static double readoutLineStep(const QFontMetricsF& metrics) { return metrics.lineSpacing(); }
    static double readoutHeight(const QFontMetricsF& metrics, int lines)
    {
        return lines > 0 ? (lines - 1) * readoutLineStep(metrics) + metrics.height() : 0.0;
    }

    const CursorOverlay& overlay() const { return overlay_; }
    void setOverlay(const CursorOverlay& overlay);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect overlayBounds() const;

    uclZetGraph& owner_;
    QImage image_;
    CursorOverlay overlay_;
    // The readout's lines as last shaped: a cursor moved to and fro, or
    // along a flat stretch, shows the same lines again.
    PainterTwipSurface::Keep readoutKeep_;
};
