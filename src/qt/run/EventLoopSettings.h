#pragma once

#include <cstdlib>

#include "qt/run/DesktopServices.h"
#include "qt/wayland/WaylandFrames.h"

namespace qt {

// Which window system Qt talks to, how it talks to the X server and how it waits for the next tick,
// chosen for a game that repaints a few small boxes 64 times a second and otherwise sleeps. Nothing
// here changes a pixel or a key, and a setting already made in the environment is kept. Call first
// in main, before QApplication.
inline void settleEventLoop() {
    choosePlatform();
    leaveFramesToTheCompositor();
    // Each tick sends the ball's old and new box, a few kilobytes: in the request itself they cost
    // less than a shared-memory image, whose completion the server reports back and the program
    // must read before it paints again.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    // Qt's own event loop makes one poll per wake-up; GLib's prepares, polls and checks every
    // source each time, for timers and sockets the game does not have.
    setenv("QT_NO_GLIB", "1", 0);
    // The pointer through the core protocol, not XInput 2, whose smooth scrolling, touch points and
    // tablets the game has no use for. Qt's XInput 2 code asks the server about every scrolling
    // device each time the pointer enters the window, a round trip, while its reader thread goes
    // on queueing events: a burst of moves that crosses the window's edge left the paddle seconds
    // behind the pointer and the queue's memory kept. Core moves that wait are merged by Qt.
    setenv("QT_XCB_NO_XI2", "1", 0);
}

}  // namespace qt
