#pragma once

#include <QRect>

class QPainter;
class QWidget;

namespace tk {
class CommandButton;
class Form;
}  // namespace tk

namespace qt {

struct PaintOptions {
    // Labels, and small shapes on the bare background, copied from pictures of them.
    bool pictures = true;
};

// Paints what of `form` lies in `dirty` (logical pixels), back to front: the form's background,
// its labels and shapes, then its child windows. `widget` lends its palette and style;
// `pressed` is the button to draw pushed in, if any. Every option paints the same pixels.
void paintForm(QPainter& p, const tk::Form& form, const QRect& dirty, const QWidget& widget,
               const tk::CommandButton* pressed, PaintOptions options = {});

}  // namespace qt
