#include "Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "Wait.h"
#include "XProperties.h"

namespace xdriver {

namespace {

// The server lists children from the bottom of the stack to the top, an order find() builds on.
// Xlib allocates the list, so it is freed here; a failed query gives an empty result.
std::vector<Window> children(Display* display, Window window) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(display, window, &root, &parent, &kids, &n) && kids) {
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

// The children come along unasked and still have to be freed. The root's own parent is 0, which
// frame() checks for.
std::optional<Window> parentOf(Display* display, Window window) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, window, &root, &parent, &kids, &n)) return std::nullopt;
    if (kids) XFree(kids);
    return parent;
}

// `window` is the window the message is about, while the event itself goes to the root, where the
// mask brings it to the window manager. The message has room for five longs, so `data` may hold no
// more; those not given stay 0. XSync waits for the server, not for the window manager.
void sendToRoot(Display* display, Window window, Atom type, std::initializer_list<long> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    int i = 0;
    for (long d : data) e.xclient.data.l[i++] = d;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
}

constexpr long fromPager = 2;  // the source indication of EWMH: a pager, not the application

}  // namespace

// Walks the tree with a stack, so the child pushed last is looked at first. With A at the bottom
// and B on top, B and all below it in the tree come before A, which puts the topmost match at the
// front.
std::vector<WindowId> Windows::find(const WindowMatch& match, bool viewableOnly) const {
    std::vector<WindowId> out;
    std::vector<Window> todo{DefaultRootWindow(display_)};
    while (!todo.empty()) {
        const Window w = todo.back();
        todo.pop_back();
        for (Window k : children(display_, w)) todo.push_back(k);
        // The root is never a result, but its children have been pushed by now.
        if (w == DefaultRootWindow(display_)) continue;
        if (!match.title.empty() && title(w) != match.title) continue;
        if (!match.wmClass.empty()) {
            const auto c = wmClass(w);
            if (c.className != match.wmClass && c.instance != match.wmClass) continue;
        }
        // A match with both fields empty finds nothing, rather than every window there is.
        if (match.title.empty() && match.wmClass.empty()) continue;
        if (viewableOnly && !viewable(w)) continue;
        out.push_back(w);
    }
    return out;
}

std::optional<WindowId> Windows::waitFor(const WindowMatch& match,
                                         std::chrono::milliseconds timeout) const {
    std::optional<WindowId> found;
    waitUntil(
        [&] {
            const auto all = find(match);
            if (!all.empty()) found = all.front();
            return found.has_value();
        },
        timeout, 50ms);
    return found;
}

bool Windows::holds(WindowId outer, WindowId inner) const {
    const Window root = DefaultRootWindow(display_);
    for (auto p = parentOf(display_, inner); p && *p != 0; p = parentOf(display_, *p)) {
        if (*p == outer) return true;
        if (*p == root) break;
    }
    return false;
}

// Xlib reports a vanished window to the error handler before the call returns 0. The default
// handler ends the process, so a false answer needs one that returns.
bool Windows::exists(WindowId id) const {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, id, &a) != 0;
}

// IsViewable asks for mapped ancestors too, so a mapped client in an unmapped frame does not
// count.
bool Windows::viewable(WindowId id) const {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, id, &a) && a.map_state == IsViewable;
}

std::string Windows::title(WindowId id) const {
    XProperties p(display_);
    const auto net = p.string(id, "_NET_WM_NAME");
    return net.empty() ? p.string(id, "WM_NAME") : net;
}

// The property holds the instance, a NUL and the class: xterm, NUL, XTerm. Without a NUL the whole
// text is taken as the instance.
WmClass Windows::wmClass(WindowId id) const {
    const std::string both = XProperties(display_).string(id, "WM_CLASS");
    const auto nul = both.find('\0');
    if (nul == std::string::npos) return {both, {}};
    return {both.substr(0, nul), both.substr(nul + 1)};
}

QRect Windows::client(WindowId id) const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, id, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often a frame, so the window's own
    // origin is translated instead: a client at (5, 25) in a borderless frame at (100, 50) gives
    // (105, 75).
    XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

QRect Windows::frame(WindowId id) const {
    const Window root = DefaultRootWindow(display_);
    Window top = id;
    // Climbs until the parent is the root, where the attributes' x and y are root coordinates. A
    // failed query ends the climb at the window reached so far.
    for (auto p = parentOf(display_, top); p && *p != root && *p != 0; p = parentOf(display_, top))
        top = *p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, top, &a)) return {};
    // X leaves the border out of the width: 800 with a border of 1 gives 802.
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::optional<FrameExtents> Windows::frameExtents(WindowId id) const {
    const auto e = XProperties(display_).longs(id, "_NET_FRAME_EXTENTS");
    if (e.size() != 4) return std::nullopt;
    return FrameExtents{int(e[0]), int(e[1]), int(e[2]), int(e[3])};
}

SizeHints Windows::normalHints(WindowId id) const {
    XSizeHints h{};
    long supplied = 0;
    SizeHints out;
    if (!XGetWMNormalHints(display_, id, &h, &supplied)) return out;
    // A limit counts only if its flag is set, so one the program never gave stays empty instead of
    // reading as 0x0.
    if (h.flags & PMinSize) out.minimum = QSize(h.min_width, h.min_height);
    if (h.flags & PMaxSize) out.maximum = QSize(h.max_width, h.max_height);
    return out;
}

