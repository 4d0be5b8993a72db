#include "graph/TwipSurface.h"

TwipSurface::~TwipSurface() = default;

void TwipSurface::printText(const QString& text)
{
    drawText(currentX_, currentY_, text);
    currentY_ += textHeight(text);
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
