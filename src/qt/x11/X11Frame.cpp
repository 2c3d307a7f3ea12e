// What an X11 window manager says of a window's frame, read from the server, not from Qt: Qt may
// learn the frame late or never (it takes a tree of windows for the frame where the property
// comes after the reparenting), and it believes any size that another client sends in a
// ConfigureNotify of its own making (nativeEventFilter).

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "qt/x11/X11Layouts.h"
#include "qt/x11/X11System.h"
#include "qt/x11/XcbReply.h"

namespace qt {

// _NET_FRAME_EXTENTS; nothing before the window manager has set it (a window manager that frames
// nothing may set it to zeros).
std::optional<QMargins> X11System::frameExtents(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    if (!window || frameExtents_ == XCB_ATOM_NONE) return std::nullopt;
    const auto r =
        owned(xcb_get_property_reply(c_,
                                     xcb_get_property(c_, 0, xcb_window_t(window->winId()),
                                                      frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
                                     nullptr));
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 ||
        xcb_get_property_value_length(r.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // Left, right, top, bottom in the server's pixels; Qt's scale factor turns them logical.
    const qreal k = window->devicePixelRatio();
    const auto logical = [&](std::uint32_t n) { return int(std::lround(n / k)); };
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

std::optional<WindowSystem::Placement> X11System::placement(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    if (!window) return std::nullopt;
    const auto w = xcb_window_t(window->winId());
    const auto g = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    if (!g) return std::nullopt;
    const xcb_window_t root = g->root;
    const auto t = owned(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root, 0, 0), nullptr));
    if (!t) return std::nullopt;
    xcb_window_t top = w;
    for (;;) {
        const auto r = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
        if (!r) return std::nullopt;
        if (r->parent == root || r->parent == XCB_WINDOW_NONE) break;
        top = r->parent;
    }
    const auto f = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, top), nullptr));
    if (!f) return std::nullopt;
    // A window's x and y are its border's outer corner, on its parent (here the root).
    const QRect frame(f->x, f->y, f->width + 2 * f->border_width, f->height + 2 * f->border_width);
    const qreal k = window->devicePixelRatio();
    const auto logical = [&](const QRect& r) {
        return QRect(QPoint(int(std::lround(r.x() / k)), int(std::lround(r.y() / k))),
                     QSize(int(std::lround(r.width() / k)), int(std::lround(r.height() / k))));
    };
    return Placement{logical(QRect(t->dst_x, t->dst_y, g->width, g->height)), logical(frame)};
}

// From _NET_WM_STATE.
bool X11System::wholeScreen(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    if (!window) return false;
    const auto r = owned(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, xcb_window_t(window->winId()), state_, XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i)
        for (xcb_atom_t a : wholeStates_)
            if (a != XCB_ATOM_NONE && atoms[i] == a) return true;
    return false;
}

bool X11System::buttonHeld() {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const auto r = owned(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root), nullptr));
    constexpr std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                      XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return r && (r->mask & buttons) != 0;
}

// Qt keeps what it finds on a withdrawn window.
void X11System::forgetWholeScreen(QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    if (!window) return;
    xcb_delete_property(c_, xcb_window_t(window->winId()), state_);
    xcb_flush(c_);
}

// A window manager that refuses a size may say nothing, and Qt keeps the size it asked for as if
// it had it.
std::optional<QSize> X11System::trueSize(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    if (!window) return std::nullopt;
    const auto g = owned(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, xcb_window_t(window->winId())), nullptr));
    if (!g) return std::nullopt;
    const qreal k = window->devicePixelRatio();
    return QSize(int(std::lround(g->width / k)), int(std::lround(g->height / k)));
}

bool X11System::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    // Qt has asked for the server's keyboard-change events; the layouts only look at them.
    if (qtLayouts_ && qtLayouts_->noteEvent(message)) return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) ++configures_;
    if (e->response_type != (XCB_CONFIGURE_NOTIFY | 0x80)) return false;
    auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(e);
    const xcb_window_t w = configure->window;
    const auto g = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    if (!g) return true;  // gone: nothing true to tell Qt
    const auto t = owned(xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, w, g->root, 0, 0), nullptr));
    if (!t) return true;
    // As a window manager's own event has it: the client area's corner on the root.
    configure->x = t->dst_x;
    configure->y = t->dst_y;
    configure->width = g->width;
    configure->height = g->height;
    configure->border_width = g->border_width;
    return false;
}

}  // namespace qt
