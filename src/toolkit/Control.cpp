/*
 * Setters return early when nothing changes; otherwise they have the form invalidate the boxes
 * affected, provided the control is visible.
 */
#include "Control.h"

#include "Form.h"

namespace tk {

Control::Control(Form& form, ControlKind kind, std::string name, int index, RectF box, Colour back)
    : box_(box),
      kind_(kind),
      backColor_(back),
      index_(index),
      form_(form),
      name_(std::move(name)) {}

void Control::repaint() const {
    if (visible_) form_.invalidate(box_);
}

// Invalidates the old box before the change and the new one after it, so the place left behind is
// redrawn too.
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
