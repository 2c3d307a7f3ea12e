#pragma once

namespace qt {

// Keeps a program to its windows: its only link to the desktop is the display connection.
//
// Qt's accessibility bridge asks the desktop's session bus whether a screen reader runs the moment
// the first window shows, and libdbus, finding no bus, tries to start one with dbus-launch. The
// game has nothing to say on any bus, so it names an address no transport accepts: libdbus refuses
// it at once, with no socket opened and nothing started. Call first in main, before QApplication.
void keepToTheDisplay();

}  // namespace qt
