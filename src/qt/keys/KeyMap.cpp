#include "qt/keys/KeyMap.h"

#include "qt/keys/VirtualKeys.h"
#include "toolkit/Keys.h"

namespace qt {

namespace {

namespace key = tk::key;

// The keypad's own keys with Num Lock on, besides its digits; its decimal key writes a comma in
// some layouts. With Num Lock off Qt reports the navigation keys (Key_Left, Key_Home, ...) with
// the keypad flag, and those take the main codes.
constexpr key::Row<int> keypadKeys[] = {
    {Qt::Key_Asterisk, key::numpadMultiply}, {Qt::Key_Plus, key::numpadAdd},
    {Qt::Key_Minus, key::numpadSubtract},    {Qt::Key_Period, key::numpadDecimal},
    {Qt::Key_Comma, key::numpadDecimal},     {Qt::Key_Slash, key::numpadDivide},
    {Qt::Key_Equal, key::numpadEqual},
};
static_assert(key::eachKeyOnce(keypadKeys));

// The keys that write no character.
constexpr key::Row<int> namedKeys[] = {
    {Qt::Key_Backspace, key::backspace},
    {Qt::Key_Tab, key::tab},
    {Qt::Key_Backtab, key::tab},
    {Qt::Key_Clear, key::clear},  // keypad 5 with Num Lock off
    {Qt::Key_Return, key::enter},
    {Qt::Key_Enter, key::enter},
    {Qt::Key_Shift, key::shift},
    {Qt::Key_Control, key::control},
    {Qt::Key_Alt, key::alt},
    {Qt::Key_AltGr, key::alt},
    {Qt::Key_Pause, key::pause},
    {Qt::Key_CapsLock, key::capsLock},
    {Qt::Key_Escape, key::escape},
    {Qt::Key_PageUp, key::pageUp},
    {Qt::Key_PageDown, key::pageDown},
    {Qt::Key_End, key::end},
    {Qt::Key_Home, key::home},
    {Qt::Key_Left, key::left},
    {Qt::Key_Up, key::up},
    {Qt::Key_Right, key::right},
    {Qt::Key_Down, key::down},
    {Qt::Key_Print, key::printScreen},
    {Qt::Key_Insert, key::insert},
    {Qt::Key_Delete, key::del},
    {Qt::Key_Meta, key::leftWindows},
    {Qt::Key_Super_L, key::leftWindows},
    {Qt::Key_Super_R, key::rightWindows},
    {Qt::Key_Menu, key::menu},
    {Qt::Key_NumLock, key::numLock},
    {Qt::Key_ScrollLock, key::scrollLock},
};
static_assert(key::eachKeyOnce(namedKeys));

int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::numpad(qtKey - Qt::Key_0);
    return key::lookUp(keypadKeys, qtKey);
}

int mainKey(int qtKey) {
    // Qt's key for a character of a US keyboard is that character, letters in upper case.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) return usKeyFor(char32_t(qtKey));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return key::function(1 + qtKey - Qt::Key_F1);
    return key::lookUp(namedKeys, qtKey);
}

}  // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The flag decides between two readings of one Qt key: Key_5 gives numpad0 + 5 with it and
    // digit0 + 5 without. Key_Left with the flag finds nothing in keypadKey() and falls through to
    // mainKey().
    if (modifiers & Qt::KeypadModifier)
        if (const int code = keypadKey(qtKey)) return code;
    return mainKey(qtKey);
}

int modifierMask(Qt::KeyboardModifiers modifiers) {
    return tk::modifierMask(modifiers.testFlag(Qt::ShiftModifier),
                            modifiers.testFlag(Qt::ControlModifier),
                            modifiers.testFlag(Qt::AltModifier));
}

int buttonMask(Qt::MouseButtons buttons) {
    return tk::buttonMask(buttons.testFlag(Qt::LeftButton), buttons.testFlag(Qt::RightButton),
                          buttons.testFlag(Qt::MiddleButton));
}

}  // namespace qt
