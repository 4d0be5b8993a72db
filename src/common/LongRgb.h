#pragma once
// Colours as the program stores them: a Long RGB value with red in the low
// byte (0x00BBGGRR), as in the settings file, the communication log box and
// the grids. The window side converts them to QColor (graph/LongRgb.h).
#include <cstdint>

namespace LongRgb {

constexpr std::uint32_t make(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red & 0xFF) | (static_cast<std::uint32_t>(green & 0xFF) << 8)
        | (static_cast<std::uint32_t>(blue & 0xFF) << 16);
}

constexpr int red(std::uint32_t colour)
{
    return static_cast<int>(colour & 0xFF);
}
constexpr int green(std::uint32_t colour)
{
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int blue(std::uint32_t colour)
{
    return static_cast<int>((colour >> 16) & 0xFF);
}

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0x0000FF;

} // namespace LongRgb
