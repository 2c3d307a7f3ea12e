#pragma once

#include <algorithm>

#include "toolkit/Geometry.h"
#include "toolkit/Shape.h"

namespace host {

// Where a shape's figure lies, in logical pixels, as every host draws it: a square or circle is the
// largest one centred in the box; a border is one pixel wide, inside the box, so the path runs half
// a pixel in from its edge. A shape with no width or height is drawn by nobody.
struct ShapeGeometry {
    double left = 0, top = 0, width = 0, height = 0;  // of the path
    bool round = false;                               // an ellipse
    double radius = 0;                                // of a rounded rectangle's corners
    bool border = false;
};

inline ShapeGeometry shapeGeometry(const tk::Shape& s) {
    constexpr double k = tk::twipsPerPixel;
    const tk::RectF& b = s.bounds();
    ShapeGeometry g{b.left / k, b.top / k, b.width / k, b.height / k};
    const tk::ShapeKind kind = s.shapeKind();
    if (kind == tk::ShapeKind::Square || kind == tk::ShapeKind::Circle) {
        const double side = std::min(g.width, g.height);
        g.left += (g.width - side) / 2;
        g.top += (g.height - side) / 2;
        g.width = g.height = side;
    }
    g.border = s.hasBorder();
    if (g.border) {
        g.left += 0.5;
        g.top += 0.5;
        g.width -= 1;
        g.height -= 1;
    }
    g.round = kind == tk::ShapeKind::Oval || kind == tk::ShapeKind::Circle;
    if (kind == tk::ShapeKind::RoundedRectangle) g.radius = std::min(g.width, g.height) / 4;
    return g;
}

}  // namespace host
