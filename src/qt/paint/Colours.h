#pragma once

#include <QColor>
#include <QPalette>

#include "toolkit/Colour.h"

namespace qt {

// A toolkit colour (0x00BBGGRR, or a colour of the desktop's scheme) as Qt's, the scheme's
// colours taken from `palette`.
QColor toQColor(tk::Colour colour, const QPalette& palette);

// The desktop's frame colour: the thin dark border of a picture box.
constexpr tk::Colour windowFrame = 0x80000006;

}  // namespace qt
