#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "qt/window/WindowSystem.h"

class QWidget;
struct xcb_connection_t;

namespace qt {

// Puts boxes of a window's backing-store image straight onto its X11 window: one PutImage a box,
// where Qt's own flush without shared memory goes through a server-side copy of the image.
//
// Qt's server-side copy is then behind for those boxes, and Qt shows it again as it stands when
// the window is exposed; so an exposure first marks the whole window for painting, which brings
// the copy up to date.
class X11Surface final : public QObject, public WindowSurface {
public:
    // None where the image's pixels are not the window's (other depths, other orders of red,
    // green and blue): Qt's flush serves there.
    static std::unique_ptr<X11Surface> open(QWidget& widget, xcb_connection_t* c);
    ~X11Surface() override;

    // Paints `boxes` (logical pixels of the widget) into `image`, its backing store's, with
    // `paint`, and puts them on the window. The painter stays on the image from call to call:
    // starting one costs more than painting the ball's boxes.
    bool paint(QImage& image, const QRegion& boxes,
               const std::function<void(QPainter&)>& paint) override;
    void release() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void put(const QImage& image, const QRegion& boxes);
    X11Surface(QWidget& widget, xcb_connection_t* c, std::uint32_t window, std::uint32_t gc);

    QWidget& widget_;
    xcb_connection_t* c_;
    std::uint32_t window_;
    std::uint32_t gc_;
    std::size_t maxBytes_;            // of pixels in one request
    std::vector<std::uint8_t> rows_;  // a box's rows, packed
    QPainter painter_;
};

}  // namespace qt
