#pragma once

#include "Control.h"

namespace tk {

// A child window filled with its BackColor inside a thin single-line dark border.
class PictureBox : public Control {
public:
    PictureBox(Form& form, std::string name, int index, RectF box, Colour back)
        : Control(form, ControlKind::PictureBox, std::move(name), index, box, back) {}
};

}  // namespace tk
