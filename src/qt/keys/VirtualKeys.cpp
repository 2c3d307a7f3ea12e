/*
 * Works out a key's virtual-key code in two ways: from its place on the keyboard and the
 * characters the layout puts there, or from the keysym a press produced. LayoutTable joins the
 * two. It fills its table by the first way when a keyboard description arrives, and at a press
 * turns to the second for a key whose entry is 0. A 0 therefore has to keep meaning "no code from
 * here" in both. The functions keep no state, so the same key and layout give the same code each
 * time.
 */
#include "qt/keys/VirtualKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <utility>

#include "toolkit/Keys.h"

namespace qt {

namespace {

namespace key = tk::key;

// Each key of the main block by its XKB name, with the code it has on a US keyboard.
constexpr std::array<std::pair<std::string_view, int>, 49> usPlaces{{
    {"TLDE", key::oem3},
    {"AE01", '1'},
    {"AE02", '2'},
    {"AE03", '3'},
    {"AE04", '4'},
    {"AE05", '5'},
    {"AE06", '6'},
    {"AE07", '7'},
    {"AE08", '8'},
    {"AE09", '9'},
    {"AE10", '0'},
    {"AE11", key::oemMinus},
    {"AE12", key::oemPlus},
    {"AD01", 'Q'},
    {"AD02", 'W'},
    {"AD03", 'E'},
    {"AD04", 'R'},
    {"AD05", 'T'},
    {"AD06", 'Y'},
    {"AD07", 'U'},
    {"AD08", 'I'},
    {"AD09", 'O'},
    {"AD10", 'P'},
    {"AD11", key::oem4},
    {"AD12", key::oem6},
    {"AC01", 'A'},
    {"AC02", 'S'},
    {"AC03", 'D'},
    {"AC04", 'F'},
    {"AC05", 'G'},
    {"AC06", 'H'},
    {"AC07", 'J'},
    {"AC08", 'K'},
    {"AC09", 'L'},
    {"AC10", key::oem1},
    {"AC11", key::oem7},
    {"AC12", key::oem5},
    {"BKSL", key::oem5},
    {"AB01", 'Z'},
    {"AB02", 'X'},
    {"AB03", 'C'},
    {"AB04", 'V'},
    {"AB05", 'B'},
    {"AB06", 'N'},
    {"AB07", 'M'},
    {"AB08", key::oemComma},
    {"AB09", key::oemPeriod},
    {"AB10", key::oem2},
    {"LSGT", key::oem102},
}};

// Goes through the table for an exact match. 0 for a name not in it is what marks a key as outside
// the main block. BKSL and AC12 both give oem5, so a code does not lead back to a single name.
int usPlace(std::string_view keyName) {
    for (const auto& [name, code] : usPlaces)
        if (name == keyName) return code;
    return 0;
}

// Judged by the US code and not by the name's prefix: AE01 to AE10 pass, while AE11 and AE12, in
// the same row, carry punctuation codes and do not.
bool isDigitRow(std::string_view keyName) {
    const int code = usPlace(keyName);
    return code >= key::digit0 && code <= key::digit0 + 9;
}

// Needs a character that isLatinLetter() accepts; anything else would land outside the letter
// codes. Both cases give one code: q and Q are each 16 past the first letter, so letterA + 16.
int letterCode(char32_t c) {
    return int(c >= U'a' ? c - U'a' : c - U'A') + key::letterA;
}

// The four keys the game knows, by a character they carry.
int gameKeyFor(char32_t c) {
    // The characters < > and _ are left out here, so a key carrying only < and > is not taken for
    // the comma or the period: at LSGT it keeps oem102.
    switch (c) {
        case U',':
            return key::oemComma;
        case U'.':
            return key::oemPeriod;
        case U'-':
            return key::oemMinus;
        case U'=':
        case U'+':
            return key::oemPlus;
        default:
            return 0;
    }
}

// The other punctuation keys, by the characters of their US keys.
int punctuationFor(char32_t c) {
    switch (c) {
        case U';':
        case U':':
            return key::oem1;
        case U'/':
        case U'?':
            return key::oem2;
        case U'`':
        case U'~':
            return key::oem3;
        case U'[':
        case U'{':
            return key::oem4;
        case U'\\':
        case U'|':
            return key::oem5;
        case U']':
        case U'}':
            return key::oem6;
        case U'\'':
        case U'"':
            return key::oem7;
        default:
            return 0;
    }
}

// Relies on the four codes being consecutive, with oemPlus the lowest and oemPeriod the highest.
bool isGameKey(int code) {
    return code >= key::oemPlus && code <= key::oemPeriod;
}

// The order of the tests is the order of precedence. A letter on either level wins over
// punctuation: on a French keyboard AD01 carries a, so it gets the code of A and not the Q of its
// US place.
int latinLayoutKey(KeyLevels levels, int usCode) {
    if (isLatinLetter(levels.plain)) return letterCode(levels.plain);
    if (isLatinLetter(levels.shifted)) return letterCode(levels.shifted);
    // Both levels are searched for a game character before either is searched for other
    // punctuation. The French key with ; plain and . shifted thus becomes oemPeriod; one pass over
    // both sets would make it oem1 and leave the game without a period key.
    for (const char32_t c : {levels.plain, levels.shifted})
        if (const int code = gameKeyFor(c)) return code;
    for (const char32_t c : {levels.plain, levels.shifted})
        if (const int code = punctuationFor(c)) return code;
    // A key with none of those (an umlaut, a dead accent) keeps its US place, unless that place
    // is a letter or one of the game's four keys: those belong to the key that carries them.
    const bool taken = isGameKey(usCode) || (usCode >= key::letterA && usCode <= key::letterA + 25);
    // A dead accent at AE12 has 0 on both levels and oemPlus as its US place, so it becomes oem8.
    // A German ä at AC11 keeps oem7, which is neither a letter nor a game key.
    return taken ? key::oem8 : usCode;
}

}  // namespace

// Just the two ASCII ranges, so é or ß does not count. LayoutTable folds case with c | 0x20 before
// it sets a bit of 26, which holds for these characters only.
bool isLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

int virtualKeyFor(std::string_view keyName, KeyLevels levels, bool latinLayout) {
    const int usCode = usPlace(keyName);
    // LayoutTable stores this 0, and its code() then goes by the keysym of the press.
    if (usCode == 0) return 0;
    // The digit row has to be settled before the characters are looked at: the French AE06 carries
    // - and 6, and would otherwise become oemMinus and not '6'. Without Latin letters the US place
    // stands, so the Russian й at AD01 gives 'Q'.
    if (isDigitRow(keyName) || !latinLayout) return usCode;
    return latinLayoutKey(levels, usCode);
}

int virtualKeyForKeysym(std::uint32_t keysym) {
    // The keypad digits have keysyms in a row, so KP_4 gives numpad0 + 4. With Num Lock off the
    // same key produces KP_Left and ends at the arrow below.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return key::numpad0 + int(keysym - XKB_KEY_KP_0);
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return key::f1 + int(keysym - XKB_KEY_F1);
    switch (keysym) {
        case XKB_KEY_KP_Multiply:
            return key::numpadMultiply;
        case XKB_KEY_KP_Add:
            return key::numpadAdd;
        case XKB_KEY_KP_Subtract:
            return key::numpadSubtract;
        case XKB_KEY_KP_Decimal:
        case XKB_KEY_KP_Separator:  // the same key, on layouts that write a decimal comma
            return key::numpadDecimal;
        case XKB_KEY_KP_Divide:
            return key::numpadDivide;
        case XKB_KEY_KP_Equal:
            return key::numpadEqual;
        case XKB_KEY_BackSpace:
            return key::backspace;
        case XKB_KEY_Tab:
        // What Shift+Tab produces on X keyboards.
        case XKB_KEY_ISO_Left_Tab:
        case XKB_KEY_KP_Tab:
            return key::tab;
        case XKB_KEY_Clear:
        case XKB_KEY_KP_Begin:  // keypad 5 with Num Lock off
            return 12;
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter:
            return key::enter;
        // Left and right share a code here, as with Control and Alt below; the Super keys keep
        // theirs apart.
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            return key::shift;
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            return key::control;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        // Common keyboard descriptions put Meta on the Shift level of the Alt key, so Alt pressed
        // after Shift can arrive as Meta.
        case XKB_KEY_Meta_L:
        case XKB_KEY_Meta_R:
        case XKB_KEY_ISO_Level3_Shift:  // AltGr
            return key::alt;
        case XKB_KEY_Pause:
            return 19;
        case XKB_KEY_Caps_Lock:
            return 20;
        case XKB_KEY_Escape:
            return key::escape;
        case XKB_KEY_space:
        case XKB_KEY_KP_Space:
            return key::space;
        // Prior and Next are the X names of Page Up and Page Down. The keypad's navigation keysyms
        // share the codes of the separate keys.
        case XKB_KEY_Prior:
        case XKB_KEY_KP_Prior:
            return 33;
        case XKB_KEY_Next:
        case XKB_KEY_KP_Next:
            return 34;
        case XKB_KEY_End:
        case XKB_KEY_KP_End:
            return 35;
        case XKB_KEY_Home:
        case XKB_KEY_KP_Home:
            return 36;
        case XKB_KEY_Left:
        case XKB_KEY_KP_Left:
            return key::left;
        case XKB_KEY_Up:
        case XKB_KEY_KP_Up:
            return key::up;
        case XKB_KEY_Right:
        case XKB_KEY_KP_Right:
            return key::right;
        case XKB_KEY_Down:
        case XKB_KEY_KP_Down:
            return key::down;
        case XKB_KEY_Print:
            return 44;
        case XKB_KEY_Insert:
        case XKB_KEY_KP_Insert:
            return 45;
        case XKB_KEY_Delete:
        case XKB_KEY_KP_Delete:
            return 46;
        case XKB_KEY_Super_L:
            return 91;
        case XKB_KEY_Super_R:
            return 92;
        case XKB_KEY_Menu:
            return 93;
        case XKB_KEY_Num_Lock:
            return 144;
        case XKB_KEY_Scroll_Lock:
            return 145;
        default:
            // LayoutTable::code() hands this 0 on as its own answer.
            return 0;
    }
}

}  // namespace qt
