#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <algorithm>
#include <cmath>

#include "toolkit/Form.h"
#include "toolkit/Geometry.h"

namespace qt {

// Twips to logical pixels, 15 to one; Qt's high-DPI scaling takes it from there.
inline QRectF toPixels(const tk::RectF& box) {
    constexpr double k = tk::twipsPerPixel;
    return {box.left / k, box.top / k, box.width / k, box.height / k};
}

// The pixels a change of `box` may touch on a window of `size`: rounded outwards, one more all
// round for antialiased edges, and clamped first, as a box can be far larger than any window.
inline QRect dirtyPixels(const tk::RectF& box, QSize size) {
    constexpr double k = tk::twipsPerPixel;
    const auto clampX = [&](double v) { return std::clamp(v, -1.0, size.width() + 1.0); };
    const auto clampY = [&](double v) { return std::clamp(v, -1.0, size.height() + 1.0); };
    const double left = clampX(std::floor(std::min(box.left, box.right()) / k) - 1);
    const double right = clampX(std::ceil(std::max(box.left, box.right()) / k) + 1);
    const double top = clampY(std::floor(std::min(box.top, box.bottom()) / k) - 1);
    const double bottom = clampY(std::ceil(std::max(box.top, box.bottom()) / k) + 1);
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

// The client size the model gives a form, in whole logical pixels.
inline QSize clientPixels(const tk::Form& form) {
    constexpr double k = tk::twipsPerPixel;
    const auto px = [](double v) { return int(std::clamp(std::round(v), 0.0, 16777215.0)); };
    return {px(form.clientWidth() / k), px(form.clientHeight() / k)};
}

}  // namespace qt
