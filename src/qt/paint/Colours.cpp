#include "qt/paint/Colours.h"

#include <array>

#include "host/Scheme.h"

namespace qt {

namespace {

// The scheme's roles are the palette's, in host::Role's order.
constexpr std::array<QPalette::ColorRole, 12> paletteRoles{
    QPalette::Window,    QPalette::WindowText,      QPalette::Base,        QPalette::Text,
    QPalette::Light,     QPalette::Midlight,        QPalette::Dark,        QPalette::Shadow,
    QPalette::Highlight, QPalette::HighlightedText, QPalette::ToolTipBase, QPalette::ToolTipText};
static_assert(std::size_t(host::Role::ToolTipText) + 1 == paletteRoles.size());

}  // namespace

QColor toQColor(tk::Colour colour, const QPalette& palette) {
    if (tk::isSystemColour(colour))
        return palette.color(paletteRoles[std::size_t(host::roleOf(colour & 0xFF))]);
    return QColor(tk::redOf(colour), tk::greenOf(colour), tk::blueOf(colour));
}

}  // namespace qt
