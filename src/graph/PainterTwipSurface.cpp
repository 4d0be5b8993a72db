#include "graph/PainterTwipSurface.h"

#include "graph/LongRgb.h"
#include "graph/TextMeasure.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;

QStringList splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'));
}

// Joined segments whose ends all lie in one device pixel column cover the
// rows between their lowest and highest point there, so they are drawn as
// one vertical stroke: a trace of sixteen thousand samples on a picture two
// thousand pixels wide then costs a few strokes a column instead of one a
// sample. With a one-pixel pen the picture differs at most by a stray pixel
// where a trace turns inside a column. Only where a pixel column of the
// drawing is one of the device: through a window or a viewport, or at two
// device pixels to one of the drawing, the segments of a column would cover
// other device columns than the one stroke.
class ColumnMerger {
public:
    explicit ColumnMerger(std::vector<QLineF>& out) : out_(out) {}

    void add(const QPointF& from, const QPointF& to) { add(from, to, columnOf(from.x()), columnOf(to.x())); }

    // With the columns of both ends known (the floor of their X).
    void add(const QPointF& from, const QPointF& to, double fromColumn, double column)
    {
        if (open_ && from.x() == end_.x() && from.y() == end_.y() && column == column_) {
            ++count_;
            extend(to);
            return;
        }
        flush();
        if (fromColumn != column) {
            out_.emplace_back(from, to);
            return;
        }
        open_ = true;
        count_ = 1;
        column_ = column;
        first_ = QLineF(from, to);
        left_ = right_ = from.x();
        top_ = bottom_ = from.y();
        extend(to);
    }

    void flush()
    {
        if (!open_)
            return;
        open_ = false;
        if (count_ == 1)
            out_.push_back(first_);
        else if (bottom_ > top_)
            out_.emplace_back(QPointF(first_.x1(), top_), QPointF(first_.x1(), bottom_));
        else
            out_.emplace_back(QPointF(left_, top_), QPointF(right_, top_));
    }

private:
    static double columnOf(double x) { return std::floor(x); }

    void extend(const QPointF& point)
    {
        end_ = point;
        left_ = std::min(left_, point.x());
        right_ = std::max(right_, point.x());
        top_ = std::min(top_, point.y());
        bottom_ = std::max(bottom_, point.y());
    }

    std::vector<QLineF>& out_;
    bool open_ = false;
    int count_ = 0;
    double column_ = 0.0;
    QLineF first_;
    QPointF end_;
    double left_ = 0.0;
    double right_ = 0.0;
    double top_ = 0.0;
    double bottom_ = 0.0;
};

// A device pixel coordinate within a million pixels of the origin: beyond
// any picture, and far enough inside an int's range that a sprite's size
// and margins added to it stay there. False for a NaN.
bool nearThePicture(double pixels)
{
    constexpr double Far = 1e6;
    return std::fabs(pixels) <= Far;
}

// Whether two dots of a thin pen set the same pixel: the one each rounds to.
// Dots far beyond any picture are all kept.
bool onePixel(const QPointF& a, const QPointF& b)
{
    const auto near = [](const QPointF& p) { return nearThePicture(p.x()) && nearThePicture(p.y()); };
    return near(a) && near(b) && qRound(a.x()) == qRound(b.x()) && qRound(a.y()) == qRound(b.y());
}

// The part of a sprite that holds anything: copying transparent pixels
// costs as much as copying visible ones. `origin` (a point in the image)
// follows the crop; an empty picture keeps one pixel.
QImage cropToInk(const QImage& image, QPoint& origin)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {
        origin = QPoint(0, 0);
        return image.copy(0, 0, 1, 1);
    }
    origin -= QPoint(left, top);
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

// The raster engine writes thin solid lines straight into a plain picture
// only while a clip rectangle is set; without one it goes through its
// general span filling, pixel for pixel the same but a good deal slower. A
// clip as large as the device, set only where the host has none and taken
// away again, changes nothing else. Only thin aliased lines are sent this
// way: they are what the direct writing serves. The clip is given in the
// drawing's coordinates, so it covers the device only where those are the
// device's pixels: a window, a viewport or a pixel ratio would move it.
class DeviceClip {
public:
    DeviceClip(QPainter& painter, double penPixels)
        : painter_(painter)
        , set_(penPixels <= 1.0 && !painter.testRenderHint(QPainter::Antialiasing) && !painter.hasClipping()
               && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
               && painter.deviceTransform().isIdentity())
    {
        if (set_)
            painter_.setClipRect(QRect(0, 0, painter_.device()->width(), painter_.device()->height()));
    }
    ~DeviceClip()
    {
        if (set_)
            painter_.setClipping(false);
    }
    DeviceClip(const DeviceClip&) = delete;
    DeviceClip& operator=(const DeviceClip&) = delete;

private:
    QPainter& painter_;
    bool set_;
};

} // namespace

