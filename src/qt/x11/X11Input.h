#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/InputQueue.h"

class QWidget;
struct xcb_connection_t;

namespace qt {

class X11Layouts;

// The player's input to the windows on X11 - keys, buttons, pointer moves and crossings - read on
// a connection of the program's own, as one stream in the order the server reported it. Qt's
// connection no longer asks for any of it, so nothing comes twice and nothing can overtake: a
// move made before a key is read before it, however late the program reads. The layouts are read
// on this connection too (X11Layouts::open), so a key after a change of layout is read with the
// new one.
//
// The clock's pace: the X server writes each move to the socket the moment the pointer moves; Qt
// would wake for every one, a handler run and a repaint, 125 times a second for an ordinary sweep
// of the mouse. Here what comes waits in the socket while the clock wakes again within a quantum,
// and the clock's wake-up reads it all at once (Host::deliver). While the clock sleeps longer
// (paused, slow timers, no timer), or the pointer is over no window, what comes wakes the program
// at once.
//
// A broken connection hands the input back to Qt for good: Qt's connection asks for it again.
class X11Input {
public:
    // A second connection to `display`, whose input goes on `queue` (read when `inputCame`).
    // None when Qt reads the pointer through XInput 2, or when no second connection can be made;
    // Qt's input then serves.
    static std::unique_ptr<X11Input> open(xcb_connection_t* qtConnection, const char* display,
                                          host::InputQueue& queue, std::function<void()> inputCame);
    ~X11Input();
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // The face's watch, read and setPaced (WindowSystem), on this connection.
    void watch(QWidget& window, tk::Form& form);
    void read();
    void setPaced(bool paced);

private:
    struct Watched {
        QWidget* window;
        tk::Form* form;
        std::uint32_t id;
        std::uint32_t qtMask;  // what Qt's connection asked for
        bool inside;           // the pointer is over it, so moves can come
    };
    struct GivenBack {
        std::uint32_t id;
        std::uint32_t qtMask;
    };

    X11Input(xcb_connection_t* qtConnection, xcb_connection_t* own,
             std::unique_ptr<X11Layouts> layouts, host::InputQueue& queue,
             std::function<void()> inputCame);
    void handle(const void* event);
    Watched* find(std::uint32_t id);
    bool pointerOverAWindow() const;
    bool pointerInside(const QWidget& window, std::uint32_t id);
    void breakOff();
    void giveBack();

    xcb_connection_t* qt_;
    xcb_connection_t* own_;
    std::unique_ptr<X11Layouts> layouts_;
    host::InputQueue& queue_;
    QSocketNotifier notifier_;
    std::function<void()> inputCame_;
    std::vector<Watched> watched_;
    std::vector<GivenBack> toGiveBack_;  // windows whose input Qt has yet to take again
    bool reading_ = false;
    bool woken_ = false;  // the socket's news woke the program
    bool broken_ = false;
};

}  // namespace qt
