#include "KeyCodes.h"

#include "toolkit/Keys.h"

namespace web {

namespace {

namespace key = tk::key;

constexpr int keypadLocation = 3;
// The keyCode of a key an input method holds: what it makes of the key is text, not a key.
constexpr int inputMethodKeyCode = 229;
constexpr int lastKeyCode = 254;  // the numbering's highest

// The keypad by its keys' code: what each gives with Num Lock on, and off, when the digits are
// the navigation keys printed under them.
struct KeypadKey {
    std::string_view code;
    int numLockOn;
    int numLockOff;
};
constexpr KeypadKey keypad[] = {
    {"Numpad0", key::numpad(0), key::insert},
    {"Numpad1", key::numpad(1), key::end},
    {"Numpad2", key::numpad(2), key::down},
    {"Numpad3", key::numpad(3), key::pageDown},
    {"Numpad4", key::numpad(4), key::left},
    {"Numpad5", key::numpad(5), key::clear},
    {"Numpad6", key::numpad(6), key::right},
    {"Numpad7", key::numpad(7), key::home},
    {"Numpad8", key::numpad(8), key::up},
    {"Numpad9", key::numpad(9), key::pageUp},
    {"NumpadDecimal", key::numpadDecimal, key::del},
    {"NumpadComma", key::numpadDecimal, key::del},
    {"NumpadMultiply", key::numpadMultiply, key::numpadMultiply},
    {"NumpadAdd", key::numpadAdd, key::numpadAdd},
    {"NumpadSubtract", key::numpadSubtract, key::numpadSubtract},
    {"NumpadDivide", key::numpadDivide, key::numpadDivide},
    {"NumpadEqual", key::numpadEqual, key::numpadEqual},
    {"NumpadEnter", key::enter, key::enter},
};

int keypadKey(const BrowserKey& k) {
    // Num Lock as the key itself tells it: a digit or a decimal sign while it is on, the name of a
    // navigation key while it is off. The lock's own flag only where the browser names no key.
    const bool unnamed = k.key.empty() || k.key == "Unidentified";
    const bool numLock = unnamed ? k.numLock : k.key.size() == 1;
    for (const KeypadKey& p : keypad)
        if (p.code == k.code) return numLock ? p.numLockOn : p.numLockOff;
    return 0;
}

// A key's name ("Enter", "AudioVolumeMute"), not the character it types.
bool isNamed(std::string_view key) {
    if (key.size() < 2 || key[0] < 'A' || key[0] > 'Z') return false;
    for (const char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Firefox numbers four of the punctuation keys its own way (its DOM_VK_ names); the others as
// Windows does. 171 and 173 are media keys in Windows' numbering, which come named.
struct FirefoxKey {
    int keyCode;
    int windows;
};
constexpr FirefoxKey firefoxPunctuation[] = {
    {59, key::oem1},       // ;
    {61, key::oemPlus},    // =
    {171, key::oemPlus},   // + (German)
    {173, key::oemMinus},  // -
};

int windowsPunctuation(int keyCode) {
    for (const FirefoxKey& f : firefoxPunctuation)
        if (f.keyCode == keyCode) return f.windows;
    return keyCode;
}

}  // namespace

int virtualKey(const BrowserKey& k) {
    if (k.location == keypadLocation)
        if (const int code = keypadKey(k)) return code;
    if (k.key == "Dead" && key::isLayoutFreePunctuation(k.keyCode)) return key::oem8;
    if (k.key == "AltGraph") return key::alt;  // as the desktop gives AltGr
    if (k.keyCode <= 0 || k.keyCode > lastKeyCode || k.keyCode == inputMethodKeyCode) return 0;
    return isNamed(k.key) ? k.keyCode : windowsPunctuation(k.keyCode);
}

}  // namespace web
