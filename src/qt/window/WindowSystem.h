#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace tk {
class Form;
}

namespace qt {

// A window's own way of putting its changed boxes on the screen, past Qt's flush.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Paints `boxes` (logical pixels) into `image`, the widget's backing store's, with `paint`,
    // and puts them on the screen. False, with nothing painted, where it cannot: Qt paints them.
    virtual bool paint(QImage& image, const QRegion& boxes,
                       const std::function<void(QPainter&)>& paint) = 0;
    // Lets go of the image: Qt is about to paint into it, or to make it anew.
    virtual void release() = 0;
    // Qt paints into `device` now, and puts it on the screen whole when it is done.
    virtual void qtPaints(QPaintDevice* /*device*/) {}
};

// What the host asks of the window system Qt talks to, one face for each: X11System on X11,
// WaylandSystem on Wayland (whose end cannot hang), and this one, Qt's word alone, on any other
// (offscreen, say). The host picks one at start and hands it to every window; nothing else in the
// host calls X11 or Wayland.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The player's input, where the window system reads it past Qt's events: `form`'s, in
    // `window`, from now on (once its native window exists, and again if Qt made it anew).
    virtual void watch(QWidget& /*window*/, tk::Form& /*form*/) {}
    // Puts everything that has come on the host's queue, in order. Calls nothing of the
    // toolkit's: whoever reads delivers afterwards.
    virtual void read() {}
    // True while the clock wakes again within a quantum: what comes can wait for it.
    virtual void setPaced(bool /*paced*/) {}
    // The code of a key Qt hands over, by the layout in use; 0 where the window system does not
    // say which key it was (Qt's key decides then).
    virtual int keyCode(const QKeyEvent& /*e*/) { return 0; }

    // Before the window is first shown.
    virtual void prepare(QWidget& /*window*/) {}
    // None where Qt's backing store serves.
    virtual std::unique_ptr<WindowSurface> openSurface(QWidget& /*window*/) { return nullptr; }
    // What follows a change of the window's size.
    virtual void resized(QWidget& /*window*/) {}

    // The frame's facts, in logical pixels, where the window system knows better than Qt: the
    // frame around the client area; the window's true size; maximised (either way) or fullscreen,
    // whatever Qt was last told; that state forgotten on a withdrawn window, so it is mapped anew
    // in the normal one.
    virtual std::optional<QMargins> frameExtents(const QWidget& /*window*/) { return {}; }
    virtual std::optional<QSize> trueSize(const QWidget& /*window*/) { return {}; }
    // Where the client area and its frame stand on the screen now, whether the window manager
    // tells its frame or not: the frame is the client's top-level window (the window manager's
    // frame, or the client itself where nothing reparents it), its border included.
    struct Placement {
        QRect client, frame;
    };
    virtual std::optional<Placement> placement(const QWidget& /*window*/) { return {}; }
    // How many configure events of the program's windows have come since it started, the window
    // manager's own included: a move asked of a framed window is answered by one.
    virtual int configures() const { return 0; }
    virtual bool wholeScreen(const QWidget& /*window*/) { return false; }
    virtual void forgetWholeScreen(QWidget& /*window*/) {}
    // True where the window system sizes a window for a whole-screen state itself; else the size
    // comes with the state, and the window takes it (WindowPlace).
    virtual bool sizesWholeScreen() const { return false; }
    // A pointer button is held on the screen, wherever the pointer is and whoever grabbed it (a
    // window manager dragging a frame does).
    virtual bool buttonHeld() { return QGuiApplication::mouseButtons() != Qt::NoButton; }
};

}  // namespace qt
