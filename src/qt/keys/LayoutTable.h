#pragma once

#include <cstdint>
#include <vector>

struct xkb_keymap;

namespace qt {

// The virtual-key code of every key of a keyboard description, for each of its layouts (the
// groups a player switches between), worked out once when the description arrives so that a key
// press costs one look-up.
class LayoutTable {
public:
    LayoutTable() = default;
    explicit LayoutTable(xkb_keymap* keymap);

    bool empty() const { return layouts_.empty(); }

    // The code of the key `keycode` (XKB numbering: evdev + 8) in layout `layout`, given the keysym
    // the press produced; 0 for a key with no code.
    int code(std::uint32_t keycode, std::uint32_t layout, std::uint32_t keysym) const;

private:
    std::uint32_t minKeycode_ = 0;
    // Per layout, per keycode from minKeycode_: the code of a main-block key, or 0 where the
    // produced keysym decides (the keypad, Enter, the function keys, ...).
    std::vector<std::vector<std::int16_t>> layouts_;
};

}  // namespace qt
