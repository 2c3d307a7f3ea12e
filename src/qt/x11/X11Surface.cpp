#include "qt/x11/X11Surface.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QImage>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "qt/x11/XcbReply.h"

namespace qt {

namespace {

// A 24-bit true-colour window whose pixels are 32 bits, blue first in memory: QImage's RGB32 as
// it lies in memory on this machine.
bool takesRgb32(xcb_connection_t* c, std::uint32_t window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool formatFits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) formatFits = f.data->bits_per_pixel == 32;
    if (!formatFits) return false;
    const auto a =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!a) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != 24) continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == a->visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                           v.data->blue_mask == 0xff;
        }
    return false;
}

}  // namespace

std::unique_ptr<X11Surface> X11Surface::open(QWidget& widget, xcb_connection_t* c) {
    const auto window = std::uint32_t(widget.internalWinId());
    if (window == 0 || !widget.windowHandle() || !takesRgb32(c, window)) return nullptr;
    const std::uint32_t gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;  // no NoExpose event for each put
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return std::unique_ptr<X11Surface>(new X11Surface(widget, c, window, gc));
}

// open() has checked that windowHandle() is not null. The request limit comes in units of four
// bytes, and the PutImage header is taken off it: 65535 units leave 262140 - 24 = 262116 bytes for
// pixels.
X11Surface::X11Surface(QWidget& widget, xcb_connection_t* c, std::uint32_t window, std::uint32_t gc)
    : widget_(widget),
      c_(c),
      window_(window),
      gc_(gc),
      maxBytes_(std::size_t(xcb_get_maximum_request_length(c)) * 4 -
                sizeof(xcb_put_image_request_t)) {
    widget.windowHandle()->installEventFilter(this);
}

X11Surface::~X11Surface() {
    release();
    xcb_free_gc(c_, gc_);
}

bool X11Surface::paint(QImage& image, const QRegion& boxes,
                       const std::function<void(QPainter&)>& paint) {
    if (!painter_.isActive() || painter_.device() != &image) {
        release();
        painter_.begin(&image);
    }
    paint(painter_);
    put(image, boxes);
    return true;
}

void X11Surface::release() {
    if (painter_.isActive()) painter_.end();
}

void X11Surface::put(const QImage& image, const QRegion& boxes) {
    const qreal scale = image.devicePixelRatio();
    const QRect whole = image.rect();
    for (const QRect& logical : boxes) {
        // Both edges are cut down the same way, so neighbouring boxes meet without a gap: at scale
        // 1.5 logical column 1 becomes device columns 1 to 2, and logical column 2 starts at 3.
        const QRect box = QRect(QPoint(int(logical.x() * scale), int(logical.y() * scale)),
                                QPoint(int((logical.right() + 1) * scale) - 1,
                                       int((logical.bottom() + 1) * scale) - 1)) &
                          whole;
        if (box.isEmpty()) continue;
        const std::size_t rowBytes = std::size_t(box.width()) * 4;
        // A box too large for one request goes in bands: 262116 bytes hold 65 rows of 4000 bytes,
        // so 150 rows take puts of 65, 65 and 20. The minimum of 1 keeps the loop advancing.
        const int rowsAPut = int(std::max<std::size_t>(maxBytes_ / rowBytes, 1));
        for (int y = box.top(); y <= box.bottom(); y += rowsAPut) {
            const int rows = std::min(rowsAPut, box.bottom() + 1 - y);
            rows_.resize(rowBytes * std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                std::memcpy(rows_.data() + rowBytes * std::size_t(r),
                            image.constScanLine(y + r) + box.x() * 4, rowBytes);
            // xcb has copied or written out the bytes by the time this returns, so rows_ can be
            // refilled for the next band.
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(box.width()),
                          std::uint16_t(rows), std::int16_t(box.x()), std::int16_t(y), 0, 24,
                          std::uint32_t(rows_.size()), rows_.data());
        }
    }
    xcb_flush(c_);
}

bool X11Surface::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Expose) {
        release();
        widget_.update();
    }
    // False passes the event on, so Qt still does its own exposure handling.
    return false;
}

}  // namespace qt
