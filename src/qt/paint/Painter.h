#pragma once

#include <QRect>
#include <QRegion>

class QImage;
class QPaintDevice;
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
    // Boxes holding nothing but the background and such a shape, written straight into an image.
    bool direct = true;
};

// The image behind `device` when its pixels are 32-bit words the painter may write itself (RGB32,
// or ARGB32 premultiplied), else nullptr.
QImage* rgb32Image(QPaintDevice* device);

// Paints what of `form` lies in `dirty` (logical pixels), back to front: the form's background,
// its labels and shapes, then its child windows. `widget` lends its palette and style;
// `pressed` is the button to draw pushed in, if any. Every option paints the same pixels.
void paintForm(QPainter& p, const tk::Form& form, const QRect& dirty, const QWidget& widget,
               const tk::CommandButton* pressed, PaintOptions options = {});

// Paints each of `boxes` (logical pixels) clipped to itself, and leaves `p` as it found it: a
// painter kept from one paint to the next paints the pixels a fresh one would.
void paintBoxes(QPainter& p, const tk::Form& form, const QRegion& boxes, const QWidget& widget,
                const tk::CommandButton* pressed, PaintOptions options = {});

}  // namespace qt
