#pragma once

class QWidget;
class QString;

namespace qt {

// Names the menu entry a window belongs to, so a dock or task bar shows that entry's name and
// icon for it. On Wayland the app_id is QGuiApplication::desktopFileName(), which Qt sends itself;
// on X11 it is the class half of WM_CLASS, which Qt would take from the application name, the
// program's own short name that its messages begin with. Call before the window is first shown:
// window managers read WM_CLASS when the window is mapped. Does nothing off X11.
void setWindowClass(QWidget& window, const QString& desktopId);

}  // namespace qt
