#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/InputQueue.h"
#include "qt/window/WindowSystem.h"

struct xcb_connection_t;

namespace qt {

class X11Input;
class X11Layouts;

// The X server's face: the player's input on a connection of the program's own (X11Input), the
// layouts of the keys Qt hands over (X11Layouts), the changed boxes put straight onto the window
// (X11Surface), and the frame as the window manager has it, read from the server (X11Frame.cpp).
//
// While it lives it rewrites every ConfigureNotify that a client sent (send_event set) with the
// window's real geometry, asked of the server, before Qt reads it. Window managers send such
// events to tell a framed window where it stands, and those carry the truth; one sent by anyone
// else may not, and Qt would lay the window out at a size it does not have.
class X11System final : public WindowSystem, public QAbstractNativeEventFilter {
public:
    // None off X11. What is read goes on `queue`, and `inputCame` is called when the program should
    // read.
    static std::unique_ptr<X11System> open(host::InputQueue& queue,
                                           std::function<void()> inputCame);
    ~X11System() override;

    void watch(QWidget& window, tk::Form& form) override;
    void read() override;
    void setPaced(bool paced) override;
    int keyCode(const QKeyEvent& e) override;

    void prepare(QWidget& window) override;
    std::unique_ptr<WindowSurface> openSurface(QWidget& window) override;

    std::optional<QMargins> frameExtents(const QWidget& window) override;
    std::optional<QSize> trueSize(const QWidget& window) override;
    std::optional<Placement> placement(const QWidget& window) override;
    int configures() const override { return configures_; }
    bool wholeScreen(const QWidget& window) override;
    void forgetWholeScreen(QWidget& window) override;
    bool sizesWholeScreen() const override { return true; }
    bool buttonHeld() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    explicit X11System(xcb_connection_t* c);

    xcb_connection_t* c_;                    // Qt's
    std::unique_ptr<X11Input> input_;        // none where Qt reads the input
    std::unique_ptr<X11Layouts> qtLayouts_;  // made at the first key Qt hands over
    bool triedLayouts_ = false;
    std::uint32_t frameExtents_, state_, wholeStates_[3];  // atoms
    int configures_ = 0;
};

}  // namespace qt
