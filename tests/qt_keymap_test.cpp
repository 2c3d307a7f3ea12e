// Qt's key and modifiers to the desktop's key codes: what synthesised events and window systems
// without a layout table get.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cctype>
#include <cstdint>
#include <string_view>

#include "qt/keys/KeyMap.h"
#include "qt/keys/VirtualKeys.h"
#include "toolkit/Keys.h"

namespace {

namespace key = tk::key;

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Qt's key for a character is that character, letters in upper case.
int qtKeyOf(char c) {
    return std::toupper(static_cast<unsigned char>(c));
}

// A US keyboard's main block, row by row: the keys' XKB names, and what each writes plain and
// with Shift.
struct UsRow {
    std::string_view names;
    std::string_view plain;
    std::string_view shifted;
};
constexpr UsRow usKeyboard[] = {
    {"TLDE AE01 AE02 AE03 AE04 AE05 AE06 AE07 AE08 AE09 AE10 AE11 AE12",
     "`1234567890-=", "~!@#$%^&*()_+"},
    {"AD01 AD02 AD03 AD04 AD05 AD06 AD07 AD08 AD09 AD10 AD11 AD12 BKSL", "qwertyuiop[]\\",
     "QWERTYUIOP{}|"},
    {"AC01 AC02 AC03 AC04 AC05 AC06 AC07 AC08 AC09 AC10 AC11", "asdfghjkl;'", "ASDFGHJKL:\""},
    {"AB01 AB02 AB03 AB04 AB05 AB06 AB07 AB08 AB09 AB10", "zxcvbnm,./", "ZXCVBNM<>?"},
};

// Qt names the character, not the key: each character of a US key, plain or with Shift, with
// Ctrl or without, is the code of that key's US place (the layout table's, by the key's name).
TEST(KeyMap, EitherCharacterOfAUsKeyIsThatKey) {
    for (const UsRow& row : usKeyboard) {
        ASSERT_EQ(row.plain.size(), row.shifted.size());
        ASSERT_EQ(row.names.size() + 1, 5 * row.plain.size());
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const std::string_view name = row.names.substr(5 * i, 4);
            const int place = qt::virtualKeyFor(name, {}, false);
            ASSERT_NE(place, 0) << name;
            for (const Qt::KeyboardModifiers m : {none, ctrl})
                EXPECT_EQ(qt::virtualKey(qtKeyOf(row.plain[i]), m), place)
                    << name << " '" << row.plain[i] << "'";
            for (const Qt::KeyboardModifiers m : {shift, shift | ctrl})
                EXPECT_EQ(qt::virtualKey(qtKeyOf(row.shifted[i]), m), place)
                    << name << " '" << row.shifted[i] << "'";
        }
    }
    EXPECT_EQ(qt::virtualKey(Qt::Key_Space, shift), key::space);
}

// With Num Lock on the keypad's keys carry the main keyboard's characters, told apart by
// Qt's keypad flag: keypad + and = are never the equals/plus key, nor keypad 4 the 4 key.
TEST(KeyMap, TheKeypadIsNotTheMainKeyboard) {
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(qt::virtualKey(Qt::Key_0 + n, keypad), key::numpad(n)) << n;
        EXPECT_EQ(qt::virtualKey(Qt::Key_0 + n, none), key::digit(n)) << n;
    }
    for (const auto& [qtKey, keypadCode, mainCode] : {
             std::tuple{Qt::Key_Plus, key::numpadAdd, key::oemPlus},
             std::tuple{Qt::Key_Equal, key::numpadEqual, key::oemPlus},
             std::tuple{Qt::Key_Minus, key::numpadSubtract, key::oemMinus},
             std::tuple{Qt::Key_Asterisk, key::numpadMultiply, key::digit(8)},
             std::tuple{Qt::Key_Slash, key::numpadDivide, key::oem2},
             std::tuple{Qt::Key_Period, key::numpadDecimal, key::oemPeriod},
             std::tuple{Qt::Key_Comma, key::numpadDecimal, key::oemComma},  // a decimal comma
         }) {
        EXPECT_EQ(qt::virtualKey(qtKey, keypad), keypadCode) << std::hex << qtKey;
        EXPECT_EQ(qt::virtualKey(qtKey, keypad | shift), keypadCode) << std::hex << qtKey;
        EXPECT_EQ(qt::virtualKey(qtKey, none), mainCode) << std::hex << qtKey;
    }
    EXPECT_EQ(qt::virtualKey(Qt::Key_Enter, keypad), key::enter);
}

