// The painter surface's shortcuts for dense plots (merged strokes, cached
// markers and texts) must leave the picture as plain drawing would make it.
#include "graph/PainterTwipSurface.h"
#include "graph/LongRgb.h"
#include "graph/RecordingTwipSurface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>

namespace {

constexpr double Tpp = 15.0; // twips per pixel of the pictures below

QImage blankPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    return image;
}

QImage drawn(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image = blankPicture(width, height);
    QPainter painter(&image);
    draw(painter);
    return image;
}

const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Pixels whose channels differ by more than `levels`.
int differingPixels(const QImage& a, const QImage& b, int levels = 0)
{
    const auto differs = [levels](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels
            || std::abs(qBlue(p) - qBlue(q)) > levels;
    };
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += differs(row(a, y)[x], row(b, y)[x]) ? 1 : 0;
    return count;
}

int inkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += row(image, y)[x] != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

QPen cosmeticPen(std::uint32_t colour, double width)
{
    QPen pen(LongRgb::toQColor(colour));
    pen.setCosmetic(true);
    pen.setWidthF(width);
    return pen;
}

// Sixteen thousand joined steps of a wavy trace across 1800 pixels, with a
// run of gap dots in the middle.
std::vector<TwipLine> denseTrace()
{
    std::vector<TwipLine> lines;
    const int n = 16361;
    const auto y = [](int i) { return 6750 - 5000 * std::sin(i / 47.0) + 300 * std::sin(i * 1.7); };
    const auto x = [n](int i) { return 300 + i * 27000.0 / n; };
    for (int j = 0; j + 1 < n; ++j) {
        if (j >= 8000 && j < 8200)
            lines.push_back({x(j), 13000, x(j), 13000});
        else
            lines.push_back({x(j), y(j), x(j + 1), y(j + 1)});
    }
    return lines;
}

} // namespace

TEST(PainterTwipSurface, DenseSeriesLinesLookLikeEverySegmentDrawnAliased)
{
    const std::uint32_t colour = LongRgb::make(0, 0, 128);
    const std::vector<TwipLine> lines = denseTrace();
    for (const double width : {1.0, 3.0}) {
        const QImage batched = drawn(1900, 1000, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing); // as a host may leave it
            PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
            surface.setPenWidth(width);
            surface.drawLines(lines, colour);
        });
        const QImage oneByOne = drawn(1900, 1000, [&](QPainter& painter) {
            painter.setPen(cosmeticPen(colour, width));
            for (const TwipLine& line : lines) {
                const QPointF from(line.x1 / Tpp, line.y1 / Tpp);
                const QPointF to(line.x2 / Tpp, line.y2 / Tpp);
                if (from == to)
                    painter.drawPoint(from);
                else
                    painter.drawLine(from, to);
            }
        });
        const int ink = inkPixels(oneByOne);
        ASSERT_GT(ink, 50000);
        // A stray pixel where the trace turns inside a column is all a thin
        // pen may show; a wide one draws every segment.
        EXPECT_LE(differingPixels(batched, oneByOne), width > 1.0 ? 0 : ink / 1000) << width;
        for (int y = 0; y < batched.height(); ++y)
            for (int x = 0; x < batched.width(); ++x) {
                const QRgb pixel = row(batched, y)[x];
                ASSERT_TRUE(pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 128))
                    << "blended pixel at " << x << "," << y;
            }
    }
}

