#pragma once

#include <string_view>

namespace web {

// What a browser tells of a key press (KeyboardEvent).
struct BrowserKey {
    int keyCode = 0;        // the Windows virtual-key numbering, under the player's layout
    std::string_view key;   // the character or the key's name: "a", "Dead", "Shift"
    std::string_view code;  // the physical key: "KeyA", "Numpad4"
    int location = 0;       // 3 on the keypad
    bool numLock = false;   // getModifierState("NumLock"), which not every browser knows
};

// The toolkit's code for a key press, as the desktop gives it; 0 for a key that has none.
//
// keyCode already names the physical key the way the desktop does, under every layout a browser
// reads, but for two things. The dead key right of ß on German keyboards (of ' on Swiss ones)
// comes as 187 (the plus key), where the desktop gives the keys that carry only an accent
// the code 223: taken for plus, it would speed the ball. And the keypad is read by its place and
// Num Lock, as browsers differ in what keyCode they give its keys. Firefox also numbers ; = + and -
// its own way (59, 61, 171, 173), taken as the desktop's codes.
int virtualKey(const BrowserKey& k);

}  // namespace web