PainterTwipSurface::PainterTwipSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY, bool printer,
                                       std::uint32_t backColor, Keep* keep)
    : painter_(painter)
    , keep_(keep)
    , twipsPerPixelX_(twipsPerPixelX > 0.0 ? twipsPerPixelX : 15.0)
    , twipsPerPixelY_(twipsPerPixelY > 0.0 ? twipsPerPixelY : 15.0)
    , printer_(printer)
    , backColor_(backColor)
{
    if (keep_ && canDraw())
        takeFrom(*keep_);
}

PainterTwipSurface::~PainterTwipSurface()
{
    if (keep_ && canDraw())
        leaveIn(*keep_);
}

void PainterTwipSurface::takeFrom(Keep& keep)
{
    const QPaintDevice* device = painter_.device();
    // Shaped texts and their pictures hold the device's resolution, the
    // painter's hints and its transform: any other device starts afresh.
    // A keep grown past what one graph shows (after many scrolls through
    // dates) starts afresh, so that the cap on shaped texts is never met in
    // the middle of a paint on account of earlier paints.
    constexpr qsizetype MaxKeptTexts = 256;
    qsizetype keptTexts = 0;
    for (const FontTexts& font : keep.fonts_)
        keptTexts += font.texts.size();
    if (!keep.filled_ || keptTexts > MaxKeptTexts || keep.dpiX_ != device->logicalDpiX()
        || keep.dpiY_ != device->logicalDpiY() || keep.renderHints_ != static_cast<int>(painter_.renderHints())
        || keep.transform_ != painter_.deviceTransform())
        return;
    fonts_ = std::move(keep.fonts_);
    currentFont_ = keep.currentFont_;
    // Each paint draws a text first as glyphs, as it always has; only its
    // repeats come from the pictures.
    for (FontTexts& font : fonts_)
        for (ShapedText& text : font.texts)
            text.drawnBefore = false;
    sprites_ = std::move(keep.sprites_);
    segments_ = std::move(keep.segments_);
    dots_ = std::move(keep.dots_);
    keep.filled_ = false;
}

void PainterTwipSurface::leaveIn(Keep& keep)
{
    const QPaintDevice* device = painter_.device();
    keep.dpiX_ = device->logicalDpiX();
    keep.dpiY_ = device->logicalDpiY();
    keep.renderHints_ = static_cast<int>(painter_.renderHints());
    keep.transform_ = painter_.deviceTransform();
    keep.fonts_ = std::move(fonts_);
    keep.currentFont_ = currentFont_;
    keep.sprites_ = std::move(sprites_);
    keep.segments_ = std::move(segments_);
    keep.dots_ = std::move(dots_);
    keep.filled_ = true;
}

std::unique_ptr<PainterTwipSurface> PainterTwipSurface::forPrinter(QPainter& painter, const QPrinter& printer)
{
    const int dpi = std::max(1, printer.resolution());
    return std::make_unique<PainterTwipSurface>(painter, TwipsPerInch / dpi, TwipsPerInch / dpi, true, LongRgb::White);
}

bool PainterTwipSurface::canDraw() const
{
    return painter_.isActive() && painter_.device() != nullptr;
}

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
    painter_.fillRect(QRect(0, 0, painter_.device()->width(), painter_.device()->height()),
                      LongRgb::toQColor(backColor_));
    setCurrentX(0.0);
    setCurrentY(0.0);
}

QFont PainterTwipSurface::font() const
{
    return painter_.font();
}

void PainterTwipSurface::setFont(const QFont& font)
{
    painter_.setFont(font);
}

double PainterTwipSurface::fontSize() const
{
    return painter_.font().pointSizeF();
}

