#pragma once

#include <string>

namespace qt {

// Keeps a program to its windows: its only link to the desktop is the display connection.
//
// Qt's accessibility bridge asks the desktop's session bus whether a screen reader runs the moment
// the first window shows, and libdbus, finding no bus, tries to start one with dbus-launch. The
// game has nothing to say on any bus, so it names an address no transport accepts: libdbus refuses
// it at once, with no socket opened and nothing started. Call first in main, before QApplication.
void keepToTheDisplay();

// What the desktop offers a program that is about to pick its window system.
struct DesktopOffer {
    bool waylandDisplay = false;  // WAYLAND_DISPLAY names a compositor
    bool x11Display = false;      // DISPLAY names an X server (XWayland on a Wayland desktop)
    bool waylandPlugin = false;   // Qt's Wayland platform is installed
};

// The platform list for QT_QPA_PLATFORM, or "" to leave the choice to Qt. Qt 6.4 tries Wayland
// first whenever WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland is set, and where its Wayland platform
// is not installed it warns on stderr before it falls back to X11; so the choice is made here,
// from what is really installed: Wayland natively where Qt can, else X11 (through XWayland).
std::string platformFor(const DesktopOffer& offer);

// Sets QT_QPA_PLATFORM from platformFor(), unless the environment already names a platform.
// Call first in main, before QApplication.
void choosePlatform();

}  // namespace qt
