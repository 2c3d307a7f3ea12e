#pragma once

#include <QFont>

#include "toolkit/Control.h"

namespace qt {

// A toolkit font as Qt's: the named family when the system has it ("MS Sans Serif" rarely is),
// else DejaVu Sans; regular weight; and sized so that a point is 96/72 logical pixels whatever the
// screen's DPI (`logicalDpi`), which keeps every caption in the box the layout gives it.
QFont toQFont(const tk::Font& font, int logicalDpi);

}  // namespace qt