void PainterTwipSurface::setFontSize(double points)
{
    QFont f = painter_.font();
    f.setPointSizeF(std::max(1.0, points));
    painter_.setFont(f);
}

bool PainterTwipSurface::fontBold() const
{
    return painter_.font().bold();
}

void PainterTwipSurface::setFontBold(bool bold)
{
    QFont f = painter_.font();
    f.setBold(bold);
    painter_.setFont(f);
}

PainterTwipSurface::FontTexts& PainterTwipSurface::currentFont() const
{
    const QFont& font = painter_.font();
    // Every label asks twice; a font that shares the painter's data is the
    // same without comparing its whole description.
    if (currentFont_ < fonts_.size() && (fonts_[currentFont_].font.isCopyOf(font) || fonts_[currentFont_].font == font))
        return fonts_[currentFont_];
    forgetRecentTexts();
    const auto kept = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontTexts& f) { return f.font == font; });
    if (kept != fonts_.end()) {
        // The painter makes a new copy of each font it is given: the next
        // look-up then finds this one at once.
        kept->font = font;
        currentFont_ = static_cast<std::size_t>(kept - fonts_.begin());
        // Back to a font after another: its texts are drawn first as glyphs
        // again, as a paint that measured them afresh would.
        for (ShapedText& text : kept->texts)
            text.drawnBefore = false;
        return *kept;
    }
    constexpr std::size_t MaxFonts = 8;
    if (fonts_.size() >= MaxFonts)
        fonts_.erase(fonts_.begin());
    FontTexts& added = fonts_.emplace_back();
    added.font = font;
    added.metrics.emplace(font, painter_.device());
    // Each asks the font cache again; every label wants them.
    added.ascent = added.metrics->ascent();
    added.lineHeight = added.metrics->height();
    currentFont_ = fonts_.size() - 1;
    return added;
}

const QFontMetricsF& PainterTwipSurface::metrics() const
{
    return *currentFont().metrics;
}

double PainterTwipSurface::lineHeight() const
{
    return currentFont().lineHeight;
}

PainterTwipSurface::ShapedText* PainterTwipSurface::shaped(const QString& text) const
{
    constexpr qsizetype MaxShapedTexts = 4096;
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return nullptr;
    FontTexts& font = currentFont(); // first: a change of font forgets the recent texts
    // A label is measured and then printed, and labels often take turns:
    // the last two look-ups answer most.
    for (RecentText& recent : recentTexts_)
        if (recent.shaped && recent.key == text)
            return recent.shaped;
    auto found = font.texts.find(text);
    if (found != font.texts.end())
        return remember(text, &found.value());
    if (font.texts.size() >= MaxShapedTexts) {
        font.texts.clear();
        forgetRecentTexts();
    }
    ShapedText entry;
    entry.advance = TextMeasure::Advance(text, *font.metrics);
    entry.glyphs.setText(text);
    entry.glyphs.setTextFormat(Qt::PlainText);
    entry.glyphs.prepare(painter_.transform(), font.font);
    // Inserting may move every entry.
    forgetRecentTexts();
    return remember(text, &font.texts.insert(text, entry).value());
}

PainterTwipSurface::ShapedText* PainterTwipSurface::remember(const QString& key, ShapedText* text) const
{
    recentTexts_[1] = recentTexts_[0];
    recentTexts_[0] = RecentText{key, text};
    return text;
}

void PainterTwipSurface::forgetRecentTexts() const
{
    for (RecentText& recent : recentTexts_)
        recent = RecentText{};
}

double PainterTwipSurface::textWidth(const QString& text) const
{
    // A text is drawn from a point, and what follows is placed by the pen's
    // advance on this device: on a printer its letters are hinted at the
    // printer's resolution, so a page measures a few twips apart from the
    // screen's picture (see TextMeasure).
    if (!painter_.device())
        return 0.0;
    if (const ShapedText* one = shaped(text))
        return one->advance * twipsPerPixelX_;
    return TextMeasure::Advance(text, metrics()) * twipsPerPixelX_;
}

double PainterTwipSurface::textHeight(const QString& text) const
{
    if (!painter_.device())
        return 0.0;
    return static_cast<double>(text.count(QLatin1Char('\n')) + 1) * lineHeight() * twipsPerPixelY_;
}

