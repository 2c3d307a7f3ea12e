#include "qt/keys/VirtualKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "toolkit/Keys.h"

namespace qt {

namespace {

namespace key = tk::key;

// Each key of the main block by its XKB name, with the code it has on a US keyboard.
constexpr key::Row<std::string_view> usPlaces[] = {
    {"TLDE", key::oem3},        {"AE01", key::digit(1)},    {"AE02", key::digit(2)},
    {"AE03", key::digit(3)},    {"AE04", key::digit(4)},    {"AE05", key::digit(5)},
    {"AE06", key::digit(6)},    {"AE07", key::digit(7)},    {"AE08", key::digit(8)},
    {"AE09", key::digit(9)},    {"AE10", key::digit(0)},    {"AE11", key::oemMinus},
    {"AE12", key::oemPlus},     {"AD01", key::letter('Q')}, {"AD02", key::letter('W')},
    {"AD03", key::letter('E')}, {"AD04", key::letter('R')}, {"AD05", key::letter('T')},
    {"AD06", key::letter('Y')}, {"AD07", key::letter('U')}, {"AD08", key::letter('I')},
    {"AD09", key::letter('O')}, {"AD10", key::letter('P')}, {"AD11", key::oem4},
    {"AD12", key::oem6},        {"AC01", key::letter('A')}, {"AC02", key::letter('S')},
    {"AC03", key::letter('D')}, {"AC04", key::letter('F')}, {"AC05", key::letter('G')},
    {"AC06", key::letter('H')}, {"AC07", key::letter('J')}, {"AC08", key::letter('K')},
    {"AC09", key::letter('L')}, {"AC10", key::oem1},        {"AC11", key::oem7},
    {"AC12", key::oem5},        {"BKSL", key::oem5},        {"AB01", key::letter('Z')},
    {"AB02", key::letter('X')}, {"AB03", key::letter('C')}, {"AB04", key::letter('V')},
    {"AB05", key::letter('B')}, {"AB06", key::letter('N')}, {"AB07", key::letter('M')},
    {"AB08", key::oemComma},    {"AB09", key::oemPeriod},   {"AB10", key::oem2},
    {"LSGT", key::oem102},
};
static_assert(key::eachKeyOnce(usPlaces));

// The punctuation keys of a US keyboard with their two characters, plain and Shift.
struct UsKey {
    char32_t plain;
    char32_t shifted;
    int code;
};
constexpr UsKey usPunctuation[] = {
    {U';', U':', key::oem1},     {U'=', U'+', key::oemPlus},   {U',', U'<', key::oemComma},
    {U'-', U'_', key::oemMinus}, {U'.', U'>', key::oemPeriod}, {U'/', U'?', key::oem2},
    {U'`', U'~', key::oem3},     {U'[', U'{', key::oem4},      {U'\\', U'|', key::oem5},
    {U']', U'}', key::oem6},     {U'\'', U'"', key::oem7},
};

// The digits' Shift characters on a US keyboard, from 0.
constexpr std::u32string_view usShiftedDigits = U")!@#$%^&*(";

// The characters that name the four layout-free keys in every Latin layout: their own, and the
// plus key's US =. Their US Shift characters < > _ sit on other keys elsewhere (< > on ISO's own).
constexpr key::Row<char32_t> layoutFreeNames[] = {
    {U'+', key::oemPlus},  {U'=', key::oemPlus},   {U',', key::oemComma},
    {U'-', key::oemMinus}, {U'.', key::oemPeriod},
};

// Keys that mean the same in every layout, by the keysym they produce.
constexpr key::Row<std::uint32_t> keysymKeys[] = {
    {XKB_KEY_KP_Multiply, key::numpadMultiply},
    {XKB_KEY_KP_Add, key::numpadAdd},
    {XKB_KEY_KP_Subtract, key::numpadSubtract},
    {XKB_KEY_KP_Decimal, key::numpadDecimal},
    {XKB_KEY_KP_Separator, key::numpadDecimal},  // the same key, on layouts with a decimal comma
    {XKB_KEY_KP_Divide, key::numpadDivide},
    {XKB_KEY_KP_Equal, key::numpadEqual},
    {XKB_KEY_BackSpace, key::backspace},
    {XKB_KEY_Tab, key::tab},
    {XKB_KEY_ISO_Left_Tab, key::tab},
    {XKB_KEY_KP_Tab, key::tab},
    {XKB_KEY_Clear, key::clear},
    {XKB_KEY_KP_Begin, key::clear},  // keypad 5 with Num Lock off
    {XKB_KEY_Return, key::enter},
    {XKB_KEY_KP_Enter, key::enter},
    {XKB_KEY_Shift_L, key::shift},
    {XKB_KEY_Shift_R, key::shift},
    {XKB_KEY_Control_L, key::control},
    {XKB_KEY_Control_R, key::control},
    {XKB_KEY_Alt_L, key::alt},
    {XKB_KEY_Alt_R, key::alt},
    {XKB_KEY_Meta_L, key::alt},
    {XKB_KEY_Meta_R, key::alt},
    {XKB_KEY_ISO_Level3_Shift, key::alt},  // AltGr
    {XKB_KEY_Pause, key::pause},
    {XKB_KEY_Caps_Lock, key::capsLock},
    {XKB_KEY_Escape, key::escape},
    {XKB_KEY_space, key::space},
    {XKB_KEY_KP_Space, key::space},
    {XKB_KEY_Prior, key::pageUp},
    {XKB_KEY_KP_Prior, key::pageUp},
    {XKB_KEY_Next, key::pageDown},
    {XKB_KEY_KP_Next, key::pageDown},
    {XKB_KEY_End, key::end},
    {XKB_KEY_KP_End, key::end},
    {XKB_KEY_Home, key::home},
    {XKB_KEY_KP_Home, key::home},
    {XKB_KEY_Left, key::left},
    {XKB_KEY_KP_Left, key::left},
    {XKB_KEY_Up, key::up},
    {XKB_KEY_KP_Up, key::up},
    {XKB_KEY_Right, key::right},
    {XKB_KEY_KP_Right, key::right},
    {XKB_KEY_Down, key::down},
    {XKB_KEY_KP_Down, key::down},
    {XKB_KEY_Print, key::printScreen},
    {XKB_KEY_Insert, key::insert},
    {XKB_KEY_KP_Insert, key::insert},
    {XKB_KEY_Delete, key::del},
    {XKB_KEY_KP_Delete, key::del},
    {XKB_KEY_Super_L, key::leftWindows},
    {XKB_KEY_Super_R, key::rightWindows},
    {XKB_KEY_Menu, key::menu},
    {XKB_KEY_Num_Lock, key::numLock},
    {XKB_KEY_Scroll_Lock, key::scrollLock},
};
static_assert(key::eachKeyOnce(keysymKeys));

int letterCode(char32_t c) {
    return key::letter(char(c >= U'a' ? c - U'a' + U'A' : c));
}

int latinLayoutKey(KeyLevels levels, int usCode) {
    if (isLatinLetter(levels.plain)) return letterCode(levels.plain);
    if (isLatinLetter(levels.shifted)) return letterCode(levels.shifted);
    for (const char32_t c : {levels.plain, levels.shifted})
        if (const int code = key::lookUp(layoutFreeNames, c)) return code;
    // The other punctuation keys, by the characters of their US keys.
    for (const char32_t c : {levels.plain, levels.shifted})
        for (const UsKey& k : usPunctuation)
            if (!key::isLayoutFreePunctuation(k.code) && (c == k.plain || c == k.shifted))
                return k.code;
    // A key with none of those (an umlaut, a dead accent) keeps its US place, unless that place
    // is a letter or a layout-free key: those belong to the key that carries them.
    const bool taken = key::isLayoutFreePunctuation(usCode) ||
                       (usCode >= key::letter('A') && usCode <= key::letter('Z'));
    return taken ? key::oem8 : usCode;
}

}  // namespace

// Just the two ASCII ranges, so é or ß does not count. LayoutTable folds case with c | 0x20 before
// it sets a bit of 26, which holds for these characters only.
bool isLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

int usKeyFor(char32_t c) {
    if (isLatinLetter(c)) return letterCode(c);
    if (c >= U'0' && c <= U'9') return key::digit(int(c - U'0'));
    if (c == U' ') return key::space;
    if (const auto at = usShiftedDigits.find(c); at != usShiftedDigits.npos)
        return key::digit(int(at));
    for (const UsKey& k : usPunctuation)
        if (c == k.plain || c == k.shifted) return k.code;
    return 0;
}

int virtualKeyFor(std::string_view keyName, KeyLevels levels, bool latinLayout) {
    const int usCode = key::lookUp(usPlaces, keyName);
    if (usCode == 0) return 0;
    const bool digitRow = usCode >= key::digit(0) && usCode <= key::digit(9);
    if (digitRow || !latinLayout) return usCode;
    return latinLayoutKey(levels, usCode);
}

int virtualKeyForKeysym(std::uint32_t keysym) {
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return key::numpad(int(keysym - XKB_KEY_KP_0));
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
        return key::function(1 + int(keysym - XKB_KEY_F1));
    return key::lookUp(keysymKeys, keysym);
}

}  // namespace qt
