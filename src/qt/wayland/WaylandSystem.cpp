#include "qt/wayland/WaylandSystem.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <iostream>

#include "qt/wayland/WaylandLayouts.h"
#include "qt/wayland/WaylandSurface.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qt {

namespace {

// The window's wl_display: Qt 6.5 and later name it in their public native interface, Qt 6.4
// only through its QPA one. Null off Wayland.
wl_display* qtDisplay() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_CONFIG(wayland)
    auto* app = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return app ? app->display() : nullptr;
#else
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
#endif
}

// Runs first in ~QGuiApplication, after QApplication has deleted the widgets and before the
// platform (the Wayland connection and its threads) is taken down.
void endBeforeTheDisplay() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that exit would run: Qt's platform is still whole, and all it holds is
    // reachable.
    __lsan_do_leak_check();
#endif
    _exit(0);
}

}  // namespace

std::unique_ptr<WaylandSystem> WaylandSystem::open() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    wl_display* display = qtDisplay();
    if (!display) return nullptr;
    // Once for the application, however many hosts it makes.
    qRemovePostRoutine(endBeforeTheDisplay);
    qAddPostRoutine(endBeforeTheDisplay);
    return std::unique_ptr<WaylandSystem>(new WaylandSystem(display));
}

WaylandSystem::WaylandSystem(wl_display* display) : display_(display) {}

WaylandSystem::~WaylandSystem() = default;

int WaylandSystem::keyCode(const QKeyEvent& e) {
    if (!layouts_) layouts_ = std::make_unique<WaylandLayouts>(display_);
    return layouts_->code(e.nativeScanCode(), e.nativeVirtualKey());
}

std::unique_ptr<WindowSurface> WaylandSystem::openSurface(QWidget& window) {
    return WaylandSurface::open(window, display_);
}

// Qt's own title bar drawn again at the window's size, and the whole window repainted, both at
// the next turn of the event loop. Qt 6.4 keeps its title bar as a picture drawn at the size the
// window had when it was last marked stale; a size that comes from the program (a compositor's
// state taken, WindowPlace::fill) while Qt is between buffers could leave it stale at the old
// size, and each later buffer, copied from the one before, showed the old title bar in its corner
// and black beyond it, under the new one's size.
void WaylandSystem::resized(QWidget& widget) {
    QTimer::singleShot(0, &widget, [&widget] {
        QWindow* window = widget.windowHandle();
        if (!window || !window->handle() || !widget.isVisible()) return;
        // Qt marks its title bar stale when the title is set, on any platform window.
        window->handle()->setWindowTitle(window->title());
        widget.update();
    });
}

}  // namespace qt
