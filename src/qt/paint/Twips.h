#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <algorithm>
#include <cmath>

#include "host/PixelBoxes.h"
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
inline QRect toQRect(const host::PixelBox& b) {
    return QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
}

inline host::PixelBox toPixelBox(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

inline QRect dirtyPixels(const tk::RectF& box, QSize size) {
    return toQRect(host::dirtyPixels(box, {size.width(), size.height()}));
}

// The client size the model gives a form, in whole logical pixels.
inline QSize clientPixels(const tk::Form& form) {
    const host::PixelSize size = host::clientPixels(form);
    return {size.width, size.height};
}

}  // namespace qt
