#pragma once
// What the small windows (splash, progress, password) share on top of the
// common UI helpers: twips to pixels, the settings font on a whole window,
// and sizing and centring a window by its outer size. Layout rules are
// written in twips (1440 per inch); widgets take pixels.
#include "common/AppSettings.h"

#include <QSize>

class QWidget;

namespace DialogSupport {

// Twips per pixel of the widget's screen (15 at 96 dpi).
double twipsPerPixel(const QWidget* widget);
int toPixels(double twips, const QWidget* widget);
double toTwips(int pixels, const QWidget* widget);

// Gives the window and every widget inside it the settings font.
void applySettingsFont(QWidget* window, const FontSetting& setting);

// Extra size of the window frame and title bar around the client area, as
// far as the platform has told it (nothing before the window was shown).
QSize frameExtra(const QWidget* window);
// Client size that gives the window the outer size asked for.
QSize clientSizeFor(const QWidget* window, QSize outer);
// Places the window so that its outer rectangle is centred on its screen's
// available area and inside it (WindowPlacement::framePosition).
void centreOnScreen(QWidget* window, QSize outer);

} // namespace DialogSupport
