#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace qt {

// What an X11 window manager says of a window's frame, read from the server, not from Qt: Qt may
// learn the frame late or never (it takes a tree of windows for the frame where the property
// comes after the reparenting), and it believes any size that another client sends in a
// ConfigureNotify of its own making.

// _NET_FRAME_EXTENTS of the widget's window, in its logical pixels; nothing off X11 or before the
// window manager has set it (a window manager that frames nothing may set it to zeros).
std::optional<QMargins> x11FrameExtents(const QWidget& widget);

// Where the window's client area and its frame stand on the root, as the server has them now: the
// frame is the client's top-level window (the window manager's frame, or the client itself where
// nothing reparents it), its border included, whether the window manager tells its extents or
// not. In logical pixels; nothing off X11.
struct X11Placement {
    QRect client, frame;
};
std::optional<X11Placement> x11Placement(const QWidget& widget);

// How many ConfigureNotify events of the program's windows have come since it started, the window
// manager's own included: a move asked of a framed window is answered by one.
int x11Configures();

// Whether the window manager marks the window maximised (either way) or fullscreen in
// _NET_WM_STATE, whatever Qt was last told.
bool x11WholeScreen(const QWidget& widget);

// Whether a pointer button is held on the screen, wherever the pointer is and whoever grabbed it
// (a window manager dragging a frame does): the server's word on X11, else Qt's.
bool pointerButtonHeld();

// Takes the window manager's _NET_WM_STATE off a withdrawn window, so that it is mapped anew in
// the normal state.
void x11ForgetWholeScreen(const QWidget& widget);

// The window's size as the server has it, in its logical pixels; nothing off X11. A window
// manager that refuses a size may say nothing, and Qt keeps the size it asked for as if it had it.
std::optional<QSize> x11WindowSize(const QWidget& widget);

// Rewrites every ConfigureNotify that a client sent (send_event set) with the window's real
// geometry, asked of the server, before Qt reads it. Window managers send such events to tell a
// framed window where it stands, and those carry the truth; one sent by anyone else may not, and
// Qt would lay the window out at a size it does not have. Installed once, on X11 only.
class X11TrueConfigure : public QAbstractNativeEventFilter {
public:
    static void install();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
};

}  // namespace qt
