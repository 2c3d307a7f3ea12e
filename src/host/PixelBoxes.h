#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/Geometry.h"

namespace host {

// A box of whole logical pixels, right and bottom excluded.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(const PixelBox& b) const {
        return b.left >= left && b.right <= right && b.top >= top && b.bottom <= bottom;
    }
    bool intersects(const PixelBox& b) const {
        return !isEmpty() && !b.isEmpty() && b.left < right && left < b.right && b.top < bottom &&
               top < b.bottom;
    }
    PixelBox operator&(const PixelBox& b) const {
        return {std::max(left, b.left), std::max(top, b.top), std::min(right, b.right),
                std::min(bottom, b.bottom)};
    }
    bool operator==(const PixelBox&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The pixels a change of `box` (twips) may touch on a window of `size`: rounded outwards, one more
// all round for antialiased edges, and clamped first, as a box can be far larger than any window.
inline PixelBox dirtyPixels(const tk::RectF& box, PixelSize size) {
    constexpr double k = tk::twipsPerPixel;
    const auto clampX = [&](double v) { return std::clamp(v, -1.0, size.width + 1.0); };
    const auto clampY = [&](double v) { return std::clamp(v, -1.0, size.height + 1.0); };
    const double left = clampX(std::floor(std::min(box.left, box.right()) / k) - 1);
    const double right = clampX(std::ceil(std::max(box.left, box.right()) / k) + 1);
    const double top = clampY(std::floor(std::min(box.top, box.bottom()) / k) - 1);
    const double bottom = clampY(std::ceil(std::max(box.top, box.bottom()) / k) + 1);
    return {int(left), int(top), int(right), int(bottom)};
}

// A box of twips on whole pixels, each edge at the nearest: for what must be crisp at any scale.
inline PixelBox snapped(const tk::RectF& b) {
    constexpr double k = tk::twipsPerPixel;
    const auto r = [](double v) { return int(std::lround(v)); };
    return {r(b.left / k), r(b.top / k), r(b.left / k + b.width / k), r(b.top / k + b.height / k)};
}

// The client size the model gives a form, in whole logical pixels.
inline PixelSize clientPixels(const tk::Form& form) {
    constexpr double k = tk::twipsPerPixel;
    const auto px = [](double v) { return int(std::clamp(std::round(v), 0.0, 16777215.0)); };
    return {px(form.clientWidth() / k), px(form.clientHeight() / k)};
}

// The boxes (logical pixels) a window must paint at its next sync, gathered cheaply: a tick's few
// boxes, the ball's old and new ones, overlap, and one box around them all costs less to paint and
// to send than their union, and paints the same pixels.
class ChangedBoxes {
public:
    void add(const PixelBox& box) {
        if (box.isEmpty()) return;
        for (const PixelBox& b : boxes_)
            if (b.contains(box)) return;  // a move repaints the box the last move drew in
        boxes_.push_back(box);
    }
    bool isEmpty() const { return boxes_.empty(); }
    void clear() { boxes_.clear(); }

    // What to paint, and the boxes forgotten: one box around them all where they cover at least
    // half of it, else the boxes themselves.
    std::vector<PixelBox> take() {
        std::vector<PixelBox> painted;
        if (boxes_.empty()) return painted;
        PixelBox bounds = boxes_.front();
        std::int64_t area = 0;
        for (const PixelBox& b : boxes_) {
            bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                      std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
            area += std::int64_t(b.width()) * b.height();
        }
        if (area * 2 >= std::int64_t(bounds.width()) * bounds.height())
            painted.push_back(bounds);
        else
            painted.swap(boxes_);
        boxes_.clear();
        return painted;
    }

private:
    std::vector<PixelBox> boxes_;
};

}  // namespace host
