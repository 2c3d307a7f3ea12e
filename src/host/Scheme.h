#pragma once

#include <cstdint>

#include "toolkit/Colour.h"

namespace host {

// The roles of a desktop palette that the desktop's colour scheme maps onto.
enum class Role {
    Window,
    WindowText,
    Base,
    Text,
    Light,
    Midlight,
    Dark,
    Shadow,
    Highlight,
    HighlightedText,
    ToolTipBase,
    ToolTipText
};

// The desktop's scheme by index (the low byte of a scheme colour) onto the palette's roles.
constexpr Role roleOf(unsigned index) {
    switch (index) {
        case 5:  // window
            return Role::Base;
        case 6:   // window frame
        case 21:  // 3-D dark shadow
            return Role::Shadow;
        case 7:  // menu text
        case 8:  // window text
            return Role::Text;
        case 13:
            return Role::Highlight;
        case 14:
            return Role::HighlightedText;
        case 16:  // button shadow
            return Role::Dark;
        case 18:  // button text
            return Role::WindowText;
        case 20:  // button highlight
            return Role::Light;
        case 22:  // 3-D light
            return Role::Midlight;
        case 23:
            return Role::ToolTipText;
        case 24:
            return Role::ToolTipBase;
        default:  // 15, button face, and anything else: the window's own colour
            return Role::Window;
    }
}

// 0xRRGGBB, as pages and image files write colours.
using Rgb = std::uint32_t;

// The light palette the desktop shows the games in (Qt's own, with no desktop theme).
constexpr Rgb desktopColour(Role role) {
    switch (role) {
        case Role::Window:
            return 0xEFEFEF;
        case Role::Base:
        case Role::Light:
        case Role::HighlightedText:
            return 0xFFFFFF;
        case Role::Midlight:
            return 0xCACACA;
        case Role::Dark:
            return 0x9F9F9F;
        case Role::Shadow:
            return 0x767676;
        case Role::Highlight:
            return 0x308CC6;
        case Role::ToolTipBase:
            return 0xFFFFDC;
        case Role::WindowText:
        case Role::Text:
        case Role::ToolTipText:
            return 0x000000;
    }
    return 0;
}

// A toolkit colour (0x00BBGGRR, or a scheme colour) as 0xRRGGBB under the desktop's palette.
constexpr Rgb toRgb(tk::Colour c) {
    if (tk::isSystemColour(c)) return desktopColour(roleOf(c & 0xFF));
    return Rgb(tk::redOf(c)) << 16 | Rgb(tk::greenOf(c)) << 8 | Rgb(tk::blueOf(c));
}

}  // namespace host