// Series lines take the platform's quickest way onto a plain picture,
// which writes pixels straight into it; a picture of another format takes
// its general way. Both must leave the same pixels, and the painter's clip
// must be the host's again afterwards.
TEST(PainterTwipSurface, SeriesLinesAreTheSameOnEveryPictureAndKeepTheHostsClip)
{
    const std::vector<TwipLine> lines = denseTrace();
    const std::uint32_t colour = LongRgb::make(0, 128, 0);
    const auto drawnOn = [&](QImage::Format format, const QRect& hostClip) {
        QImage image(1900, 1000, format);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        if (!hostClip.isNull())
            painter.setClipRect(hostClip);
        {
            PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
            surface.drawLines(lines, colour);
        }
        EXPECT_EQ(painter.hasClipping(), !hostClip.isNull());
        if (!hostClip.isNull()) {
            EXPECT_EQ(painter.clipBoundingRect().toRect(), hostClip);
        }
        // Whatever comes after the lines is clipped as the host had it.
        painter.fillRect(QRect(1890, 990, 10, 10), Qt::red);
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage quick = drawnOn(QImage::Format_RGB32, QRect());
    const QImage general = drawnOn(QImage::Format_ARGB32, QRect());
    EXPECT_GT(inkPixels(quick), 50000);
    EXPECT_EQ(differingPixels(quick, general), 0);
    EXPECT_EQ(row(quick, 995)[1895], qRgb(255, 0, 0));

    const QRect leftHalf(0, 0, 950, 1000);
    const QImage clipped = drawnOn(QImage::Format_RGB32, leftHalf);
    int outside = 0;
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = leftHalf.right() + 1; x < clipped.width(); ++x)
            outside += row(clipped, y)[x] != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(outside, 0);
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x <= leftHalf.right(); ++x)
            ASSERT_EQ(row(clipped, y)[x], row(quick, y)[x]) << x << "," << y;
}

TEST(PainterTwipSurface, RepeatedMarkersArePixelForPixelThePolygons)
{
    std::vector<QList<QPoint>> markers;
    for (int i = 0; i < 300; ++i) {
        const double x = 20 + i * 1.9;
        const double y = 40 + (i % 7) * 13.3;
        markers.push_back({QPoint(qRound(x), qRound(y - 1)), QPoint(qRound(x - 2.77), qRound(y - 7.3)),
                           QPoint(qRound(x + 2.77), qRound(y - 7.3))});
    }
    // Markers over every edge of the picture, partly outside it.
    for (const QPoint& at : {QPoint(1, 40), QPoint(619, 80), QPoint(300, 3), QPoint(300, 161), QPoint(-1, -1)})
        markers.push_back({at + QPoint(0, -1), at + QPoint(-3, -7), at + QPoint(3, -7)});
    const auto colourOf = [](int i) { return LongRgb::make(i % 3, 128, 0); };
    for (const double width : {1.0, 3.0}) {
        const QImage cached = drawn(620, 160, [&](QPainter& painter) {
            PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
            surface.setPenWidth(width);
            for (std::size_t i = 0; i < markers.size(); ++i)
                surface.drawPolygon(markers[i], colourOf(static_cast<int>(i)));
        });
        const QImage direct = drawn(620, 160, [&](QPainter& painter) {
            for (std::size_t i = 0; i < markers.size(); ++i) {
                painter.setPen(cosmeticPen(colourOf(static_cast<int>(i)), width));
                painter.setBrush(LongRgb::toQColor(colourOf(static_cast<int>(i))));
                painter.drawPolygon(QPolygon(markers[i]));
            }
        });
        EXPECT_EQ(differingPixels(cached, direct), 0) << width;
    }
}

