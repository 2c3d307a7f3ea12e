#include "qt/wayland/WaylandSurface.h"

#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace qt {

namespace {

// A compositor that has stopped reading is tried again this often while nothing else paints.
constexpr int catchUpMs = 16;
constexpr int maxDamageBoxes = 32;

QRegion devicePixels(const QRegion& logical, double dpr) {
    QRegion device;
    for (const QRect& r : logical)
        device += QRect(QPoint(int(r.x() * dpr), int(r.y() * dpr)),
                        QPoint(int((r.right() + 1) * dpr) - 1, int((r.bottom() + 1) * dpr) - 1));
    return device;
}

}  // namespace

std::optional<QPoint> placeInMapping(const QImage& image) {
    const auto first = reinterpret_cast<std::uintptr_t>(image.constBits());
    const auto rowBytes = std::uintptr_t(image.bytesPerLine());
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long from = 0, to = 0, fileOffset = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %llx", &from, &to, &fileOffset) != 3 ||
            first < from || first >= to)
            continue;
        const std::uintptr_t at = first - from;
        if (fileOffset != 0 || at % 4 || rowBytes == 0 || image.height() < 1) return std::nullopt;
        const std::uintptr_t end =
            at + rowBytes * std::uintptr_t(image.height() - 1) + std::uintptr_t(image.width()) * 4;
        if (end > to - from) return std::nullopt;
        return QPoint(int(at % rowBytes / 4), int(at / rowBytes));
    }
    return std::nullopt;
}

struct WaylandSurface::Buffer {
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;
    std::size_t bytes = 0;
    QSize size;  // device pixels
    int stride = 0;
    int scale = 1;
    bool attached = false;
    bool released = false;  // since it was last attached
    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels) munmap(pixels, bytes);
    }

    static std::unique_ptr<Buffer> make(wl_shm* shm, QSize size, int scale) {
        auto b = std::make_unique<Buffer>();
        b->size = size;
        b->scale = scale;
        b->stride = size.width() * 4;
        b->bytes = std::size_t(b->stride) * std::size_t(size.height());
        const int fd = memfd_create("tegulon-surface", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        void* p = MAP_FAILED;
        if (ftruncate(fd, off_t(b->bytes)) == 0)
            p = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        b->pixels = static_cast<std::uint8_t*>(p);
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, std::int32_t(b->bytes));
        b->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), b->stride,
                                              WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);  // the buffer keeps the memory
        close(fd);
        static const wl_buffer_listener listener{
            [](void* self, wl_buffer*) { static_cast<Buffer*>(self)->released = true; }};
        wl_buffer_add_listener(b->buffer, &listener, b.get());
        return b;
    }
};

