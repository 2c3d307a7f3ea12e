#include "qt/paint/Colours.h"

namespace qt {

namespace {

// The desktop's scheme by index (the low byte of a scheme colour) onto the palette's roles.
QPalette::ColorRole roleOf(unsigned index) {
    switch (index) {
        case 5:  // window
            return QPalette::Base;
        case 6:  // window frame
            return QPalette::Shadow;
        case 7:  // menu text
        case 8:  // window text
            return QPalette::Text;
        case 13:  // highlight
            return QPalette::Highlight;
        case 14:  // highlighted text
            return QPalette::HighlightedText;
        case 16:  // button shadow
            return QPalette::Dark;
        case 18:  // button text
            return QPalette::WindowText;
        case 20:  // button highlight
            return QPalette::Light;
        case 21:  // 3-D dark shadow
            return QPalette::Shadow;
        case 22:  // 3-D light
            return QPalette::Midlight;
        case 23:  // tooltip text
            return QPalette::ToolTipText;
        case 24:  // tooltip background
            return QPalette::ToolTipBase;
        default:  // 15, button face, and anything else: the window's own colour
            return QPalette::Window;
    }
}

}  // namespace

QColor toQColor(tk::Colour colour, const QPalette& palette) {
    if (tk::isSystemColour(colour)) return palette.color(roleOf(colour & 0xFF));
    return QColor(tk::redOf(colour), tk::greenOf(colour), tk::blueOf(colour));
}

}  // namespace qt
