#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <string>

#include "toolkit/Control.h"

namespace qt {

// The face a toolkit font is drawn in: the named family when the system has it ("MS Sans Serif"
// rarely is), else DejaVu Sans condensed (fonts-dejavu-extra), else another upright sans face the
// system has. Never a slanted one: Qt's own fallback has picked italics on a bare machine.
struct Face {
    QString family;
    QString style;           // empty: Qt's match for regular weight, which is upright
    bool condensed = false;  // asked for semi-condensed, which DejaVu Sans has as a face
};
Face faceFor(const std::string& name);

// A toolkit font as Qt's: the face above, regular weight, upright, and sized so that a point is
// 96/72 logical pixels whatever the screen's DPI (`logicalDpi`), which keeps every caption in the
// box the layout gives it. DejaVu Sans runs about an eighth wider than the fonts the labels were
// laid out for: condensed, a caption such as "Mistakes :" still ends before the label after it.
QFont toQFont(const tk::Font& font, int logicalDpi);

}  // namespace qt
