#pragma once
// Where a window opens and how large a font its layout can take, in pixels
// of the screen it opens on. Every window's geometry grows with the
// operator's font, so both depend on the screen: the whole frame (title bar
// and borders too) must lie on the screen's available area, or the controls
// at its edges (the main window's Exit, a dialog's OK and Cancel, the trend
// search window's Return) cannot be reached. The main window and every window
// it opens take the one rule below.
#include "common/AppSettings.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <functional>

class QFont;
class QWidget;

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

// ---- A window on its screen ------------------------------------------------

// The available area of the screen the window opens on (a dialog's is its
// owner's); without a screen, the smallest one the program is meant for.
QRect availableArea(const QWidget* window);

// The frame is known once the window shows; frameExtra() is the frame the
// placement reckons with: the real one, or UnknownFrame until then. A window
// without a frame (the splash) has none, nor has a control inside a window.
bool frameKnown(const QWidget* window);
QSize frameExtra(const QWidget* window);

// What a size in twips measures: the whole window (frame too) or its inside.
enum class TwipSize { Outer, Client };

// The frame in pixels of a window `twips` large, laid out at the font
// `scale` (FontScale). An outer size counts the frame only once the frame is
// known (the window's client is then the rest); until then the frame comes on
// top of it, as it will come around the client.
QSize frameOf(const QWidget* window, QSizeF twips, TwipSize kind, double scale);

// The point size the window's layout takes for the operator's setting: the
// largest, not above it and not below the designed 9 points, whose smallest
// frame fits the window's available area. `smallestFrameAt` answers the
// window's smallest frame when its controls show the font given.
using SmallestFrame = std::function<QSize(const QFont&)>;
double layoutPointSize(const QWidget* window, const FontSetting& setting, const SmallestFrame& smallestFrameAt);
// The operator's setting at that size: what the window's controls show.
FontSetting layoutFont(const QWidget* window, const FontSetting& setting, const SmallestFrame& smallestFrameAt);
// The same for a window whose smallest size is `smallest` twips at 9 points.
FontSetting layoutFont(const QWidget* window, const FontSetting& setting, QSizeF smallest, TwipSize kind);

// The one placement of every window: gives the window the frame it wants,
// not below its smallest and not past its available area as long as the
// smallest allows it, centred on that area and moved inside it
// (framePosition). Without a frame wanted the window keeps the size it has
// and is centred by it, with its frame; a window not yet shown is centred
// again each time it shows, by the size and the frame it shows with.
void place(QWidget* window, QSize wantedFrame = {}, QSize smallestFrame = {});

} // namespace WindowPlacement
