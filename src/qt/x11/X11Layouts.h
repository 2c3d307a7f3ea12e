#pragma once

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
class X11Layouts final {
public:
    // For keys read on `connection`, which hands each XKB event to noteEvent: on Qt's own (`qts`,
    // which asks for them itself), the keys Qt hands over; on one of the program's own, the
    // server's word that the layouts changed comes in the same stream as the keys, so a key after
    // it is read with the new layout. Nullptr without XKB.
    static std::unique_ptr<X11Layouts> open(xcb_connection_t* connection, bool qts);

    X11Layouts(const X11Layouts&) = delete;
    ~X11Layouts();

    // The code of a key press as the X server reported it: its keycode, its state (the layout
    // in use is in bits 13 and 14) and the keysym it produced.
    int code(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym);
    // The keysym `keycode` gives in `state`.
    std::uint32_t keysym(std::uint32_t keycode, std::uint32_t state);

    // True for XKB's events (an event's 32 bytes as the server sent them); a change of layouts
    // among them is read at the next key.
    bool noteEvent(const void* event);

private:
    X11Layouts(xcb_connection_t* connection, std::uint8_t xkbEvents, std::int32_t device);
    void reload();

    xcb_connection_t* connection_;
    std::uint8_t xkbEvents_;  // the XKB extension's event number
    std::int32_t device_;     // the core keyboard
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    LayoutTable table_;
    bool stale_ = true;
};

}  // namespace qt
