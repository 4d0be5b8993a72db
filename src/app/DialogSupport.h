#pragma once
// What the small windows (splash, progress, password) share on top of the
// common UI helpers: twips to pixels, the settings font on a whole window,
// and sizing a window by its outer size. Layout rules are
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

// Client size that gives the window the outer size asked for, with the
// frame the placement reckons with (WindowPlacement::frameExtra).
QSize clientSizeFor(const QWidget* window, QSize outer);

} // namespace DialogSupport
