#include "qt/keys/LayoutTable.h"

#include <xkbcommon/xkbcommon.h>

#include <bitset>

#include "qt/keys/VirtualKeys.h"

namespace qt {

namespace {

char32_t characterAt(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout,
                     xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms) != 1) return 0;
    return xkb_keysym_to_utf32(syms[0]);
}

// A key with fewer layouts than the keyboard (the keypad often has one) wraps round, as the
// desktop's key state does by default.
xkb_layout_index_t layoutOfKey(xkb_keymap* keymap, xkb_keycode_t keycode,
                               xkb_layout_index_t layout) {
    const xkb_layout_index_t count = xkb_keymap_num_layouts_for_key(keymap, keycode);
    return count == 0 ? 0 : layout % count;
}

}  // namespace

LayoutTable::LayoutTable(xkb_keymap* keymap) {
    minKeycode_ = xkb_keymap_min_keycode(keymap);
    const xkb_keycode_t maxKeycode = xkb_keymap_max_keycode(keymap);
    const xkb_layout_index_t count = xkb_keymap_num_layouts(keymap);
    for (xkb_layout_index_t layout = 0; layout < count; ++layout) {
        struct Key {
            const char* name;
            KeyLevels levels;
        };
        std::vector<Key> keys;
        std::bitset<26> letters;
        for (xkb_keycode_t kc = minKeycode_; kc <= maxKeycode; ++kc) {
            const char* name = xkb_keymap_key_get_name(keymap, kc);
            const xkb_layout_index_t l = layoutOfKey(keymap, kc, layout);
            const KeyLevels levels{characterAt(keymap, kc, l, 0), characterAt(keymap, kc, l, 1)};
            for (const char32_t c : {levels.plain, levels.shifted})
                if (isLatinLetter(c)) letters.set((c | 0x20) - U'a');
            keys.push_back({name, levels});
        }
        // A Latin layout has (nearly) every letter on its first two levels; Cyrillic, Greek and
        // the like have none, or the odd one.
        const bool latin = letters.count() >= 20;
        std::vector<std::int16_t>& codes = layouts_.emplace_back();
        codes.reserve(keys.size());
        for (const Key& k : keys)
            codes.push_back(std::int16_t(k.name ? virtualKeyFor(k.name, k.levels, latin) : 0));
    }
}

int LayoutTable::code(std::uint32_t keycode, std::uint32_t layout, std::uint32_t keysym) const {
    if (!layouts_.empty() && keycode >= minKeycode_) {
        const std::vector<std::int16_t>& codes = layouts_[layout % layouts_.size()];
        if (keycode - minKeycode_ < codes.size())
            if (const int c = codes[keycode - minKeycode_]) return c;
    }
    return virtualKeyForKeysym(keysym);
}

}  // namespace qt
