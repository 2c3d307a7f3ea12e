#pragma once

namespace qt {

// On Wayland the program ends, with 0, as soon as Qt begins to take its application down: the
// toolkit has ended the program and every window of ours is gone by then. What Qt 6.4 would do
// next can hang: ~QWaylandDisplay waits for its event thread, which may wait in
// wl_display_read_events for a read that never comes. The compositor frees all that was ours
// when the connection closes. Armed when the application starts; calling it again does nothing.
void armWaylandEnd();

}  // namespace qt