const PainterTwipSurface::TextSprite* PainterTwipSurface::textSprite(ShapedText& text, const QString& content,
                                                                     int quarterX)
{
    constexpr std::size_t MaxSpritesPerText = 64;
    const std::uint32_t colour = foreColor();
    // A series draws its labels in one colour: the sprite last used at this
    // quarter is nearly always the one.
    std::size_t& last = text.lastSprite[static_cast<std::size_t>(quarterX) & 3u];
    if (last < text.sprites.size() && text.sprites[last].colour == colour && text.sprites[last].quarterX == quarterX)
        return &text.sprites[last];
    for (std::size_t i = 0; i < text.sprites.size(); ++i) {
        if (text.sprites[i].colour == colour && text.sprites[i].quarterX == quarterX) {
            last = i;
            return &text.sprites[i];
        }
    }
    if (text.sprites.size() >= MaxSpritesPerText)
        text.sprites.clear();

    const FontTexts& font = currentFont();
    const QFontMetricsF& fontMetrics = *font.metrics;
    const QRectF ink = fontMetrics.boundingRect(content); // around the baseline origin
    const int margin = 2;
    const int left = margin + static_cast<int>(std::ceil(std::max(0.0, -ink.left())));
    const int top = margin + static_cast<int>(std::ceil(std::max(0.0, -(fontMetrics.ascent() + ink.top()))));
    const int right = static_cast<int>(std::ceil(std::max(text.advance, ink.right()))) + 1 + margin;
    const int bottom =
        static_cast<int>(std::ceil(std::max(fontMetrics.height(), fontMetrics.ascent() + ink.bottom()))) + 1 + margin;
    QImage image(left + right, top + bottom, QImage::Format_ARGB32_Premultiplied);
    const QPaintDevice* device = painter_.device();
    image.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    // A picture whose text would not measure the same is of no use.
    if (QFontMetricsF(font.font, &image).height() != fontMetrics.height())
        return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(painter_.renderHints());
        painter.setFont(font.font);
        painter.setPen(LongRgb::toQColor(colour));
        painter.drawStaticText(QPointF(left + quarterX / 4.0, top), text.glyphs);
    }
    QPoint origin(left, static_cast<int>(std::floor(top + fontMetrics.ascent() + 0.5)));
    image = cropToInk(image, origin);
    text.sprites.push_back(TextSprite{colour, quarterX, origin.x(), origin.y(), image});
    last = text.sprites.size() - 1;
    return &text.sprites.back();
}

bool PainterTwipSurface::drawTextSprite(ShapedText& text, const QString& content, const QPointF& at)
{
    if (!canUseSprites() || !nearThePicture(at.x()) || !nearThePicture(at.y()))
        return false;
    // Across, to the nearest quarter pixel, as finely as glyphs are placed
    // along a line (an eighth of a pixel is beyond what shows); down, on the
    // baseline row that the glyphs would take.
    const double quartersX = std::round(at.x() * 4.0);
    const int wholeX = static_cast<int>(std::floor(quartersX / 4.0));
    const TextSprite* sprite = textSprite(text, content, static_cast<int>(quartersX) - 4 * wholeX);
    if (!sprite)
        return false;
    const int baselineRow = static_cast<int>(std::floor(at.y() + currentFont().ascent + 0.5));
    painter_.drawImage(QPoint(wholeX - sprite->left, baselineRow - sprite->baselineRow), sprite->image);
    return true;
}

void PainterTwipSurface::drawText(double x, double y, const QString& text)
{
    if (!canDraw())
        return;
    if (!textPenKnown_ || textPenColour_ != foreColor()) {
        painter_.setPen(LongRgb::toQColor(foreColor()));
        textPenKnown_ = true;
        textPenColour_ = foreColor();
        penKnown_ = false;
    }
    if (ShapedText* one = shaped(text)) {
        const QPointF at(x / twipsPerPixelX_, y / twipsPerPixelY_);
        // A text drawn once (a scale label, a date) is not worth a picture.
        if (!one->drawnBefore || !drawTextSprite(*one, text, at))
            painter_.drawStaticText(at, one->glyphs);
        one->drawnBefore = true;
        return;
    }
    const QFontMetricsF& fontMetrics = metrics();
    double top = y / twipsPerPixelY_;
    for (const QString& line : splitLines(text)) {
        painter_.drawText(QPointF(x / twipsPerPixelX_, top + fontMetrics.ascent()), line);
        top += fontMetrics.height();
    }
}

