#pragma once
// A twip surface over a QPainter: the graph's kept image on screen, a printed
// page, or any other paint device. Twips become device pixels by the
// device's resolution; pens are cosmetic so that their width stays in device
// pixels whatever the device.
#include "graph/TwipSurface.h"

#include <QFont>

#include <memory>

class QPainter;
class QPrinter;

class PainterTwipSurface : public TwipSurface {
public:
    // painter must be active on its device for as long as the surface draws.
    PainterTwipSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY, bool printer,
                       std::uint32_t backColor);
    // A surface over a painter that is active on a printer: twips per device
    // pixel from the printer's resolution, the printable page as scale size,
    // white as back colour.
    static std::unique_ptr<PainterTwipSurface> forPrinter(QPainter& painter, const QPrinter& printer);

    double scaleWidth() const override;
    double scaleHeight() const override;
    double twipsPerPixelX() const override { return twipsPerPixelX_; }
    double twipsPerPixelY() const override { return twipsPerPixelY_; }
    bool isPrinter() const override { return printer_; }
    std::uint32_t backColor() const override { return backColor_; }
    void clear() override;

    QFont font() const;
    void setFont(const QFont& font);
    double fontSize() const override;
    void setFontSize(double points) override;
    bool fontBold() const override;
    void setFontBold(bool bold) override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour) override;
    void drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour) override;
    void drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour) override;
    void drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour) override;

protected:
    void drawText(double x, double y, const QString& text) override;

private:
    void applyPen(std::uint32_t colour);
    bool canDraw() const;

    QPainter& painter_;
    // The pen last given to the painter; long runs of series lines share it.
    bool penKnown_ = false;
    std::uint32_t penColour_ = 0;
    double penPixels_ = 0.0;
    TwipLineStyle penStyle_ = TwipLineStyle::Solid;
    double twipsPerPixelX_;
    double twipsPerPixelY_;
    bool printer_;
    std::uint32_t backColor_;
};
