#pragma once

#include <QPolygonF>
#include <QRectF>

namespace qt {

// The part within `clip` of `box` with elliptical corners of radii `rx`, `ry` (an ellipse when
// they are half the box's width and height), as a polygon. Qt flattens a curve over its whole
// length, so a ball grown thousands of times larger than the window would take it seconds; this
// costs what the clip's height costs. Rows are sampled every quarter pixel, which keeps the
// straight edges within a fraction of a pixel of a curve that large.
QPolygonF outlineWithin(const QRectF& box, double rx, double ry, const QRectF& clip);

}  // namespace qt
