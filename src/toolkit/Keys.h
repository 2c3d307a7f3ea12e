#pragma once

// Key codes in the desktop's virtual-key numbering: they name the physical key, never the
// character, so Shift or Caps Lock never change them.
namespace tk::key {
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int shift = 16;
constexpr int control = 17;
constexpr int alt = 18;
constexpr int escape = 27;
constexpr int space = 32;
constexpr int left = 37;
constexpr int up = 38;
constexpr int right = 39;
constexpr int down = 40;
constexpr int digit0 = 48;   // '0'..'9' follow in order
constexpr int letterA = 65;  // 'A'..'Z' follow in order
constexpr int o = 79;
constexpr int p = 80;
constexpr int r = 82;
constexpr int y = 89;
constexpr int numpad0 = 96;  // keypad digits with Num Lock on follow in order
constexpr int numpad4 = 100;
constexpr int numpad6 = 102;
constexpr int numpadMultiply = 106;
constexpr int numpadAdd = 107;
constexpr int numpadSubtract = 109;
constexpr int numpadDecimal = 110;
constexpr int numpadDivide = 111;
constexpr int f1 = 112;           // F1..F24 follow in order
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
}  // namespace tk
