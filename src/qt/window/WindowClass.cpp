#include "qt/window/WindowClass.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace qt {

void setWindowClass(QWidget& window, const QString& desktopId) {
    // Only on Qt's X11 platform: others (offscreen, for one) may answer for X11 without a
    // connection of their own.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || desktopId.isEmpty()) return;
    // The instance half stays what Qt gives it (ICCCM: RESOURCE_NAME, else the program file's
    // name), so resource rules written for the program still find it.
    QByteArray instance = qgetenv("RESOURCE_NAME");
    if (instance.isEmpty() && !QCoreApplication::arguments().isEmpty())
        instance = QFileInfo(QCoreApplication::arguments().first()).fileName().toLocal8Bit();
    const QByteArray value = instance + '\0' + desktopId.toUtf8() + '\0';
    xcb_connection_t* c = x11->connection();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    xcb_flush(c);
}

}  // namespace qt
