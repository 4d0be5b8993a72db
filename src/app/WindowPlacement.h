#pragma once
// Where the main window opens and how large a font its layout can take, in
// pixels of the screen it starts on. The window's geometry grows with the
// operator's font, so both depend on the screen: the whole frame (title bar
// and borders too) must lie on the screen's available area, or the column of
// side buttons at its right edge, Exit among them, cannot be reached.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace WindowPlacement {

// The frame a window manager puts around a window is known only once the
// window is shown; until then the placement reckons with a frame of this
// size, a title bar and borders of the common desktops.
inline constexpr QMargins UnknownFrame{4, 32, 4, 4};

// The top-left corner of the frame: centred on the available area, then
// moved inside it. A frame larger than the area keeps its top-left corner
// (title bar and first page) in sight.
QPoint framePosition(QSize frameSize, const QRect& available);

// The frame size the window opens with: the size asked for, not below the
// smallest the layout keeps, and not past the available area as long as the
// smallest allows it.
QSize frameSize(QSize wanted, QSize smallest, QSize available);

// The point size the layout takes for the operator's `wanted` size: the
// largest, not above it, whose smallest frame (`smallestFrameAt`) fits the
// available area. Sizes up to `designed` keep the designed geometry, so they
// are always taken; past it whole sizes are tried downwards, and `designed`
// is the last resort.
double layoutPointSize(double wanted, double designed, const std::function<QSize(double)>& smallestFrameAt,
                       QSize available);

} // namespace WindowPlacement
