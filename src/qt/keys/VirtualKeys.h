#pragma once

#include <cstdint>
#include <string_view>

// The desktop's virtual-key code of a physical key, worked out from what the player's keyboard
// layout puts on it. Plain C++: no Qt, no window system.
namespace qt {

// What one key of the main keyboard carries in the active layout: the characters of its first
// two levels (plain and Shift), 0 where a level writes no character (a dead key, say).
struct KeyLevels {
    char32_t plain = 0;
    char32_t shifted = 0;
};

// The code of the main keyboard's key whose XKB name is `keyName` ("AE01", "AD09", "AB08", ...).
// The number row is always the digits. In a layout with Latin letters (`latinLayout`) a key goes
// by its Latin letter, then by the characters it carries (, . - and = or + make the four keys
// the game knows); in one without, every key keeps its place on a US keyboard, as the desktop's
// own Cyrillic or Greek layouts do. 0 for a key outside the letter, digit and punctuation block.
int virtualKeyFor(std::string_view keyName, KeyLevels levels, bool latinLayout);

// The code of a key that means the same in every layout (Enter, F1, Shift, the arrows, the
// keypad), from the keysym the press produced: on the keypad that keysym is what tells Num Lock
// on (KP_4) from off (KP_Left). 0 for a keysym with no code.
int virtualKeyForKeysym(std::uint32_t keysym);

// The code of the key that writes `c` on a US keyboard, plain or with Shift; 0 for none.
int usKeyFor(char32_t c);

// An unaccented Latin letter, either case.
bool isLatinLetter(char32_t c);

}  // namespace qt
