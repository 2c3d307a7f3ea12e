#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <memory>

class QWidget;

namespace qt {

// A window's own way of putting its changed boxes on the screen, past Qt's flush: X11Surface on
// X11, WaylandSurface on Wayland. None where neither serves; Qt's backing store paints then.
class WindowSurface {
public:
    static std::unique_ptr<WindowSurface> open(QWidget& widget);
    virtual ~WindowSurface() = default;

    // Paints `boxes` (logical pixels) into `image`, the widget's backing store's, with `paint`,
    // and puts them on the screen. False, with nothing painted, where it cannot: Qt paints them.
    virtual bool paint(QImage& image, const QRegion& boxes,
                       const std::function<void(QPainter&)>& paint) = 0;
    // Lets go of the image: Qt is about to paint into it, or to make it anew.
    virtual void release() = 0;
    // Qt paints into `device` now, and puts it on the screen whole when it is done.
    virtual void qtPaints(QPaintDevice* /*device*/) {}
};

}  // namespace qt
