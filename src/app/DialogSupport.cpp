/*
 * Converts between twips and pixels and puts one font setting on a whole window. Both
 * applyOperatorsFont overloads let WindowPlacement choose the setting that fits, then pass it to
 * applySettingsFont, which ends by telling FontScale the window's new font.
 */
#include "app/DialogSupport.h"

#include "app/FontScale.h"
#include "app/UiShared.h"
#include "app/WindowPlacement.h"

#include <QWidget>

#include <cmath>

namespace DialogSupport {

double twipsPerPixel(const QWidget* widget)
{
    return UiShared::twipsPerPixelX(widget);
}

int toPixels(double twips, const QWidget* widget)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips are 6.67 and become 7.
    return int(std::lround(twips / twipsPerPixel(widget)));
}

double toTwips(int pixels, const QWidget* widget)
{
    return pixels * twipsPerPixel(widget);
}

void applySettingsFont(QWidget* window, const FontSetting& setting)
{
    if (!window)
        return;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren leaves out the window itself, and its font is read again below for FontScale.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        modMain::CopyFont(font, setting);
        widget->setFont(font);
    }
    // The window's twips grow with the face its controls now show.
    FontScale::setForWindow(window, window->font());
}

FontSetting applyOperatorsFont(QWidget* window, const WindowPlacement::SmallestFrame& smallestFrameAt)
{
    const FontSetting shown = WindowPlacement::layoutFont(window, AppSettings().Font, smallestFrameAt);
    applySettingsFont(window, shown);
    return shown;
}

FontSetting applyOperatorsFont(QWidget* window, QSizeF smallest, WindowPlacement::TwipSize kind)
{
    const FontSetting shown = WindowPlacement::layoutFont(window, AppSettings().Font, smallest, kind);
    applySettingsFont(window, shown);
    return shown;
}

QSize clientSizeFor(const QWidget* window, QSize outer)
{
    // An outer size smaller than the frame would give a negative size, so each side stays at least
    // 1.
    return (outer - WindowPlacement::frameExtra(window)).expandedTo(QSize(1, 1));
}

} // namespace DialogSupport
