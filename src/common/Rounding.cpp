#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

double nearestEven(double x)
{
    const double floorValue = std::floor(x);
    const double diff = x - floorValue;
    if (diff < 0.5)
        return floorValue;
    if (diff > 0.5)
        return floorValue + 1.0;
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

} // namespace

double roundHalfEven(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    decimals = std::clamp(decimals, 0, 15);
    // Whole numbers need no scale: a plot rounds thousands of them.
    const double scale = decimals == 0 ? 1.0 : std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Beyond 2^52 every double is already whole.
    if (std::fabs(scaled) >= 4503599627370496.0)
        return v;
    const double rounded = nearestEven(scaled);
    return decimals == 0 ? rounded : rounded / scale;
}
