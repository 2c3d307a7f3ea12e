#pragma once

#include "Control.h"

namespace tk {

enum class ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4 };

// A filled figure drawn on the form's own surface. A circle is the largest one centred in the box.
class Shape : public Control {
public:
    Shape(Form& form, std::string name, int index, RectF box, ShapeKind shapeKind)
        : Control(form, ControlKind::Shape, std::move(name), index, box, colour::windowBackground),
          shapeKind_(shapeKind) {}

    ShapeKind shapeKind() const { return shapeKind_; }

    Colour fillColor() const { return fillColor_; }
    void setFillColor(Colour c) {
        if (c == fillColor_) return;
        fillColor_ = c;
        repaint();
    }

    bool hasBorder() const { return border_; }
    void setBorder(bool on) {
        border_ = on;
        repaint();
    }
    Colour borderColor() const { return borderColor_; }

private:
    ShapeKind shapeKind_;
    Colour fillColor_ = colour::black;
    Colour borderColor_ = colour::black;
    bool border_ = true;  // the one-pixel outline every new shape has
};

}  // namespace tk
