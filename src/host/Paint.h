#pragma once

#include <algorithm>

#include "host/PixelBoxes.h"
#include "toolkit/Form.h"

namespace host {

// What a host draws a form's controls with, in logical pixels, each call clipped to the box being
// painted. Colours are the toolkit's: each host reads the scheme's from its own palette.
class Canvas {
public:
    virtual void fill(const PixelBox& box, tk::Colour colour) = 0;
    // `bare`: nothing but the form's background lies under the shape in the box being painted.
    // Never called for a shape with no width or height.
    virtual void shape(const tk::Shape& s, bool bare) = 0;
    virtual void text(const tk::Label& l) = 0;
    // `box`: the button's, on whole pixels.
    virtual void button(const tk::CommandButton& b, const PixelBox& box, bool pressed,
                        bool focused) = 0;

protected:
    ~Canvas() = default;
};

// The desktop's frame colour: the thin dark border of a picture box.
constexpr tk::Colour windowFrame = 0x80000006;

// Whether a control may put a pixel in `box`, on a window of `size`. A tick paints a box or two
// among some 170 controls: most are passed over on four comparisons in twips, with a margin that
// keeps every control whose pixels meet the box.
class Meets {
public:
    Meets(const PixelBox& box, PixelSize size)
        : box_(box),
          size_(size),
          x0_(float(box.left - 2) * k),
          x1_(float(box.right + 2) * k),
          y0_(float(box.top - 2) * k),
          y1_(float(box.bottom + 2) * k) {}

    bool operator()(const tk::Control& c) const {
        if (!c.isVisible()) return false;
        const tk::RectF& b = c.bounds();
        const float r = b.left + b.width, bottom = b.top + b.height;
        return std::max(b.left, r) >= x0_ && std::min(b.left, r) <= x1_ &&
               std::max(b.top, bottom) >= y0_ && std::min(b.top, bottom) <= y1_ &&
               dirtyPixels(b, size_).intersects(box_);
    }

private:
    static constexpr float k = tk::twipsPerPixel;
    const PixelBox box_;
    const PixelSize size_;
    const float x0_, x1_, y0_, y1_;
};

// Calls `f` with each control of `form` that may put a pixel in `box`, back to front: the form's
// labels and shapes, then its child windows. Stops, and returns false, where `f` does.
template <class F>
bool forEachControlIn(const tk::Form& form, const PixelBox& box, PixelSize size, F f) {
    const Meets meets(box, size);
    for (const auto* controls : {&form.drawnBackToFront(), &form.childWindowsBackToFront()})
        for (const tk::Control* c : *controls)
            if (meets(*c) && !f(*c)) return false;
    return true;
}

// Paints what of `form` lies in `box` over the background the host has put there, back to front;
// `pressed` is the command button drawn pushed in, if any.
void paintControls(Canvas& canvas, const tk::Form& form, const PixelBox& box, PixelSize size,
                   const tk::CommandButton* pressed);

}  // namespace host