void PainterTwipSurface::applyPen(std::uint32_t colour)
{
    if (penKnown_ && penColour_ == colour && penPixels_ == penWidth() && penStyle_ == lineStyle())
        return;
    penKnown_ = true;
    textPenKnown_ = false;
    penColour_ = colour;
    penPixels_ = penWidth();
    penStyle_ = lineStyle();
    painter_.setPen(makePen(colour));
}

QPen PainterTwipSurface::makePen(std::uint32_t colour) const
{
    QPen pen(LongRgb::toQColor(colour));
    pen.setCosmetic(true);
    pen.setWidthF(std::max(1.0, penWidth()));
    pen.setStyle(lineStyle() == TwipLineStyle::DashDotDot ? Qt::DashDotDotLine : Qt::SolidLine);
    return pen;
}

void PainterTwipSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    const QPointF from(x1 / twipsPerPixelX_, y1 / twipsPerPixelY_);
    const QPointF to(x2 / twipsPerPixelX_, y2 / twipsPerPixelY_);
    // A line of no length still shows as one dot of the pen's width.
    if (from == to) {
        painter_.drawPoint(from);
    } else {
        const DeviceClip direct(painter_, penWidth());
        painter_.drawLine(from, to);
    }
}

void PainterTwipSurface::drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    segments_.clear();
    dots_.clear();
    // Wide pens (printed pages) keep every segment: their caps would show
    // the difference, and a page is drawn once.
    const bool merge = penWidth() <= 1.0 && drawsDevicePixels();
    ColumnMerger merged(segments_);
    for (const TwipLine& line : lines) {
        const QPointF from(line.x1 / twipsPerPixelX_, line.y1 / twipsPerPixelY_);
        const QPointF to(line.x2 / twipsPerPixelX_, line.y2 / twipsPerPixelY_);
        if (from.x() == to.x() && from.y() == to.y())
            dots_.push_back(from);
        else if (merge)
            merged.add(from, to);
        else
            segments_.emplace_back(from, to);
    }
    merged.flush();
    drawBatch();
}

void PainterTwipSurface::drawTrace(const TwipTrace& trace, std::uint32_t colour)
{
    if (!canDraw())
        return;
    applyPen(colour);
    segments_.clear();
    dots_.clear();
    if (trace.stepCount > 0) {
        // Each point to device pixels once, by the very division drawLines
        // makes, so that every pixel lands where the lines would put it.
        const auto first = static_cast<std::size_t>(trace.steps[0]);
        const auto end = static_cast<std::size_t>(trace.steps[trace.stepCount - 1]) + 2;
        tracePoints_.resize(end);
        traceColumns_.resize(end);
        for (std::size_t j = first; j < end; ++j) {
            tracePoints_[j] = QPointF(static_cast<double>(trace.x[j]) / twipsPerPixelX_,
                                      static_cast<double>(trace.y[j]) / twipsPerPixelY_);
            traceColumns_[j] = std::floor(tracePoints_[j].x());
        }
    }
    const bool thin = penWidth() <= 1.0 && drawsDevicePixels();
    ColumnMerger merged(segments_);
    for (std::size_t k = 0; k < trace.stepCount; ++k) {
        const auto j = static_cast<std::size_t>(trace.steps[k]);
        const std::size_t toIndex = trace.hasValue[j + 1] ? j + 1 : j;
        const QPointF& to = tracePoints_[toIndex];
        const QPointF from(tracePoints_[j].x(), trace.hasValue[j] ? tracePoints_[j].y() : to.y());
        if (from.x() == to.x() && from.y() == to.y()) {
            // A run of samples without value leaves a dot a sample, a dozen
            // to a pixel; a thin pen sets the pixel its dot rounds to, so a
            // dot on the pixel of the dot before adds nothing.
            if (!thin || dots_.empty() || !onePixel(dots_.back(), from))
                dots_.push_back(from);
        } else if (thin) {
            merged.add(from, to, traceColumns_[j], traceColumns_[toIndex]);
        } else {
            segments_.emplace_back(from, to);
        }
    }
    merged.flush();
    drawBatch();
}

