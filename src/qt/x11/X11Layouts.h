#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

#include "qt/keys/LayoutTable.h"

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace qt {

// The player's keyboard layouts as the X server holds them, read once and again only when the
// server says they changed (setxkbmap, a new keyboard): a key press never waits on the server.
class X11Layouts final : public QAbstractNativeEventFilter {
public:
    // For keys read on `connection`: on Qt's own (`qts`), the keys Qt hands over, the server's word
    // that the layouts changed seen as Qt reads it; on one of the program's own, that word comes
    // in the same stream as the keys, so a key after it is read with the new layout (noteEvent).
    // Nullptr without XKB.
    static std::unique_ptr<X11Layouts> open(xcb_connection_t* connection, bool qts);

    X11Layouts(const X11Layouts&) = delete;
    X11Layouts& operator=(const X11Layouts&) = delete;
    ~X11Layouts() override;

    // The code of a key press as the X server reported it: its keycode, its state (the layout
    // in use is in bits 13 and 14) and the keysym it produced.
    int code(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym);
    // The same where the keysym is not known: worked out from the layout and the state.
    int code(std::uint32_t keycode, std::uint32_t state);
    // The keysym `keycode` gives in `state`.
    std::uint32_t keysym(std::uint32_t keycode, std::uint32_t state);

    // True for XKB's events (an event's 32 bytes as the server sent them); a change of layouts
    // among them is read at the next key.
    bool noteEvent(const void* event);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11Layouts(xcb_connection_t* connection, std::uint8_t xkbEvents, std::int32_t device,
               bool filterQtEvents);
    void reload();

    xcb_connection_t* connection_;
    std::uint8_t xkbEvents_;  // the XKB extension's event number
    std::int32_t device_;     // the core keyboard
    bool filtering_;
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    LayoutTable table_;
    bool stale_ = true;
};

}  // namespace qt