std::unique_ptr<WaylandSurface> WaylandSurface::open(QWidget& widget, wl_display* display) {
    QWindow* window = widget.windowHandle();
    if (!window || !window->handle() || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return nullptr;
    // With QT_SCALE_FACTOR Qt's logical pixels are not the surface's.
    if (window->devicePixelRatio() != window->handle()->devicePixelRatio()) return nullptr;
    std::unique_ptr<WaylandSurface> s(new WaylandSurface(widget, display));
    if (!s->bound()) return nullptr;
    return s;
}

WaylandSurface::WaylandSurface(QWidget& widget, wl_display* display)
    : widget_(widget),
      display_(display),
      queue_(wl_display_create_queue(display)),
      wrapper_(static_cast<wl_display*>(wl_proxy_create_wrapper(display))) {
    // Everything of ours on a queue of our own, dispatched when we paint: Qt's threads read what
    // comes for it (the surface's enter, the buffer's release), and none of it calls into Qt.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    widget.windowHandle()->installEventFilter(this);
    registry_ = wl_display_get_registry(wrapper_);
    static const wl_registry_listener listener{global, [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip_queue(display_, queue_);
}

WaylandSurface::~WaylandSurface() {
    if (painter_.isActive()) painter_.end();
    dropSurface();
    if (shm_) wl_shm_destroy(shm_);
    if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
}

void WaylandSurface::global(void* self, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version) {
    auto* me = static_cast<WaylandSurface*>(self);
    const std::string_view i(interface);
    // damage_buffer came with version 4.
    if (i == wl_compositor_interface.name && version >= 4 && !me->compositor_)
        me->compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (i == wl_subcompositor_interface.name && !me->subcompositor_)
        me->subcompositor_ = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (i == wl_shm_interface.name && !me->shm_)
        me->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (i == "gtk_shell1")  // mutter's own
        me->mutter_ = true;
}

bool WaylandSurface::paint(QImage& image, const QRegion& boxes,
                           const std::function<void(QPainter&)>& paint) {
    // Qt 6.9 and later may hand out a buffer of theirs before Qt has painted into it (a new
    // one, all black, after a change of the window's geometry), and bring the rest of the
    // picture into it only when Qt puts it on the screen: none of ours is drawn or copied from
    // an image Qt has not put on the screen itself.
    if (!fits(image) || !isQtsLast(image)) {
        // Qt's way from here: Qt's other buffers lack what we painted, and Qt copies into them
        // only what it painted itself.
        if (painter_.isActive()) painter_.end();
        dropSurface();
        if (paintedSinceQt_) widget_.update();
        paintedSinceQt_ = false;
        return false;
    }
    if (!painter_.isActive() || painter_.device() != &image) {
        if (painter_.isActive()) painter_.end();
        stale_ = everything();  // Qt has painted since, or made its image anew
        painter_.begin(&image);
    }
    paint(painter_);
    paintedSinceQt_ = true;
    show(image, boxes);
    return true;
}

void WaylandSurface::qtPaints(QPaintDevice* device) {
    const bool image = device && device->devType() == QInternal::Image;
    qtBits_ = image ? static_cast<QImage*>(device)->constBits() : nullptr;
    qtSize_ = image ? static_cast<QImage*>(device)->size() : QSize();
}

void WaylandSurface::release() {
    if (painter_.isActive()) painter_.end();
    // Qt 6.8 and later keep a dirty region for each of their buffers and copy into the one they
    // paint next only what they painted since: not our boxes. So Qt repaints it all, once.
    if (paintedSinceQt_) widget_.update();
    paintedSinceQt_ = false;
    // Qt paints now, what and where we cannot tell: our buffer takes its picture whole once it
    // is painted, which, with the game paused, no tick would bring.
    stale_ = everything();
    if (!wholeQueued_ && surface_) {
        wholeQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { showWhole(); }, Qt::QueuedConnection);
    }
}

// Qt's image is a part of the buffer Qt attaches, inside the margins of Qt's title bar (the
// platform window's frame margins), at a whole buffer scale. Where it is not (a fractional
// scale, a title bar of another kind), Qt's own flush serves. Qt maps each of its buffers on its
// own, so the mapping that holds the image begins with Qt's buffer: the image's place in it is
// read there (placeInMapping), once for each image (Qt 6.11 pads its rows, so their length
// tells nothing).
bool WaylandSurface::fits(const QImage& image) {
    const double dpr = image.devicePixelRatio();
    const int scale = int(std::lround(dpr));
    if (scale < 1 || std::abs(dpr - scale) > 1e-9 || image.width() % scale ||
        image.height() % scale)
        return false;
    const QMargins titleBar = widget_.windowHandle()->handle()->frameMargins() * scale;
    const QPoint expected(titleBar.left(), titleBar.top());
    if (image.constBits() != checkedBits_ || image.size() != checkedSize_ ||
        expected != checkedAt_) {
        checkedBits_ = image.constBits();
        checkedSize_ = image.size();
        checkedAt_ = expected;
        checkedFits_ = placeInMapping(image) == expected;
    }
    return checkedFits_;
}

// Hidden, Qt destroys its surface, and a new one may come back at the same address: ours goes
// with it.
bool WaylandSurface::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Hide ||
        (e->type() == QEvent::Expose && !widget_.windowHandle()->isExposed()))
        dropSurface();
    return false;
}

void WaylandSurface::showWhole() {
    wholeQueued_ = false;
    QWindow* window = widget_.windowHandle();
    QBackingStore* store = widget_.backingStore();
    if (!window || !window->isExposed() || !store || store->size() != widget_.size()) return;
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
    auto* image = static_cast<QImage*>(device);
    if (fits(*image) && isQtsLast(*image)) show(*image, QRegion());
}