void PainterTwipSurface::drawBatch()
{
    // Aliased on purpose: every series is one flat colour, and blending
    // thousands of overlapping strokes costs more than it shows.
    const bool antialiased = painter_.testRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    writeColumns();
    if (!segments_.empty()) {
        const DeviceClip direct(painter_, penWidth());
        painter_.drawLines(segments_.data(), static_cast<int>(segments_.size()));
    }
    if (!dots_.empty())
        painter_.drawPoints(dots_.data(), static_cast<int>(dots_.size()));
    painter_.setRenderHint(QPainter::Antialiasing, antialiased);
    segments_.clear();
    dots_.clear();
}

void PainterTwipSurface::writeColumns()
{
    // Most strokes of a dense trace run straight down one pixel column. On a
    // plain picture such a thin solid stroke sets the pixels the raster
    // engine's cosmetic stroker sets for it, square caps included: its
    // column from its ends' 26.6 fixed-point X, and the rows from its upper
    // end's to its lower end's with half a pixel added at each end. Written
    // here straight into the picture, a column costs a store a pixel rather
    // than the stroker's work for each.
    if (penWidth() > 1.0 || lineStyle() != TwipLineStyle::Solid || !plainRaster())
        return;
    QImage* picture = plainPicture();
    if (!picture)
        return;
    const QRgb ink = LongRgb::toQColor(penColour_).rgb();
    const int width = picture->width();
    const int height = picture->height();
    uchar* bits = picture->bits();
    const qsizetype stride = picture->bytesPerLine();
    const auto written = [&](const QLineF& line) {
        // Inside the picture only, and at least a pixel long: the stroker
        // clips and drops what lies outside, and a shorter stroke may
        // take its other way.
        if (line.x1() != line.x2() || !(line.x1() >= 0.0) || !(line.x1() < width))
            return false;
        const double top = std::min(line.y1(), line.y2());
        const double bottom = std::max(line.y1(), line.y2());
        if (!(top >= 0.0) || !(bottom <= height - 1) || bottom - top < 1.0)
            return false;
        // In 64 bits: the fixed-point value of a column of a wide picture
        // passes what an int holds long before the picture's own size does.
        const qint64 column = static_cast<qint64>(line.x1() * 64.0) >> 6;
        const qint64 first = static_cast<qint64>(top * 64.0) >> 6;
        const qint64 end = std::min((static_cast<qint64>(bottom * 64.0) + 64) >> 6, static_cast<qint64>(height));
        for (qint64 y = first; y < end; ++y)
            reinterpret_cast<QRgb*>(bits + y * stride)[column] = ink;
        return true;
    };
    segments_.erase(std::remove_if(segments_.begin(), segments_.end(), written), segments_.end());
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

void PainterTwipSurface::fillBox(double x1, double y1, double x2, double y2, std::uint32_t colour, double opacity)
{
    if (!canDraw())
        return;
    QColor fill = LongRgb::toQColor(colour);
    fill.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    const QRectF box(QPointF(x1 / twipsPerPixelX_, y1 / twipsPerPixelY_),
                     QPointF(x2 / twipsPerPixelX_, y2 / twipsPerPixelY_));
    if (!fillInBands(box, fill))
        painter_.fillRect(box, fill);
}

bool PainterTwipSurface::fillInBands(const QRectF& box, const QColor& fill)
{
    // The raster engine hands a blended fill of a hundred rows or more to
    // other threads and waits for them, which costs the cursor's readout,
    // filled at every cursor step, more than the fill itself. Filled a band
    // of rows at a time, each band through a clip of its rows, the box is
    // blended on this thread, pixel for pixel as one fill blends it.
    constexpr int BandRows = 64;
    // The bands are the painter's own clip and fill, so a move of the whole
    // drawing (a widget painted at its place in its window) changes nothing
    // but where the picture's edges lie in the drawing's terms; a scale
    // would change how many device rows a band holds, and a move by a part
    // of a pixel where the bands' edges fall.
    const QTransform toDevice = painter_.deviceTransform();
    if (fill.alpha() == 255 || painter_.hasClipping() || !rasterSourceOver()
        || toDevice.type() > QTransform::TxTranslate || !nearThePicture(toDevice.dx()) || !nearThePicture(toDevice.dy())
        || toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))
        return false;
    const QRectF rows = toDevice.mapRect(box.normalized());
    if (!nearThePicture(rows.left()) || !nearThePicture(rows.right()) || !nearThePicture(rows.top())
        || !nearThePicture(rows.bottom()) || rows.height() < BandRows)
        return false;
    // A pixel more on every side than the box's own: whichever way the
    // engine rounds the box's edges, its rows all lie in the bands. Bands
    // beyond the device would only be clipped away. Worked out in the
    // device's rows, each band clipped in the drawing's.
    const QPaintDevice* device = painter_.device();
    const int first = std::max(static_cast<int>(std::floor(rows.top())) - 1, 0);
    const int end = std::min(static_cast<int>(std::ceil(rows.bottom())) + 1, device->height());
    const int left = std::max(static_cast<int>(std::floor(rows.left())) - 1, 0);
    const int right = std::min(static_cast<int>(std::ceil(rows.right())) + 1, device->width());
    const QPoint back(-static_cast<int>(toDevice.dx()), -static_cast<int>(toDevice.dy()));
    if (left < right)
        for (int top = first; top < end; top += BandRows) {
            painter_.setClipRect(QRect(left, top, right - left, std::min(BandRows, end - top)).translated(back));
            painter_.fillRect(box, fill);
        }
    painter_.setClipping(false);
    return true;
}

