#include "qt/x11/X11System.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <cstring>
#include <utility>

#include "qt/x11/X11Input.h"
#include "qt/x11/X11Layouts.h"
#include "qt/x11/X11Surface.h"
#include "qt/x11/XcbReply.h"

// Last: its macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace qt {

std::unique_ptr<X11System> X11System::open(host::InputQueue& queue,
                                           std::function<void()> inputCame) {
    // Only on Qt's X11 platform: others (offscreen, for one) may answer for X11 without a
    // connection of their own.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !x11->display()) return nullptr;
    std::unique_ptr<X11System> s(new X11System(x11->connection()));
    // The server Qt is talking to, however it was named (DISPLAY, -display).
    s->input_ = X11Input::open(x11->connection(), XDisplayString(x11->display()), queue,
                               std::move(inputCame));
    return s;
}

X11System::X11System(xcb_connection_t* c) : c_(c) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    const char* names[] = {"_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"};
    std::uint32_t* atoms[] = {&frameExtents_, &state_, &wholeStates_[0], &wholeStates_[1],
                              &wholeStates_[2]};
    xcb_intern_atom_cookie_t asked[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        asked[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto r = owned(xcb_intern_atom_reply(c, asked[i], nullptr));
        *atoms[i] = r ? r->atom : std::uint32_t(XCB_ATOM_NONE);
    }
}

X11System::~X11System() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void X11System::watch(QWidget& window, tk::Form& form) {
    if (input_) input_->watch(window, form);
}

void X11System::read() {
    if (input_) input_->read();
}

void X11System::setPaced(bool paced) {
    if (input_) input_->setPaced(paced);
}

int X11System::keyCode(const QKeyEvent& e) {
    if (!std::exchange(triedLayouts_, true)) qtLayouts_ = X11Layouts::open(c_, true);
    return qtLayouts_
               ? qtLayouts_->code(e.nativeScanCode(), e.nativeModifiers(), e.nativeVirtualKey())
               : 0;
}

// Names the menu entry the window belongs to, the class half of WM_CLASS, so a dock or task bar
// shows that entry's name and icon for it; Qt would take it from the application name, the
// program's own short name that its messages begin with. Window managers read WM_CLASS when the
// window is mapped.
void X11System::prepare(QWidget& window) {
    const QString desktopId = QGuiApplication::desktopFileName();
    if (desktopId.isEmpty()) return;
    // The instance half stays what Qt gives it (ICCCM: RESOURCE_NAME, else the program file's
    // name), so resource rules written for the program still find it.
    QByteArray instance = qgetenv("RESOURCE_NAME");
    if (instance.isEmpty() && !QCoreApplication::arguments().isEmpty())
        instance = QFileInfo(QCoreApplication::arguments().first()).fileName().toLocal8Bit();
    const QByteArray value = instance + '\0' + desktopId.toUtf8() + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    xcb_flush(c_);
}

std::unique_ptr<WindowSurface> X11System::openSurface(QWidget& window) {
    return X11Surface::open(window, c_);
}

}  // namespace qt