std::vector<std::string> Windows::netWmState(WindowId id) const {
    return XProperties(display_).atomNames(id, "_NET_WM_STATE");
}

std::vector<std::string> Windows::allowedActions(WindowId id) const {
    return XProperties(display_).atomNames(id, "_NET_WM_ALLOWED_ACTIONS");
}

QRect Windows::workArea() const {
    const auto a = XProperties(display_).longs(DefaultRootWindow(display_), "_NET_WORKAREA");
    if (a.size() >= 4) return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
    return QRect(QPoint(), screenSize());
}

std::vector<std::string> Windows::netSupported() const {
    return XProperties(display_).atomNames(DefaultRootWindow(display_), "_NET_SUPPORTED");
}

bool Windows::hasState(WindowId id, const std::string& state) const {
    for (const auto& s : netWmState(id))
        if (s == state) return true;
    return false;
}

int Windows::wmState(WindowId id) const {
    const auto s = XProperties(display_).longs(id, "WM_STATE");
    return s.empty() ? 0 : int(s.front());
}

bool Windows::minimised(WindowId id) const {
    // Either sign is enough, since window managers differ in which they set.
    return wmState(id) == IconicState || hasState(id, "_NET_WM_STATE_HIDDEN");
}

std::optional<WindowId> Windows::activeWindow() const {
    return XProperties(display_).window(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
}

QSize Windows::screenSize() const {
    const int s = DefaultScreen(display_);
    return {DisplayWidth(display_, s), DisplayHeight(display_, s)};
}

void Windows::requestState(WindowId id, StateAction action, const std::string& first,
                           const std::string& second) const {
    // Two states in one message are changed together, as when maximising both ways; an unused
    // second place must be 0.
    XProperties p(display_);
    sendToRoot(display_, id, p.atom("_NET_WM_STATE"),
               {long(action), long(p.atom(first)), second.empty() ? 0L : long(p.atom(second)),
                fromPager, 0});
}

void Windows::requestMoveResize(WindowId id, QRect area) const {
    // Static gravity: x and y are the client area's own place, not its frame's.
    constexpr long staticGravity = 10, allFour = 0xf << 8;
    // The first long packs gravity in the low byte, a flag for each of x, y, width and height in
    // bits 8 to 11, and the source from bit 12: 10 + 0xf00 + 0x2000 is 0x2f0a.
    sendToRoot(display_, id, XProperties(display_).atom("_NET_MOVERESIZE_WINDOW"),
               {staticGravity | allFour | (fromPager << 12), area.x(), area.y(), area.width(),
                area.height()});
}

void Windows::resize(WindowId id, QSize size) const {
    // Both sides must be above zero, as X refuses an empty window.
    XResizeWindow(display_, id, unsigned(size.width()), unsigned(size.height()));
    XSync(display_, False);
}

QRect Windows::waitForStillClient(WindowId id, std::chrono::milliseconds quiet,
                                  std::chrono::milliseconds timeout) const {
    QRect last = client(id);
    auto since = std::chrono::steady_clock::now();
    waitUntil(
        [&] {
            const QRect now = client(id);
            // Each change starts the quiet time again: with 400 ms asked for and a move seen at
            // 300 ms, the wait ends at 700 ms at the earliest.
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= quiet;
        },
        timeout);
    return last;
}

void Windows::iconify(WindowId id) const {
    XIconifyWindow(display_, id, DefaultScreen(display_));
    XSync(display_, False);
}

void Windows::coverAndUncover(const QRect& area) const {
    XSetWindowAttributes a{};
    a.override_redirect = True;  // no window manager frames or focuses it
    a.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    const Window cover =
        XCreateWindow(display_, DefaultRootWindow(display_), area.x(), area.y(),
                      unsigned(area.width()), unsigned(area.height()), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display_, cover);
    // Sends the buffered requests now, so the cover is on the screen during the sleep and not only
    // after it.
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

// Here the time comes before the source; requestActivate() has them the other way round, as each
// message defines its own layout.
void Windows::requestClose(WindowId id) const {
    sendToRoot(display_, id, XProperties(display_).atom("_NET_CLOSE_WINDOW"),
               {CurrentTime, fromPager});
}

void Windows::sendDeleteWindow(WindowId id) const {
    XProperties p(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = p.atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(p.atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    XSendEvent(display_, id, False, NoEventMask, &e);
    XSync(display_, False);
}

void Windows::requestActivate(WindowId id) const {
    sendToRoot(display_, id, XProperties(display_).atom("_NET_ACTIVE_WINDOW"),
               {fromPager, CurrentTime, 0});
}

// Takes up to about two seconds: one for the window manager to act, one after setting the focus
// directly. The viewable() check is needed because the server answers a focus request for an
// unviewable window with an error.
bool Windows::focus(WindowId id) const {
    const auto focused = [&] {
        Window f = 0;
        int revert = 0;
        XGetInputFocus(display_, &f, &revert);
        return f == id;
    };
    if (focused()) return true;
    requestActivate(id);
    if (waitUntil(focused, 1s)) return true;
    // No window manager (or one that keeps the focus where it is): set it as a bare server allows.
    if (viewable(id)) XSetInputFocus(display_, id, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    return waitUntil(focused, 1s);
}

void Windows::sync() const {
    XSync(display_, False);
}

}  // namespace xdriver