bool PainterTwipSurface::canUseSprites() const
{
    // Exact only where a polygon's pixels are its own (no blending with what
    // lies below) and whole-pixel moves change nothing; a printed page keeps
    // true polygons.
    return !printer_ && plainRaster() && !painter_.testRenderHint(QPainter::Antialiasing);
}

bool PainterTwipSurface::drawsDevicePixels() const
{
    // The whole way from the drawing's coordinates to the device's pixels:
    // besides the world transform, a window, a viewport and the device's
    // pixel ratio each move and scale them.
    return painter_.deviceTransform().isIdentity();
}

bool PainterTwipSurface::rasterSourceOver() const
{
    return painter_.paintEngine() && painter_.paintEngine()->type() == QPaintEngine::Raster
        && painter_.compositionMode() == QPainter::CompositionMode_SourceOver;
}

bool PainterTwipSurface::plainRaster() const
{
    return rasterSourceOver() && drawsDevicePixels();
}

const PainterTwipSurface::PolygonSprite* PainterTwipSurface::polygonSprite(const QList<QPoint>& devicePoints,
                                                                           std::uint32_t colour, const QRect& bounds)
{
    constexpr std::size_t MaxSprites = 64;
    const auto sameShape = [&](const QList<QPoint>& shape) {
        if (shape.size() != devicePoints.size())
            return false;
        for (qsizetype i = 0; i < shape.size(); ++i)
            if (shape[i] != devicePoints[i] - bounds.topLeft())
                return false;
        return true;
    };
    for (const PolygonSprite& sprite : sprites_)
        if (sprite.colour == colour && sprite.penPixels == penWidth() && sameShape(sprite.shape))
            return &sprite;
    if (sprites_.size() >= MaxSprites)
        sprites_.clear();
    QList<QPoint> shape;
    shape.reserve(devicePoints.size());
    for (const QPoint& point : devicePoints)
        shape.append(point - bounds.topLeft());
    const int margin = static_cast<int>(std::ceil(std::max(1.0, penWidth()))) + 2;
    QImage image(bounds.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(makePen(colour));
        painter.setBrush(LongRgb::toQColor(colour));
        painter.drawPolygon(QPolygon(shape).translated(margin, margin));
    }
    QPoint origin(margin, margin);
    image = cropToInk(image, origin);
    const std::optional<std::vector<PolygonSprite::Run>> runs = inkRunsOf(image);
    sprites_.push_back(PolygonSprite{colour, penWidth(), shape, origin, image,
                                     runs.value_or(std::vector<PolygonSprite::Run>{}), runs.has_value()});
    return &sprites_.back();
}

// The runs of whole ink along each row of a sprite's image, or nothing
// where some pixel is neither whole ink nor none.
std::optional<std::vector<PainterTwipSurface::PolygonSprite::Run>> PainterTwipSurface::inkRunsOf(const QImage& image)
{
    std::vector<PainterTwipSurface::PolygonSprite::Run> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255)
                return std::nullopt;
            if (alpha == 0)
                continue;
            if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().length == x
                && runs.back().ink == line[x])
                ++runs.back().length;
            else
                runs.push_back({x, y, 1, line[x]});
        }
    }
    return runs;
}