TEST(PainterTwipSurface, RepeatedLabelsLookAsDrawnDirectly)
{
    // Across on whole quarter pixels, where a cached label must match
    // exactly, down anywhere; several lines of one text are drawn line by
    // line. The second round, lower down, draws from the cache.
    const struct {
        double x;
        double y;
        const char* text;
        std::uint32_t colour;
    } labels[] = {
        {1500, 300, "ALARM", 0x000080},   {3003.75, 300, "ALARM", 0x000080},    {4511.25, 307.3, "ALARM", 0x008000},
        {1500, 900, "WARNING", 0x008000}, {3007.5, 911.9, "WARNING", 0x008000}, {4500, 1500, "two\r\nlines", 0},
    };
    const QImage surfaceText = drawn(400, 240, [&](QPainter& painter) {
        QFont font = painter.font();
        font.setPointSizeF(6.5);
        painter.setFont(font);
        PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
        for (int round = 0; round < 2; ++round)
            for (const auto& label : labels) {
                surface.setForeColor(label.colour);
                double widest = 0.0;
                for (const QString& line : QString(label.text).split("\r\n"))
                    widest = std::max(widest, QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(line));
                EXPECT_NEAR(surface.textWidth(label.text), widest * Tpp, 1e-6) << label.text;
                surface.printTextAt(label.x, label.y + round * 907.7, label.text);
            }
    });
    const QImage direct = drawn(400, 240, [&](QPainter& painter) {
        QFont font = painter.font();
        font.setPointSizeF(6.5);
        painter.setFont(font);
        const QFontMetricsF metrics(painter.font(), painter.device());
        for (int round = 0; round < 2; ++round)
            for (const auto& label : labels) {
                painter.setPen(LongRgb::toQColor(label.colour));
                double top = (label.y + round * 907.7) / Tpp;
                for (const QString& line : QString(label.text).split("\r\n")) {
                    painter.drawText(QPointF(label.x / Tpp, top + metrics.ascent()), line);
                    top += metrics.height();
                }
            }
    });
    EXPECT_GT(inkPixels(direct), 200);
    // A cached picture is blended once more than a glyph drawn directly: an
    // edge pixel may round one level apart (seen with Liberation Sans), which
    // no eye sees; a glyph a quarter pixel off differs by far more.
    EXPECT_EQ(differingPixels(surfaceText, direct, 1), 0);
}

namespace {

// Two rounds of labels and markers in one font, as a graph repaints them.
QImage paintedWithKeep(PainterTwipSurface::Keep* keep, double pointSize, int dpi)
{
    QImage image(300, 120, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPointSizeF(pointSize);
    painter.setFont(font);
    PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White, keep);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i) {
            const double x = 300.0 + i * 600.0;
            const double y = 200.0 + round * 700.0;
            surface.setForeColor(LongRgb::make(0, 0, 128));
            surface.printTextAt(x - surface.textWidth(QStringLiteral("ALARM")) / 2.0, y,
                                i % 2 == 0 ? QStringLiteral("ALARM") : QStringLiteral("WARNING"));
            const int px = qRound(x / Tpp);
            const int py = qRound(y / Tpp) + 20;
            surface.drawPolygon({QPoint(px, py), QPoint(px - 3, py + 7), QPoint(px + 3, py + 7)},
                                LongRgb::make(128, 0, 0));
        }
    }
    return image;
}

} // namespace

TEST(PainterTwipSurface, KeptLabelsAndMarkersPaintAsAFreshSurfaceWould)
{
    // Each paint leaves the keep to the next, through a change of font and
    // of resolution and back; every picture must be the one a surface
    // without a keep makes.
    const struct {
        double pointSize;
        int dpi;
    } cases[] = {{8.0, 96}, {8.0, 96}, {11.0, 96}, {8.0, 192}, {8.0, 96}};
    PainterTwipSurface::Keep keep;
    paintedWithKeep(&keep, 8.0, 96);
    for (const auto& c : cases) {
        const QImage fresh = paintedWithKeep(nullptr, c.pointSize, c.dpi);
        EXPECT_GT(inkPixels(fresh), 100);
        EXPECT_EQ(differingPixels(paintedWithKeep(&keep, c.pointSize, c.dpi), fresh), 0)
            << c.pointSize << " pt at " << c.dpi << " dpi";
    }
}

