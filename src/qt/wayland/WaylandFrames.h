#pragma once

namespace qt {

// Qt 6.4 draws its title bar on Wayland only once it has started its EGL client-buffer
// integration, which loads Mesa's driver and with it LLVM for windows that never use GL. Where the
// compositor draws the windows' frames itself, Qt draws no title bar anyway: there Qt is told so
// before it starts (QT_WAYLAND_DISABLE_WINDOWDECORATION), and Mesa stays out. What the compositor
// will answer is asked once, with a toplevel of our own that never gets a buffer and so is never
// shown, asking for no mode as Qt's does. Where it would have Qt draw the frame (weston, mutter,
// any compositor without xdg-decoration), nothing changes. Nothing is done on a later Qt, which
// starts no EGL for a raster window. Call in main before QApplication, once the platform is chosen.
void leaveFramesToTheCompositor();

}  // namespace qt
