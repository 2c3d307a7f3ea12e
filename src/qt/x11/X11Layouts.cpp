#include "qt/x11/X11Layouts.h"

#include <xcb/xcb.h>
// A member of XKB's is named `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace qt {

namespace {

// XKB's own event kinds, in the second byte of its events.
constexpr std::uint8_t newKeyboardNotify = 0;
constexpr std::uint8_t mapNotify = 1;

// The keymaps come whole from the server, so the context needs no files of keyboard descriptions
// and no names from the environment.
constexpr auto completeKeymapsOnly =
    xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES);

bool setUp(xcb_connection_t* connection, std::uint8_t& events, std::int32_t& device) {
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &events, nullptr))
        return false;
    device = xkb_x11_get_core_keyboard_device_id(connection);
    return device >= 0;
}

}  // namespace

std::unique_ptr<X11Layouts> X11Layouts::open(xcb_connection_t* connection, bool qts) {
    std::uint8_t events = 0;
    std::int32_t device = -1;
    if (!setUp(connection, events, device)) return nullptr;
    if (qts) return std::unique_ptr<X11Layouts>(new X11Layouts(connection, events, device));
    // Qt asks for these on its connection; this one asks for its own.
    constexpr std::uint16_t changes =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t parts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    xcb_xkb_select_events_aux(connection, std::uint16_t(device), changes, 0, changes, parts, parts,
                              &details);
    return std::unique_ptr<X11Layouts>(new X11Layouts(connection, events, device));
}

X11Layouts::X11Layouts(xcb_connection_t* connection, std::uint8_t xkbEvents, std::int32_t device)
    : connection_(connection),
      xkbEvents_(xkbEvents),
      device_(device),
      context_(xkb_context_new(completeKeymapsOnly)) {}

X11Layouts::~X11Layouts() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void X11Layouts::reload() {
    stale_ = false;
    xkb_state_unref(std::exchange(state_, nullptr));
    xkb_keymap_unref(keymap_);
    keymap_ = context_ ? xkb_x11_keymap_new_from_device(context_, connection_, device_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS)
                       : nullptr;
    table_ = keymap_ ? LayoutTable(keymap_) : LayoutTable();
    if (keymap_) state_ = xkb_state_new(keymap_);
}

int X11Layouts::code(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym) {
    // Read at the first key after a change, so a burst of change events costs one reading.
    if (stale_) reload();
    if (table_.empty()) return 0;
    return table_.code(keycode, (state >> 13) & 3, keysym);
}

std::uint32_t X11Layouts::keysym(std::uint32_t keycode, std::uint32_t state) {
    if (stale_) reload();
    if (!state_) return 0;
    // The core state: the eight real modifiers, and the layout in bits 13 and 14.
    xkb_state_update_mask(state_, state & 0xff, 0, 0, 0, 0, (state >> 13) & 3);
    return xkb_state_key_get_one_sym(state_, keycode);
}

bool X11Layouts::noteEvent(const void* e) {
    const auto* event = static_cast<const std::uint8_t*>(e);
    if ((event[0] & 0x7f) != xkbEvents_) return false;
    if (event[1] == newKeyboardNotify || event[1] == mapNotify) stale_ = true;
    return true;
}

}  // namespace qt
