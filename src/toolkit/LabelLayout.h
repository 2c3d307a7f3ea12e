#pragma once

#include <span>

#include "Form.h"

namespace tk {

// One label of a form's layout, as the form designer would list it.
struct LabelLayout {
    const char* name;
    RectF box;
    const char* caption;
    const Font& font;
};

// Adds the labels front to back, in the order listed.
inline void addLabels(Form& form, std::span<const LabelLayout> labels) {
    for (const LabelLayout& l : labels) form.addLabel(l.name, l.box, l.caption, l.font);
}

}  // namespace tk
