/*
 * Classifies special codes by fixed tables and keeps no state: one function picks a cell colour,
 * the other decides whether a recording continues after an event.
 */
#include "common/TrendRules.h"

#include "common/LongRgb.h"

namespace TrendRules {

using LongRgb::make;

std::uint32_t SpecialValueColor(int code, std::uint32_t current)
{
    switch (code) {
    case 0:
    case -101:
        return current != 0 ? make(192, 192, 192) : 0;
    case -102:
        return make(64, 192, 128);
    case -103:
        return make(255, 128, 0);
    case -104:
        return make(255, 0, 0);
    case -105:
        return make(255, 192, 192);
    case -106:
        return make(192, 128, 192);
    case -107:
        return make(255, 64, 64);
    default:
        break;
    }
    // Both ends of each range count; -158, the second group's return to normal, falls outside and
    // gives 0.
    if ((code <= -130 && code >= -136) || (code <= -150 && code >= -157))
        return make(128, 128, 128);
    if (code <= -193 && code >= -197)
        return make(160, 160, 0);
    return 0;
}

bool fix001(int code, qint64 sampleRowsWritten)
{
    switch (code) {
    case -132:
        // With no rows written the recording goes on; from the first row it ends.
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
