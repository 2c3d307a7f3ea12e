#pragma once

#include <QRect>
#include <QSize>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct _XDisplay;

// Geometry as a failing check prints it: 659x548+310+238.
inline std::ostream& operator<<(std::ostream& out, const QSize& s) {
    return out << s.width() << "x" << s.height();
}
inline std::ostream& operator<<(std::ostream& out, const QPoint& p) {
    return out << "(" << p.x() << ", " << p.y() << ")";
}
inline std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.size() << "+" << r.x() << "+" << r.y();
}

namespace xdriver {

using WindowId = unsigned long;

// A top-level window by its title (WM_NAME or _NET_WM_NAME, exactly) or its WM_CLASS (the class
// or the instance name); an empty field matches anything.
struct WindowMatch {
    std::string title;
    std::string wmClass;
};

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

struct SizeHints {
    std::optional<QSize> minimum;
    std::optional<QSize> maximum;
};

struct WmClass {
    std::string instance;
    std::string className;
};

enum class StateAction { Remove = 0, Add = 1, Toggle = 2 };

// The windows of a display as a pager or a task bar sees them, and the requests such a program
// sends to the window manager. With no window manager the requests reach nobody, as they would on
// a bare X server.
class Windows {
public:
    explicit Windows(_XDisplay* display) : display_(display) {}

    // Viewable windows that match, searched through the whole tree (a window manager reparents
    // its clients into frames).
    std::vector<WindowId> find(const WindowMatch& match, bool viewableOnly = true) const;
    // The first matching viewable window within `timeout`.
    std::optional<WindowId> waitFor(const WindowMatch& match,
                                    std::chrono::milliseconds timeout) const;

    // Whether `outer` holds `inner` among its descendants.
    bool holds(WindowId outer, WindowId inner) const;
    bool exists(WindowId id) const;
    bool viewable(WindowId id) const;
    std::string title(WindowId id) const;
    WmClass wmClass(WindowId id) const;
    // The client area in root coordinates.
    QRect client(WindowId id) const;
    // The window as its window manager frames it: the ancestor that is a child of the root,
    // border included (the client itself when there is no frame).
    QRect frame(WindowId id) const;
    std::optional<FrameExtents> frameExtents(WindowId id) const;
    SizeHints normalHints(WindowId id) const;
    std::vector<std::string> netWmState(WindowId id) const;
    bool hasState(WindowId id, const std::string& state) const;
    // _NET_WM_ALLOWED_ACTIONS: what the window manager offers on the frame, such as
    // "_NET_WM_ACTION_MAXIMIZE_HORZ" (its buttons follow these).
    std::vector<std::string> allowedActions(WindowId id) const;
    // _NET_SUPPORTED on the root: the hints and requests the window manager takes.
    std::vector<std::string> netSupported() const;
    // WM_STATE: 1 normal, 3 iconic, 0 when the window manager has set none.
    int wmState(WindowId id) const;
    bool minimised(WindowId id) const;
    std::optional<WindowId> activeWindow() const;
    QSize screenSize() const;
    // The screen less the panels and trays the window manager keeps clear: its _NET_WORKAREA
    // on the first desktop, else the whole screen.
    QRect workArea() const;
    // Polls until the client area has stayed where it is for `quiet`: the window manager and the
    // program have both had their say. The area then, or as last seen at the timeout.
    QRect waitForStillClient(WindowId id,
                             std::chrono::milliseconds quiet = std::chrono::milliseconds(400),
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // As a pager asks: _NET_WM_STATE with one or two states such as "_NET_WM_STATE_FULLSCREEN".
    void requestState(WindowId id, StateAction action, const std::string& first,
                      const std::string& second = {}) const;
    void requestMoveResize(WindowId id, QRect clientArea) const;  // _NET_MOVERESIZE_WINDOW
    // A plain ConfigureWindow from another client (xdotool's windowsize): a window manager gets
    // it as a request, a bare server carries it out.
    void resize(WindowId id, QSize size) const;
    void iconify(WindowId id) const;  // WM_CHANGE_STATE
    // A window of no client's laid over `area` (screen pixels) for a moment and taken away: what
    // lay under it is exposed, with no change of focus or state.
    void coverAndUncover(const QRect& area) const;
    void requestClose(WindowId id) const;  // _NET_CLOSE_WINDOW
    // What a window manager sends on that request: WM_DELETE_WINDOW, to the client itself.
    void sendDeleteWindow(WindowId id) const;
    void requestActivate(WindowId id) const;  // _NET_ACTIVE_WINDOW
    // Brings the window's keyboard focus: activation through the window manager, or the input
    // focus set directly where there is none; true once the focus is there.
    bool focus(WindowId id) const;
    void sync() const;

private:
    _XDisplay* display_;
};

}  // namespace xdriver