bool WaylandSurface::follow(wl_surface* parent) {
    if (parent == parent_ && surface_) return true;
    dropSurface();
    if (!parent) return false;
    parent_ = parent;
    surface_ = wl_compositor_create_surface(compositor_);
    wl_region* none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(surface_, none);  // the pointer goes through to Qt's surface
    wl_region_destroy(none);
    subsurface_ = wl_subcompositor_get_subsurface(subcompositor_, surface_, parent);
    wl_subsurface_set_desync(subsurface_);
    place();
    // A new sub-surface takes effect with its parent's next commit, which Qt, with nothing to
    // paint, may never send. Qt sends its own requests of a paint and their commit together, so
    // none of them is pending here.
    wl_surface_commit(parent);
    stale_ = everything();
    return true;
}

// Inside Qt's title bar, where Qt draws one; its margins change when the window goes full
// screen. A new place takes effect with Qt's next commit: Qt repaints after every configure, and
// a commit of ours could come between Qt's ack of a configure and its buffer of the new size.
void WaylandSurface::place() {
    const QMargins titleBar = widget_.windowHandle()->handle()->frameMargins();
    const QPoint at(titleBar.left(), titleBar.top());
    if (at == placedAt_ && placed_) return;
    placed_ = true;
    placedAt_ = at;
    wl_subsurface_set_position(subsurface_, at.x(), at.y());
}

void WaylandSurface::dropSurface() {
    buffer_.reset();
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    subsurface_ = nullptr;
    surface_ = nullptr;
    parent_ = nullptr;
    placed_ = false;
}

// A compositor starved on a loaded machine may stop reading for seconds. libwayland (1.21) keeps
// what the socket will not take in a buffer of 4 KB, and ends the connection when a request finds
// that full ("Error sending request"): about a second of ticks. So nothing of ours is sent while
// an earlier flush has not gone out whole; the boxes wait in stale_, and a tick or the catch-up
// sends them together once the compositor reads again.
bool WaylandSurface::compositorReads() {
    if (wl_display_flush(display_) >= 0) return true;
    if (errno == EAGAIN && !catchUpQueued_) {
        catchUpQueued_ = true;
        QTimer::singleShot(catchUpMs, this, [this] {
            catchUpQueued_ = false;
            showWhole();
        });
    }
    return false;
}

void WaylandSurface::show(const QImage& image, QRegion boxes) {
    wl_display_dispatch_queue_pending(display_, queue_);  // what came for us meanwhile
    if (!compositorReads()) {
        stale_ += devicePixels(boxes, image.devicePixelRatio());
        return;
    }
    // The QPA native interface names the window's surface on every Qt 6.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* parent = static_cast<wl_surface*>(
        native->nativeResourceForWindow("surface", widget_.windowHandle()));
    if (!follow(parent)) return;
    place();

    const double dpr = image.devicePixelRatio();
    const int scale = int(std::lround(dpr));
    if (!buffer_ || buffer_->size != image.size() || buffer_->scale != scale) {
        buffer_ = Buffer::make(shm_, image.size(), scale);
        if (!buffer_) return;
        wl_surface_set_buffer_scale(surface_, scale);
        stale_ = everything();
    }

    QRegion device = devicePixels(boxes, dpr);
    device = (device + stale_) & image.rect();
    stale_ = QRegion();
    for (const QRect& r : device) {
        const std::size_t rowBytes = std::size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(buffer_->pixels + std::size_t(y) * std::size_t(buffer_->stride) +
                            std::size_t(r.x()) * 4,
                        image.constScanLine(y) + r.x() * 4, rowBytes);
    }
    if (device.isEmpty()) return;
    // The same buffer again: weston, kwin and sway hold a buffer until another one comes, and
    // would answer each other one with a release; a damage without an attach is not read again
    // by weston. Mutter copies the buffer at the commit and answers each attach with a release,
    // which wakes Qt's two Wayland threads and the main thread; it reads a damage from the
    // buffer it was last given, so once it has let go of ours, ours is not attached again.
    if (!buffer_->attached || !(mutter_ && buffer_->released)) {
        wl_surface_attach(surface_, buffer_->buffer, 0, 0);
        buffer_->attached = true;
        buffer_->released = false;
    }
    // After a hold the boxes of many ticks: one damage around them, well inside libwayland's
    // buffer.
    const QRegion damage = device.rectCount() > maxDamageBoxes ? device.boundingRect() : device;
    for (const QRect& r : damage)
        wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(surface_);
    wl_display_flush(display_);
}

}  // namespace qt
