#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>

#include "qt/window/WindowSystem.h"

class QWidget;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace qt {

// Where `image` begins (in pixels, from the top-left) inside the memory mapping that holds it, as
// the mapping begins at the start of its file; none where the image is not all inside one such.
std::optional<QPoint> placeInMapping(const QImage& image);

// Puts the changed boxes of a window's backing-store image on the screen through a Wayland
// surface of our own. Qt's shared-memory backing store attaches its buffers in turn, each answered
// with a release, and asks for a frame callback at every flush: each wakes its two Wayland threads
// and the main thread once more (Qt 6.4 also copies the whole previous buffer, 1.5 MB for edition
// 2, into the next one at every paint).
//
// Ours is a sub-surface laid over the client area of Qt's surface (Qt's own title bar, where Qt
// draws one, stays Qt's), taking no input, so pointer and keys still go to Qt's surface below.
// The boxes are painted into Qt's image, as Qt would, and copied from it into our shared-memory
// buffer: the image Qt last put on the screen is whole and current. Qt's other buffers are not
// (Qt 6.8 and later bring into them only what Qt painted itself, 6.9 and later only when they go
// on the screen), so when Qt paints again it paints it all.
//
// One buffer, attached again with each tick's boxes damaged. Weston, kwin and sway keep a buffer
// until another one is attached and answer each other one with a release: a wake-up of Qt's two
// Wayland threads and the main thread, at every tick, which a second buffer would cost. So ours
// is written while the compositor may hold it; the price: a repaint of the compositor that reads
// a box while it is being written shows half of it, for one frame. Mutter copies the buffer at
// the commit and lets go of it at once, and reads later damages from it without an attach: there
// ours is attached once.
//
// None with QT_SCALE_FACTOR, or where the compositor lacks a piece; none for a while where Qt's
// image is not what this relies on (a fractional scale, a title bar of another kind): Qt's
// backing store serves there. docs/wayland.md says what it relies on of Qt, and on which Qt.
class WaylandSurface final : public QObject, public WindowSurface {
public:
    // On Qt's connection to `display`.
    static std::unique_ptr<WaylandSurface> open(QWidget& widget, wl_display* display);
    ~WaylandSurface() override;

    // Paints `boxes` (logical pixels of the widget) into `image`, its backing store's, with
    // `paint`, and puts them on the screen. The painter stays on the image from call to call.
    // False, with nothing painted, where the image does not fit a surface of ours: Qt paints
    // them then.
    bool paint(QImage& image, const QRegion& boxes,
               const std::function<void(QPainter&)>& paint) override;
    // Lets go of the image: Qt is about to paint into it, or to make it anew. Ours then shows
    // Qt's picture whole, once Qt has painted it.
    void release() override;
    // Qt paints into `device` now and puts it on the screen whole: the one image ours may take
    // from, until Qt hands out another.
    void qtPaints(QPaintDevice* device) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Buffer;
    WaylandSurface(QWidget& widget, wl_display* display);
    bool bound() const { return compositor_ && subcompositor_ && shm_; }
    static void global(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    // Our surface over Qt's current one (Qt makes a new one each time the window is shown).
    bool follow(wl_surface* parent);
    void dropSurface();
    void place();
    static QRegion everything() { return QRegion(0, 0, 1 << 16, 1 << 16); }
    void show(const QImage& image, QRegion boxes);
    void showWhole();
    bool compositorReads();
    bool fits(const QImage& image);
    bool isQtsLast(const QImage& image) const {
        return image.constBits() == qtBits_ && image.size() == qtSize_;
    }

    QWidget& widget_;
    wl_display* display_;
    wl_event_queue* queue_;
    wl_display* wrapper_;  // the display on our queue
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_surface* parent_ = nullptr;  // Qt's
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    std::unique_ptr<Buffer> buffer_;
    QRegion stale_;  // device pixels our buffer lacks of Qt's image
    bool wholeQueued_ = false;
    bool catchUpQueued_ = false;
    bool placed_ = false;
    bool mutter_ = false;                 // its global seen
    bool paintedSinceQt_ = false;         // into Qt's image, since Qt last painted
    const uchar* checkedBits_ = nullptr;  // the image fits() last looked at, and what it saw
    QSize checkedSize_;
    const uchar* qtBits_ = nullptr;  // the image Qt last painted and put on the screen
    QSize qtSize_;
    QPoint checkedAt_;
    bool checkedFits_ = false;
    QPoint placedAt_;
    QPainter painter_;
};

}  // namespace qt
