#include "host/Paint.h"

namespace host {

void paintControls(Canvas& canvas, const tk::Form& form, const PixelBox& box, PixelSize size,
                   const tk::CommandButton* pressed) {
    bool bare = true;  // nothing painted yet over the background
    forEachControlIn(form, box, size, [&](const tk::Control& c) {
        switch (c.kind()) {
            case tk::ControlKind::Shape: {
                const auto& s = static_cast<const tk::Shape&>(c);
                if (s.width() > 0 && s.height() > 0) canvas.shape(s, bare);
                break;
            }
            case tk::ControlKind::Label:
                canvas.text(static_cast<const tk::Label&>(c));
                break;
            case tk::ControlKind::PictureBox: {
                const PixelBox frame = snapped(c.bounds());
                if (frame.isEmpty()) break;
                canvas.fill(frame, windowFrame);
                canvas.fill({frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1},
                            c.backColor());
                break;
            }
            case tk::ControlKind::CommandButton: {
                const auto& b = static_cast<const tk::CommandButton&>(c);
                canvas.button(b, snapped(b.bounds()), &b == pressed, form.focusedButton() == &b);
                break;
            }
        }
        bare = false;
        return true;
    });
}

}  // namespace host