TEST(PainterTwipSurface, TurnsBetweenFontsMeasureAndPaintAsFreshSurfacesWould)
{
    // A graph goes from its scale font to its series name font and back many
    // times a paint: each turn must measure in the font now set and paint as
    // a surface that never saw the other fonts.
    const struct {
        double pointSize;
        bool bold;
    } turns[] = {{8.0, false}, {11.0, true}, {8.0, false}, {6.5, false}, {11.0, true}, {8.0, false}};
    const auto paintTurn = [](QPainter& painter, PainterTwipSurface& surface, int t, double pointSize, bool bold) {
        QFont font = painter.font();
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        surface.setFont(font);
        const QFontMetricsF metrics(painter.font(), painter.device());
        for (int i = 0; i < 5; ++i) {
            const QString text = i % 2 == 0 ? QStringLiteral("ALARM") : QStringLiteral("WARNING");
            EXPECT_NEAR(surface.textWidth(text), metrics.horizontalAdvance(text) * Tpp, 1e-6) << t;
            EXPECT_NEAR(surface.textHeight(text), metrics.height() * Tpp, 1e-6) << t;
            surface.setForeColor(LongRgb::make(0, 0, 128));
            surface.printTextAt(150.0 + i * 1230.0, 120.0 + t * 300.0, text);
        }
    };
    const QImage oneSurface = drawn(480, 140, [&](QPainter& painter) {
        PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
        for (int t = 0; t < static_cast<int>(std::size(turns)); ++t)
            paintTurn(painter, surface, t, turns[t].pointSize, turns[t].bold);
    });
    const QImage freshEachTurn = drawn(480, 140, [&](QPainter& painter) {
        for (int t = 0; t < static_cast<int>(std::size(turns)); ++t) {
            PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
            paintTurn(painter, surface, t, turns[t].pointSize, turns[t].bold);
        }
    });
    EXPECT_GT(inkPixels(freshEachTurn), 500);
    EXPECT_EQ(differingPixels(oneSurface, freshEachTurn), 0);
}

TEST(PainterTwipSurface, ATracePaintsAsTheLinesOfItsSteps)
{
    // A wavy series with runs and single samples without value (all at one
    // height, as the plot puts them, a dozen to a pixel), the steps of a
    // part of it, through thin and wide pens.
    TwipTrace trace;
    const int n = 16361;
    for (int j = 0; j < n; ++j) {
        const bool hasValue = !((j >= 8000 && j < 8200) || j % 331 == 0 || j % 517 == 1);
        trace.x.push_back(static_cast<float>(300 + j * 27000.0 / n));
        trace.y.push_back(hasValue ? static_cast<float>(6750 - 5000 * std::sin(j / 47.0) + 300 * std::sin(j * 1.7))
                                   : 13000.0f);
        trace.hasValue.push_back(hasValue ? 1 : 0);
    }
    for (int j = 40; j < n - 1; ++j)
        if (j < 12000 || j % 3 != 0)
            trace.steps.push_back(j);
    trace.stepCount = trace.steps.size() - 25;
    const std::uint32_t colour = LongRgb::make(128, 0, 128);
    // The lines of the steps, as any surface without a way of its own draws them.
    RecordingTwipSurface recorder;
    recorder.drawTrace(trace, colour);
    std::vector<TwipLine> lines;
    for (const RecordedOp& op : recorder.opsOf(RecordedOp::Kind::Line))
        lines.push_back({op.x1, op.y1, op.x2, op.y2});
    ASSERT_EQ(lines.size(), trace.stepCount);
    for (const double width : {1.0, 3.0}) {
        const auto paint = [&](bool asTrace) {
            return drawn(1900, 1000, [&](QPainter& painter) {
                PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
                surface.setPenWidth(width);
                if (asTrace)
                    surface.drawTrace(trace, colour);
                else
                    surface.drawLines(lines, colour);
            });
        };
        const QImage asLines = paint(false);
        EXPECT_GT(inkPixels(asLines), 50000) << width;
        EXPECT_EQ(differingPixels(paint(true), asLines), 0) << width;
    }
}

