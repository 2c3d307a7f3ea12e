// The browser's key events to the desktop's key codes.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "toolkit/Keys.h"
#include "web/KeyCodes.h"

namespace {

// The key's braces hold keyCode, key and code, then the location and Num Lock's state, which the
// plain main keys leave out. Location 3 is the keypad.
struct Case {
    const char* what;
    web::BrowserKey key;
    int code;
};

TEST(WebKeys, GiveTheCodesTheDesktopGives) {
    namespace key = tk::key;
    const Case cases[] = {
        {"us O", {79, "o", "KeyO"}, key::o},
        {"Shift+O", {79, "O", "KeyO"}, key::o},
        {"us equals", {187, "=", "Equal"}, key::oemPlus},
        {"de plus, right of the umlauts", {187, "+", "BracketRight"}, key::oemPlus},
        {"de dead acute, right of sharp s", {187, "Dead", "Equal"}, key::oem8},
        {"ch dead circumflex", {187, "Dead", "Equal"}, key::oem8},
        {"fr dead circumflex keeps its own code", {221, "Dead", "BracketLeft"}, key::oem6},
        {"fr comma, where us has M", {188, ",", "KeyM"}, key::oemComma},
        {"fr A, where us has Q", {65, "a", "KeyQ"}, 'A'},
        {"ru full stop key, us slash", {191, ".", "Slash"}, key::oem2},
        {"ru comma place (be)", {188, "б", "Comma"}, key::oemComma},
        {"ru minus", {189, "-", "Minus"}, key::oemMinus},
        {"Firefox us minus", {173, "-", "Minus"}, key::oemMinus},
        {"Firefox de minus, where us has slash", {173, "-", "Slash"}, key::oemMinus},
        {"Firefox us equals", {61, "=", "Equal"}, key::oemPlus},
        {"Firefox de plus", {171, "+", "BracketRight"}, key::oemPlus},
        {"Firefox us semicolon", {59, ";", "Semicolon"}, key::oem1},
        {"the mute key keeps its code", {173, "AudioVolumeMute", "AudioVolumeMute"}, 173},
        {"keypad 4, Num Lock on", {100, "4", "Numpad4", 3, true}, key::numpad4},
        {"keypad 4, Num Lock off", {37, "ArrowLeft", "Numpad4", 3, false}, key::left},
        {"keypad 6 given a wrong keyCode", {0, "6", "Numpad6", 3, false}, key::numpad6},
        {"keypad 6 named by nothing but the lock",
         {0, "Unidentified", "Numpad6", 3, true},
         key::numpad6},
        {"keypad 5, Num Lock off", {12, "Clear", "Numpad5", 3, false}, key::clear},
        {"keypad decimal", {110, ",", "NumpadDecimal", 3, true}, key::numpadDecimal},
        {"keypad plus is not the equals key", {107, "+", "NumpadAdd", 3, true}, key::numpadAdd},
        {"keypad equals", {187, "=", "NumpadEqual", 3, true}, key::numpadEqual},
        {"main 4 is not keypad 4", {52, "4", "Digit4"}, '4'},
        {"AltGr", {225, "AltGraph", "AltRight", 2}, key::alt},
        {"an input method's key", {229, "Process", "KeyA"}, 0},
        {"unknown", {0, "Unidentified", ""}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(web::virtualKey(c.key), c.code) << c.what;
}

// Num Lock off, the keypad's digits are the navigation keys printed under them, whatever
// keyCode the browser gives; on, they are the keypad's digits.
TEST(WebKeys, TheKeypadDigitsGoByNumLock) {
    namespace key = tk::key;
    const std::pair<const char*, int> underTheDigits[] = {
        {"Insert", key::insert},     {"End", key::end},        {"ArrowDown", key::down},
        {"PageDown", key::pageDown}, {"ArrowLeft", key::left}, {"Clear", key::clear},
        {"ArrowRight", key::right},  {"Home", key::home},      {"ArrowUp", key::up},
        {"PageUp", key::pageUp},
    };
    for (int n = 0; n <= 9; ++n) {
        const std::string code = "Numpad" + std::to_string(n);
        const auto& [name, navigation] = underTheDigits[n];
        EXPECT_EQ(web::virtualKey({0, name, code, 3, true}), navigation) << n;
        EXPECT_EQ(web::virtualKey({0, "Unidentified", code, 3, false}), navigation) << n;
        EXPECT_EQ(web::virtualKey({0, std::to_string(n), code, 3, false}), key::numpad(n)) << n;
    }
    EXPECT_EQ(web::virtualKey({46, "Delete", "NumpadDecimal", 3, true}), key::del);
}

}  // namespace
