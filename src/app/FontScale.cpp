/*
 * Compares a font's line height with that of the same face at the designed size, and keeps the
 * ratio as a dynamic property on the top-level window, where its child widgets find it.
 */
#include "app/FontScale.h"

#include "common/FontSizes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace FontScale {

namespace {
constexpr const char* Property = "TwipFontScale";
} // namespace

double of(const QFont& font)
{
    QFont designed(font);
    designed.setPointSizeF(FontSizes::Designed);
    const double designedHeight = QFontMetricsF(designed).height();
    const double height = QFontMetricsF(font).height();
    // Written as a negation so that NaN also fails, which keeps the division below valid.
    if (!(designedHeight > 0) || !std::isfinite(height))
        return 1;
    // Heights of 18 over 15 give 1.2; 12 over 15 gives 0.8, raised to 1.
    return std::max(1.0, height / designedHeight);
}

double ofWindow(const QWidget* widget)
{
    if (!widget)
        return 1;
    const QVariant stored = widget->window()->property(Property);
    const double scale = stored.isValid() ? stored.toDouble() : 1;
    return std::isfinite(scale) && scale >= 1 ? scale : 1;
}

void setForWindow(QWidget* window, const QFont& font)
{
    if (window)
        window->setProperty(Property, of(font));
}

} // namespace FontScale
