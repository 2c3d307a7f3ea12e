#pragma once

#include <string>

#include "Colour.h"
#include "Geometry.h"

namespace tk {

class Form;

enum class ControlKind { Shape, Label, PictureBox, CommandButton };

// What every control on a form has: a name (and an index when it belongs to a control array), a
// box in twips, visibility and colours. Every change that shows asks the form to repaint the
// boxes it touched, so the host redraws only what moved.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // -1 outside a control array
    Form& form() const { return form_; }

    float left() const { return box_.left; }
    float top() const { return box_.top; }
    float width() const { return box_.width; }
    float height() const { return box_.height; }
    const RectF& bounds() const { return box_; }
    void setLeft(float v) { moveTo({v, box_.top, box_.width, box_.height}); }
    void setTop(float v) { moveTo({box_.left, v, box_.width, box_.height}); }
    void setWidth(float v) { moveTo({box_.left, box_.top, v, box_.height}); }
    void setHeight(float v) { moveTo({box_.left, box_.top, box_.width, v}); }

    bool isVisible() const { return visible_; }
    void setVisible(bool v);

    Colour backColor() const { return backColor_; }
    void setBackColor(Colour c);

    // Child windows (picture boxes, buttons) lie above every label and shape.
    bool isChildWindow() const {
        return kind_ == ControlKind::PictureBox || kind_ == ControlKind::CommandButton;
    }
    // Shapes are drawn on the form itself and never take the pointer.
    bool takesPointer() const { return kind_ != ControlKind::Shape; }

protected:
    Control(Form& form, ControlKind kind, std::string name, int index, RectF box, Colour back);
    void repaint() const;

private:
    void moveTo(const RectF& box);

    // What every brick pass reads comes first, so it shares a cache line with the vtable.
    RectF box_;
    bool visible_ = true;
    ControlKind kind_;
    Colour backColor_;
    int index_;
    Form& form_;
    std::string name_;
};

struct Font {
    std::string name = "MS Sans Serif";
    float pointSize = 8;
    bool operator==(const Font&) const = default;
};

}  // namespace tk
