#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointF>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace qt {

class FormWindow;

// Pointer moves over the windows on X11, read on a connection of the program's own at the clock's
// pace. The X server writes each move to every client that asked for it the moment the pointer
// moves; on Qt's connection every one of them wakes Qt's reader thread and then the event loop, a
// handler run and a repaint, 125 times a second for an ordinary sweep of the mouse. Here the moves
// wait in the socket, and the clock's wake-up reads them all at once, the latest of a run of
// moves standing for the run (PointerMoves.h), as a program of the desktop the game was made for
// sees the latest position when it looks. While the clock sleeps longer than a quantum (paused,
// slow timers, no timer), a move wakes the program at once.
//
// Moves with a button held stay Qt's: the button's press grabs the pointer for Qt's connection,
// and the server reports a grabbed pointer only to its grabber.
//
// Order: keys and buttons come on Qt's connection, and the two connections are read at different
// moments. Before Qt's key or button is handled, this connection is read to the last (sync), so the
// moves before it go first. And this connection sees the keys too: when a key, or a move after a
// release that Qt has not yet handed over, shows that Qt has input on its way, the moves after it
// wait, until a message sent to the window through the server comes to Qt behind that input.
class X11Motion : public QAbstractNativeEventFilter {
public:
    // None off X11, when Qt reads the pointer through XInput 2, or when no second connection can
    // be made; Qt's moves then serve as before.
    static std::unique_ptr<X11Motion> open(std::function<void()> movesCame);
    ~X11Motion() override;
    X11Motion(const X11Motion&) = delete;
    X11Motion& operator=(const X11Motion&) = delete;

    // Takes the moves without a button over `window` from Qt from now on: once its native
    // window exists, and again if Qt made it anew.
    void watch(FormWindow& window);

    // Hands every move that has come, and may go now, to its window (FormWindow::queuedMove).
    // Reads the connection only while the pointer is over a window, unless told to `read`.
    void take(bool read = false);

    // Before a key or button from Qt: the moves that came before it, read to the last (a round
    // trip to the server), so that they go first.
    void sync();

    // True while the clock wakes again within a quantum: the moves can wait for it. (With the
    // pointer over no window, the connection wakes the program for what comes: the pointer's
    // entry, a key.)
    void setPaced(bool paced);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Watched {
        FormWindow* window;
        std::uint32_t id;
        bool inside;  // the pointer is over it, so moves can come
    };
    struct Move {
        FormWindow* window;
        int shift;
        QPointF at;
    };

    X11Motion(xcb_connection_t* qtConnection, xcb_connection_t* own, std::uint32_t barrierAtom,
              std::function<void()> movesCame);
    void hold(const Move& m);
    bool pointerOverAWindow() const;
    bool pointerInside(const FormWindow& window, std::uint32_t id);
    void fence(std::uint32_t window);
    void sendBarrier(std::uint32_t window);
    void barrierPassed(std::uint32_t serial);
    void giveBack();

    xcb_connection_t* qt_;
    xcb_connection_t* own_;
    std::uint32_t barrierAtom_;
    QSocketNotifier notifier_;
    std::function<void()> movesCame_;
    std::vector<Watched> watched_;
    std::vector<Move> waiting_;  // behind a barrier not yet back
    std::uint32_t awaited_ = 0;  // the barrier they wait for, 0 for none
    std::uint32_t lastBarrier_ = 0;
    std::uint32_t barrierWindow_ = 0;  // a barrier to send there once this reading is done
    bool buttonFence_ = false;         // the barrier waits for a release
    bool broken_ = false;
};

}  // namespace qt
