#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "host/PixelBoxes.h"
#include "toolkit/Form.h"
#include "toolkit/Geometry.h"

namespace qt {

// Twips to logical pixels, 15 to one; Qt's high-DPI scaling takes it from there.
inline QRectF toPixels(const tk::RectF& box) {
    constexpr double k = tk::twipsPerPixel;
    return {box.left / k, box.top / k, box.width / k, box.height / k};
}

inline QRect toQRect(const host::PixelBox& b) {
    return QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
}

inline host::PixelBox toPixelBox(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

inline QRegion toQRegion(const std::vector<host::PixelBox>& boxes) {
    QRegion region;
    for (const host::PixelBox& b : boxes) region += toQRect(b);
    return region;
}

// A widget's size in logical pixels.
inline host::PixelSize pixelSize(const QWidget& w) {
    return {w.width(), w.height()};
}

// The client size the model gives a form, in whole logical pixels.
inline QSize clientPixels(const tk::Form& form) {
    const host::PixelSize size = host::clientPixels(form);
    return {size.width, size.height};
}

}  // namespace qt
