#pragma once

#include <cstdint>

namespace tk {

// Colours are 0x00BBGGRR, blue in the high byte. Values with the top bit set name a colour of the
// desktop's own scheme instead; the host resolves them from its palette.
using Colour = std::uint32_t;

namespace colour {
constexpr Colour black = 0x00000000;
constexpr Colour grey = 0x00808080;
constexpr Colour yellow = 0x0000FFFF;
constexpr Colour orange = 0x000080FF;
constexpr Colour red = 0x000000FF;

constexpr Colour windowBackground = 0x8000000F;
constexpr Colour windowText = 0x80000012;
}  // namespace colour

constexpr bool isSystemColour(Colour c) {
    return (c & 0x80000000u) != 0;
}
constexpr int redOf(Colour c) {
    return int(c & 0xFF);
}
constexpr int greenOf(Colour c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(Colour c) {
    return int((c >> 16) & 0xFF);
}

}  // namespace tk
