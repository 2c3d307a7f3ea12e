/*
 * Checks the two conversions that turn Qt input into the toolkit's numbers: a Qt key with its
 * modifiers into a key code, and Qt's modifier and button flags into masks. The functions are
 * called directly with constants, so no window, application or keyboard layout takes part. Without
 * a layout to ask, the expected codes for shifted characters follow the US keyboard.
 */
#include <gtest/gtest.h>

#include "qt/keys/KeyMap.h"
#include "toolkit/Keys.h"

namespace {

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
// Qt sets this flag on keypad keys. It carries no Num Lock state: that shows only in the key
// itself, Key_4 with it on and Key_Left with it off.
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

TEST(KeyMap, QtKeysBecomeThePhysicalKeysVirtualCodes) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        // 0 stands for a key that has no code, as the last two cases expect.
        int code;
    };
    // Each element spells out Case because the loop deduces the list's type from its elements, and
    // bare braces would not compile. The modifiers decide where one Qt key has two places:
    // Key_Asterisk gives numpadMultiply with the keypad flag, but 56, the 8 key, with Shift.
    for (const Case& c : {
             // Letters by their key, whatever Shift or Caps Lock made of the character.
             Case{Qt::Key_A, none, 65},
             Case{Qt::Key_O, shift, 79},
             Case{Qt::Key_Z, Qt::ControlModifier, 90},
             // Digits: the main keyboard, and the keypad with Num Lock on.
             Case{Qt::Key_0, none, 48},
             Case{Qt::Key_9, none, 57},
             Case{Qt::Key_Exclam, shift, 49},
             Case{Qt::Key_4, keypad, tk::key::numpad4},
             Case{Qt::Key_6, keypad, tk::key::numpad6},
             Case{Qt::Key_0, keypad, tk::key::numpad0},
             // The keypad with Num Lock off: the navigation keys, never keypad digits.
             Case{Qt::Key_Left, keypad, tk::key::left},
             Case{Qt::Key_Right, keypad, tk::key::right},
             Case{Qt::Key_Up, keypad, tk::key::up},
             Case{Qt::Key_Down, keypad, tk::key::down},
             Case{Qt::Key_Home, keypad, 36},
             Case{Qt::Key_End, keypad, 35},
             Case{Qt::Key_PageUp, keypad, 33},
             Case{Qt::Key_PageDown, keypad, 34},
             Case{Qt::Key_Insert, keypad, 45},
             Case{Qt::Key_Delete, keypad, 46},
             Case{Qt::Key_Clear, keypad, 12},
             // The main keyboard's punctuation, by either character, against the keypad's own.
             Case{Qt::Key_Equal, none, tk::key::oemPlus},
             Case{Qt::Key_Plus, shift, tk::key::oemPlus},
             Case{Qt::Key_Plus, keypad, tk::key::numpadAdd},
             Case{Qt::Key_Minus, none, tk::key::oemMinus},
             Case{Qt::Key_Underscore, shift, tk::key::oemMinus},
             Case{Qt::Key_Minus, keypad, tk::key::numpadSubtract},
             Case{Qt::Key_Equal, keypad, tk::key::numpadEqual},
             Case{Qt::Key_Comma, none, tk::key::oemComma},
             Case{Qt::Key_Less, shift, tk::key::oemComma},
             Case{Qt::Key_Period, none, tk::key::oemPeriod},
             Case{Qt::Key_Greater, shift, tk::key::oemPeriod},
             Case{Qt::Key_Period, keypad, tk::key::numpadDecimal},
             Case{Qt::Key_Asterisk, keypad, tk::key::numpadMultiply},
             Case{Qt::Key_Asterisk, shift, 56},
             // The rest of the keyboard.
             Case{Qt::Key_Return, none, tk::key::enter},
             Case{Qt::Key_Enter, keypad, tk::key::enter},
             Case{Qt::Key_Space, none, tk::key::space},
             Case{Qt::Key_Escape, none, tk::key::escape},
             Case{Qt::Key_Tab, none, tk::key::tab},
             Case{Qt::Key_Backtab, shift, tk::key::tab},
             Case{Qt::Key_F1, none, tk::key::f1},
             Case{Qt::Key_F12, none, tk::key::f1 + 11},
             Case{Qt::Key_Shift, shift, tk::key::shift},
             Case{Qt::Key_unknown, none, 0},
             Case{Qt::Key_VolumeUp, none, 0},
         }) {
        // A mismatch doesn't stop the loop, so one run reports every wrong key. std::hex stays in
        // force for the modifiers too: Key_O with Shift reads 0x4f and 0x2000000.
        EXPECT_EQ(qt::virtualKey(c.qtKey, c.modifiers), c.code)
            << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x" << int(c.modifiers);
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
