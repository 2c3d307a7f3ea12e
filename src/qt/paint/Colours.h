#pragma once

#include <QColor>
#include <QPalette>

#include "toolkit/Colour.h"

namespace qt {

// A toolkit colour (0x00BBGGRR, or a colour of the desktop's scheme) as Qt's, the scheme's
// colours taken from `palette`.
QColor toQColor(tk::Colour colour, const QPalette& palette);

}  // namespace qt
