#include "qt/wayland/WaylandLayouts.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qt {

namespace {

// Fills the listener slots whose events are of no use here, since libwayland aborts on an event
// whose slot is null.
template <typename... Args>
void ignore(Args...) {}

// The keymap comes whole from the compositor, so the context needs no files of keyboard
// descriptions and no names from the environment.
constexpr auto completeKeymapsOnly =
    xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES);

}  // namespace

WaylandLayouts::WaylandLayouts(wl_display* display)
    : display_(display),
      queue_(wl_display_create_queue(display)),
      wrapper_(static_cast<wl_display*>(wl_proxy_create_wrapper(display))),
      context_(xkb_context_new(completeKeymapsOnly)) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    static const wl_registry_listener registryListener{global, ignore};
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // Once, at the first key: the globals, the seat's keyboard, then that keyboard's keymap, each
    // answer asking the next question.
    for (int i = 0; i < 3 && table_.empty(); ++i)
        if (wl_display_roundtrip_queue(display_, queue_) < 0) break;
}

// The proxies and the wrapper go before the queue they are attached to.
WaylandLayouts::~WaylandLayouts() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
    xkb_context_unref(context_);
}

void WaylandLayouts::global(void* self, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version) {
    auto* me = static_cast<WaylandLayouts*>(self);
    // The first seat announced is the one used; later ones are passed over.
    if (me->seat_ || std::string_view(interface) != wl_seat_interface.name) return;
    me->seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    static const wl_seat_listener seatListener{capabilities, ignore};
    wl_seat_add_listener(me->seat_, &seatListener, me);
}

// May come again with the same capabilities, so a keyboard is made only if none is held. When the
// seat loses its keyboard the table is emptied, and code() gives 0 until another keyboard brings a
// keymap.
void WaylandLayouts::capabilities(void* self, wl_seat* seat, std::uint32_t caps) {
    auto* me = static_cast<WaylandLayouts*>(self);
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (keyboard && !me->keyboard_) {
        me->keyboard_ = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener keyboardListener{keymap, ignore,    ignore,
                                                           ignore, modifiers, ignore};
        wl_keyboard_add_listener(me->keyboard_, &keyboardListener, me);
    } else if (!keyboard && me->keyboard_) {
        wl_keyboard_destroy(me->keyboard_);
        me->keyboard_ = nullptr;
        me->table_ = LayoutTable();
    }
}

void WaylandLayouts::keymap(void* self, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                            std::uint32_t size) {
    auto* me = static_cast<WaylandLayouts*>(self);
    // Emptied first, so a keymap that cannot be read leaves no old layout in use.
    me->table_ = LayoutTable();
    void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && me->context_
                     ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                     : MAP_FAILED;
    // The descriptor is ours to close whatever the format; a mapping outlives it.
    close(fd);
    if (text == MAP_FAILED) return;
    // The text ends with a NUL, within `size`.
    const char* chars = static_cast<const char*>(text);
    // The length passed leaves out the NUL: for a text of 5 characters in a size of 6, it is 5.
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(me->context_, chars, strnlen(chars, size),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap) me->table_ = LayoutTable(keymap);
    xkb_keymap_unref(keymap);
}

void WaylandLayouts::modifiers(void* self, wl_keyboard*, std::uint32_t, std::uint32_t,
                               std::uint32_t, std::uint32_t, std::uint32_t group) {
    static_cast<WaylandLayouts*>(self)->group_ = group;
}

// Dispatches before the lookup, so a layout switch that has already arrived counts for this key.
// Gives 0 while there is no keymap.
int WaylandLayouts::code(std::uint32_t keycode, std::uint32_t keysym) {
    // What Qt's reading of the connection has already put on our queue: no waiting.
    wl_display_dispatch_queue_pending(display_, queue_);
    if (table_.empty()) return 0;
    return table_.code(keycode, group_, keysym);
}

}  // namespace qt
