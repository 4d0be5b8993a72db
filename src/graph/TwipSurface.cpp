/*
 * Builds text printing, line batches and traces on the virtual drawText, textHeight and drawLine.
 */
#include "graph/TwipSurface.h"

TwipSurface::~TwipSurface() = default;

void TwipSurface::printText(const QString& text)
{
    drawText(currentX_, currentY_, text);
    currentY_ += textHeight(text);
    // Back to x 0, not to the x the text was printed at.
    currentX_ = 0.0;
}

void TwipSurface::printTextAt(double x, double y, const QString& text)
{
    currentX_ = x;
    currentY_ = y;
    printText(text);
}

void TwipSurface::drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour)
{
    for (const TwipLine& line : lines)
        drawLine(line.x1, line.y1, line.x2, line.y2, colour);
}

void TwipSurface::drawTrace(const TwipTrace& trace, std::uint32_t colour)
{
    std::vector<TwipLine> lines;
    lines.reserve(trace.stepCount);
    for (std::size_t k = 0; k < trace.stepCount; ++k) {
        // Point j + 1 is read too, so a step must never name the last point.
        const auto j = static_cast<std::size_t>(trace.steps[k]);
        if (!trace.hasValue[j + 1])
            lines.push_back({trace.x[j], trace.y[j], trace.x[j], trace.y[j]});
        else
            lines.push_back(
                {trace.x[j], trace.hasValue[j] ? trace.y[j] : trace.y[j + 1], trace.x[j + 1], trace.y[j + 1]});
    }
    // One batch for the whole trace; a dot travels in it as a line of no length.
    drawLines(lines, colour);
}