// The cursor's readout is filled translucent over the plot at every step.
namespace {

// Stripes of many colours under a translucent box: a pixel blended twice, or
// not at all, shows.
void stripes(QPainter& painter, int width, int height)
{
    for (int y = 0; y < height; y += 3)
        painter.fillRect(QRect(0, y, width, 2), QColor::fromHsv(y % 360, 200, 200));
}

// The readout's fill as one fill of the painter draws it.
QColor readoutFill()
{
    QColor colour = LongRgb::toQColor(LongRgb::make(255, 255, 224));
    colour.setAlphaF(0.6f);
    return colour;
}

} // namespace

TEST(PainterTwipSurface, ATranslucentBoxBlendsAsOneFillAtEveryHeightAndFraction)
{
    const auto background = [](QPainter& painter) { stripes(painter, 200, 480); };
    const QColor fill = readoutFill();
    for (const double height : {30.0, 95.5, 96.0, 150.25, 400.75})
        for (const double fraction : {0.0, 0.25, 0.49, 0.5, 0.51, 0.75}) {
            const QRectF box(QPointF(10 + fraction, 20 + fraction), QSizeF(120.5, height));
            const QImage banded = drawn(200, 480, [&](QPainter& painter) {
                background(painter);
                PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
                surface.fillBox(box.left() * Tpp, box.top() * Tpp, box.right() * Tpp, box.bottom() * Tpp,
                                LongRgb::make(255, 255, 224), 0.6);
            });
            const QImage whole = drawn(200, 480, [&](QPainter& painter) {
                background(painter);
                painter.fillRect(box, fill);
            });
            EXPECT_EQ(differingPixels(banded, whole), 0) << height << " " << fraction;
            EXPECT_GT(differingPixels(banded, drawn(200, 480, background)), 0);
        }
}

// A widget painted at its place in its window draws through a move: the
// box's part inside the picture is filled wherever the move takes it, the
// picture's edges counted where the move puts them, not at the drawing's
// own zero.
TEST(PainterTwipSurface, AMovedTranslucentBoxBlendsAsOneFill)
{
    const auto background = [](QPainter& painter) { stripes(painter, 240, 300); };
    const QColor fill = readoutFill();
    // Moves up and left (a scrolled widget: the box lies past the picture's
    // size in its own terms) and down and right (the box starts before its
    // zero), and boxes partly outside the picture.
    for (const QPoint move : {QPoint(-60, -150), QPoint(40, 90), QPoint(-30, 70), QPoint(0, -200)})
        for (const QRectF box : {QRectF(QPointF(-50.25, -80.5), QSizeF(330.5, 420.0)),
                                 QRectF(QPointF(150.5, 160.25), QSizeF(120.0, 180.75)),
                                 QRectF(QPointF(-20.0, 200.0), QSizeF(100.0, 96.0))}) {
            const QImage banded = drawn(240, 300, [&](QPainter& painter) {
                background(painter);
                painter.translate(move);
                PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
                surface.fillBox(box.left() * Tpp, box.top() * Tpp, box.right() * Tpp, box.bottom() * Tpp,
                                LongRgb::make(255, 255, 224), 0.6);
            });
            const QImage whole = drawn(240, 300, [&](QPainter& painter) {
                background(painter);
                painter.translate(move);
                painter.fillRect(box, fill);
            });
            EXPECT_EQ(differingPixels(banded, whole), 0) << move.x() << "," << move.y() << " " << box.left();
        }
}

