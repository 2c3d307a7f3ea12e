#pragma once

#include <cstddef>
#include <type_traits>

// Key codes in the desktop's virtual-key numbering: they name the physical key, never the
// character, so Shift or Caps Lock never change them. Every code a host's key map gives is one
// of these.
namespace tk::key {
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int clear = 12;  // keypad 5 with Num Lock off
constexpr int enter = 13;
constexpr int shift = 16;
constexpr int control = 17;
constexpr int alt = 18;
constexpr int pause = 19;
constexpr int capsLock = 20;
constexpr int escape = 27;
constexpr int space = 32;
constexpr int pageUp = 33;
constexpr int pageDown = 34;
constexpr int end = 35;
constexpr int home = 36;
constexpr int left = 37;
constexpr int up = 38;
constexpr int right = 39;
constexpr int down = 40;
constexpr int printScreen = 44;
constexpr int insert = 45;
constexpr int del = 46;
constexpr int digit0 = 48;   // '0'..'9' follow in order
constexpr int letterA = 65;  // 'A'..'Z' follow in order
constexpr int o = 79;
constexpr int p = 80;
constexpr int r = 82;
constexpr int y = 89;
constexpr int leftWindows = 91;
constexpr int rightWindows = 92;
constexpr int menu = 93;
constexpr int numpad0 = 96;  // keypad digits with Num Lock on follow in order
constexpr int numpad4 = 100;
constexpr int numpad6 = 102;
constexpr int numpadMultiply = 106;
constexpr int numpadAdd = 107;
constexpr int numpadSubtract = 109;
constexpr int numpadDecimal = 110;
constexpr int numpadDivide = 111;
constexpr int f1 = 112;  // F1..F24 follow in order
constexpr int numLock = 144;
constexpr int scrollLock = 145;
constexpr int numpadEqual = 146;  // the keypad's own '=', never the main keyboard's equals key
constexpr int oem1 = 186;         // ';:' on a US keyboard
constexpr int oemPlus = 187;      // the main keyboard's equals/plus key
constexpr int oemComma = 188;
constexpr int oemMinus = 189;
constexpr int oemPeriod = 190;
constexpr int oem2 = 191;    // '/?' on a US keyboard
constexpr int oem3 = 192;    // '`~'
constexpr int oem4 = 219;    // '[{'
constexpr int oem5 = 220;    // backslash and bar
constexpr int oem6 = 221;    // ']}'
constexpr int oem7 = 222;    // quotes
constexpr int oem8 = 223;    // what European layouts give a key with none of the above
constexpr int oem102 = 226;  // the extra key beside left Shift on ISO keyboards

// The keys of the runs above by their place in the run.
constexpr int digit(int n) {
    return digit0 + n;
}
constexpr int letter(char upperCase) {
    return letterA + (upperCase - 'A');
}
constexpr int numpad(int n) {
    return numpad0 + n;
}
constexpr int function(int n) {
    return f1 + (n - 1);
}

// The four keys named by their character (+ , - .), wherever a layout puts it; oem1..oem8 are
// named by their place on a US keyboard.
constexpr bool isLayoutFreePunctuation(int code) {
    return code >= oemPlus && code <= oemPeriod;
}

// One row of a host's key map: what the window system calls a key, and the key's code.
template <class From>
struct Row {
    From from;
    int code;
};

// The code `table` gives `from`, 0 where it has no row for it.
template <class From, std::size_t n>
constexpr int lookUp(const Row<From> (&table)[n], const std::type_identity_t<From>& from) {
    for (const Row<From>& row : table)
        if (row.from == from) return row.code;
    return 0;
}

// No key has two rows, of which the second would never be read.
template <class From, std::size_t n>
constexpr bool eachKeyOnce(const Row<From> (&table)[n]) {
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (table[i].from == table[j].from) return false;
    return true;
}
}  // namespace tk::key

namespace tk {
// Modifier state of key and pointer events.
constexpr int shiftMask = 1;
constexpr int ctrlMask = 2;
constexpr int altMask = 4;

// Button state of pointer events.
constexpr int leftButton = 1;
constexpr int rightButton = 2;
constexpr int middleButton = 4;

// What a host reads as held, as the toolkit counts it.
constexpr int modifierMask(bool shift, bool ctrl, bool alt) {
    return (shift ? shiftMask : 0) | (ctrl ? ctrlMask : 0) | (alt ? altMask : 0);
}
constexpr int buttonMask(bool left, bool right, bool middle) {
    return (left ? leftButton : 0) | (right ? rightButton : 0) | (middle ? middleButton : 0);
}
}  // namespace tk
