#pragma once

#include <functional>
#include <string>

#include "Control.h"

namespace tk {

// A push button, the one kind of control here that takes the keyboard focus. A click is a press and
// release over it, or Enter or Space while it has the focus.
class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, int index, RectF box, std::string caption,
                  Font font)
        : Control(form, ControlKind::CommandButton, std::move(name), index, box,
                  colour::windowBackground),
          caption_(std::move(caption)),
          font_(std::move(font)) {}

    const std::string& caption() const { return caption_; }
    const Font& font() const { return font_; }

    std::function<void()> onClick;

private:
    std::string caption_;
    Font font_;
};

}  // namespace tk
