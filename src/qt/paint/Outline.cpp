/*
 * Walks down the visible rows, moving both sides of the box inwards by the corner curve, and joins
 * them into one closed polygon. Top and bottom are limited by where the walk starts and stops,
 * left and right by two cuts afterwards.
 */
#include "qt/paint/Outline.h"

#include <algorithm>
#include <cmath>

namespace qt {

namespace {

constexpr double rowStep = 0.25;

// Sutherland-Hodgman against one vertical line: keeps the side where inside(x) holds.
template <class Inside>
QPolygonF clipAtX(const QPolygonF& in, double edge, Inside inside) {
    QPolygonF out;
    out.reserve(in.size() + 4);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QPointF& a = in[i];
        const QPointF& b = in[(i + 1) % in.size()];
        const bool aIn = inside(a.x()), bIn = inside(b.x());
        if (aIn) out << a;
        // The ends lie on opposite sides, so their x differ and the division is never by zero.
        if (aIn != bIn) {
            const double t = (edge - a.x()) / (b.x() - a.x());
            out << QPointF(edge, a.y() + t * (b.y() - a.y()));
        }
    }
    return out;
}

}  // namespace

QPolygonF outlineWithin(const QRectF& box, double rx, double ry, const QRectF& clip) {
    const double top = std::max(box.top(), clip.top());
    const double bottom = std::min(box.bottom(), clip.bottom());
    if (!(top < bottom) || box.width() <= 0) return {};
    rx = std::clamp(rx, 0.0, box.width() / 2);
    ry = std::clamp(ry, 0.0, box.height() / 2);

    // How far the outline lies inside the box's left and right edges at height y.
    const auto inset = [&](double y) {
        if (ry <= 0) return 0.0;
        double d = 0;
        if (y < box.top() + ry)
            d = (box.top() + ry - y) / ry;
        else if (y > box.bottom() - ry)
            d = (y - (box.bottom() - ry)) / ry;
        // With rx 10 and d 0.6 the inset is 10 * (1 - 0.8) = 2; the max keeps a d rounded past 1
        // from giving NaN.
        return rx * (1 - std::sqrt(std::max(0.0, 1 - d * d)));
    };

    const int rows = int(std::ceil((bottom - top) / rowStep));
    QPolygonF left, right;
    left.reserve(rows + 1);
    right.reserve(rows + 1);
    for (int i = 0; i <= rows; ++i) {
        // The last row sits on bottom itself: a height of 1.1 gives 5 rows, and 5 * 0.25 would
        // overshoot.
        const double y = i == rows ? bottom : top + i * rowStep;
        const double in = inset(y);
        left << QPointF(box.left() + in, y);
        right << QPointF(box.right() - in, y);
    }
    QPolygonF outline = left;
    // Bottom to top, so that the outline does not cross itself.
    for (qsizetype i = right.size() - 1; i >= 0; --i) outline << right[i];

    outline = clipAtX(outline, clip.left(), [&](double x) { return x >= clip.left(); });
    if (outline.isEmpty()) return outline;
    return clipAtX(outline, clip.right(), [&](double x) { return x <= clip.right(); });
}

}  // namespace qt
