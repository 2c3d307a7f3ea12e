#pragma once

#include <cstdint>

#include "qt/keys/LayoutTable.h"

struct wl_display;
struct wl_event_queue;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;
struct xkb_context;

namespace qt {

// The player's keyboard layouts as the Wayland compositor sends them: a keyboard of our own on
// Qt's connection, on a queue of our own, so the compositor tells us the keymap (again whenever it
// changes) and the layout in use. A key press only takes what has already arrived: it never
// waits on the compositor.
class WaylandLayouts {
public:
    // On Qt's connection to `display`.
    explicit WaylandLayouts(wl_display* display);
    WaylandLayouts(const WaylandLayouts&) = delete;
    WaylandLayouts& operator=(const WaylandLayouts&) = delete;
    ~WaylandLayouts();

    // The code of a key press: its keycode (evdev + 8) and the keysym it produced.
    int code(std::uint32_t keycode, std::uint32_t keysym);

private:
    static void global(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void capabilities(void* self, wl_seat* seat, std::uint32_t caps);
    static void keymap(void* self, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
    static void modifiers(void* self, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);

    wl_display* display_;
    wl_event_queue* queue_;
    wl_display* wrapper_;  // the display, with what it makes put on queue_
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* context_;
    LayoutTable table_;
    std::uint32_t group_ = 0;
};

}  // namespace qt
