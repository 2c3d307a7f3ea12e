#pragma once

#include <string>

#include "Control.h"

namespace tk {

// Left-aligned text of a fixed box on an opaque background. A label takes the pointer over its box,
// but has no handler of its own, so moves there reach nobody.
class Label : public Control {
public:
    Label(Form& form, std::string name, int index, RectF box, std::string caption, Font font)
        : Control(form, ControlKind::Label, std::move(name), index, box, colour::windowBackground),
          caption_(std::move(caption)),
          font_(std::move(font)) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string text) {
        if (text == caption_) return;
        caption_ = std::move(text);
        repaint();
    }
    const Font& font() const { return font_; }
    Colour foreColor() const { return colour::windowText; }

private:
    std::string caption_;
    Font font_;
};

}  // namespace tk