QImage* PainterTwipSurface::plainPicture() const
{
    QPaintDevice* device = painter_.device();
    if (!device || device->devType() != QInternal::Image || painter_.hasClipping() || painter_.opacity() != 1.0)
        return nullptr;
    auto* picture = static_cast<QImage*>(device);
    // A picture shared with a copy would be copied on the first write to its
    // pixels, which the painter would then no longer see.
    const bool plain =
        picture->format() == QImage::Format_RGB32 || picture->format() == QImage::Format_ARGB32_Premultiplied;
    return plain && picture->isDetached() ? picture : nullptr;
}

bool PainterTwipSurface::copySprite(const PolygonSprite& sprite, qint64 left, qint64 top)
{
    // A sprite of whole ink on a plain picture lands as its ink pixels
    // copied: what the painter's blend of it gives, at a small part of the
    // cost of a call to it, which ten thousand markers of a full trend pay.
    // Places are worked out in 64 bits, where a sprite's corner plus its
    // runs cannot pass the range.
    if (!sprite.solid)
        return false;
    QImage* picture = plainPicture();
    if (!picture)
        return false;
    uchar* bits = picture->bits();
    const qsizetype stride = picture->bytesPerLine();
    const qint64 width = picture->width();
    const qint64 height = picture->height();
    if (left >= 0 && top >= 0 && left + sprite.image.width() <= width && top + sprite.image.height() <= height) {
        for (const PolygonSprite::Run& run : sprite.inkRuns) {
            auto* line = reinterpret_cast<QRgb*>(bits + (top + run.y) * stride) + left + run.x;
            std::fill(line, line + run.length, run.ink);
        }
        return true;
    }
    for (const PolygonSprite::Run& run : sprite.inkRuns) {
        const qint64 y = top + run.y;
        const qint64 from = std::max<qint64>(left + run.x, 0);
        const qint64 to = std::min<qint64>(left + run.x + run.length, width);
        if (y < 0 || y >= height || from >= to)
            continue;
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + from, line + to, run.ink);
    }
    return true;
}

std::optional<QRect> PainterTwipSurface::spriteBounds(const QList<QPoint>& devicePoints)
{
    // Larger shapes are rare and not worth a picture. Far beyond any picture
    // the painter's own drawing takes the polygon, as it does far texts:
    // there a corner moved by the sprite's margin would pass what an int
    // holds.
    constexpr qint64 MaxSpriteSide = 64;
    if (devicePoints.isEmpty())
        return std::nullopt;
    qint64 left = devicePoints.front().x();
    qint64 right = left;
    qint64 top = devicePoints.front().y();
    qint64 bottom = top;
    for (const QPoint& point : devicePoints) {
        left = std::min<qint64>(left, point.x());
        right = std::max<qint64>(right, point.x());
        top = std::min<qint64>(top, point.y());
        bottom = std::max<qint64>(bottom, point.y());
    }
    if (right - left >= MaxSpriteSide || bottom - top >= MaxSpriteSide || !nearThePicture(static_cast<double>(left))
        || !nearThePicture(static_cast<double>(right)) || !nearThePicture(static_cast<double>(top))
        || !nearThePicture(static_cast<double>(bottom)))
        return std::nullopt;
    return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                 QPoint(static_cast<int>(right), static_cast<int>(bottom)));
}

void PainterTwipSurface::drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour)
{
    if (!canDraw())
        return;
    // A plot may carry ten thousand event markers of a handful of shapes:
    // each shape is filled once and then copied, pixel for pixel the same.
    if (canUseSprites()) {
        const std::optional<QRect> bounds = spriteBounds(devicePoints);
        if (const PolygonSprite* sprite = bounds ? polygonSprite(devicePoints, colour, *bounds) : nullptr) {
            const QPoint at = bounds->topLeft() - sprite->origin;
            if (!copySprite(*sprite, at.x(), at.y()))
                painter_.drawImage(at, sprite->image);
            return;
        }
    }
    applyPen(colour);
    painter_.setBrush(LongRgb::toQColor(colour));
    painter_.drawPolygon(QPolygon(devicePoints));
    painter_.setBrush(Qt::NoBrush);
}