// A trace's strokes straight down a pixel column are written into a plain
// picture directly: they must set the pixels the painter sets for them,
// whatever fractions their ends fall on, drawn downwards or upwards.
TEST(PainterTwipSurface, StrokesDownAColumnSetThePixelsThePainterSets)
{
    std::vector<TwipLine> lines;
    const double fractions[] = {0.0, 0.01, 0.49, 0.5, 0.51, 0.99};
    int column = 2;
    for (const double xFraction : {0.0, 0.25, 0.5, 0.99})
        for (const double yFraction : fractions)
            for (const double length : {0.6, 1.0, 1.5, 2.49, 2.5, 40.0})
                for (const bool upwards : {false, true}) {
                    const double x = column + xFraction;
                    const double top = 5 + yFraction;
                    const double bottom = top + length + (column % 6) * 0.13;
                    lines.push_back(upwards ? TwipLine{x * Tpp, bottom * Tpp, x * Tpp, top * Tpp}
                                            : TwipLine{x * Tpp, top * Tpp, x * Tpp, bottom * Tpp});
                    column += 3;
                }
    // Strokes touching the picture's top and bottom rows.
    lines.push_back({1 * Tpp, 0, 1 * Tpp, 3.3 * Tpp});
    lines.push_back({column * Tpp, 55.6 * Tpp, column * Tpp, 59 * Tpp});
    const std::uint32_t colour = LongRgb::make(128, 0, 128);
    const QImage written = drawn(column + 3, 60, [&](QPainter& painter) {
        PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
        surface.drawLines(lines, colour);
    });
    QImage painted(written.size(), QImage::Format_ARGB32);
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        painter.setPen(cosmeticPen(colour, 1.0));
        for (const TwipLine& line : lines)
            painter.drawLine(QPointF(line.x1 / Tpp, line.y1 / Tpp), QPointF(line.x2 / Tpp, line.y2 / Tpp));
    }
    ASSERT_GT(inkPixels(written), 1000);
    EXPECT_EQ(differingPixels(written, painted.convertToFormat(QImage::Format_RGB32)), 0);
}

namespace {

// A marker as the plot draws one: a small triangle hanging from (x, y).
QList<QPoint> markerAt(int x, int y)
{
    return {QPoint(x, y + 6), QPoint(x - 3, y), QPoint(x + 3, y)};
}

QColor translucent(std::uint32_t colour, double opacity)
{
    QColor fill = LongRgb::toQColor(colour);
    fill.setAlphaF(static_cast<float>(opacity));
    return fill;
}

} // namespace

// Positions far outside the picture, or no number at all, reach the surface
// only through a fault elsewhere. The shortcuts must then leave the picture
// as the painter's own drawing leaves it, and never count past an int.
TEST(PainterTwipSurface, PositionsFarOutsideThePictureDrawAsThePainterDraws)
{
    constexpr double Huge = 1e300;
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    // Translucent boxes tall enough to be filled in bands, in twips; the
    // last lies in the picture.
    const struct {
        double x1, y1, x2, y2;
    } boxes[] = {{-Huge, 300, -Huge, 2000}, {Huge, 300, Huge, 2000},    {-Huge, 300, Huge, 2000},
                 {300, -Huge, 900, Huge},   {Nan, 300, 900, 2000},      {-Inf, 300, Inf, 2000},
                 {3e10, 300, 3e10, 2000},   {300, -3e10, 900, -2.9e10}, {300, 300, 4500, 2400}};
    // Markers at the ends of an int, one across its whole range, and one in
    // the picture.
    const std::vector<QList<QPoint>> markers = {markerAt(Max - 3, 40),
                                                markerAt(Min + 3, 40),
                                                markerAt(40, Max - 6),
                                                markerAt(40, Min),
                                                markerAt(Max - 3, Max - 6),
                                                markerAt(Min + 3, Min),
                                                {QPoint(Min, 40), QPoint(Max, 46), QPoint(Min, 46)},
                                                markerAt(150, 60)};
    // Strokes down a column that reach far beyond the picture.
    const std::vector<TwipLine> lines = {
        {450, -Huge, 450, Huge}, {Huge, 300, Huge, 900}, {Nan, 300, Nan, 900}, {600, 300, 600, Inf}};
    const std::uint32_t boxColour = LongRgb::make(255, 255, 224);
    const std::uint32_t markerColour = LongRgb::make(128, 0, 0);
    const std::uint32_t lineColour = LongRgb::make(0, 0, 128);
    const auto background = [](QPainter& painter) { painter.fillRect(QRect(0, 100, 400, 60), Qt::darkCyan); };
    const QImage surfaceDrawn = drawn(400, 200, [&](QPainter& painter) {
        background(painter);
        PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
        // Twice each: the second marker and label of a kind come from a picture of it.
        for (int round = 0; round < 2; ++round) {
            for (const auto& box : boxes)
                surface.fillBox(box.x1, box.y1, box.x2, box.y2, boxColour, 0.6);
            for (const QList<QPoint>& marker : markers)
                surface.drawPolygon(marker, markerColour);
            surface.drawLines(lines, lineColour);
        }
    });
    const QImage painterDrawn = drawn(400, 200, [&](QPainter& painter) {
        background(painter);
        for (int round = 0; round < 2; ++round) {
            for (const auto& box : boxes)
                painter.fillRect(QRectF(QPointF(box.x1 / Tpp, box.y1 / Tpp), QPointF(box.x2 / Tpp, box.y2 / Tpp)),
                                 translucent(boxColour, 0.6));
            painter.setPen(cosmeticPen(markerColour, 1.0));
            painter.setBrush(LongRgb::toQColor(markerColour));
            for (const QList<QPoint>& marker : markers)
                painter.drawPolygon(QPolygon(marker));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(cosmeticPen(lineColour, 1.0));
            for (const TwipLine& line : lines)
                painter.drawLine(QPointF(line.x1 / Tpp, line.y1 / Tpp), QPointF(line.x2 / Tpp, line.y2 / Tpp));
        }
    });
    EXPECT_GT(inkPixels(painterDrawn), 5000);
    EXPECT_EQ(differingPixels(surfaceDrawn, painterDrawn), 0);
}