// With Num Lock off the keypad's digits are the navigation keys printed under them, in Qt (the
// navigation key with the keypad flag) as in XKB (KP_Left, ...): never keypad digits.
TEST(KeyMap, NumLockOffGivesTheNavigationKeys) {
    struct Case {
        int qtKey;
        std::uint32_t keysym;
        int code;
    };
    const Case underTheDigits[] = {
        {Qt::Key_Insert, XKB_KEY_KP_Insert, key::insert},
        {Qt::Key_End, XKB_KEY_KP_End, key::end},
        {Qt::Key_Down, XKB_KEY_KP_Down, key::down},
        {Qt::Key_PageDown, XKB_KEY_KP_Next, key::pageDown},
        {Qt::Key_Left, XKB_KEY_KP_Left, key::left},
        {Qt::Key_Clear, XKB_KEY_KP_Begin, key::clear},
        {Qt::Key_Right, XKB_KEY_KP_Right, key::right},
        {Qt::Key_Home, XKB_KEY_KP_Home, key::home},
        {Qt::Key_Up, XKB_KEY_KP_Up, key::up},
        {Qt::Key_PageUp, XKB_KEY_KP_Prior, key::pageUp},
        {Qt::Key_Delete, XKB_KEY_KP_Delete, key::del},  // the decimal key
    };
    for (const Case& c : underTheDigits) {
        EXPECT_EQ(qt::virtualKey(c.qtKey, keypad), c.code) << std::hex << c.qtKey;
        EXPECT_EQ(qt::virtualKey(c.qtKey, none), c.code) << std::hex << c.qtKey;
        EXPECT_EQ(qt::virtualKeyForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
}

// The keys that write no character have one code in Qt's names and in XKB's, and a key the
// desktop has no code for has none: a volume key, or the ä of German keys, whose code only the
// layout table knows.
TEST(KeyMap, KeysBeyondTheCharactersAreTheSameInQtAndXkb) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t keysym;
        int code;
    };
    for (const Case& c : {
             Case{Qt::Key_Return, none, XKB_KEY_Return, key::enter},
             Case{Qt::Key_Escape, none, XKB_KEY_Escape, key::escape},
             Case{Qt::Key_Tab, none, XKB_KEY_Tab, key::tab},
             Case{Qt::Key_Backtab, shift, XKB_KEY_ISO_Left_Tab, key::tab},
             Case{Qt::Key_Backspace, none, XKB_KEY_BackSpace, key::backspace},
             Case{Qt::Key_Shift, shift, XKB_KEY_Shift_L, key::shift},
             Case{Qt::Key_F1, none, XKB_KEY_F1, key::function(1)},
             Case{Qt::Key_F12, none, XKB_KEY_F12, key::function(12)},
             Case{Qt::Key_F24, none, XKB_KEY_F24, key::function(24)},
             Case{Qt::Key_F25, none, XKB_KEY_F25, 0},
             Case{Qt::Key_VolumeUp, none, XKB_KEY_XF86AudioRaiseVolume, 0},
             Case{Qt::Key_Adiaeresis, none, XKB_KEY_adiaeresis, 0},
             Case{Qt::Key_unknown, none, XKB_KEY_VoidSymbol, 0},
         }) {
        EXPECT_EQ(qt::virtualKey(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
        EXPECT_EQ(qt::virtualKeyForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
}

TEST(KeyMap, ModifierAndButtonMasks) {
    // The keypad flag must leave no bit behind, since the comparison is with the whole mask.
    EXPECT_EQ(qt::modifierMask(Qt::ShiftModifier | Qt::KeypadModifier), tk::shiftMask);
    // Meta likewise adds nothing to Ctrl and Alt.
    EXPECT_EQ(qt::modifierMask(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier),
              tk::ctrlMask | tk::altMask);
    EXPECT_EQ(qt::buttonMask(Qt::LeftButton | Qt::RightButton), 3);
    // The back button has no bit of its own here, so only the middle one remains.
    EXPECT_EQ(qt::buttonMask(Qt::MiddleButton | Qt::BackButton), tk::middleButton);
}

}  // namespace
