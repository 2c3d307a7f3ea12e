#include "qt/window/WindowSurface.h"

#include "qt/wayland/WaylandSurface.h"
#include "qt/x11/X11Surface.h"

namespace qt {

namespace {

template <class S>
class Of : public WindowSurface {
public:
    explicit Of(std::unique_ptr<S> s) : s_(std::move(s)) {}
    bool paint(QImage& image, const QRegion& boxes,
               const std::function<void(QPainter&)>& paint) override {
        return s_->paint(image, boxes, paint);
    }
    void release() override { s_->release(); }
    void qtPaints(QPaintDevice* device) override {
        if constexpr (requires { s_->qtPaints(device); }) s_->qtPaints(device);
    }

private:
    std::unique_ptr<S> s_;
};

template <class S>
std::unique_ptr<WindowSurface> of(std::unique_ptr<S> s) {
    if (!s) return nullptr;
    return std::make_unique<Of<S>>(std::move(s));
}

}  // namespace

std::unique_ptr<WindowSurface> WindowSurface::open(QWidget& widget) {
    if (auto x11 = of(X11Surface::open(widget))) return x11;
    return of(WaylandSurface::open(widget));
}

}  // namespace qt