namespace {

// How a host maps its painter's coordinates to the picture's pixels.
struct PainterMapping {
    const char* name;
    QRect window;   // none where null
    QRect viewport; // none where null
    double pixelRatio;
};

QImage drawnThrough(const PainterMapping& mapping, const std::function<void(QPainter&)>& draw)
{
    QImage image = blankPicture(600, 200);
    image.setDevicePixelRatio(mapping.pixelRatio);
    QPainter painter(&image);
    if (!mapping.window.isNull())
        painter.setWindow(mapping.window);
    if (!mapping.viewport.isNull())
        painter.setViewport(mapping.viewport);
    draw(painter);
    return image;
}

} // namespace

// A host may paint through a window or a viewport, or onto a picture of a
// screen with two device pixels to a point: each puts the drawing's
// coordinates on other pixels of the device, and every stroke, marker,
// label and box must land where the painter itself puts it.
TEST(PainterTwipSurface, ShortcutsDrawWhereThePainterDrawsThroughAWindowAViewportOrAPixelRatio)
{
    const PainterMapping mappings[] = {{"window", QRect(0, 0, 1200, 400), QRect(), 1.0},
                                       {"viewport", QRect(), QRect(40, 20, 500, 150), 1.0},
                                       {"window and viewport", QRect(-50, -20, 600, 200), QRect(0, 0, 300, 100), 1.0},
                                       {"pixel ratio 2", QRect(), QRect(), 2.0}};
    // Strokes straight down a column, of many lengths.
    std::vector<TwipLine> strokes;
    for (int k = 0; k < 150; ++k) {
        const double x = (10 + 3.5 * k) * Tpp;
        strokes.push_back({x, (8 + k % 5) * Tpp, x, (60 + k % 40 + 0.3 * (k % 3)) * Tpp});
    }
    // A dense wavy trace, a dozen joined steps to a pixel column.
    std::vector<TwipLine> trace;
    const auto traceX = [](int j) { return (10 + j * 560.0 / 6000) * Tpp; };
    const auto traceY = [](int j) { return (50 + 38 * std::sin(j / 47.0) + 3 * std::sin(j * 1.7)) * Tpp; };
    for (int j = 0; j < 6000; ++j)
        trace.push_back({traceX(j), traceY(j), traceX(j + 1), traceY(j + 1)});
    std::vector<QList<QPoint>> markers;
    for (int k = 0; k < 80; ++k)
        markers.push_back(markerAt(12 + 7 * k, 40 + (k % 6) * 9));
    const std::uint32_t colour = LongRgb::make(0, 0, 128);
    const QString label = QStringLiteral("ALARM");
    const auto labelAt = [](int k) { return QPointF((20 + 57 * k) * Tpp, (20 + (k % 4) * 37) * Tpp); };
    const QRectF box(QPointF(30.25, 12.5), QPointF(420.5, 170.75)); // pixels of the drawing
    const auto background = [](QPainter& painter) {
        for (int y = 0; y < 400; y += 3)
            painter.fillRect(QRect(0, y, 1200, 2), QColor::fromHsv(y % 360, 200, 200));
    };
    const struct {
        const char* what;
        std::function<void(PainterTwipSurface&)> bySurface;
        std::function<void(QPainter&)> byPainter;
        int levels; // a label from a picture may round an edge pixel one level apart
    } kinds[] = {
        {"strokes", [&](PainterTwipSurface& surface) { surface.drawLines(strokes, colour); },
         [&](QPainter& painter) {
             painter.setPen(cosmeticPen(colour, 1.0));
             for (const TwipLine& line : strokes)
                 painter.drawLine(QPointF(line.x1 / Tpp, line.y1 / Tpp), QPointF(line.x2 / Tpp, line.y2 / Tpp));
         },
         0},
        {"a dense trace", [&](PainterTwipSurface& surface) { surface.drawLines(trace, colour); },
         [&](QPainter& painter) {
             painter.setPen(cosmeticPen(colour, 1.0));
             for (const TwipLine& line : trace)
                 painter.drawLine(QPointF(line.x1 / Tpp, line.y1 / Tpp), QPointF(line.x2 / Tpp, line.y2 / Tpp));
         },
         0},
        {"markers",
         [&](PainterTwipSurface& surface) {
             for (const QList<QPoint>& marker : markers)
                 surface.drawPolygon(marker, colour);
         },
         [&](QPainter& painter) {
             painter.setPen(cosmeticPen(colour, 1.0));
             painter.setBrush(LongRgb::toQColor(colour));
             for (const QList<QPoint>& marker : markers)
                 painter.drawPolygon(QPolygon(marker));
         },
         0},
        {"labels",
         [&](PainterTwipSurface& surface) {
             surface.setForeColor(colour);
             for (int k = 0; k < 10; ++k)
                 surface.printTextAt(labelAt(k).x(), labelAt(k).y(), label);
         },
         [&](QPainter& painter) {
             painter.setPen(LongRgb::toQColor(colour));
             const QFontMetricsF metrics(painter.font(), painter.device());
             for (int k = 0; k < 10; ++k)
                 painter.drawText(labelAt(k) / Tpp + QPointF(0, metrics.ascent()), label);
         },
         1},
        {"translucent box",
         [&](PainterTwipSurface& surface) {
             surface.fillBox(box.left() * Tpp, box.top() * Tpp, box.right() * Tpp, box.bottom() * Tpp,
                             LongRgb::make(255, 255, 224), 0.6);
         },
         [&](QPainter& painter) { painter.fillRect(box, translucent(LongRgb::make(255, 255, 224), 0.6)); }, 0},
    };
    for (const PainterMapping& mapping : mappings)
        for (const auto& kind : kinds) {
            const QImage bySurface = drawnThrough(mapping, [&](QPainter& painter) {
                background(painter);
                PainterTwipSurface surface(painter, Tpp, Tpp, false, LongRgb::White);
                kind.bySurface(surface);
            });
            const QImage byPainter = drawnThrough(mapping, [&](QPainter& painter) {
                background(painter);
                kind.byPainter(painter);
            });
            EXPECT_GT(differingPixels(byPainter, drawnThrough(mapping, background)), 100)
                << mapping.name << ": " << kind.what;
            EXPECT_EQ(differingPixels(bySurface, byPainter, kind.levels), 0) << mapping.name << ": " << kind.what;
        }
}
