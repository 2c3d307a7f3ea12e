/*
 * Turns Qt key events, modifier flags and mouse buttons into the toolkit's codes and bit masks. A
 * key event with a native keycode is first looked up in the window system's layouts, X11's or else
 * Wayland's; a 0 from there, or no keycode at all, sends it on to the overload that knows only
 * Qt's key and modifiers. That overload tries the keypad codes first when the keypad flag is set,
 * then the main keyboard. At each of these stages 0 means "no code here", which is what gives the
 * next stage its turn.
 */
#include "qt/keys/KeyMap.h"

#include <QKeyEvent>

#include "qt/wayland/WaylandLayouts.h"
#include "qt/x11/X11Layouts.h"
#include "toolkit/Keys.h"

namespace qt {

namespace {

// The keypad's own keys with Num Lock on. With Num Lock off Qt reports the navigation keys
// (Key_Left, Key_Home, ...) with the keypad flag, and those take the navigation codes below.
int keypadKey(int qtKey) {
    // Qt numbers Key_0 to Key_9 in a row, so the distance from Key_0 picks the code: Key_7 gives
    // numpad0 + 7.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return tk::key::numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return tk::key::numpadMultiply;
        case Qt::Key_Plus:
            return tk::key::numpadAdd;
        case Qt::Key_Minus:
            return tk::key::numpadSubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:  // the decimal key of layouts that write a decimal comma
            return tk::key::numpadDecimal;
        case Qt::Key_Slash:
            return tk::key::numpadDivide;
        case Qt::Key_Equal:
            return tk::key::numpadEqual;
        default:
            // Sends virtualKey() on to mainKey(), which is how the keypad's Enter and its
            // navigation keys get their codes.
            return 0;
    }
}

// Sees Qt's key alone and not the Shift state, so a shifted character has to be listed beside the
// plain one of its key, or the code would change with Shift.
int mainKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return tk::key::letterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return tk::key::digit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return tk::key::f1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        // Shifted digits, as a US layout writes them.
        case Qt::Key_ParenRight:
            return tk::key::digit0;
        case Qt::Key_Exclam:
            return tk::key::digit0 + 1;
        case Qt::Key_At:
            return tk::key::digit0 + 2;
        case Qt::Key_NumberSign:
            return tk::key::digit0 + 3;
        case Qt::Key_Dollar:
            return tk::key::digit0 + 4;
        case Qt::Key_Percent:
            return tk::key::digit0 + 5;
        case Qt::Key_AsciiCircum:
            return tk::key::digit0 + 6;
        case Qt::Key_Ampersand:
            return tk::key::digit0 + 7;
        // Shift+8 of the main keyboard. An asterisk with the keypad flag does not get this far,
        // since keypadKey() takes it first.
        case Qt::Key_Asterisk:
            return tk::key::digit0 + 8;
        case Qt::Key_ParenLeft:
            return tk::key::digit0 + 9;

        // Punctuation keys, by either of their characters on a US layout.
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return tk::key::oemPlus;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return tk::key::oemComma;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return tk::key::oemMinus;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return tk::key::oemPeriod;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;

        case Qt::Key_Backspace:
            return tk::key::backspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab; it is still the Tab key.
        case Qt::Key_Backtab:
            return tk::key::tab;
        case Qt::Key_Clear:  // keypad 5 with Num Lock off
            return 12;
        case Qt::Key_Return:
        // The keypad's Enter in Qt's naming. It shares the code of Return, so the code alone
        // cannot tell the two apart.
        case Qt::Key_Enter:
            return tk::key::enter;
        case Qt::Key_Shift:
            return tk::key::shift;
        case Qt::Key_Control:
            return tk::key::control;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return tk::key::alt;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return tk::key::escape;
        case Qt::Key_Space:
            return tk::key::space;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return tk::key::left;
        case Qt::Key_Up:
            return tk::key::up;
        case Qt::Key_Right:
            return tk::key::right;
        case Qt::Key_Down:
            return tk::key::down;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // Key_Meta names no side, so it counts as the left key.
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            return 91;
        case Qt::Key_Super_R:
            return 92;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        default:
            return 0;
    }
}

}  // namespace

int virtualKey(const QKeyEvent& e) {
    // A synthesised event (QTest, the offscreen platform) carries no keycode.
    if (e.nativeScanCode() != 0) {
        int code = 0;
        // Only one of the two is asked: Wayland's layouts get their turn when there is no X11
        // instance. With neither, code stays 0.
        if (X11Layouts* x11 = X11Layouts::instance())
            code = x11->code(e.nativeScanCode(), e.nativeModifiers(), e.nativeVirtualKey());
        else if (WaylandLayouts* wayland = WaylandLayouts::instance())
            code = wayland->code(e.nativeScanCode(), e.nativeVirtualKey());
        // A 0 must not be returned here, or a key the layouts have no code for would never be
        // tried by its Qt key below.
        if (code != 0) return code;
    }
    return virtualKey(e.key(), e.modifiers());
}

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The flag decides between two readings of one Qt key: Key_5 gives numpad0 + 5 with it and
    // digit0 + 5 without. Key_Left with the flag finds nothing in keypadKey() and falls through to
    // mainKey().
    if (modifiers & Qt::KeypadModifier)
        if (const int code = keypadKey(qtKey)) return code;
    return mainKey(qtKey);
}

int modifierMask(Qt::KeyboardModifiers modifiers) {
    // The & binds tighter than the ?:, so each line tests one flag and adds one bit: Shift with
    // Alt gives 1 | 4 = 5. Other modifiers, such as Meta, add nothing.
    return (modifiers & Qt::ShiftModifier ? tk::shiftMask : 0) |
           (modifiers & Qt::ControlModifier ? tk::ctrlMask : 0) |
           (modifiers & Qt::AltModifier ? tk::altMask : 0);
}

int buttonMask(Qt::MouseButtons buttons) {
    // Buttons held together add up, left and middle giving 1 | 4 = 5; a side button alone gives 0.
    return (buttons & Qt::LeftButton ? tk::leftButton : 0) |
           (buttons & Qt::RightButton ? tk::rightButton : 0) |
           (buttons & Qt::MiddleButton ? tk::middleButton : 0);
}

}  // namespace qt
