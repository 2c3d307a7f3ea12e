#include "qt/x11/X11Frame.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qt {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!r) return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

int configures = 0;

}  // namespace

std::optional<X11Placement> x11Placement(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const QWindow* window = widget.windowHandle();
    if (!c || !window) return std::nullopt;
    const auto w = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return std::nullopt;
    const xcb_window_t root = g->root;
    const QSize size(g->width, g->height);
    std::free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!t) return std::nullopt;
    const QPoint corner(t->dst_x, t->dst_y);
    std::free(t);
    xcb_window_t top = w;
    for (;;) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!r) return std::nullopt;
        const xcb_window_t parent = r->parent;
        std::free(r);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        top = parent;
    }
    g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!g) return std::nullopt;
    // A window's x and y are its border's outer corner, on its parent (here the root).
    const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    const qreal k = window->devicePixelRatio();
    const auto logical = [&](const QRect& r) {
        return QRect(QPoint(int(std::lround(r.x() / k)), int(std::lround(r.y() / k))),
                     QSize(int(std::lround(r.width() / k)), int(std::lround(r.height() / k))));
    };
    return X11Placement{logical(QRect(corner, size)), logical(frame)};
}

int x11Configures() {
    return configures;
}

std::optional<QMargins> x11FrameExtents(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const QWindow* window = widget.windowHandle();
    if (!c || !window) return std::nullopt;
    static const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (!r) return std::nullopt;
    std::optional<QMargins> m;
    if (r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        // Left, right, top, bottom in the server's pixels; Qt's scale factor turns them logical.
        const qreal k = window->devicePixelRatio();
        const auto logical = [&](std::uint32_t n) { return int(std::lround(n / k)); };
        m = QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
    }
    std::free(r);
    return m;
}

bool x11WholeScreen(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const QWindow* window = widget.windowHandle();
    if (!c || !window) return false;
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    static const xcb_atom_t whole[] = {atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                       atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                       atom(c, "_NET_WM_STATE_FULLSCREEN")};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    if (!r) return false;
    bool found = false;
    if (r->type == XCB_ATOM_ATOM && r->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            for (xcb_atom_t a : whole) found = found || (a != XCB_ATOM_NONE && atoms[i] == a);
    }
    std::free(r);
    return found;
}

bool pointerButtonHeld() {
    xcb_connection_t* c = connection();
    if (!c) return QGuiApplication::mouseButtons() != Qt::NoButton;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    if (!r) return false;
    constexpr std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                      XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    const bool held = (r->mask & buttons) != 0;
    std::free(r);
    return held;
}

void x11ForgetWholeScreen(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const QWindow* window = widget.windowHandle();
    if (!c || !window) return;
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    xcb_delete_property(c, xcb_window_t(window->winId()), state);
    xcb_flush(c);
}

std::optional<QSize> x11WindowSize(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const QWindow* window = widget.windowHandle();
    if (!c || !window) return std::nullopt;
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window->winId())), nullptr);
    if (!g) return std::nullopt;
    const qreal k = window->devicePixelRatio();
    const QSize size(int(std::lround(g->width / k)), int(std::lround(g->height / k)));
    std::free(g);
    return size;
}

void X11TrueConfigure::install() {
    if (!connection()) return;
    static X11TrueConfigure filter;
    static bool installed = false;
    if (installed) return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

bool X11TrueConfigure::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) ++configures;
    if (e->response_type != (XCB_CONFIGURE_NOTIFY | 0x80)) return false;
    auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(e);
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_window_t w = configure->window;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return true;  // gone: nothing true to tell Qt
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, g->root, 0, 0), nullptr);
    if (t) {
        // As a window manager's own event has it: the client area's corner on the root.
        configure->x = t->dst_x;
        configure->y = t->dst_y;
        configure->width = g->width;
        configure->height = g->height;
        configure->border_width = g->border_width;
    }
    std::free(t);
    std::free(g);
    return !t;
}

}  // namespace qt
