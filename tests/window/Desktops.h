#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "Process.h"
#include "Windows.h"
#include "XSession.h"

namespace xdriver {

// The window managers beyond openbox and i3 that players bring, started on a bare session
// (XSession with WindowManager::Bare) with a configuration of the test's own in its temporary
// directory. How each behaves with a window that keeps its size:
//   Awesome       floats it; maximises in name only (the size hints hold), at its top-left.
//   Bspwm         tiles every window (`state=tiled`), whatever its size hints: a 1276x1020 tile.
//   Herbstluftwm  tiles every window (`floating off`) in its one frame.
//   Xfwm4         with its compositor on or off (it needs a session bus: it gets its own).
//   KwinX11       Breeze's frame, set late; moves a window for fullscreen before it says so.
//   MutterX11     GNOME's, on X11 (`--x11`), where mutter still has it (50 has not).
// And with their own settings, as a new user finds them:
//   Fvwm3, Jwm    frame it and say so (_NET_FRAME_EXTENTS); a panel or a tray takes a strip
//                 of the screen (_NET_WORKAREA).
//   Pekwm         says nothing of its frame; puts the frame, not the client, where a move asks
//                 once the window is mapped.
//   Ctwm          says nothing of its frame either, which it may build after the first look.
//   Dwm, Xmonad, Cwm, Wmaker
//                 float it (dwm, xmonad: it keeps its size), with a border of the client's own
//                 or a frame of their own, and no word of it; xmonad names itself nowhere.
//   Matchbox      the small screens' window manager: gives every window the screen, as a tile.
enum class Desktop {
    Awesome,
    Bspwm,
    Herbstluftwm,
    Xfwm4,
    Xfwm4Composited,
    KwinX11,
    MutterX11,
    Fvwm3,
    Jwm,
    Pekwm,
    Ctwm,
    Dwm,
    Xmonad,
    Cwm,
    Wmaker,
    Matchbox
};
std::ostream& operator<<(std::ostream& out, Desktop d);

// The desktop's window manager running on `session`, ended with the object; nothing if its
// program is not installed or cannot run on X11 (the test then skips, with missing() as its
// reason). Ready once it owns the screen.
class DesktopSession {
public:
    DesktopSession(XSession& session, Desktop desktop);
    const std::string& missing() const { return missing_; }
    const Process& windowManager() const { return *manager_; }

private:
    std::string missing_;
    std::optional<Process> manager_;
};

// A nested X server on the session (Xephyr, 1280x1024) whose screen RandR can resize, as Xvfb's
// cannot, with openbox on it or no window manager; its own connection for the test.
class NestedScreen {
public:
    NestedScreen(XSession& session, WindowManager manager);
    ~NestedScreen();
    NestedScreen(const NestedScreen&) = delete;
    NestedScreen& operator=(const NestedScreen&) = delete;

    const std::string& displayName() const { return name_; }
    _XDisplay* display() const { return display_; }
    // What a program needs to open its windows on the nested screen.
    Environment environment() const;

private:
    XSession& session_;
    std::optional<Process> server_, openbox_;
    std::string name_;
    _XDisplay* display_ = nullptr;
};

// Counts the ConfigureNotify events of a window from now on, real and sent: how often its size
// or place was changed or told.
class ConfigureCounter {
public:
    ConfigureCounter(_XDisplay* display, WindowId id);
    ~ConfigureCounter();
    int count();  // since the start, reading what has come

private:
    _XDisplay* display_;
    WindowId id_;
    int count_ = 0;
};

// A ConfigureNotify of another client's making (send_event set) that tells the window it is at
// `area`, on the root: what Qt took for the window's size.
void forgeConfigureNotify(_XDisplay* display, WindowId id, QRect area);

}  // namespace xdriver
