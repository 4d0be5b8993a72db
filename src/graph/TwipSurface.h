#pragma once
// The drawing surface of the trend graph and of the reports. Every position,
// size and text measure is in twips (1440 to the inch); only pen widths and
// polygon points are in device pixels, as the platform's own drawing calls
// take them. A surface keeps a current position, a current font and a fore
// colour (the colour of texts and lines), like a picture box or a printer.
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

struct TwipLine {
    double x1, y1, x2, y2;
};

// The joined samples of one plotted series, in twips: point j stands at
// (x[j], y[j]), and hasValue[j] is 0 where sample j has none. Each index j
// in steps (ascending) draws step j towards point j + 1: a dot at point j
// when point j + 1 has no value, else a line to point j + 1 that starts at
// (x[j], y[j + 1]) when point j has none. Positions are worked out once a
// point, while a line would carry each twice.
struct TwipTrace {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::uint8_t> hasValue;
    std::vector<int> steps;
    std::size_t stepCount = 0; // the first stepCount of steps are drawn
};

enum class TwipLineStyle {
    Solid,
    DashDotDot, // the faint grid of the plot
};

class TwipSurface {
public:
    virtual ~TwipSurface();

    // Inner size of the surface in twips (the whole printable page on a printer).
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    // Twips per device pixel; exact (a printer of 600 dpi gives 2.4).
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
    virtual bool isPrinter() const = 0;
    // Long RGB (0x00BBGGRR).
    virtual std::uint32_t backColor() const = 0;

    // Fills the whole surface with its back colour.
    virtual void clear() = 0;

    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }

    std::uint32_t foreColor() const { return foreColor_; }
    void setForeColor(std::uint32_t colour) { foreColor_ = colour; }

    // Pen width in device pixels, used by lines, boxes and polygons.
    double penWidth() const { return penWidth_; }
    void setPenWidth(double pixels) { penWidth_ = pixels; }
    TwipLineStyle lineStyle() const { return lineStyle_; }
    void setLineStyle(TwipLineStyle style) { lineStyle_ = style; }

    virtual double fontSize() const = 0; // points
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool bold) = 0;

    // Size of a text in the current font; a text of several lines ("\n" or
    // "\r\n") is as high as its lines, and an empty text is one line high.
    // Its width is where its widest line drawn from a point ends, on this
    // surface's device (TextMeasure::Advance).
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text) const = 0;

    // Prints a text in the fore colour with its top-left corner at the current
    // position; afterwards the position is at the start of the next line.
    void printText(const QString& text);
    // Convenience: moves to (x, y) and prints.
    void printTextAt(double x, double y, const QString& text);

    // Lines and box outlines in twips, with the current pen width and style.
    virtual void drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour) = 0;
    // Many lines of one colour at once, in one call of the platform where it
    // can; looks as drawing them one by one would.
    virtual void drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour);
    // The steps of a series in one colour; looks as the lines of its steps
    // drawn by drawLines would.
    virtual void drawTrace(const TwipTrace& trace, std::uint32_t colour);
    virtual void drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour) = 0;
    // A box in twips filled with the colour, without an outline. At opacity
    // 1 what lies under it no longer shows; below 1 it shows through, fainter.
    virtual void fillBox(double x1, double y1, double x2, double y2, std::uint32_t colour, double opacity) = 0;
    // A polygon in device pixels, outlined with the current pen in the colour
    // and filled solid with it.
    virtual void drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour) = 0;

protected:
    virtual void drawText(double x, double y, const QString& text) = 0;

private:
    double currentX_ = 0.0;
    double currentY_ = 0.0;
    std::uint32_t foreColor_ = 0;
    double penWidth_ = 1.0;
    TwipLineStyle lineStyle_ = TwipLineStyle::Solid;
};
