#include "Control.h"

#include "Form.h"

namespace tk {

Control::Control(Form& form, ControlKind kind, std::string name, int index, RectF box, Colour back)
    : form_(form),
      kind_(kind),
      name_(std::move(name)),
      index_(index),
      box_(box),
      backColor_(back) {}

void Control::repaint() const {
    if (visible_) form_.invalidate(box_);
}

void Control::moveTo(const RectF& box) {
    if (box == box_) return;
    repaint();
    box_ = box;
    repaint();
}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = true;  // so that the box is repainted either way
    repaint();
    visible_ = v;
}

void Control::setBackColor(Colour c) {
    if (c == backColor_) return;
    backColor_ = c;
    repaint();
}

}  // namespace tk
