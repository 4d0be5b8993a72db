#pragma once
// What the small windows (splash, progress, password) share on top of the
// common UI helpers: twips to pixels, the settings font on a whole window,
// and sizing a window by its outer size. Layout rules are
// written in twips (1440 per inch); widgets take pixels.
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"

#include <QSize>
#include <QSizeF>

class QWidget;

namespace DialogSupport {

// Twips per pixel of the widget's screen (15 at 96 dpi).
double twipsPerPixel(const QWidget* widget);
int toPixels(double twips, const QWidget* widget);
double toTwips(int pixels, const QWidget* widget);

// Gives the window and every widget inside it the settings font.
void applySettingsFont(QWidget* window, const FontSetting& setting);

// The operator's font (the settings' font) on the whole window, as large as
// the window still fits the screen it opens on with: the main window's rule
// (WindowPlacement::layoutFont), for every window it opens. The window is
// placed after it, as its controls stand at that font. Returns the setting
// the controls now show.
FontSetting applyOperatorsFont(QWidget* window, const WindowPlacement::SmallestFrame& smallestFrameAt);
// The same for a window whose smallest size is `smallest` twips at 9 points.
FontSetting applyOperatorsFont(QWidget* window, QSizeF smallest, WindowPlacement::TwipSize kind);

// Client size that gives the window the outer size asked for, with the
// frame the placement reckons with (WindowPlacement::frameExtra).
QSize clientSizeFor(const QWidget* window, QSize outer);

} // namespace DialogSupport
