#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

#include "LayoutTable.h"

struct xcb_connection_t;
struct xkb_context;

namespace qt {

// The player's keyboard layouts as the X server holds them, read once and again only when the
// server says they changed (setxkbmap, a new keyboard): a key press never waits on the server.
class X11Layouts final : public QObject, public QAbstractNativeEventFilter {
public:
    // The application's instance, made at the first call; nullptr off X11 or without XKB.
    static X11Layouts* instance();

    ~X11Layouts() override;

    // The code of a key press as the X server reported it: its keycode, its state (the layout
    // in use is in bits 13 and 14) and the keysym it produced.
    int code(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11Layouts(xcb_connection_t* connection, std::uint8_t xkbEvents, std::int32_t device);
    void reload();

    xcb_connection_t* connection_;
    std::uint8_t xkbEvents_;  // the XKB extension's event number
    std::int32_t device_;     // the core keyboard
    xkb_context* context_;
    LayoutTable table_;
    bool stale_ = true;
};

}  // namespace qt
