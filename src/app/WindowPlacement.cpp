#include "app/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace WindowPlacement {

namespace {

bool fits(QSize frame, QSize available)
{
    return frame.width() <= available.width() && frame.height() <= available.height();
}

// Inside [first, first + room - length], or at `first` where the length does
// not fit the room.
int clampedStart(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
}

} // namespace

QPoint framePosition(QSize frameSize, const QRect& available)
{
    const int left = available.x() + (available.width() - frameSize.width()) / 2;
    const int top = available.y() + (available.height() - frameSize.height()) / 2;
    return {clampedStart(left, frameSize.width(), available.x(), available.width()),
            clampedStart(top, frameSize.height(), available.y(), available.height())};
}

QSize frameSize(QSize wanted, QSize smallest, QSize available)
{
    const QSize limited = wanted.boundedTo(available);
    return limited.expandedTo(smallest);
}

double layoutPointSize(double wanted, double designed, const std::function<QSize(double)>& smallestFrameAt,
                       QSize available)
{
    if (!std::isfinite(wanted) || wanted <= designed)
        return wanted;
    if (fits(smallestFrameAt(wanted), available))
        return wanted;
    // Whole sizes below the wanted one, as the font dialog offers them.
    for (double points = std::ceil(wanted) - 1; points > designed; --points) {
        if (fits(smallestFrameAt(points), available))
            return points;
    }
    return designed;
}

} // namespace WindowPlacement
