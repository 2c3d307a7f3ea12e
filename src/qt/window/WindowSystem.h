#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QSize>
#include <memory>
#include <optional>

#include "qt/window/WindowSurface.h"

class QKeyEvent;
class QWidget;

namespace tk {
class Form;
}

namespace qt {

// What the host asks of the window system Qt talks to, one face for each: X11System on X11,
// WaylandSystem on Wayland, and this one, Qt's word alone, on any other (offscreen, say). The host
// picks one at start and hands it to every window. A face's calls stay in its room: nothing else
// in the host calls X11 or Wayland.
class WindowSystem {
public:
    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    virtual ~WindowSystem() = default;

    // --- the player's input, where the window system reads it past Qt (else Qt's events bring it)

    // Reads `form`'s input, in `window`, from now on: once its native window exists, and again
    // if Qt made it anew.
    virtual void watch(QWidget& /*window*/, tk::Form& /*form*/) {}
    // Puts everything that has come on the host's queue, in order, and says whether anything
    // did. Calls nothing of the toolkit's: whoever reads delivers afterwards.
    virtual bool read() { return false; }
    // True while the clock wakes again within a quantum: what comes can wait for it.
    virtual void setPaced(bool /*paced*/) {}
    // The code of a key Qt hands over, by the layout in use, where the window system says which
    // it is; 0 where it does not (Qt's key decides then).
    virtual int keyCode(const QKeyEvent& /*e*/) { return 0; }

    // --- the window

    // Before the window is first shown.
    virtual void prepare(QWidget& /*window*/) {}
    // Where the changed boxes go past Qt's flush; none where Qt's backing store serves.
    virtual std::unique_ptr<WindowSurface> openSurface(QWidget& /*window*/) { return nullptr; }
    // What follows a change of the window's size.
    virtual void resized(QWidget& /*window*/) {}

    // --- the frame's facts, where the window system knows better than Qt

    // The frame around the client area, in logical pixels.
    virtual std::optional<QMargins> frameExtents(const QWidget& /*window*/) { return {}; }
    // The window's size as the window system has it, in logical pixels.
    virtual std::optional<QSize> trueSize(const QWidget& /*window*/) { return {}; }
    // Maximised (either way) or fullscreen, whatever Qt was last told.
    virtual bool wholeScreen(const QWidget& /*window*/) { return false; }
    // Forgets a whole-screen state on a withdrawn window, so it is mapped anew in the normal one.
    virtual void forgetWholeScreen(QWidget& /*window*/) {}
    // True where the window system sizes a window for a whole-screen state itself; else the size
    // comes with the state, and the window takes it (WindowPlace).
    virtual bool sizesWholeScreen() const { return false; }
    // A pointer button is held on the screen, wherever the pointer is and whoever grabbed it (a
    // window manager dragging a frame does).
    virtual bool buttonHeld() { return QGuiApplication::mouseButtons() != Qt::NoButton; }
};

}  // namespace qt
