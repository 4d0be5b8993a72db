#pragma once
// Long RGB colours (common/LongRgb.h) to and from QColor.
#include "common/LongRgb.h"

#include <QColor>

namespace LongRgb {

inline QColor toQColor(std::uint32_t colour)
{
    return QColor(red(colour), green(colour), blue(colour));
}
inline std::uint32_t fromQColor(const QColor& colour)
{
    return make(colour.red(), colour.green(), colour.blue());
}

} // namespace LongRgb
