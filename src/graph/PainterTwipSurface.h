#pragma once
// A twip surface over a QPainter: the graph's kept image on screen, a printed
// page, or any other paint device. Twips become device pixels by the
// device's resolution; pens are cosmetic so that their width stays in device
// pixels whatever the device. A full trend plot draws tens of thousands of
// line steps, markers and labels, so the surface batches lines, shapes each
// text once and, on a screen picture, copies repeated markers and labels
// from small pictures of themselves.
#include "graph/TwipSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QStaticText>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

class PainterTwipSurface : public TwipSurface {
public:
    class Keep;

    // painter must be active on its device for as long as the surface draws.
    // With a keep, the surface starts from what the last surface over a
    // device of the same resolution and render hints left there, and leaves
    // its own there when it goes; keep must outlive the surface.
    PainterTwipSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY, bool printer,
                       std::uint32_t backColor, Keep* keep = nullptr);
    ~PainterTwipSurface() override;
    PainterTwipSurface(const PainterTwipSurface&) = delete;
    PainterTwipSurface& operator=(const PainterTwipSurface&) = delete;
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
    void drawTrace(const TwipTrace& trace, std::uint32_t colour) override;
    void drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour) override;
    void fillBox(double x1, double y1, double x2, double y2, std::uint32_t colour, double opacity) override;
    void drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour) override;

protected:
    void drawText(double x, double y, const QString& text) override;

private:
    // On the screen picture a text is also kept as a picture of itself per
    // colour and quarter-pixel offset, since copying it is cheaper than
    // laying out its glyphs again.
    struct TextSprite {
        std::uint32_t colour = 0;
        int quarterX = 0;
        int left = 0;        // the text's left edge, in whole pixels of the image
        int baselineRow = 0; // the row its glyphs stand on in the image
        QImage image;
    };
    // A one-line text shaped once per font: a plot repeats the same few
    // labels thousands of times, and shaping is the dearest part of text.
    struct ShapedText {
        double advance = 0.0; // pixels
        QStaticText glyphs;
        bool drawnBefore = false;
        std::vector<TextSprite> sprites;
        std::array<std::size_t, 4> lastSprite{}; // into sprites, by quarter pixel
    };
    struct RecentText {
        QString key;
        ShapedText* shaped = nullptr; // into the current font's texts
    };
    // The measures and shaped texts of one font. A graph takes turns between
    // a few fonts (scale labels, series names, event labels) in every paint,
    // so each keeps its own rather than starting afresh at each change.
    struct FontTexts {
        QFont font;
        std::optional<QFontMetricsF> metrics;
        double ascent = 0.0;     // of metrics, in pixels
        double lineHeight = 0.0; // of metrics, in pixels
        QHash<QString, ShapedText> texts;
    };

    struct PolygonSprite {
        std::uint32_t colour = 0;
        double penPixels = 0.0;
        QList<QPoint> shape; // relative to the polygon's bounding top-left corner
        QPoint origin;       // where that corner lies in the image
        QImage image;
        // Where every pixel is whole ink or none: the runs of one ink along
        // each row of the image.
        struct Run {
            int x;
            int y;
            int length;
            QRgb ink;
        };
        std::vector<Run> inkRuns;
        bool solid = false;
    };

    void applyPen(std::uint32_t colour);
    void drawBatch();    // segments_ and dots_, then empties them
    void writeColumns(); // takes from segments_ the strokes it writes itself
    QPen makePen(std::uint32_t colour) const;
    bool canDraw() const;
    bool canUseSprites() const;
    // Whether a pixel of the drawing is one of the device, in the same
    // place: strokes merged by their pixel column rely on it.
    bool drawsDevicePixels() const;
    // The raster engine blending source over, whatever the transform.
    bool rasterSourceOver() const;
    // The same drawing device pixels: what every shortcut that writes or
    // copies pixels itself relies on.
    bool plainRaster() const;
    const PolygonSprite* polygonSprite(const QList<QPoint>& devicePoints, std::uint32_t colour, const QRect& bounds);
    static std::optional<std::vector<PolygonSprite::Run>> inkRunsOf(const QImage& image);
    QImage* plainPicture() const;
    bool copySprite(const PolygonSprite& sprite, qint64 left, qint64 top);
    // The bounding box of a marker that may be pictured: small, and near
    // the picture.
    static std::optional<QRect> spriteBounds(const QList<QPoint>& devicePoints);
    bool fillInBands(const QRectF& box, const QColor& fill);
    const QFontMetricsF& metrics() const;
    FontTexts& currentFont() const; // brought up to the painter's font
    double lineHeight() const;      // of metrics(), in pixels
    ShapedText* shaped(const QString& text) const;
    ShapedText* remember(const QString& key, ShapedText* text) const;
    void forgetRecentTexts() const;
    const TextSprite* textSprite(ShapedText& text, const QString& content, int quarterX);
    bool drawTextSprite(ShapedText& text, const QString& content, const QPointF& at);

    void takeFrom(Keep& keep);
    void leaveIn(Keep& keep);

    QPainter& painter_;
    Keep* keep_;
    // The pen last given to the painter; long runs of series lines share it.
    bool penKnown_ = false;
    std::uint32_t penColour_ = 0;
    double penPixels_ = 0.0;
    TwipLineStyle penStyle_ = TwipLineStyle::Solid;
    bool textPenKnown_ = false;
    std::uint32_t textPenColour_ = 0;
    // Kept between calls so that a paint's series reuse their storage.
    std::vector<QLineF> segments_;
    std::vector<QPointF> dots_;
    std::vector<QPointF> tracePoints_; // device pixels
    std::vector<double> traceColumns_; // the pixel column of each point
    std::vector<PolygonSprite> sprites_;
    mutable std::vector<FontTexts> fonts_;
    mutable std::size_t currentFont_ = 0;           // into fonts_; none while fonts_ is empty
    mutable std::array<RecentText, 2> recentTexts_; // emptied whenever the current font's texts change
    double twipsPerPixelX_;
    double twipsPerPixelY_;
    bool printer_;
    std::uint32_t backColor_;
};

// What one surface shaped and pictured, kept for the next surface over
// the same kind of device: a graph repaints the same labels and markers
// each time, and shaping and picturing them anew costs a good part of a
// repaint. Only the surface reads it.
class PainterTwipSurface::Keep {
    friend class PainterTwipSurface;
    bool filled_ = false;
    int dpiX_ = 0;
    int dpiY_ = 0;
    int renderHints_ = 0;
    QTransform transform_;
    std::vector<FontTexts> fonts_;
    std::size_t currentFont_ = 0;
    std::vector<PolygonSprite> sprites_;
    std::vector<QLineF> segments_;
    std::vector<QPointF> dots_;
};
