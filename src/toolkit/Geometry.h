#pragma once

namespace tk {

// A box in twips (15 to a pixel at 96 dpi), from the top left of a form's client area.
struct RectF {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    float right() const { return left + width; }
    float bottom() const { return top + height; }
    // Half-open, as a pointer is over a box from its left edge up to, not including, its right.
    bool contains(float x, float y) const {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    bool operator==(const RectF&) const = default;
};

constexpr float twipsPerPixel = 15.0f;

}  // namespace tk
