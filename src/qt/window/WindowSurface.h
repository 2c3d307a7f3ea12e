#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>

namespace qt {

// A window's own way of putting its changed boxes on the screen, past Qt's flush
// (WindowSystem::openSurface).
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    // Paints `boxes` (logical pixels) into `image`, the widget's backing store's, with `paint`,
    // and puts them on the screen. False, with nothing painted, where it cannot: Qt paints them.
    virtual bool paint(QImage& image, const QRegion& boxes,
                       const std::function<void(QPainter&)>& paint) = 0;
    // Lets go of the image: Qt is about to paint into it, or to make it anew.
    virtual void release() = 0;
};

}  // namespace qt
