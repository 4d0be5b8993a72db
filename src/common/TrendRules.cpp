#include "common/TrendRules.h"

namespace {
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
} // namespace

namespace TrendRules {

std::uint32_t SpecialValueColor(int code, std::uint32_t current)
{
    switch (code) {
    case 0:
    case -101:
        return current != 0 ? rgb(192, 192, 192) : 0;
    case -102:
        return rgb(64, 192, 128);
    case -103:
        return rgb(255, 128, 0);
    case -104:
        return rgb(255, 0, 0);
    case -105:
        return rgb(255, 192, 192);
    case -106:
        return rgb(192, 128, 192);
    case -107:
        return rgb(255, 64, 64);
    default:
        break;
    }
    if ((code <= -130 && code >= -136) || (code <= -150 && code >= -157))
        return rgb(128, 128, 128);
    if (code <= -193 && code >= -197)
        return rgb(160, 160, 0);
    return 0;
}

bool fix001(int code, qint64 sampleRowsWritten)
{
    switch (code) {
    case -132:
        return sampleRowsWritten == 0;
    case -150:
    case -151:
    case -153:
    case -154:
    case -155:
    case -156:
    case -157:
        return false;
    default:
        return true;
    }
}

} // namespace TrendRules
