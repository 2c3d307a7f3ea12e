#include "KeyCodes.h"

#include "toolkit/Keys.h"

namespace web {

namespace {

namespace key = tk::key;

constexpr int keypadLocation = 3;

// The keypad's digit keys with Num Lock off: the navigation keys printed under the digits.
constexpr int keypadNavigation[10] = {45, 35,         key::down, 34,      key::left,
                                      12, key::right, 36,        key::up, 33};

int keypadKey(const BrowserKey& k) {
    const std::string_view prefix = "Numpad";
    if (!k.code.starts_with(prefix)) return 0;
    const std::string_view name = k.code.substr(prefix.size());
    // Num Lock as the key itself tells it: a digit or a decimal sign while it is on, the name of a
    // navigation key while it is off. The lock's own flag only where the browser names no key.
    const bool unnamed = k.key.empty() || k.key == "Unidentified";
    const bool numLock = unnamed ? k.numLock : k.key.size() == 1;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        const int digit = name[0] - '0';
        return numLock ? key::numpad0 + digit : keypadNavigation[digit];
    }
    if (name == "Decimal" || name == "Comma") return numLock ? key::numpadDecimal : 46;
    if (name == "Multiply") return key::numpadMultiply;
    if (name == "Add") return key::numpadAdd;
    if (name == "Subtract") return key::numpadSubtract;
    if (name == "Divide") return key::numpadDivide;
    if (name == "Equal") return key::numpadEqual;
    if (name == "Enter") return key::enter;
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
int windowsPunctuation(int keyCode) {
    switch (keyCode) {
        case 59:
            return key::oem1;  // ;
        case 61:
            return key::oemPlus;  // =
        case 171:
            return key::oemPlus;  // + (German)
        case 173:
            return key::oemMinus;  // -
        default:
            return keyCode;
    }
}

}  // namespace

int virtualKey(const BrowserKey& k) {
    if (k.location == keypadLocation)
        if (const int code = keypadKey(k)) return code;
    if (k.key == "Dead" && k.keyCode >= key::oemPlus && k.keyCode <= key::oemPeriod)
        return key::oem8;
    if (k.key == "AltGraph") return key::alt;  // as the desktop gives AltGr
    // 229: an input method holds the key; what it makes of it is text, not a key.
    if (k.keyCode <= 0 || k.keyCode > 254 || k.keyCode == 229) return 0;
    return isNamed(k.key) ? k.keyCode : windowsPunctuation(k.keyCode);
}

}  // namespace web
