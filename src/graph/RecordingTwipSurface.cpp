/*
 * Turns each drawing call into a RecordedOp appended to ops_ in call order. Lines, boxes and
 * filled boxes pass through recordShape, while clears, texts and polygons are appended directly;
 * all of them take their pen and font state from makeOp. Texts arrive by the base class's
 * printText, which calls drawText and then moves the position down by the textHeight computed
 * here.
 */
#include "graph/RecordingTwipSurface.h"

#include <QStringList>

#include <algorithm>

namespace {

// An empty text still gives one empty line, so it measures 0 wide and one line high.
QStringList splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'));
}

} // namespace

RecordingTwipSurface::RecordingTwipSurface(double scaleWidth, double scaleHeight)
    : scaleWidth_(scaleWidth)
    , scaleHeight_(scaleHeight)
{
}

void RecordingTwipSurface::setScaleSize(double width, double height)
{
    scaleWidth_ = width;
    scaleHeight_ = height;
}

void RecordingTwipSurface::setTwipsPerPixel(double x, double y)
{
    twipsPerPixelX_ = x;
    twipsPerPixelY_ = y;
}

// Copies the state as it stands now, so a later change of pen or font leaves the ops already
// recorded alone.
RecordedOp RecordingTwipSurface::makeOp(RecordedOp::Kind kind, std::uint32_t colour) const
{
    RecordedOp op;
    op.kind = kind;
    op.colour = colour;
    op.penWidth = penWidth();
    op.style = lineStyle();
    op.fontSize = fontSize_;
    op.bold = bold_;
    return op;
}

// Adds to the record instead of emptying it; forget() does that. The position goes back to the top
// left corner.
void RecordingTwipSurface::clear()
{
    ops_.append(makeOp(RecordedOp::Kind::Clear, backColor_));
    setCurrentX(0.0);
    setCurrentY(0.0);
}

double RecordingTwipSurface::textWidth(const QString& text) const
{
    qsizetype longest = 0;
    for (const QString& line : splitLines(text))
        longest = std::max(longest, line.size());
    // "ab\r\nabcd" at 10 points: the longest line has 4 characters, so 4 * 10 * 10 = 400 twips.
    // Bold makes no difference.
    return static_cast<double>(longest) * 10.0 * fontSize_;
}

double RecordingTwipSurface::textHeight(const QString& text) const
{
    return static_cast<double>(splitLines(text).size()) * 20.0 * fontSize_;
}

void RecordingTwipSurface::drawText(double x, double y, const QString& text)
{
    RecordedOp op = makeOp(RecordedOp::Kind::Text, foreColor());
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    ops_.append(op);
}

void RecordingTwipSurface::recordShape(RecordedOp::Kind kind, double x1, double y1, double x2, double y2,
                                       std::uint32_t colour)
{
    RecordedOp op = makeOp(kind, colour);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_.append(op);
}

void RecordingTwipSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    recordShape(RecordedOp::Kind::Line, x1, y1, x2, y2, colour);
}

void RecordingTwipSurface::drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour)
{
    ++lineBatches_;
    // The base class calls the virtual drawLine for each line, which brings every one back here as
    // its own Line op. An empty batch adds no op but is still counted.
    TwipSurface::drawLines(lines, colour);
}

void RecordingTwipSurface::drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    recordShape(RecordedOp::Kind::Box, x1, y1, x2, y2, colour);
}

void RecordingTwipSurface::fillBox(double x1, double y1, double x2, double y2, std::uint32_t colour, double opacity)
{
    recordShape(RecordedOp::Kind::FilledBox, x1, y1, x2, y2, colour);
    ops_.last().opacity = opacity;
}

void RecordingTwipSurface::drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour)
{
    RecordedOp op = makeOp(RecordedOp::Kind::Polygon, colour);
    op.points = devicePoints;
    ops_.append(op);
}

QList<RecordedOp> RecordingTwipSurface::opsOf(RecordedOp::Kind kind) const
{
    QList<RecordedOp> found;
    for (const RecordedOp& op : ops_)
        if (op.kind == kind)
            found.append(op);
    return found;
}

// The pointer leads into ops_, so it must not be kept past the next drawing call or forget().
const RecordedOp* RecordingTwipSurface::findText(const QString& text) const
{
    for (const RecordedOp& op : ops_)
        if (op.kind == RecordedOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}
